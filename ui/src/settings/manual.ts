// The manual per interface language; a language without its own falls back to German.
import type { Lang } from '../i18n';
import type { ManualSection } from './logic';
import { manualDe } from './manual_de';
import { manualEn } from './manual_en';

export const MANUALS: Partial<Record<Lang, ManualSection[]>> = { de: manualDe, en: manualEn };

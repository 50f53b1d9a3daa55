// The manual per interface language.
import type { Lang } from '../i18n';
import type { ManualSection } from './logic';
import { manualDe } from './manual_de';
import { manualEn } from './manual_en';
import { manualEs } from './manual_es';
import { manualFr } from './manual_fr';
import { manualTr } from './manual_tr';

export const MANUALS: Record<Lang, ManualSection[]> = { de: manualDe, en: manualEn, fr: manualFr, es: manualEs, tr: manualTr };

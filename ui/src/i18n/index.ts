// The page's language tables, one module per language.
import { de, type MessageKey, type MessageTable } from './de';
import { en } from './en';
import { es, ES_GERMAN_FALLBACKS } from './es';
import { fr, FR_GERMAN_FALLBACKS } from './fr';
import { tr } from './tr';

export type Lang = 'de' | 'en' | 'fr' | 'es' | 'tr';
export type { MessageKey, MessageTable };

export const TABLES: Record<Lang, Partial<MessageTable>> = { de, en, fr, es, tr };

/** Keys that a language leaves out on purpose (they show the German text). */
export const GERMAN_FALLBACKS: Partial<Record<Lang, readonly MessageKey[]>> = {
  fr: FR_GERMAN_FALLBACKS,
  es: ES_GERMAN_FALLBACKS,
};

/** Each language's name in its own language. */
export const LANGUAGE_NAMES: Record<Lang, string> = {
  de: 'Deutsch',
  en: 'English',
  fr: 'Français',
  es: 'Español',
  tr: 'Türkçe',
};

// Names the backend hands over in German only (practice areas, AI
// providers, case types, countries, party roles): the page shows them in
// its own language, looked up by their stable id. An id the tables do not know
// keeps the backend's label, so a new profile or case type still shows.
import ROLE_FILE from '../../../kestravane/case/data/blueprints/roles.json';
import { CASE_TYPE_TEXTS } from './case_type_texts';
import type { Lang } from './index';

type NameTable = Record<string, Record<Lang, string>>;
type PartialNameTable = Record<string, Partial<Record<Lang, string>>>;

/** Practice areas (profile ids of list_profiles). */
export const PROFILE_NAMES: NameTable = {
  universal: {
    de: 'Universal (alle Branchen)',
    en: 'Universal (all sectors)',
    fr: 'Universel (tous secteurs)',
    es: 'Universal (todos los sectores)',
    tr: 'Evrensel (tüm meslek grupları)',
  },
  lawyer: { de: 'Rechtsanwalt', en: 'Law firm', fr: 'Cabinet d’avocats', es: 'Despacho de abogados', tr: 'Avukat' },
  steuerberater: { de: 'Steuerberater', en: 'Tax adviser', fr: 'Expert-comptable', es: 'Asesoría fiscal', tr: 'Mali Müşavir' },
  health: { de: 'Gesundheit', en: 'Healthcare', fr: 'Santé', es: 'Sanidad', tr: 'Sağlık' },
  banking: {
    de: 'Banken & Finanzwesen',
    en: 'Banking & finance',
    fr: 'Banque et finance',
    es: 'Banca y finanzas',
    tr: 'Bankacılık ve Finans',
  },
  allgemein: {
    de: 'Allgemein (Standard)',
    en: 'General (default)',
    fr: 'Général (par défaut)',
    es: 'General (predeterminado)',
    tr: 'Genel (Standart)',
  },
  versicherung: { de: 'Versicherung', en: 'Insurance', fr: 'Assurance', es: 'Seguros', tr: 'Sigorta' },
  personal: {
    de: 'Personal (HR)',
    en: 'Human resources (HR)',
    fr: 'Ressources humaines (RH)',
    es: 'Recursos humanos (RR. HH.)',
    tr: 'İnsan Kaynakları (Personel)',
  },
};

/** AI providers (ids of providers_status). */
export const PROVIDER_NAMES: NameTable = {
  claude: { de: 'Claude', en: 'Claude', fr: 'Claude', es: 'Claude', tr: 'Claude' },
  openai: { de: 'ChatGPT', en: 'ChatGPT', fr: 'ChatGPT', es: 'ChatGPT', tr: 'ChatGPT' },
  gemini: { de: 'Google Gemini', en: 'Google Gemini', fr: 'Google Gemini', es: 'Google Gemini', tr: 'Google Gemini' },
  mistral: {
    de: 'Mistral AI (Sitz Frankreich)',
    en: 'Mistral AI (based in France)',
    fr: 'Mistral AI (siège en France)',
    es: 'Mistral AI (con sede en Francia)',
    tr: 'Mistral AI (merkezi Fransa’da)',
  },
  ollama: { de: 'Ollama (lokal)', en: 'Ollama (local)', fr: 'Ollama (local)', es: 'Ollama (local)', tr: 'Ollama (yerel)' },
};

/**
 * Case types (blueprint names of blueprints_list): the built-in ones' names
 * from the texts file the backend reads too (no copy kept here). German
 * has no row: a German page shows the backend's label, which is German.
 */
export const BLUEPRINT_NAMES: PartialNameTable = Object.fromEntries(
  Object.entries(CASE_TYPE_TEXTS).flatMap(([name, texts]) => (texts.label ? [[name, { ...texts.label }]] : [])),
);

/** Supported countries (ISO codes, upper case). */
export const COUNTRY_NAMES: NameTable = {
  DE: { de: 'Deutschland', en: 'Germany', fr: 'Allemagne', es: 'Alemania', tr: 'Almanya' },
  AT: { de: 'Österreich', en: 'Austria', fr: 'Autriche', es: 'Austria', tr: 'Avusturya' },
  CH: { de: 'Schweiz', en: 'Switzerland', fr: 'Suisse', es: 'Suiza', tr: 'İsviçre' },
  FR: { de: 'Frankreich', en: 'France', fr: 'France', es: 'Francia', tr: 'Fransa' },
  ES: { de: 'Spanien', en: 'Spain', fr: 'Espagne', es: 'España', tr: 'İspanya' },
  GB: { de: 'Vereinigtes Königreich', en: 'United Kingdom', fr: 'Royaume-Uni', es: 'Reino Unido', tr: 'Birleşik Krallık' },
  IE: { de: 'Irland', en: 'Ireland', fr: 'Irlande', es: 'Irlanda', tr: 'İrlanda' },
  US: { de: 'Vereinigte Staaten', en: 'United States', fr: 'États-Unis', es: 'Estados Unidos', tr: 'Amerika Birleşik Devletleri' },
  TR: { de: 'Türkei (Beta)', en: 'Türkiye (beta)', fr: 'Turquie (bêta)', es: 'Turquía (beta)', tr: 'Türkiye (beta)' },
};

/** The name of `id` in `lang`; `fallback` (the backend's label) or the id when the table has none. */
export function nameIn(table: NameTable | PartialNameTable, lang: Lang, id: string, fallback = ''): string {
  return table[id]?.[lang] ?? (fallback || id);
}

/**
 * A profile's name in the page's language: the table by id, else the
 * backend's Turkish label on a Turkish page, else its label, else the id.
 */
export function profileNameIn(lang: Lang, profile: { id?: unknown; label?: unknown; label_tr?: unknown }): string {
  const id = typeof profile.id === 'string' ? profile.id : '';
  const label = typeof profile.label === 'string' ? profile.label : '';
  const labelTr = typeof profile.label_tr === 'string' ? profile.label_tr : '';
  if (PROFILE_NAMES[id]) return PROFILE_NAMES[id][lang];
  if (lang === 'tr' && labelTr) return labelTr;
  return label || id;
}

/**
 * Roles of parties in a case by role id, in the five languages: the file
 * the backend names roles with too (its notes for the reader left out).
 */
const ROLE_NAMES = Object.fromEntries(
  Object.entries(ROLE_FILE as Record<string, unknown>).filter(([id]) => !id.startsWith('_')),
) as Record<string, Record<Lang, string>>;

/**
 * A party role's name in `lang`; a combined role ("glaeubiger/behoerde")
 * names each part; an unknown role keeps its id with its underscores as
 * blanks, so that no raw id with "_" is shown.
 */
export function roleName(lang: Lang, role: string): string {
  return role
    .split('/')
    .map((part) => ROLE_NAMES[part.trim()]?.[lang] ?? part.trim().replace(/_/g, ' '))
    .join(' / ');
}

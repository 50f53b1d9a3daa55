// Language lookup: the current language, translate() with German and key
// fall-backs and the Turkish-country variants, the page's data-i18n
// attributes, and switching the language.
import { GERMAN_FALLBACKS, LANGUAGE_NAMES, TABLES, type Lang, type MessageKey, type MessageTable } from '../i18n';
import { COUNTRY_TR, type VariantPairs } from '../i18n/country_tr';
import { readStored, STORAGE_KEYS, writeStored } from '../core/storage';
import { showToast } from './toast';

export type { Lang, MessageKey };
export type Params = Record<string, unknown>;

/** Turkish can be chosen in this build (it is never detected). */
export const TURKISH_ENABLED = true;

const ALL_LANGS: readonly Lang[] = ['de', 'en', 'fr', 'es', 'tr'];

/** The languages the language button cycles through, in order. */
export function languageList(): Lang[] {
  return ALL_LANGS.filter((l) => l !== 'tr' || TURKISH_ENABLED);
}

export function isLang(value: unknown): value is Lang {
  return typeof value === 'string' && (languageList() as string[]).includes(value);
}

/** The language the page starts in from the web view's preferred language. */
export function detectLanguage(preferred: string | null | undefined): Lang {
  try {
    const code = String(preferred ?? '').toLowerCase();
    if (code.startsWith('en')) return 'en';
    if (code.startsWith('fr')) return 'fr';
    if (code.startsWith('es')) return 'es';
  } catch {
    /* fall through */
  }
  return 'de';
}

/** The language after `current` in the list, wrapping after the last. */
export function nextLanguage(current: string): Lang {
  const list = languageList();
  const at = (list as string[]).indexOf(current);
  return list[at < 0 ? 0 : (at + 1) % list.length];
}

/**
 * Fills a text: first every plural choice `{name, plural, one {# Datei}
 * other {# Dateien}}` by the count `name` and the language's plural rules
 * (an exact `=0` choice first, then the category, then `other`; `#` is the
 * count), then every `{name}` whose name is a parameter; others stay.
 */
export function fillPlaceholders(text: string, params?: Params, lang: Lang = currentLang()): string {
  if (!params) return text;
  const has = (name: string) => Object.prototype.hasOwnProperty.call(params, name);
  const chosen = text.includes(', plural,') ? fillPlurals(text, params, lang) : text;
  return chosen.replace(/\{([A-Za-z0-9_]+)\}/g, (whole, name: string) => (has(name) ? String(params[name]) : whole));
}

/** The end of the brace group that opens at `open` (the index after its closing brace), or -1. */
function groupEnd(text: string, open: number): number {
  let depth = 0;
  for (let i = open; i < text.length; i++) {
    if (text[i] === '{') depth++;
    else if (text[i] === '}' && --depth === 0) return i + 1;
  }
  return -1;
}

/** The choices of a plural block's body ("one {…} other {…}"); null when it is malformed. */
export function pluralChoices(body: string): Map<string, string> | null {
  const choices = new Map<string, string>();
  let at = 0;
  while (at < body.length) {
    const head = /^\s*(=\d+|zero|one|two|few|many|other)\s*\{/.exec(body.slice(at));
    if (!head) return body.slice(at).trim() === '' ? choices : null;
    const open = at + head[0].length - 1;
    const end = groupEnd(body, open);
    if (end < 0) return null;
    choices.set(head[1], body.slice(open + 1, end - 1));
    at = end;
  }
  return choices.has('other') ? choices : null;
}

function fillPlurals(text: string, params: Params, lang: Lang): string {
  let out = '';
  let at = 0;
  const start = /\{([A-Za-z0-9_]+), plural,/g;
  for (let m = start.exec(text); m; m = start.exec(text)) {
    const end = groupEnd(text, m.index);
    const choices = end < 0 ? null : pluralChoices(text.slice(m.index + m[0].length, end - 1));
    if (!choices || !Object.prototype.hasOwnProperty.call(params, m[1])) continue;
    const n = Number(params[m[1]]);
    const pick = choices.get(`=${n}`) ?? choices.get(pluralForm(lang, n)) ?? choices.get('other')!;
    out += text.slice(at, m.index) + pick.replace(/#/g, String(params[m[1]]));
    at = end;
    start.lastIndex = end;
  }
  return out + text.slice(at);
}

export type VariantTexts = Partial<Record<Lang, Partial<Record<string, string>>>>;

/**
 * Applies the country variant pairs to their base texts. Throws when a key
 * is not in the base table or a phrase does not occur exactly once: the
 * shipped tables are then faulty and the page must not start.
 */
export function deriveCountryVariants(
  tables: Partial<Record<Lang, Partial<Record<string, string>>>>,
  variants: Partial<Record<'de' | 'en' | 'fr' | 'es', Partial<Record<string, VariantPairs>>>>,
): VariantTexts {
  const out: VariantTexts = {};
  for (const [lang, entries] of Object.entries(variants) as [Lang, Record<string, VariantPairs>][]) {
    const derived: Record<string, string> = {};
    for (const [key, pairs] of Object.entries(entries ?? {})) {
      const base = tables[lang]?.[key];
      if (base === undefined) {
        throw new Error(`strings.country_tr: ${lang}.${key} is missing in the base table`);
      }
      let text = base;
      for (const [phrase, replacement] of pairs) {
        const found = phrase === '' ? 0 : text.split(phrase).length - 1;
        if (found !== 1) {
          throw new Error(
            `strings.country_tr: ${lang}.${key}: "${phrase}" must occur exactly once (genau einmal), found ${found}`,
          );
        }
        text = text.replace(phrase, () => replacement);
      }
      derived[key] = text;
    }
    out[lang] = derived;
  }
  return out;
}

// Derived once at start; a faulty table stops the page here.
const TR_VARIANTS: VariantTexts = deriveCountryVariants(TABLES, COUNTRY_TR);

let activeCountry = '';

/** The active country for the text variants (upper case, "" when unknown). */
export function setActiveCountry(code: string | null | undefined): void {
  activeCountry = String(code ?? '').toUpperCase();
}

export function activeCountryCode(): string {
  return activeCountry;
}

/** Looks a key up: the language's table, German, the key; then the TR variant. */
export function resolveText(
  lang: Lang,
  key: string,
  country: string,
  tables: Partial<Record<Lang, Partial<Record<string, string>>>> = TABLES,
  variants: VariantTexts = TR_VARIANTS,
): string {
  let source: Lang | null = null;
  let text: string | undefined = tables[lang]?.[key];
  if (text !== undefined) source = lang;
  else {
    text = tables.de?.[key];
    if (text !== undefined) source = 'de';
  }
  if (text === undefined) return key;
  if (country === 'TR' && source) text = variants[source]?.[key] ?? text;
  return text;
}

// The language chosen on this page; it counts even when the storage fails.
let chosenLang: Lang | null = null;

export function currentLang(): Lang {
  if (chosenLang) return chosenLang;
  try {
    const stored = readStored(STORAGE_KEYS.lang);
    if (isLang(stored)) return stored;
    return detectLanguage(navigator.language);
  } catch {
    return 'de';
  }
}

/** The text of a key in the current language, with its placeholders filled. */
export function translate(key: MessageKey | string, params?: Params): string {
  return fillPlaceholders(resolveText(currentLang(), key, activeCountry), params);
}

/**
 * The text of a key for the count `n`, by the language's plural rules: the
 * entry `{key}_{form}` of the current language's table (e.g. "_one") when
 * it has one, else the key's own text (the general plural). `{n}` is
 * filled with the count.
 */
export function translatePlural(key: MessageKey | string, n: number, params?: Params): string {
  const lang = currentLang();
  const form = pluralForm(lang, n);
  const table = TABLES[lang] as Partial<Record<string, string>> | undefined;
  const specific = `${key}_${form}`;
  const chosen = table?.[specific] !== undefined ? specific : key;
  return translate(chosen, { n, ...params });
}

/** The plural category of `n` in a language ("one", "other", …). */
export function pluralForm(lang: Lang, n: number): string {
  try {
    return new Intl.PluralRules(lang).select(n);
  } catch {
    return n === 1 ? 'one' : 'other';
  }
}

export type FeatureTable = Partial<Record<Lang, Record<string, string>>>;

/**
 * Lookup in a small feature table: the current language, then German, then
 * the key itself (`fallback` "key") or an empty text ("empty").
 */
export function featureText(table: FeatureTable, key: string, params?: Params, fallback: 'key' | 'empty' = 'key'): string {
  const text = table[currentLang()]?.[key] ?? table.de?.[key];
  if (text === undefined) return fallback === 'key' ? key : '';
  return fillPlaceholders(text, params);
}

/** Gives the page's marked elements their texts in the current language. */
export function applyI18n(root: ParentNode = document): void {
  document.documentElement.lang = currentLang();
  for (const node of root.querySelectorAll<HTMLElement>('[data-i18n]')) {
    node.textContent = translate(node.dataset.i18n!);
  }
  for (const node of root.querySelectorAll<HTMLElement>('[data-i18n-title]')) {
    node.title = translate(node.dataset.i18nTitle!);
  }
  for (const node of root.querySelectorAll<HTMLInputElement>('[data-i18n-placeholder]')) {
    node.placeholder = translate(node.dataset.i18nPlaceholder!);
  }
  for (const node of root.querySelectorAll<HTMLElement>('[data-i18n-aria-label]')) {
    node.setAttribute('aria-label', translate(node.dataset.i18nAriaLabel!));
  }
}

const redrawers = new Set<() => void>();

/**
 * Registers a function that draws again what it built from texts; it runs
 * after every language change. Returns the function that removes it.
 */
export function onLanguageChange(redraw: () => void): () => void {
  redrawers.add(redraw);
  return () => redrawers.delete(redraw);
}

export function setLanguage(code: Lang): void {
  chosenLang = code;
  writeStored(STORAGE_KEYS.lang, code);
  applyI18n();
  for (const redraw of redrawers) redraw();
}

export function cycleLanguage(): void {
  const next = nextLanguage(currentLang());
  setLanguage(next);
  showToast(translate('toast_language', { name: LANGUAGE_NAMES[next] }), 'ok');
}

export type { MessageTable };
export { LANGUAGE_NAMES, GERMAN_FALLBACKS };

// The settings' and the start view's own language tables: every language
// keeps the placeholders of the German text, no text is empty, and every
// text profile has every block and scene part in every language.
import { describe, expect, it } from 'vitest';
import type { Lang } from '../../src/i18n';
import { SETTINGS_TEXTS } from '../../src/settings/texts';
import { KA_TABLES } from '../../src/settings/key_assistant_texts';
import { MANUALS } from '../../src/settings/manual';
import { BLOCK_IDS, SCENE_PARTS, TEXT_PROFILES } from '../../src/start/start_model';
import { BLOCKS, SCENES } from '../../src/start/start_texts';

const LANGS: Lang[] = ['de', 'en', 'fr', 'es', 'tr'];
// The parameters a text uses: plain `{name}` and plural choices `{name, plural, …}`
// (a choice's own braces, as in `one {it}`, are no parameter).
const placeholders = (text: string) =>
  [...new Set([...text.matchAll(/(?<!(?:zero|one|two|few|many|other|=\d+) )\{([A-Za-z0-9_]+)(?:\}|, plural,)/g)].map((m) => m[1]))].sort().join();

describe('settings texts', () => {
  it.each(LANGS)('%s keeps every placeholder and has no empty text', (lang) => {
    const german = SETTINGS_TEXTS.de as Record<string, string>;
    const table = SETTINGS_TEXTS[lang] as Record<string, string>;
    expect(Object.keys(table).filter((k) => !(k in german))).toEqual([]);
    expect(Object.keys(german).filter((k) => table[k] !== undefined && placeholders(table[k]) !== placeholders(german[k]))).toEqual([]);
    expect(Object.keys(table).filter((k) => !table[k].trim())).toEqual([]);
  });

  it.each(LANGS)('the %s manual has the seven sections, none of them empty', (lang) => {
    const manual = MANUALS[lang];
    expect(manual).toHaveLength(7);
    for (const section of manual) expect(section.entries.length).toBeGreaterThan(0);
    expect(manual[5].entries).toHaveLength(10);
  });
});

describe('key assistant texts', () => {
  it.each(LANGS)('%s has every Mistral text and keeps the placeholders; Gemini overrides only known keys', (lang) => {
    const german = KA_TABLES.mistral.de as Record<string, string>;
    const own = KA_TABLES.mistral[lang] as Record<string, string>;
    expect(Object.keys(german).filter((k) => !own[k])).toEqual([]);
    expect(Object.keys(own).filter((k) => placeholders(own[k]) !== placeholders(german[k]))).toEqual([]);
    const gemini = (KA_TABLES.gemini[lang] ?? {}) as Record<string, string>;
    expect(Object.keys(gemini).filter((k) => !(k in german))).toEqual([]);
    expect(Object.keys(KA_TABLES.gemini.de ?? {}).filter((k) => !(k in gemini))).toEqual([]);
  });
});

describe('start view texts', () => {
  it.each(LANGS)('%s has its own chip, headline and sub for every profile and block', (lang) => {
    const missing: string[] = [];
    for (const profile of [...TEXT_PROFILES, 'personal'])
      for (const block of BLOCK_IDS)
        for (const part of ['chip', 'headline', 'sub'] as const) if (!BLOCKS[lang][profile]?.[block]?.[part]) missing.push(`${profile}.${block}.${part}`);
    expect(missing).toEqual([]);
  });

  it.each(LANGS)('%s has its own scene parts for the base and lawyer scenes', (lang) => {
    const missing: string[] = [];
    for (const profile of ['base', 'lawyer'])
      for (const block of BLOCK_IDS)
        for (const part of SCENE_PARTS[block]) if (!SCENES[lang][profile]?.[block]?.[part]) missing.push(`${profile}.${block}.${part}`);
    expect(missing).toEqual([]);
  });
});

// The shipped language tables: every key in every language (apart from the
// declared German fall-backs of French and Spanish), the same placeholders
// as the German text, no empty texts, and Turkish-country variants whose
// phrases occur exactly once.
import { describe, expect, it } from 'vitest';
import { GERMAN_FALLBACKS, TABLES, type Lang } from '../../src/i18n';
import { COUNTRY_TR } from '../../src/i18n/country_tr';
import { deriveCountryVariants } from '../../src/toolkit/i18n';

// The parameters a text uses: plain `{name}` and plural choices `{name, plural, …}`
// (a choice's own braces, as in `one {it}`, are no parameter).
const placeholders = (text: string) => [...new Set([...text.matchAll(/(?<!(?:zero|one|two|few|many|other|=\d+) )\{([A-Za-z0-9_]+)(?:\}|, plural,)/g)].map((m) => m[1]))].sort();
const german = TABLES.de as Record<string, string>;
const others: Lang[] = ['en', 'fr', 'es', 'tr'];

describe('language tables', () => {
  it.each(others)('%s has every German key, apart from its declared fall-backs', (lang) => {
    const table = TABLES[lang] as Record<string, string>;
    const fallbacks = new Set<string>(GERMAN_FALLBACKS[lang] ?? []);
    const missing = Object.keys(german).filter((key) => !(key in table) && !fallbacks.has(key));
    expect(missing).toEqual([]);
    expect(Object.keys(table).filter((key) => !(key in german))).toEqual([]);
    expect([...fallbacks].filter((key) => key in table)).toEqual([]);
  });

  it('declares German fall-backs only for French and Spanish, six at most', () => {
    for (const [lang, keys] of Object.entries(GERMAN_FALLBACKS)) {
      expect(['fr', 'es']).toContain(lang);
      expect(keys!.length).toBeLessThanOrEqual(6);
    }
  });

  it.each(others)('%s keeps the placeholders of every German text', (lang) => {
    const table = TABLES[lang] as Record<string, string>;
    const differing = Object.keys(table).filter(
      (key) => placeholders(table[key]).join() !== placeholders(german[key]).join(),
    );
    expect(differing).toEqual([]);
  });

  it('has no empty or padded texts', () => {
    for (const [lang, table] of Object.entries(TABLES)) {
      for (const [key, text] of Object.entries(table as Record<string, string>)) {
        expect(text.trim(), `${lang}.${key}`).not.toBe('');
        expect(text, `${lang}.${key}`).toBe(text.trim());
      }
    }
  });

  it('derives the Turkish-country variants (each phrase exactly once)', () => {
    expect(() => deriveCountryVariants(TABLES, COUNTRY_TR)).not.toThrow();
    expect(Object.keys(COUNTRY_TR).sort()).toEqual(['de', 'en', 'es', 'fr']);
  });
});

describe('feature tables', () => {
  it('give every language the placeholders of the German text', async () => {
    const features = await import('../../src/i18n/features');
    for (const [name, table] of Object.entries(features)) {
      const de = (table as Record<string, Record<string, string>>).de;
      for (const lang of others) {
        const texts = (table as Record<string, Record<string, string>>)[lang];
        for (const key of Object.keys(de)) {
          expect(texts[key]?.trim(), `${name}.${lang}.${key}`).toBeTruthy();
          expect(placeholders(texts[key]).join(), `${name}.${lang}.${key}`).toBe(placeholders(de[key]).join());
        }
      }
    }
  });
});

// Decisions of the key assistant, the table tool and the record panels, as tables.
import { describe, expect, it } from 'vitest';
import { failureReason, formatDuration, linkAllowed, stepOrder } from '../../src/settings/key_assistant_logic';
import { confirmWordMatches, learnedValueText, logoPreviewPx, pairKey, stage2Files, trustedList, withTrust } from '../../src/settings/logic';
import { buildPlan, columnStates, placesText, pseudonymisedPath, type TableColumn } from '../../src/settings/tools_logic';

describe('key assistant', () => {
  it.each([
    ['mistral', 'https://console.mistral.ai/api-keys', true],
    ['mistral', 'https://mistral.ai/pricing', true],
    ['mistral', 'http://mistral.ai/pricing', false],
    ['mistral', 'https://mistral.ai.evil.com/', false],
    ['mistral', 'https://evilmistral.ai/', false],
    ['mistral', 'https://user@mistral.ai/', false],
    ['mistral', 'https://mistral.ai\\@evil.com/', false],
    ['mistral', 'https://aistudio.google.com/apikey', false],
    ['gemini', 'https://aistudio.google.com/apikey', true],
    ['gemini', 'https://ai.google.dev/gemini-api/terms', true],
    ['gemini', 'https://google.com/', false],
    ['other', 'https://ai.google.dev/x', true],
    ['other', 'https://console.mistral.ai/x', true],
    ['mistral', 'not a url', false],
  ])('%s may open %s: %s', (provider, url, allowed) => expect(linkAllowed(provider, url)).toBe(allowed));

  it.each([
    [['einfuegen', 'hinweis'], ['einfuegen', 'hinweis']],
    [['hinweis', 'einfuegen'], ['hinweis', 'einfuegen']],
    [['hinweis', 'einfuegen', 'extra'], ['hinweis', 'einfuegen']],
    [['hinweis'], ['hinweis', 'einfuegen']],
    [['hinweis', 'hinweis'], ['hinweis', 'einfuegen']],
  ])('steps %j are drawn as %j', (ids, order) => expect(stepOrder(ids)).toEqual(order));

  it.each([
    [1500, 'de', '1,5 s'],
    [1500, 'en', '1.5 s'],
    [1500, 'tr', '1,5 s'],
    [800, 'de', '800 ms'],
    [999.6, 'en', '1000 ms'],
    [-1, 'de', ''],
    ['12', 'de', ''],
    [Number.NaN, 'de', ''],
  ])('duration %j in %s reads %j', (ms, lang, text) => expect(formatDuration(ms, lang)).toBe(text));

  it.each([
    ['key_rejected', 'key_rejected'],
    ['timeout', 'timeout'],
    ['something_new', 'other'],
    [undefined, 'other'],
  ])('reason %j shows %s', (reason, shown) => expect(failureReason(reason)).toBe(shown));
});

describe('table tool', () => {
  const col = (header: string | null, category: string | null = null): TableColumn => ({ header, category });

  it('locks unnamed and repeated columns and shares the first category of a name', () => {
    const columns = [col('Name', 'PERSON'), col(''), col('  ', 'PERSON'), col('Kontakt'), col('Kontakt', 'EMAIL'), col('Betrag'), col('X', 'IBAN')];
    expect(columnStates(columns)).toEqual([
      { checkable: true, checked: true, effectiveCategory: 'PERSON', lock: null },
      { checkable: false, checked: false, effectiveCategory: null, lock: 'empty-header' },
      { checkable: false, checked: false, effectiveCategory: null, lock: 'empty-header' },
      { checkable: false, checked: true, effectiveCategory: 'EMAIL', lock: 'duplicate-header' },
      { checkable: false, checked: true, effectiveCategory: 'EMAIL', lock: 'duplicate-header' },
      { checkable: true, checked: false, effectiveCategory: null, lock: null },
      { checkable: true, checked: true, effectiveCategory: 'IBAN', lock: null },
    ]);
  });

  it('plans the ticked columns with their category and keeps locked ones as they are', () => {
    const columns = [col('Name', 'PERSON'), col('Ort', 'CITY'), col('Kontakt'), col('Kontakt', 'EMAIL'), col(null, 'PERSON')];
    const states = columnStates(columns);
    const plan = buildPlan(columns, states, [false, true, false, false, true]);
    expect(plan.map((c) => c.category)).toEqual([null, 'CITY', 'EMAIL', 'EMAIL', null]);
  });

  it.each([
    ['/daten/liste.csv', '/daten/liste_pseudonymisiert.csv'],
    ['/daten/liste', '/daten/liste_pseudonymisiert'],
    ['/da.ten/liste', '/da.ten/liste_pseudonymisiert'],
    ['C:\\daten\\tabelle.xlsx', 'C:\\daten\\tabelle_pseudonymisiert.xlsx'],
    ['/daten/.hidden', '/daten/.hidden_pseudonymisiert'],
  ])('the copy of %s is %s', (source, copy) => expect(pseudonymisedPath(source)).toBe(copy));

  it.each([
    [[{ column: 'Name', row: 2 }], 'Name@2'],
    [[{ column: 'Name' }], 'Name'],
    [[1, 2, 3, 4, 5].map((row) => ({ column: 'N', row })), 'N@1; N@2; N@3 +2'],
    [[1, 2, 3].map((row) => ({ column: 'N', row })), 'N@1; N@2; N@3'],
  ])('places %j read %s', (where, text) =>
    expect(placesText(where, (c, r) => (r === null ? c : `${c}@${r}`), (n) => ` +${n}`)).toBe(text),
  );
});

describe('record panels', () => {
  it.each([
    [70, 265],
    [10, 38],
    [14, 53],
    ['abc', 53],
    ['', 53],
  ])('a logo of %j mm is %i px high', (mm, px) => expect(logoPreviewPx(mm)).toBe(px));

  it.each([
    [{ kind: 'correction', value: 'Müller' }, 'Müller'],
    [{ kind: 'correction' }, ''],
    [{ kind: 'category', strategy: 'fixed', examples: ['A', 'B'], fixed_value: 'X' }, 'A, B → X'],
    [{ kind: 'category', strategy: 'fixed', fixed_value: 'X' }, 'X'],
    [{ kind: 'category', strategy: 'fixed', pattern: '\\d+' }, '(P)'],
    [{ kind: 'category', strategy: 'placeholder', label_slug: 'akte' }, '[AKTE-#]'],
    [{ kind: 'category', strategy: 'placeholder', id: 'c7' }, '[C7-#]'],
    [{ kind: 'category', strategy: 'placeholder' }, '[KATEGORIE-#]'],
    [{ kind: 'category', examples: ['A'] }, 'A'],
    [{ kind: 'category', pattern: 'x' }, '(P)'],
    [{ kind: 'category' }, ''],
  ])('learned entry %j shows %j', (entry, text) => expect(learnedValueText(entry, '(P)')).toBe(text));

  it('keeps one trusted entry per pair whatever its case', () => {
    const pair = pairKey('OpenAI', 'GPT-4o');
    expect(pair).toBe('openai/gpt-4o');
    expect(trustedList('["OpenAI/GPT-4o","x/y"]').some((i) => i.toLowerCase() === pair)).toBe(true);
    expect(withTrust(['OpenAI/GPT-4o', 'x/y'], pair, true)).toEqual(['x/y', 'openai/gpt-4o']);
    expect(withTrust(['OpenAI/GPT-4o', 'x/y'], pair, false)).toEqual(['x/y']);
    expect(trustedList('kein json')).toEqual([]);
    expect(trustedList(['a/b'])).toEqual(['a/b']);
  });

  it.each([
    ['LÖSCHEN', 'LÖSCHEN', true],
    ['  löschen ', 'LÖSCHEN', true],
    ['DELETE', 'LÖSCHEN', false],
    ['', 'LÖSCHEN', false],
  ])('confirm word %j for %s: %s', (typed, word, ok) => expect(confirmWordMatches(typed, word)).toBe(ok));

  it.each([
    [6, 'f1, f2, f3, f4, f5, f6'],
    [7, 'f1, f2, f3, f4, f5, f6 +1'],
  ])('%i export files are listed as %s', (n, text) =>
    expect(stage2Files(Array.from({ length: n }, (_, i) => `f${i + 1}`), (m) => ` +${m}`)).toBe(text),
  );
});

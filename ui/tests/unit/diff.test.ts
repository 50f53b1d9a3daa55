// The comparison of an answer with the previous one.
import { describe, expect, it } from 'vitest';
import { wordDiff } from '../../src/transcript/diff';

const words = (n: number, word = 'w') => Array.from({ length: n }, (_, i) => `${word}${i}`).join(' ');

describe('wordDiff', () => {
  it('does not compare answers whose word counts multiply to more than 4,000,000', () => {
    expect(wordDiff(words(2001), words(2000))).toEqual({ tooLong: true });
  });

  it('compares answers right at the limit', () => {
    const result = wordDiff(words(2000), words(2000, 'v'));
    expect(result.tooLong).toBe(false);
    if (!result.tooLong) expect([result.inserted, result.removed]).toEqual([2000, 2000]);
  });

  const cases: [string, string, string, number, number, string][] = [
    ['equal texts', 'Sehr geehrte Frau Lange', 'Sehr  geehrte\nFrau Lange', 0, 0, '=Sehr geehrte Frau Lange'],
    ['one word replaced: the removal comes first', 'zahlen bis Montag', 'zahlen bis Freitag', 1, 1, '=zahlen bis|-Montag|+Freitag'],
    ['words added at the end', 'Bitte zahlen', 'Bitte zahlen Sie bald', 2, 0, '=Bitte zahlen|+Sie bald'],
    ['words dropped in the middle', 'Bitte sofort und vollständig zahlen', 'Bitte zahlen', 0, 3, '=Bitte|-sofort und vollständig|=zahlen'],
    ['from nothing', '', 'Neu hier', 2, 0, '+Neu hier'],
  ];
  it.each(cases)('%s', (_name, before, after, ins, del, runs) => {
    const result = wordDiff(before, after);
    if (result.tooLong) throw new Error('unexpected guard');
    expect([result.inserted, result.removed]).toEqual([ins, del]);
    const sign = { same: '=', del: '-', ins: '+' } as const;
    expect(result.runs.map((r) => sign[r.kind] + r.words.join(' ')).join('|')).toBe(runs);
  });
});

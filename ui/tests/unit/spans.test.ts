// @vitest-environment happy-dom
// Highlights over the source text: the backend's offsets count code points
// of the NFC form, so characters outside the basic multilingual plane and
// decomposed umlauts must not shift them.
import { beforeEach, describe, expect, it } from 'vitest';
import type { HighlightSpan } from '../../src/core/records';
import { renderSourceText } from '../../src/review/review';
import { codePointSlice, sourceSegments } from '../../src/review/spans';

const span = (start: number, end: number, extra: Partial<HighlightSpan> = {}): HighlightSpan => ({ start, end, ...extra });
const hits = (text: string, spans: HighlightSpan[]) =>
  sourceSegments(text, spans)
    .filter((s) => s.span)
    .map((s) => s.text);

describe('sourceSegments', () => {
  const cases: [string, string, HighlightSpan[], string[]][] = [
    ['plain text', 'Herr Max Weber zahlt.', [span(5, 14)], ['Max Weber']],
    ['an emoji before the name (two UTF-16 units, one code point)', '📎 Max Weber', [span(2, 11)], ['Max Weber']],
    ['several characters outside the BMP', '𝔄𝔅 an 🙂 Anna Schmidt', [span(8, 20)], ['Anna Schmidt']],
    ['a decomposed umlaut counts once after NFC', 'Mu\u0308ller zahlt', [span(0, 6)], ['Müller']],
    ['spans out of order are taken by start', 'A B C', [span(4, 5), span(0, 1)], ['A', 'C']],
    ['a span ending beyond the text stays plain', 'kurz', [span(0, 99)], []],
    ['a span overlapping its predecessor stays plain', 'Max Weber', [span(0, 5), span(3, 9)], ['Max W']],
    ['an empty or reversed span stays plain', 'Max', [span(1, 1), span(2, 1)], []],
    ['offsets that are not whole numbers are skipped', 'Max', [{ start: 0.5, end: 2 } as HighlightSpan], []],
  ];
  it.each(cases)('%s', (_name, text, spans, expected) => expect(hits(text, spans)).toEqual(expected));

  it('keeps every character: plain runs and hits give the NFC text back', () => {
    const text = 'Mu\u0308ller, 📎 Konto DE89370400440532013000.';
    const joined = sourceSegments(text, [span(0, 6), span(17, 39)])
      .map((s) => s.text)
      .join('');
    expect(joined).toBe(text.normalize('NFC'));
  });
});

describe('codePointSlice', () => {
  it.each([
    ['📎 Max', 2, 5, 'Max'],
    ['Max', -1, 2, null],
    ['Max', 2, 2, null],
    ['Max', 0, 4, null],
    ['Max', '0', 2, null],
  ] as const)('%s [%s, %s)', (text, start, end, out) => expect(codePointSlice(text, start, end)).toBe(out));
});

describe('renderSourceText', () => {
  beforeEach(() => {
    document.body.innerHTML = '<div id="box"></div><div id="origPopoverHost"></div><div id="toastHost"></div>';
  });

  it('marks hits with their replacement, uncertain and own ones, generalised values', () => {
    const box = document.getElementById('box')!;
    renderSourceText(box, '🙂 Max Weber aus 80331, Gerda', [
      span(2, 11, { category: 'P', fake: 'Jan Roth', source: 'regex', confidence: 0.69 }),
      span(16, 21, { category: 'PLZ', real: '80331', generalized: true, rule: 'K1' }),
      span(23, 28, { category: 'P', fake: 'Ida', source: 'learned', confidence: 0.7 }),
    ]);
    const marks = Array.from(box.querySelectorAll('mark'));
    expect(marks.map((m) => [m.textContent, m.className])).toEqual([
      ['Max Weber', 'hit uncertain'],
      ['80331', 'hit generalized'],
      ['Gerda', 'hit own'],
    ]);
    expect(marks[0].title).toBe('P → „Jan Roth“ · klicken zum Korrigieren · Regelbasiert');
    expect(marks[1].title).toBe(
      'PLZ wurde beim Versand vergröbert (Schutzregel K1, Re-Identifizierungsschutz) · nur lokal sichtbares Original: 80331',
    );
    expect(box.textContent).toBe('🙂 Max Weber aus 80331, Gerda');
  });
});

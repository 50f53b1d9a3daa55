// The source text cut into plain runs and highlighted hits. The backend
// counts span offsets in Unicode code points of the NFC form of the text;
// JavaScript strings count UTF-16 units, which differ for every character
// outside the basic multilingual plane. So the text is normalised, split
// into code points, and each span's offsets index that list.
import type { HighlightSpan } from '../core/records';

export interface Segment {
  text: string;
  span: HighlightSpan | null;
}

/** The code points of the NFC form of a text. */
export function nfcCodePoints(text: string): string[] {
  return Array.from(String(text ?? '').normalize('NFC'));
}

const isOffset = (value: unknown): value is number => typeof value === 'number' && Number.isInteger(value);

/**
 * Plain runs and hits of a text. Spans are taken by `start`; one that begins
 * before the end of the previous hit, ends beyond the text, or is empty is
 * skipped (its text stays plain).
 */
export function sourceSegments(text: string, spans: readonly HighlightSpan[]): Segment[] {
  const points = nfcCodePoints(text);
  const ordered = spans
    .filter((s) => s && isOffset(s.start) && isOffset(s.end))
    .map((span, index) => ({ span, index }))
    .sort((a, b) => a.span.start - b.span.start || a.index - b.index)
    .map((entry) => entry.span);
  const out: Segment[] = [];
  let pos = 0;
  for (const span of ordered) {
    if (span.start < pos || span.end > points.length || span.end <= span.start) continue;
    if (span.start > pos) out.push({ text: points.slice(pos, span.start).join(''), span: null });
    out.push({ text: points.slice(span.start, span.end).join(''), span });
    pos = span.end;
  }
  if (pos < points.length) out.push({ text: points.slice(pos).join(''), span: null });
  return out;
}

/**
 * The characters from `start` to `end` (code points of the NFC form), or
 * null for offsets that are not whole numbers, a negative start, an end not
 * after the start, or an end beyond the text.
 */
export function codePointSlice(text: string, start: unknown, end: unknown): string | null {
  if (!isOffset(start) || !isOffset(end) || start < 0 || end <= start) return null;
  const points = nfcCodePoints(text);
  if (end > points.length) return null;
  return points.slice(start, end).join('');
}

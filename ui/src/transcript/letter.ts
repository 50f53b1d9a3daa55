// The letter view's split of an answer: the body paragraphs, and from the
// first paragraph that opens with a German closing formula on, the closing
// line, the signer's name and further signature lines.

// "Mit freundlichen Grüßen" and its variants, "Hochachtungsvoll",
// "Freundliche Grüße", "Beste Grüße" (also with "ss"), ignoring case.
const CLOSING = /^(?:mit freundlichen? grü(?:ß|ss)(?:en|e)?|hochachtungsvoll|(?:freundliche|beste) grü(?:ß|ss)e)/iu;

export interface LetterParts {
  body: string[];
  closing: string | null;
  signer: string | null;
  more: string[];
}

/** The answer's paragraphs (split at blank lines, trimmed, empty ones dropped). */
export function paragraphs(text: string): string[] {
  return String(text ?? '')
    .split(/\n[ \t]*\n/)
    .map((p) => p.trim())
    .filter(Boolean);
}

export function isClosingFormula(paragraph: string): boolean {
  return CLOSING.test(paragraph.trim());
}

export function splitLetter(text: string): LetterParts {
  const all = paragraphs(text);
  const at = all.findIndex(isClosingFormula);
  if (at < 0) return { body: all, closing: null, signer: null, more: [] };
  return {
    body: all.slice(0, at),
    closing: all[at],
    signer: all[at + 1] ?? null,
    more: all.slice(at + 2),
  };
}

// Pure decisions of the settings panels, kept apart so that they are
// tested on their own.

/** The idle-lock minutes from the field: a whole number, 30 when none, within 1..480. */
export function clampLockTimeout(raw: string): number {
  const parsed = Number.parseInt(String(raw).trim(), 10);
  const value = Number.isFinite(parsed) ? parsed : 30;
  return Math.min(480, Math.max(1, value));
}

/** The countries of the interface (code, display name: the same German names in every language). */
export const COUNTRIES: readonly [string, string][] = [
  ['DE', 'Deutschland'],
  ['AT', 'Österreich'],
  ['FR', 'Frankreich'],
  ['ES', 'Spanien'],
  ['GB', 'Vereinigtes Königreich'],
  ['IE', 'Irland'],
  ['US', 'Vereinigte Staaten'],
  ['TR', 'Türkei (Beta)'],
];

export interface ManualEntry {
  q: string;
  a: string;
}
export interface ManualSection {
  title: string;
  entries: ManualEntry[];
}

/** A question without one leading opening quote mark („ " «), for sorting. */
export function manualSortKey(question: string): string {
  return question.replace(/^[„"«]/, '');
}

/**
 * The manual as shown: entries sorted by question in the language's
 * collation, filtered by the search text (case-insensitive, question or
 * answer); sections without a remaining entry are left out.
 */
export function filterManual(sections: readonly ManualSection[], search: string, lang: string): ManualSection[] {
  const needle = search.trim().toLowerCase();
  const collator = new Intl.Collator(lang);
  return sections
    .map((section) => ({
      title: section.title,
      entries: section.entries
        .filter((e) => !needle || e.q.toLowerCase().includes(needle) || e.a.toLowerCase().includes(needle))
        .sort((x, y) => collator.compare(manualSortKey(x.q), manualSortKey(y.q))),
    }))
    .filter((section) => section.entries.length > 0);
}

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

/** The logo preview's height in pixels for a size in millimetres (14 when not a number). */
export function logoPreviewPx(mm: string | number): number {
  const value = typeof mm === 'number' ? mm : String(mm).trim() === '' ? Number.NaN : Number(mm);
  return Math.round(((Number.isFinite(value) ? value : 14) * 96) / 25.4);
}

/** What a learned entry shows as its value, by kind and strategy. */
export function learnedValueText(entry: Record<string, unknown>, patternBased: string): string {
  const text = (v: unknown) => (typeof v === 'string' ? v : '');
  if (entry.kind !== 'category') return text(entry.value);
  const examples = Array.isArray(entry.examples) ? entry.examples.map(String).filter(Boolean).join(', ') : '';
  const pattern = text(entry.pattern) ? patternBased : '';
  const strategy = text(entry.strategy) || 'format_preserving';
  if (strategy === 'fixed') {
    const fixed = text(entry.fixed_value);
    if (examples && fixed) return `${examples} → ${fixed}`;
    return examples || fixed || pattern;
  }
  if (strategy === 'placeholder') {
    const slug = (text(entry.label_slug) || text(entry.id) || 'kategorie').toUpperCase();
    return `[${slug}-#]`;
  }
  return examples || pattern;
}

/** The self-report trust key of a provider and model. */
export function pairKey(provider: string, model: string): string {
  return `${provider}/${model}`.toLowerCase();
}

/** The trusted-model list from the stored value (a list or its JSON text); unreadable gives none. */
export function trustedList(stored: unknown): string[] {
  let value = stored;
  if (typeof stored === 'string') {
    try {
      value = JSON.parse(stored);
    } catch {
      return [];
    }
  }
  return Array.isArray(value) ? value.map(String) : [];
}

/** The list without the pair (any case), with it appended when trusted. */
export function withTrust(list: readonly string[], pair: string, trusted: boolean): string[] {
  const rest = list.filter((item) => item.toLowerCase() !== pair.toLowerCase());
  return trusted ? [...rest, pair] : rest;
}

/** Whether the typed text is the confirm word (trimmed, case-insensitive). */
export function confirmWordMatches(typed: string, word: string): boolean {
  return typed.trim().toUpperCase() === word.toUpperCase();
}

/** The first six export file names, then the suffix for the rest. */
export function stage2Files(files: readonly string[], more: (n: number) => string): string {
  return files.slice(0, 6).join(', ') + (files.length > 6 ? more(files.length - 6) : '');
}

export type SelfReportReason = 'off' | 'verified' | 'failed' | 'trusted' | 'unmeasured';

/**
 * Why the model's self-report is used or not, from the switch, the
 * provider row's measurement flags and the user's trust list; the page
 * words it in its own language.
 */
export function selfReportReason(enabled: boolean, row: Record<string, unknown>, trusted: boolean): SelfReportReason {
  if (!enabled) return 'off';
  if (row.self_report_verified === true) return 'verified';
  if (row.self_report_measured_failed === true) return 'failed';
  return trusted ? 'trusted' : 'unmeasured';
}

// The category table of the detection (list_categories): each category's
// label in the five page languages, so that the page never shows a bare
// category code such as "P" or "GEBDAT" to the user.
import type { Lang } from '../i18n';
import { asList, asRecord, asText } from './records';

export type CategoryRow = Record<string, unknown>;

let rows: Record<string, CategoryRow> = {};

/** Keeps the backend's category list (rows with `id` and `label_de` … `label_tr`). */
export function setCategories(list: unknown): void {
  const next: Record<string, CategoryRow> = {};
  for (const row of asList(list).map(asRecord)) {
    const id = asText(row.id);
    if (id) next[id] = row;
  }
  rows = next;
}

export function categoryRows(): Record<string, CategoryRow> {
  return rows;
}

/**
 * A category's label in `lang`: that language's label, else the English
 * one (for a language without its own), else the German one, else the
 * code itself (a category the list does not know, e.g. a user category).
 */
export function categoryLabelIn(lang: Lang, code: string, table: Record<string, CategoryRow> = rows): string {
  const row = table[code];
  if (!row) return code;
  const own = asText(row[`label_${lang}`]);
  if (own) return own;
  return (lang !== 'de' && asText(row.label_en)) || asText(row.label_de) || code;
}

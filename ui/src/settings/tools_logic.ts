// Pure decisions of the table tool: which columns may be ticked, the plan
// sent to the backend, and the texts of a refusal and of the copy's path.

export interface TableColumn {
  header?: string | null;
  category?: string | null;
  confidence?: number;
  sample_before?: string;
  sample_after?: string;
  source?: string;
  note_code?: string | null;
}

export type ColumnLock = 'empty-header' | 'duplicate-header' | null;

export interface ColumnState {
  checkable: boolean;
  checked: boolean;
  effectiveCategory: string | null;
  lock: ColumnLock;
}

/**
 * A column without a name cannot be pseudonymised; columns that share a
 * name can only be chosen together (the first category among them counts
 * for all); any other column is ticked when it has a category.
 */
export function columnStates(columns: readonly TableColumn[]): ColumnState[] {
  const headerOf = (c: TableColumn) => String(c.header ?? '');
  const counts = new Map<string, number>();
  for (const c of columns) counts.set(headerOf(c), (counts.get(headerOf(c)) ?? 0) + 1);
  const shared = new Map<string, string>();
  for (const c of columns) {
    const h = headerOf(c);
    if ((counts.get(h) ?? 0) > 1 && c.category && !shared.has(h)) shared.set(h, c.category);
  }
  return columns.map((c) => {
    const h = headerOf(c);
    if (h.trim() === '') return { checkable: false, checked: false, effectiveCategory: null, lock: 'empty-header' };
    if ((counts.get(h) ?? 0) > 1) {
      const category = shared.get(h) ?? null;
      return { checkable: false, checked: category !== null, effectiveCategory: category, lock: 'duplicate-header' };
    }
    return { checkable: true, checked: Boolean(c.category), effectiveCategory: c.category || null, lock: null };
  });
}

/** The columns with the effective category where selected and none elsewhere. */
export function buildPlan(columns: readonly TableColumn[], states: readonly ColumnState[], ticked: readonly boolean[]): TableColumn[] {
  return columns.map((c, i) => {
    const s = states[i];
    const selected = s.checkable ? ticked[i] : s.checked;
    return { ...c, category: selected ? s.effectiveCategory : null };
  });
}

export const planHasColumn = (plan: readonly TableColumn[]): boolean => plan.some((c) => Boolean(c.category));

/** The source path with "_pseudonymisiert" before its extension (appended without one). */
export function pseudonymisedPath(path: string): string {
  const slash = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  const dot = path.lastIndexOf('.');
  if (dot <= slash + 1) return `${path}_pseudonymisiert`;
  return `${path.slice(0, dot)}_pseudonymisiert${path.slice(dot)}`;
}

export interface Place {
  column?: string;
  row?: number | null;
}

/** Up to three places of a refusal, then the count of the rest. */
export function placesText(
  where: readonly Place[],
  place: (column: string, row: number | null) => string,
  more: (n: number) => string,
): string {
  const shown = where.slice(0, 3).map((w) => place(String(w.column ?? ''), typeof w.row === 'number' ? w.row : null));
  return shown.join('; ') + (where.length > 3 ? more(where.length - 3) : '');
}

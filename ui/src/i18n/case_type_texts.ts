// The texts of the built-in case types in the page's language: document
// types, required documents with their legal basis, work products, the
// comparisons with their fields, deadlines, cross-checks and extracted
// fields. The case type files hold them in German; their other languages
// live in one file beside them (kestravane/case/data/blueprints/texts.json),
// which the backend reads too and which is bundled into the page here, so
// there is no second copy to keep. The page looks each text up by the case
// type's lineage (itself, then the ones it extends, nearest first, as
// case_blueprint_get answers) and its id. German pages, and ids no case
// type of the lineage knows (a user's own case type), keep the backend's
// German text. A legal basis keeps its statute citations as cited in
// Germany ("§ 80 ZPO"); only the words around them are translated.
import SHIPPED from '../../../kestravane/case/data/blueprints/texts.json';
import type { Lang } from './index';

/** One text in English, French, Spanish and Turkish. */
export type Row = Readonly<Record<Exclude<Lang, 'de'>, string>>;

export interface CaseTypeTexts {
  label?: Row;
  doc_types?: Record<string, Row>;
  work_products?: Record<string, Row>;
  /** With the name of the feature that decides whether the document is required, where one does. */
  required_documents?: Record<string, { label: Row; basis: Row; discriminator_label?: Row }>;
  deadline_rules?: Record<string, { label: Row; basis: Row }>;
  compare?: Record<string, { label: Row; fields?: Record<string, Row> }>;
  cross_checks?: Record<string, Row>;
  /** Extracted fields by document type, then field id. */
  extract?: Record<string, Record<string, Row>>;
}

/** The shipped texts by case type (the file's notes for its reader left out). */
export const CASE_TYPE_TEXTS: Record<string, CaseTypeTexts> = Object.fromEntries(
  Object.entries(SHIPPED as Record<string, unknown>).filter(([name]) => !name.startsWith('_')),
) as Record<string, CaseTypeTexts>;

export type CaseTypeTextKind = 'docTypes' | 'workProducts' | 'comparisons' | 'fields';

/** The row of one text of one case type's texts. */
function rowOf(texts: CaseTypeTexts, kind: CaseTypeTextKind, id: string): Row | undefined {
  switch (kind) {
    case 'docTypes':
      return texts.doc_types?.[id];
    case 'workProducts':
      return texts.work_products?.[id];
    case 'comparisons':
      return texts.compare?.[id]?.label;
    case 'fields':
      for (const pair of Object.values(texts.compare ?? {})) if (pair.fields?.[id]) return pair.fields[id];
      return undefined;
  }
}

/** The case type's texts and those of the ones it extends, nearest first. */
function known(lineage: readonly string[], table: Record<string, CaseTypeTexts>): CaseTypeTexts[] {
  return lineage.flatMap((name) => (table[name] ? [table[name]] : []));
}

/**
 * A text of a case type in `lang`: a document type's, work product's,
 * comparison's or compared field's name by its id; the backend's German
 * `german` on a German page or where the lineage has none.
 */
export function caseTypeText(
  lang: Lang,
  lineage: readonly string[],
  kind: CaseTypeTextKind,
  id: string,
  german: string,
  table: Record<string, CaseTypeTexts> = CASE_TYPE_TEXTS,
): string {
  if (lang === 'de') return german || id;
  for (const texts of known(lineage, table)) {
    const row = rowOf(texts, kind, id);
    if (row) return row[lang];
  }
  return german || id;
}

/**
 * A document type's name in `lang` for a document typed under another case
 * type than the case's present one: the first built-in case type that
 * knows the id; else the backend's German `german`.
 */
export function docTypeFromAnyCaseType(
  lang: Lang,
  id: string,
  german: string,
  table: Record<string, CaseTypeTexts> = CASE_TYPE_TEXTS,
): string {
  if (lang === 'de') return german || id;
  for (const texts of Object.values(table)) {
    const row = texts.doc_types?.[id];
    if (row) return row[lang];
  }
  return german || id;
}

/** A required document's name or legal basis in `lang`, as `caseTypeText`. */
export function requiredDocumentText(
  lang: Lang,
  lineage: readonly string[],
  id: string,
  part: 'label' | 'basis',
  german: string,
  table: Record<string, CaseTypeTexts> = CASE_TYPE_TEXTS,
): string {
  if (lang === 'de') return german;
  for (const texts of known(lineage, table)) {
    const entry = texts.required_documents?.[id];
    if (entry) return entry[part][lang];
  }
  return german;
}

// Pure rules of the documents dialog: the rows of the document list, the
// chunk a citation points into, the per-file ingest errors as one line,
// the detail of a completeness finding and the ingest progress line.
import { asList, asRecord, asText } from '../core/records';

/** The last part of a path, after its last "/" (also "\" for Windows paths). */
export function baseName(path: string): string {
  const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  return path.slice(cut + 1);
}

export interface DocumentRow {
  source: string;
  chunks: number;
  /** The case's record of the document; null when the case does not know it. */
  record: Record<string, unknown> | null;
}

/**
 * The listed documents with their records from the case's document index;
 * documents the case type ignores (they have no sections) follow at the end.
 */
export function documentRows(listed: unknown, caseDocuments: unknown | null): DocumentRow[] {
  const records = new Map<string, Record<string, unknown>>();
  for (const doc of asList(asRecord(caseDocuments).documents).map(asRecord)) {
    const source = asText(doc.source_path);
    if (source) records.set(source, doc);
  }
  const rows: DocumentRow[] = asList(listed)
    .map(asRecord)
    .map((d) => ({ source: asText(d.source), chunks: Number(d.chunks) || 0, record: records.get(asText(d.source)) ?? null }));
  const shown = new Set(rows.map((r) => r.source));
  for (const [source, record] of records) {
    if (record.ignored === true && !shown.has(source)) rows.push({ source, chunks: 0, record });
  }
  return rows;
}

export interface ChunkPlace {
  doc_start: number;
  doc_end: number;
  page: number;
  view_start: number;
  view_end: number;
}

/**
 * The chunk a citation points into: the one whose document range holds
 * the citation's start; else, for a citation with a page, the first chunk
 * of that page; else none.
 */
export function citationChunk(chunks: unknown, citation: { char_start?: unknown; page?: unknown }): ChunkPlace | null {
  const list: ChunkPlace[] = asList(chunks)
    .map(asRecord)
    .map((c) => ({
      doc_start: Number(c.doc_start) || 0,
      doc_end: Number(c.doc_end) || 0,
      page: Number(c.page) || 0,
      view_start: Number(c.view_start) || 0,
      view_end: Number(c.view_end) || 0,
    }));
  const start = Number(citation.char_start);
  if (Number.isFinite(start)) {
    const hit = list.find((c) => c.doc_end > c.doc_start && start >= c.doc_start && start < c.doc_end);
    if (hit) return hit;
  }
  const page = Number(citation.page) || 0;
  if (page > 0) return list.find((c) => c.page === page) ?? null;
  return null;
}

/** The first three errors joined by " · ", then the suffix for the rest. */
export function errorsLine(errors: unknown, moreSuffix: (n: number) => string): string {
  const list = asList(errors).map((e) => String(e));
  const line = list.slice(0, 3).join(' · ');
  return list.length > 3 ? `${line} ${moreSuffix(list.length - 3)}` : line;
}

/** A completeness finding's detail: its refs (fulfilled) or reason, and its basis. */
export function findingDetail(
  finding: unknown,
  refText: (ref: unknown) => string = (r) => asText(asRecord(r).label),
  reasonText: (status: string) => string | null = () => null,
): string {
  const f = asRecord(finding);
  const status = asText(f.status);
  // A reason the page says in its own words (`reasonText`), else the
  // backend's, which comes in the language the page asked for.
  const reason = asText(f.reason) ? (reasonText(status) ?? asText(f.reason)) : '';
  const first =
    status === 'erfuellt'
      ? asList(f.refs)
          .map(refText)
          .filter(Boolean)
          .join(' · ')
      : reason;
  return [first, asText(f.basis)].filter(Boolean).join(' — ');
}

export type ProgressText = (key: string, params?: Record<string, unknown>) => string;

/**
 * The ingest progress line of a snapshot of ingest_progress: the phase,
 * files done of all, the file at work and, while a document is
 * pseudonymised, its sections; empty before anything is known.
 */
export function progressLine(snapshot: unknown, t: ProgressText): string {
  const s = asRecord(snapshot);
  const total = Number(s.files_total) || 0;
  const phase = asText(s.phase);
  if (total <= 0 || !phase) return '';
  const done = Math.min(Number(s.files_done) || 0, total);
  const file = asText(s.file_name);
  const chunksTotal = Number(s.chunks_total) || 0;
  let line: string;
  switch (phase) {
    case 'lesen':
      line = t('ingest_phase_reading', { done, total });
      break;
    case 'pseudonymisieren':
      line = t('ingest_phase_pseudonymising', { done, total });
      if (chunksTotal > 0) {
        line += ` · ${t('ingest_sections', { done: Math.min(Number(s.chunks_done) || 0, chunksTotal), total: chunksTotal })}`;
      }
      break;
    case 'indexieren':
      return t('ingest_phase_indexing', { total });
    case 'fertig':
      return t('ingest_phase_done', { total });
    default:
      return '';
  }
  return file ? `${line} · ${file}` : line;
}

export type RefText = (key: 'ref_page' | 'ref_pages' | 'ref_no_page', params?: Record<string, unknown>) => string;

/**
 * A source reference as the reader sees it: file name (else the first 8
 * digits of the document's hash), the page or page range, the locator;
 * "no page given" when it has neither page nor locator. A reference
 * without any of these fields keeps the label the backend gave it.
 */
export function refLabel(ref: unknown, t: RefText): string {
  const r = asRecord(ref);
  const page = Number(r.page);
  const pageEnd = Number(r.page_end);
  const file = asText(r.file_name);
  const sha = asText(r.doc_sha);
  const locator = asText(r.locator);
  if (!file && !sha && !(page > 0) && !locator) return asText(r.label);
  const parts = [file || sha.slice(0, 8) || '?'];
  if (page > 0) parts.push(pageEnd > page ? t('ref_pages', { p: page, q: pageEnd }) : t('ref_page', { p: page }));
  if (locator) parts.push(locator);
  if (!(page > 0) && !locator) parts.push(t('ref_no_page'));
  return parts.join(', ');
}

/**
 * The product's Markdown under the title the page shows: the backend heads
 * it with the case type's own (German) name of the product, which the page
 * names by case type and id like everywhere else.
 */
export function withTitle(markdown: string, backendTitle: string, title: string): string {
  const head = `# ${backendTitle}\n`;
  return title !== backendTitle && markdown.startsWith(head) ? `# ${title}\n${markdown.slice(head.length)}` : markdown;
}

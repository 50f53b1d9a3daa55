// The pure rules of the export road: proposed paths and file stems, the
// rename of a path to a suggested stem, and what of a turn is exported.
import { asList, asRecord, asText, type Turn } from '../core/records';

/** The date in UTC as YYYY-MM-DD (file names carry it). */
export function utcDate(now: Date): string {
  return now.toISOString().slice(0, 10);
}

/** The stem of a file name: its parts joined by "_" (the date last). */
export function fileStem(...parts: string[]): string {
  return parts.join('_');
}

/** The path proposed in the save dialog: the output folder, "/" and the file name; without a folder the name alone. */
export function proposedSavePath(outputDir: string, stem: string, extension: string): string {
  const name = `${stem}.${extension}`;
  return outputDir ? `${outputDir}/${name}` : name;
}

/**
 * The path with its file stem replaced: the folder part up to and including
 * the last "/" or "\" stays, the old extension (from the last "." of the file
 * name) stays, only the stem changes.
 */
export function renamedPath(path: string, stem: string): string {
  const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  const folder = path.slice(0, cut + 1);
  const name = path.slice(cut + 1);
  const dot = name.lastIndexOf('.');
  const extension = dot >= 0 ? name.slice(dot) : '';
  return `${folder}${stem}${extension}`;
}

/** The send result a turn exports: its own, else the last one; none for a restored turn. */
export function exportResult(turn: Turn, lastResult: unknown): Record<string, unknown> | null {
  if (turn.restored) return null;
  const result = turn.result ?? lastResult;
  return result && typeof result === 'object' ? asRecord(result) : null;
}

/**
 * What a turn exports: the edited answer when there is one; for a restored
 * turn its shown answer; otherwise the result's export text (answers that
 * are not model prose: a question over documents, an invoice as JSON),
 * else the restored answer of the model.
 */
export function exportContent(turn: Turn, result: Record<string, unknown> | null): string {
  if (turn.editedAnswer !== undefined && turn.editedAnswer !== null) return turn.editedAnswer;
  if (turn.restored) return turn.answer ?? '';
  if (!result) return '';
  if (typeof result.export_text === 'string') return result.export_text;
  return asText(result.deanonymized_response);
}

/** How many places of the answer may hold real values (none for a restored turn). */
export function regurgitationCount(result: Record<string, unknown> | null): number {
  return result ? asList(result.regurgitation_hits).length : 0;
}

// Pure rules of the case dialogs: the certificate's file stem, the export
// files offered for deletion after a case is gone, and the time of a
// history entry.
import { asList, asRecord, asText } from '../core/records';
import { fileStem, utcDate } from '../export/export_logic';
import { isChatContainer as isChatId } from '../workspace/cases';

export { isChatId };

/** "Löschzertifikat_{case}_{date}"; a chat container is named by the word Chat. */
export function certificateStem(prefix: string, caseId: string, now: Date): string {
  return fileStem(prefix, isChatId(caseId) ? 'Chat' : caseId, utcDate(now));
}

export const EXPORT_NAMES_SHOWN = 8;

export interface ExportsOffer {
  dir: string;
  paths: string[];
  /** The names shown, at most eight. */
  names: string[];
  /** How many more files there are than names shown. */
  more: number;
}

/** The case's export files left after its deletion, without the certificate; null when none. */
export function exportsOffer(exports: unknown, certPath: string): ExportsOffer | null {
  const record = asRecord(exports);
  const files = asList(record.files)
    .map(asRecord)
    .filter((f) => asText(f.path) && asText(f.path) !== certPath);
  if (files.length === 0) return null;
  return {
    dir: asText(record.dir),
    paths: files.map((f) => asText(f.path)),
    names: files.slice(0, EXPORT_NAMES_SHOWN).map((f) => asText(f.name) || asText(f.path)),
    more: Math.max(0, files.length - EXPORT_NAMES_SHOWN),
  };
}

/**
 * The time of a history entry: day, month, four-digit year, hour and
 * minute, in the US order for an English interface and the German one for
 * every other language; "—" without a time.
 */
export function historyTime(seconds: unknown, lang: string): string {
  const n = Number(seconds);
  if (!seconds || !Number.isFinite(n) || n <= 0) return '—';
  return new Date(n * 1000).toLocaleString(lang === 'en' ? 'en-US' : 'de-DE', {
    day: '2-digit',
    month: '2-digit',
    year: 'numeric',
    hour: '2-digit',
    minute: '2-digit',
  });
}

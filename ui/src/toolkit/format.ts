// Number and size formats of the page: decimal comma and "." between
// thousands, except in English (decimal point, "," between thousands).
import type { Lang } from '../i18n';

function separators(lang: Lang): { decimal: string; group: string } {
  return lang === 'en' ? { decimal: '.', group: ',' } : { decimal: ',', group: '.' };
}

/** A whole number with its thousands grouped: 12.345 (English 12,345). */
export function formatCount(value: number, lang: Lang): string {
  const n = Math.trunc(Number(value) || 0);
  const digits = String(Math.abs(n)).replace(/\B(?=(\d{3})+(?!\d))/g, separators(lang).group);
  return n < 0 ? `-${digits}` : digits;
}

/** A number with one decimal: 3,5 (English 3.5). */
export function formatOneDecimal(value: number, lang: Lang): string {
  return (Number(value) || 0).toFixed(1).replace('.', separators(lang).decimal);
}

/** A file size: "512 B", "3,5 KB", "1,2 MB" (English "3.5 KB"). */
export function formatSize(bytes: number, lang: Lang): string {
  const n = Math.max(0, Number(bytes) || 0);
  if (n < 1024) return `${Math.floor(n)} B`;
  const kb = n / 1024;
  if (kb < 1024) return `${formatOneDecimal(kb, lang)} KB`;
  return `${formatOneDecimal(kb / 1024, lang)} MB`;
}

/**
 * A share from 0 to 1 as a whole percentage in the language's way of
 * writing it: "85 %" (German, Spanish: no-break space), "85 %" (French:
 * narrow no-break space), "85%" (English), "%85" (Turkish).
 */
export function formatPercent(share: number, lang: Lang): string {
  const n = Math.round((Number(share) || 0) * 100);
  switch (lang) {
    case 'en':
      return `${n}%`;
    case 'tr':
      return `%${n}`;
    case 'fr':
      return `${n}\u202f%`;
    default:
      return `${n}\u00a0%`;
  }
}

/**
 * What stands between a label and its text ("Label: text"): French sets a
 * no-break space before the colon, as in its other texts.
 */
export function labelColon(lang: Lang): string {
  return lang === 'fr' ? '\u00a0: ' : ': ';
}

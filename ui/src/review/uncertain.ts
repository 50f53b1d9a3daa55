// The names of the uncertain replacements in the warning bar: values of
// unresolved flags that were replaced come first, the rest only count.
import type { DpoFlag } from '../core/records';

export const NAMES_SHOWN = 3;
const CUT_ABOVE = 30;
const CUT_TO = 29;

export interface UncertainNames {
  names: string[];
  /** Values not named: further replaced ones plus all of the second list. */
  more: number;
}

function cut(value: string): string {
  const points = Array.from(value);
  return points.length > CUT_ABOVE ? `${points.slice(0, CUT_TO).join('')}…` : value;
}

/**
 * The names to show, or null when no unresolved flag with a value was
 * replaced (then the warning names no values). A value counts once, and the
 * first list comes first.
 */
export function uncertainNames(flags: readonly DpoFlag[]): UncertainNames | null {
  const seen = new Set<string>();
  const replaced: string[] = [];
  const others: string[] = [];
  const open = flags.filter((f) => f && !f.resolved && typeof f.value === 'string' && f.value.trim());
  for (const flag of open.filter((f) => f.replaced !== false && !f.source)) {
    const value = flag.value.trim();
    if (!seen.has(value)) replaced.push(value), seen.add(value);
  }
  for (const flag of open.filter((f) => !(f.replaced !== false && !f.source))) {
    const value = flag.value.trim();
    if (!seen.has(value)) others.push(value), seen.add(value);
  }
  if (replaced.length === 0) return null;
  return {
    names: replaced.slice(0, NAMES_SHOWN).map(cut),
    more: Math.max(0, replaced.length - NAMES_SHOWN) + others.length,
  };
}

const foldText = (s: string): string => s.normalize('NFC').toLocaleLowerCase().replace(/\s+/g, ' ').trim();

/**
 * The unresolved flags the given text raises: those whose value stands in
 * it (compared without regard to case, spacing or Unicode form). Flags of
 * the case that belong to earlier texts are not asked about again.
 */
export function flagsRaisedBy(text: string, flags: readonly DpoFlag[]): DpoFlag[] {
  const haystack = foldText(String(text ?? ''));
  if (!haystack) return [];
  return flags.filter((f) => {
    if (!f || f.resolved || typeof f.value !== 'string') return false;
    const value = foldText(f.value);
    return value.length > 0 && haystack.includes(value);
  });
}

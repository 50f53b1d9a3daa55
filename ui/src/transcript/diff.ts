// The comparison of an answer with the previous one, word by word: the
// longest common subsequence of the two word lists, as runs of equal,
// removed and inserted words. Two long answers are not compared: the table
// grows with the product of the word counts.
export const DIFF_WORD_PRODUCT_LIMIT = 4_000_000;

export type DiffKind = 'same' | 'del' | 'ins';

export interface DiffRun {
  kind: DiffKind;
  words: string[];
}

export type WordDiff =
  | { tooLong: true }
  | { tooLong: false; runs: DiffRun[]; inserted: number; removed: number };

export const words = (text: string): string[] => String(text ?? '').split(/\s+/u).filter(Boolean);

/** The word runs from `before` to `after`; on a tie the removal comes first. */
export function wordDiff(before: string, after: string): WordDiff {
  const a = words(before);
  const b = words(after);
  if (a.length * b.length > DIFF_WORD_PRODUCT_LIMIT) return { tooLong: true };
  const width = b.length + 1;
  // lcs[i * width + j]: common length of a[i..] and b[j..]. With the product
  // capped, the shorter list has at most 2,000 words, so 16 bits suffice.
  const lcs = new Uint16Array((a.length + 1) * width);
  for (let i = a.length - 1; i >= 0; i--) {
    for (let j = b.length - 1; j >= 0; j--) {
      lcs[i * width + j] =
        a[i] === b[j] ? lcs[(i + 1) * width + j + 1] + 1 : Math.max(lcs[(i + 1) * width + j], lcs[i * width + j + 1]);
    }
  }
  const runs: DiffRun[] = [];
  const push = (kind: DiffKind, word: string) => {
    const last = runs[runs.length - 1];
    if (last && last.kind === kind) last.words.push(word);
    else runs.push({ kind, words: [word] });
  };
  let i = 0;
  let j = 0;
  let inserted = 0;
  let removed = 0;
  while (i < a.length || j < b.length) {
    if (i < a.length && j < b.length && a[i] === b[j]) {
      push('same', a[i]);
      i++;
      j++;
    } else if (j >= b.length || (i < a.length && lcs[(i + 1) * width + j] >= lcs[i * width + j + 1])) {
      push('del', a[i++]);
      removed++;
    } else {
      push('ins', b[j++]);
      inserted++;
    }
  }
  return { tooLong: false, runs, inserted, removed };
}

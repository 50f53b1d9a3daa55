// Light emphasis of answers: text between two pairs of asterisks is bold,
// between single asterisks italic, when no blank stands just inside the
// asterisks. Nothing else of the text is interpreted.
export interface EmphasisRun {
  kind: 'text' | 'bold' | 'italic';
  text: string;
}

const EMPHASIS = /\*\*([^\s*](?:[^*]*?[^\s*])?)\*\*|\*([^\s*](?:[^*]*?[^\s*])?)\*/gu;

export function emphasisRuns(text: string): EmphasisRun[] {
  const out: EmphasisRun[] = [];
  let pos = 0;
  for (const match of String(text ?? '').matchAll(EMPHASIS)) {
    const at = match.index ?? 0;
    if (at > pos) out.push({ kind: 'text', text: text.slice(pos, at) });
    if (match[1] !== undefined) out.push({ kind: 'bold', text: match[1] });
    else out.push({ kind: 'italic', text: match[2] });
    pos = at + match[0].length;
  }
  if (pos < text.length) out.push({ kind: 'text', text: text.slice(pos) });
  return out;
}

// Hints before sending: values the detection left open and passages that
// may identify a person by context. Only a note: nothing is changed or
// blocked.
import { asList, asText, type ReviewResult } from '../core/records';
import { HINT_TEXTS } from '../i18n/features';
import { byId, el } from '../toolkit/dom';
import { featureText } from '../toolkit/i18n';
import { codePointSlice } from './spans';

const HINT_KINDS = ['place', 'diagnosis', 'unique', 'age', 'sensitive', 'code', 'confidential', 'business_figure'] as const;
type HintKind = (typeof HINT_KINDS)[number];

const hText = (key: keyof (typeof HINT_TEXTS)['de'], params?: Record<string, unknown>) =>
  featureText(HINT_TEXTS, key, params, 'empty');

/** The hint texts of a preview, each once. */
export function buildHints(result: ReviewResult): string[] {
  const out: string[] = [];
  const seenValues = new Set<string>();
  for (const candidate of asList<{ value?: unknown }>(result.unresolved_candidates)) {
    const value = asText(candidate?.value);
    if (!value || seenValues.has(value)) continue;
    seenValues.add(value);
    out.push(hText('unresolved', { w: value }));
  }
  const original = asText(result.original);
  const seenHints = new Set<string>();
  for (const hint of asList<{ kind?: unknown; start?: unknown; end?: unknown }>(result.context_hints)) {
    const kind = asText(hint?.kind) as HintKind;
    if (!HINT_KINDS.includes(kind)) continue;
    const words = codePointSlice(original, hint.start, hint.end);
    if (words === null) continue;
    const key = `${kind}\u0000${words}`;
    if (seenHints.has(key)) continue;
    seenHints.add(key);
    let text = hText(kind, { w: words });
    if (kind === 'business_figure' && result.provider_local === false) text += ` ${hText('local_better')}`;
    out.push(text);
  }
  return out;
}

export function renderReviewHints(result: ReviewResult): void {
  const host = byId('reviewHintsHost');
  if (!host) return;
  const hints = buildHints(result);
  if (hints.length === 0) {
    host.replaceChildren();
    return;
  }
  host.replaceChildren(
    el('div', { class: 'hints-box' }, [
      el('strong', {}, hText('title')),
      el('ul', {}, hints.map((h) => el('li', {}, h))),
      el('p', { class: 'muted' }, hText('note')),
    ]),
  );
}

export function clearReviewHints(): void {
  byId('reviewHintsHost')?.replaceChildren();
}

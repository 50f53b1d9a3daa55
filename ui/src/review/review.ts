// The review column's body: what the preview did to the text (the source
// text with its highlights, the protected prompt, the list of
// replacements), or what a send carried; and clearing it.
import { asList, asText, type ChangeRecord, type HighlightSpan, type ReviewResult } from '../core/records';
import { categoryLabelIn } from '../core/categories';
import { formatPercent } from '../toolkit/format';
import { state } from '../core/state';
import { openCorrection } from '../corrections/correction';
import { closePopover } from '../toolkit/popover';
import { byId, el, setShown } from '../toolkit/dom';
import { currentLang, translate, translatePlural } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { guideEvent } from './guide';
import { renderReviewHints, clearReviewHints } from './hints';
import { clearProfileSuggestion } from './profile_suggest';
import { renderProtectionRail } from './rail';
import { sourceSegments } from './spans';
import { clearWarningBar, renderWarnings } from './warnings';
import { reviewHooks } from './review_hooks';

export interface ReviewOptions {
  sent?: boolean;
  skill?: boolean;
  noSuggestion?: boolean;
}

let shownSent = false;

/** A preview (not a sent result) is on display. */
export function previewShown(): boolean {
  return state.lastPreview !== null && !shownSent;
}

/** Source labels: how a value was found. Unknown sources count as rule-based. */
const SOURCE_KEYS: Record<string, string> = {
  regex: 'source_regex',
  ner: 'source_local_ai',
  classifier: 'source_local_ai',
  arbitration: 'source_arbitration',
  residual_sweep: 'source_residual_sweep',
  reused: 'source_reused',
  learned: 'source_learned',
};

export function sourceLabel(source: string | undefined): string {
  return translate(SOURCE_KEYS[source ?? ''] ?? 'source_regex');
}

/** Flagged, or a confidence below 0.7. */
export function isUncertain(item: { flagged?: boolean; confidence?: number }): boolean {
  return item.flagged === true || (typeof item.confidence === 'number' && item.confidence < 0.7);
}

/**
 * The backend's reason for a detection is a German sentence: it is shown
 * on a German page; other pages give the certainty in their own words.
 */
function backendReason(item: { confidence_reason?: string; reason?: string; confidence?: number }): string {
  if (currentLang() === 'de') return item.confidence_reason || item.reason || '';
  if (typeof item.confidence === 'number' && (item.confidence_reason || item.reason)) {
    return translate('preview_confidence', { conf: formatPercent(item.confidence, currentLang()) });
  }
  return '';
}

function reasonOf(item: { confidence_reason?: string; reason?: string; reminted_reason?: string; confidence?: number }): string {
  const reason = backendReason(item);
  if (reason) return reason;
  if (item.reminted_reason === 'name_collision') return translate('preview_reminted_collision');
  return '';
}

const catLabel = (code: string): string => categoryLabelIn(currentLang(), code);

function hitTitle(span: HighlightSpan): string {
  if (span.generalized) {
    return translate('preview_hit_generalized', { cat: catLabel(span.category ?? ''), rule: span.rule ?? '', real: span.real ?? '' });
  }
  let title = span.category
    ? translate('preview_hit_title', { cat: catLabel(span.category), fake: span.fake ?? '' })
    : translate('preview_hit_title_nocat', { fake: span.fake ?? '' });
  title += ` · ${sourceLabel(span.source)}`;
  const reason = backendReason(span);
  if (reason) title += ` — ${reason}`;
  return title;
}

export interface SourceTextOptions {
  /** Where the correction popover opens (default: the review column's host). */
  popoverHost?: HTMLElement | null;
  /** Runs after a correction (default: the composed text is checked again). */
  onCorrected?: () => void;
}

/** Draws the text with its hits; a click on a hit opens its correction. */
export function renderSourceText(
  box: HTMLElement,
  text: string,
  spans: readonly HighlightSpan[],
  options: SourceTextOptions = {},
): void {
  const nodes: (Node | string)[] = [];
  for (const segment of sourceSegments(text, spans)) {
    const span = segment.span;
    if (!span) {
      nodes.push(segment.text);
      continue;
    }
    const classes = ['hit'];
    if (span.generalized) classes.push('generalized');
    else {
      if (isUncertain(span)) classes.push('uncertain');
      if (span.source === 'learned') classes.push('own');
    }
    const mark = el('mark', { class: classes.join(' '), title: hitTitle(span) }, segment.text);
    if (!span.generalized) {
      mark.tabIndex = 0;
      const open = () =>
        openCorrection(
          options.popoverHost ?? byId('origPopoverHost'),
          span.real || segment.text,
          options.onCorrected ?? (() => reviewHooks.recheck()),
          span.category,
          box,
        );
      mark.addEventListener('click', open);
      mark.addEventListener('keydown', (event) => {
        if (event.key === 'Enter') open();
      });
    }
    nodes.push(mark);
  }
  box.replaceChildren(...nodes);
}

function changeRow(change: ChangeRecord): HTMLElement {
  const label = sourceLabel(change.source);
  const reason = reasonOf(change);
  const classes = ['change-row'];
  if (isUncertain(change)) classes.push('uncertain');
  if (change.source === 'learned') classes.push('own');
  const edit = el(
    'button',
    {
      type: 'button',
      class: 'icon-btn change-edit',
      title: translate('preview_change_edit'),
      'aria-label': translate('preview_change_edit'),
    },
    '✎',
  );
  const row = el('div', { class: classes.join(' '), title: reason ? `${label} — ${reason}` : label }, [
    el('span', { class: 'change-cat', title: change.category }, catLabel(change.category)),
    el('span', { class: 'change-values' }, [
      el('span', { class: 'change-real value-whole', title: change.real }, change.real),
      el('span', { class: 'change-arrow', 'aria-hidden': 'true' }, ' → '),
      el('span', { class: 'change-fake value-whole', title: change.fake }, change.fake),
    ]),
    el('span', { class: 'badge' }, label),
    edit,
  ]);
  edit.addEventListener('click', () =>
    openCorrection(edit, change.real, () => reviewHooks.recheck(), change.category, null, { side: 'below', align: 'end' }),
  );
  return row;
}

function renderChanges(changes: readonly ChangeRecord[]): void {
  const list = byId('pvChanges');
  if (!list) return;
  if (changes.length === 0) {
    list.replaceChildren(el('p', { class: 'muted' }, translate('preview_no_changes')));
    return;
  }
  list.replaceChildren(...changes.map(changeRow));
}

function drawTrust(result: ReviewResult, sent: boolean): void {
  const trust = byId('pvTrust');
  if (!trust) return;
  const anonymized = asText(result.anonymized);
  setShown(trust, Boolean(anonymized));
  trust.classList.toggle('sent', sent);
  trust.textContent = !anonymized
    ? ''
    : sent
      ? translatePlural('preview_trust_sent', asList(result.changes).length)
      : translate('preview_trust_preview');
}

function drawPlaceholder(box: HTMLElement | null): void {
  if (!box) return;
  box.classList.add('is-empty');
  box.classList.remove('framed');
  box.replaceChildren(translate('preview_box_empty'));
}

/** Shows a preview, or (sent) what went to the provider. */
export function renderReview(result: ReviewResult, options: ReviewOptions = {}): void {
  state.lastPreview = result;
  shownSent = Boolean(options.sent);
  if (options.sent || options.skill) clearReviewHints();
  else renderReviewHints(result);
  const noSuggestion = options.sent || options.skill || options.noSuggestion;
  guideEvent({ type: 'suggest', suggestion: noSuggestion ? null : (result.skill_suggestion ?? null) });

  let switchedToToken = false;
  if (result.text_lang === 'other' && state.anonymizationMode !== 'token' && !result.has_mappings) {
    state.anonymizationMode = 'token';
    switchedToToken = true;
    reviewHooks.modeChanged();
    showToast(translate('toast_auto_token'), 'ok');
  }
  if (!options.sent && result.prompt_hash && !switchedToToken) {
    state.pendingApproval = {
      prompt: asText(result.original),
      hash: result.prompt_hash,
      skill: Boolean(options.skill),
      unreviewed: asList(result.unreviewed_documents),
    };
  } else {
    state.pendingApproval = null;
  }
  reviewHooks.renderSendButton();

  const original = asText(result.original);
  const anonymized = asText(result.anonymized);
  const changes = asList<ChangeRecord>(result.changes);
  const hasBody = Boolean(anonymized) || Boolean(original.trim()) || changes.length > 0;
  setShown(byId('reviewBody'), hasBody && !state.busy);
  setShown(byId('reviewEmpty'), !hasBody && !state.busy);

  const orig = byId('pvOrig');
  if (orig) {
    if (original) {
      orig.classList.remove('is-empty');
      renderSourceText(orig, original, asList<HighlightSpan>(result.spans));
    } else drawPlaceholder(orig);
  }
  const anon = byId('pvAnon');
  if (anon) {
    if (anonymized) {
      anon.classList.remove('is-empty');
      anon.classList.add('framed');
      anon.textContent = anonymized;
    } else drawPlaceholder(anon);
  }
  drawTrust(result, shownSent);
  renderWarnings(result);
  renderChanges(changes);
  renderProtectionRail();
}

/** Empties the column (leak warnings included) and drops the approval. */
export function clearReview(): void {
  closePopover();
  drawPlaceholder(byId('pvAnon'));
  drawPlaceholder(byId('pvOrig'));
  setShown(byId('pvTrust'), false);
  byId('pvChanges')?.replaceChildren();
  clearReviewHints();
  clearProfileSuggestion();
  clearWarningBar();
  reviewHooks.renderLocalAiWarning();
  setShown(byId('reviewBody'), false);
  setShown(byId('reviewEmpty'), !state.busy || state.busyKind !== 'preview');
  state.lastPreview = null;
  shownSent = false;
  state.activeTurnId = null;
  state.pendingApproval = null;
  reviewHooks.renderSendButton();
  state.dpoOpen = 0;
  renderProtectionRail();
  reviewHooks.renderTranscript();
}

/** A language switch: only empty boxes show their placeholder anew. */
export function redrawReviewTexts(): void {
  for (const id of ['pvOrig', 'pvAnon']) {
    const box = byId(id);
    if (box?.classList.contains('is-empty')) drawPlaceholder(box);
  }
  if (!state.lastPreview) setShown(byId('pvTrust'), false);
  renderProtectionRail();
}


// The guide suggestion: a drafting guide that fits the text may be offered
// after a preview, accepted (it then travels as guide_id with every check
// and send) or dismissed until the text changes.
import { state, type GuideRef } from '../core/state';
import { GUIDE_TEXTS } from '../i18n/features';
import { byId, el } from '../toolkit/dom';
import { featureText } from '../toolkit/i18n';
import { reviewHooks } from './review_hooks';

export type GuideEvent =
  | { type: 'suggest'; suggestion: { id?: string; label?: string } | null }
  | { type: 'accept' }
  | { type: 'dismiss' }
  | { type: 'remove' }
  | { type: 'text_changed'; empty: boolean }
  | { type: 'rejected' }
  | { type: 'reset' };

const gText = (key: keyof (typeof GUIDE_TEXTS)['de'], params?: Record<string, unknown>) =>
  featureText(GUIDE_TEXTS, key, params, 'empty');

const agentTakesGuides = () => state.agent === 'auto' || state.agent === 'draft';

function admissible(suggestion: { id?: string; label?: string } | null): GuideRef | null {
  if (!suggestion) return null;
  const id = typeof suggestion.id === 'string' ? suggestion.id : '';
  const label = typeof suggestion.label === 'string' ? suggestion.label : '';
  if (!id || !label) return null;
  if (!agentTakesGuides() || state.pendingSkill || state.acceptedGuide || state.dismissedGuides.has(id)) return null;
  return { id, label };
}

/** The id of the accepted guide while it applies, else empty. */
export function acceptedGuideId(): string {
  if (!state.acceptedGuide || !agentTakesGuides() || state.pendingSkill) return '';
  return state.acceptedGuide.id;
}

export function guideEvent(event: GuideEvent): void {
  const hadAccepted = state.acceptedGuide !== null;
  switch (event.type) {
    case 'suggest':
      state.suggestedSkill = admissible(event.suggestion);
      break;
    case 'accept':
      if (state.suggestedSkill) state.acceptedGuide = state.suggestedSkill;
      state.suggestedSkill = null;
      break;
    case 'dismiss':
      if (state.suggestedSkill) state.dismissedGuides.add(state.suggestedSkill.id);
      state.suggestedSkill = null;
      break;
    case 'remove':
      state.acceptedGuide = null;
      break;
    case 'text_changed':
      state.suggestedSkill = null;
      state.dismissedGuides.clear();
      if (event.empty) state.acceptedGuide = null;
      break;
    case 'rejected':
      state.suggestedSkill = null;
      state.acceptedGuide = null;
      break;
    case 'reset':
      state.suggestedSkill = null;
      state.acceptedGuide = null;
      state.dismissedGuides.clear();
      if (hadAccepted) state.pendingApproval = null;
      break;
  }
  renderGuideChip();
  reviewHooks.renderSkillHost();
}

/** The offer in the review column. */
export function renderGuideChip(): void {
  const host = byId('guideSuggestHost');
  if (!host) return;
  const suggestion = state.suggestedSkill;
  if (!suggestion) {
    host.replaceChildren();
    return;
  }
  host.replaceChildren(
    el('div', { class: 'suggest-chip' }, [
      el('span', {}, gText('suggest', { w: suggestion.label })),
      el(
        'button',
        {
          type: 'button',
          class: 'btn small primary',
          onclick: () => {
            if (state.busy) return;
            guideEvent({ type: 'accept' });
            state.pendingApproval = null;
            reviewHooks.renderSendButton();
            reviewHooks.runCheck();
          },
        },
        gText('use'),
      ),
      el('button', { type: 'button', class: 'btn small', onclick: () => guideEvent({ type: 'dismiss' }) }, gText('not_now')),
    ]),
  );
}

/** The accepted guide in the composer's skill host: "Leitfaden „…“ aktiv ×". */
export function acceptedGuideChip(): HTMLElement | null {
  if (!acceptedGuideId() || !state.acceptedGuide) return null;
  return el('div', { class: 'skill-chip guide' }, [
    el('span', {}, gText('active', { w: state.acceptedGuide.label })),
    el(
      'button',
      {
        type: 'button',
        class: 'chip-x',
        title: gText('remove_title'),
        'aria-label': gText('remove_title'),
        onclick: () => {
          guideEvent({ type: 'remove' });
          state.pendingApproval = null;
          reviewHooks.renderSendButton();
        },
      },
      '×',
    ),
  ]);
}

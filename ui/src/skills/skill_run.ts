// The armed skill: its chip above the composer, its preview (which the
// send button confirms like any preview), its run and the result drawn by
// the intent of the skill's agent.
import { callApi } from '../core/api';
import { asList, asRecord, asText, type ChangeRecord, type ReviewResult } from '../core/records';
import { state } from '../core/state';
import { clearReview, renderReview } from '../review/review';
import { setBusy } from '../toolkit/busy';
import { el } from '../toolkit/dom';
import { currentLang, translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { pushTurn } from '../transcript/transcript';
import { ensureCase } from '../workspace/cases';
import { renderSkillHost } from '../workspace/composer';
import { renderLocalAiWarning, storeReadiness } from '../workspace/local_ai';
import { providerLabel } from '../workspace/providers';
import { currentCaseGeneration, providerThinks, runQueuedRecheck } from '../workspace/send';
import { invoiceText } from './skill_logic';

export interface PendingSkill {
  id: string;
  label: string;
  inputs: Record<string, string>;
}

export function pendingSkill(): PendingSkill | null {
  const p = state.pendingSkill as PendingSkill | null;
  return p && typeof p === 'object' && p.id ? p : null;
}

/** The chip of the armed skill; false when none is armed. */
export function renderSkillChip(host: HTMLElement): boolean {
  const skill = pendingSkill();
  if (!skill) return false;
  const cancel = el(
    'button',
    { type: 'button', class: 'chip-x', title: translate('skill_armed_cancel'), 'aria-label': translate('skill_armed_cancel') },
    '×',
  );
  cancel.addEventListener('click', () => {
    clearPendingSkill();
    clearReview();
  });
  host.append(el('div', { id: 'skillChip', class: 'skill-chip' }, [el('span', {}, translate('skill_armed', { w: skill.label })), cancel]));
  return true;
}

export function clearPendingSkill(): void {
  if (!state.pendingSkill) return;
  state.pendingSkill = null;
  renderSkillHost();
}

/** The arguments both the preview and the run of a skill carry. */
function skillArgs(skill: PendingSkill): Record<string, unknown> {
  return {
    skill_id: skill.id,
    profile: state.activeProfile,
    inputs: { ...skill.inputs },
    case_id: state.activeCase,
    mode: state.anonymizationMode,
    client_id: state.activeClient,
    use_company_brain: state.useCompanyBrain,
    use_letterhead: state.useLetterhead,
    lang: currentLang(),
  };
}

/** The skill preview: true when it succeeded. */
export async function previewSkill(skill: PendingSkill): Promise<Record<string, unknown> | null> {
  setBusy(true, translate('anonymizing'), 'preview');
  let envelope;
  try {
    envelope = await callApi('skills_preview', skillArgs(skill));
  } finally {
    setBusy(false);
  }
  runQueuedRecheck();
  return envelope.ok ? asRecord(envelope.data) : null;
}

/** Shows a skill preview in the review column (it sets the approval of a skill preview). */
export function showSkillPreview(data: Record<string, unknown>): void {
  state.lastResult = null;
  renderReview({ ...(data as ReviewResult), original: asText(data.original_prompt) }, { skill: true });
}

/** Builds the armed skill's preview again (the last one went stale). */
export async function rerunSkillPreview(): Promise<void> {
  const skill = pendingSkill();
  if (!skill) return;
  if (!(await ensureCase())) return;
  const generation = currentCaseGeneration();
  const data = await previewSkill(skill);
  if (!data || generation !== currentCaseGeneration()) return;
  showSkillPreview(data);
}

/** Runs the armed skill with the confirmed hash (empty when no preview is needed). */
export async function runSkill(hash: string): Promise<void> {
  const skill = pendingSkill();
  if (!skill) return;
  if (!(await ensureCase())) return;
  const provider = state.activeProvider;
  setBusy(true, translate('toast_sending', { provider: providerLabel(provider) }), 'send', skill.label);
  let envelope;
  try {
    envelope = await callApi('skills_run', {
      ...skillArgs(skill),
      expected_hash: hash,
      thinking: state.thinking && providerThinks(provider),
    });
  } finally {
    setBusy(false);
  }
  if (!envelope.ok) {
    if (envelope.gate === 'preview_stale') await rerunSkillPreview();
    else if (envelope.gate === 'local_model_unavailable') {
      storeReadiness(envelope.readiness ?? null);
      renderLocalAiWarning();
    }
    return;
  }
  clearPendingSkill();
  showSkillResult(asRecord(envelope.data), skill, provider);
}

export function showSkillResult(data: Record<string, unknown>, skill: PendingSkill, provider: string): void {
  const intent = asText(data.intent);
  const prompt = asText(data.original_prompt) || skill.label;
  const shownProvider = asText(data.provider) || provider;
  if (intent === 'ask_memory') {
    const answer = asText(data.answer);
    state.lastResult = { ...data, export_text: answer };
    clearReview();
    pushTurn({ prompt, answer, intent, provider: shownProvider, changes: [], result: state.lastResult as Record<string, unknown> });
    return;
  }
  if (intent === 'extract_invoice') {
    const text = invoiceText(data.invoice, data.validation);
    state.lastResult = { ...data, export_text: text };
    clearReview();
    pushTurn({
      prompt,
      answer: text,
      plainText: true,
      intent,
      provider: shownProvider,
      changes: [],
      result: state.lastResult as Record<string, unknown>,
    });
    return;
  }
  state.lastResult = data;
  const changes = asList<ChangeRecord>(data.changes);
  const shown: ReviewResult = {
    anonymized: asText(data.anonymized_prompt),
    changes,
    original: asText(data.original_prompt),
    spans: asList(data.spans),
    combination_risks: asList(data.combination_risks),
    regurgitation_hits: asList(data.regurgitation_hits),
    invented: asList(data.invented),
    dpo_flags: asList(data.dpo_flags),
  };
  renderReview(shown, { sent: true });
  pushTurn({
    prompt,
    answer: asText(data.deanonymized_response),
    intent,
    provider: shownProvider,
    anonymized: shown.anonymized,
    changes,
    spans: shown.spans,
    combination_risks: shown.combination_risks,
    regurgitation_hits: shown.regurgitation_hits,
    invented: shown.invented,
    dpo_flags: shown.dpo_flags,
    self_report: (data.self_report as never) ?? null,
    quality_notice: asText(data.quality_notice),
    result: data,
  });
  showToast(translate('skill_done_toast', { w: skill.label }), 'ok');
}

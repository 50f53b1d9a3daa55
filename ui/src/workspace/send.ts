// The send road: the first press of the send button runs the protection
// preview (anonymize_preview) and shows it in the review column; the second
// press sends exactly the previewed text with the preview's hash
// (send_to_ai). Any change of the text or the attachments in between makes
// the next press a check again.
import { callApi, type Envelope } from '../core/api';
import { asList, asRecord, asText, type ChangeRecord, type DpoFlag, type ReviewResult, type Turn } from '../core/records';
import { flagsRaisedBy } from '../review/uncertain';
import { state } from '../core/state';
import { acceptedGuideId, guideEvent } from '../review/guide';
import { askProfileSuggestion } from '../review/profile_suggest';
import { clearReview, renderReview } from '../review/review';
import { clearLeakWarnings } from '../review/warnings';
import { setBusy } from '../toolkit/busy';
import { confirmDialog, dialogFrame, trapFocus } from '../toolkit/dialogs';
import { byId, el, setShown } from '../toolkit/dom';
import { currentLang, translate, translatePlural } from '../toolkit/i18n';
import { clearToasts, showToast, type ToastHandle } from '../toolkit/toast';
import { pushTurn } from '../transcript/transcript';
import {
  bubbleLine,
  composedText,
  dropAttachments,
  failedAttachments,
  readingAttachments,
  readyAttachments,
  renderChips,
} from './attachments';
import { clearComposer, setTyped, textArea, typedText } from './composer';
import { ensureCase } from './cases';
import { dialogHooks, skillHooks } from './hooks';
import { localModelReady, renderLocalAiWarning, storeReadiness } from './local_ai';
import { providerLabel, refreshCaseList } from './providers';
import { isAssisted, previewRequired, sendButtonLabelKey, sendButtonMode } from './send_mode';

/** The fixed placeholder instructions of token mode (the backend accepts exactly these). */
export const TOKEN_INSTRUCTIONS = {
  tr: 'ÖNEMLİ: PERSON_001, EMAIL_001, IBAN_001 vb. biçimindeki belirteçler (token) yer tutuculardır. DEĞİŞTİRİLMEMELİ, başka sözcüklerle ifade edilmemeli, kısaltılmamalı veya başka bir şeyle değiştirilmemelidir. Bunları girdi metninde göründükleri gibi aynen kullan.',
  en: 'IMPORTANT: Tokens of the form PERSON_001, EMAIL_001, IBAN_001 etc. are placeholders. They must NOT be changed, rephrased, shortened or replaced. Use them exactly as they appear in the input text.',
  de: 'WICHTIG: Tokens der Form PERSON_001, EMAIL_001, IBAN_001 etc. sind Platzhalter. Sie dürfen NICHT verändert, umformuliert, gekürzt oder ersetzt werden. Verwende sie exakt so wie sie im Eingabetext stehen.',
};

export function tokenInstruction(lang: string): string {
  return lang === 'tr' ? TOKEN_INSTRUCTIONS.tr : lang === 'en' ? TOKEN_INSTRUCTIONS.en : TOKEN_INSTRUCTIONS.de;
}

// The "preview ready" toast of the last check: it no longer holds once the
// text is sent, so it goes when the send starts.
let previewReadyToast: ToastHandle | null = null;

/** The case generation: checks and loads of a case selected earlier are ignored when they return. */
let caseGeneration = 0;
export const nextCaseGeneration = (): number => ++caseGeneration;
export const currentCaseGeneration = (): number => caseGeneration;

let queuedRecheck = false;
export function dropQueuedRecheck(): void {
  queuedRecheck = false;
}

/** Runs the check asked for while a preview was running (a skill preview too). */
export function runQueuedRecheck(): void {
  if (!queuedRecheck) return;
  queuedRecheck = false;
  recheck();
}

export function clearApproval(): void {
  state.pendingApproval = null;
  renderSendButton();
}

function currentMode() {
  return sendButtonMode({
    busy: state.busy,
    previewRequired: previewRequired(state.lastPreview, state.settings),
    approval: state.pendingApproval,
    skillArmed: Boolean(state.pendingSkill),
    composed: composedText(),
  });
}

/** The button's label, title and style by its mode; then the composer's status line. */
export function renderSendButton(): void {
  const button = byId<HTMLButtonElement>('btnSend');
  if (button) {
    const mode = currentMode();
    button.textContent = translate(sendButtonLabelKey(mode, isAssisted(state.lastPreview), state.busyKind));
    button.title = translate(mode === 'send' ? 'send_title_send' : 'send_title_check');
    button.disabled = mode === 'busy';
    button.classList.toggle('primary', mode === 'send');
    button.dataset.mode = mode;
  }
  renderComposerStatus();
}

function renderComposerStatus(): void {
  const line = byId('composerStatus');
  if (!line) return;
  const approval = state.pendingApproval;
  const assisted = isAssisted(state.lastPreview);
  if (!approval && !assisted) {
    line.replaceChildren();
    setShown(line, false);
    return;
  }
  const nodes: HTMLElement[] = [];
  if (assisted) nodes.push(el('div', { class: 'status-assisted' }, translate('status_assisted')));
  if (approval) {
    nodes.push(el('div', { class: 'status-approval' }, translate('status_approval')));
    const unreviewed = approval.unreviewed.filter((d) => d && d.file_name);
    if (unreviewed.length > 0) {
      nodes.push(
        el('div', { class: 'status-unreviewed' }, [
          el(
            'span',
            {},
            translate('status_unreviewed', { n: unreviewed.length, files: unreviewed.map((d) => d.file_name).join(', ') }),
          ),
          ' ',
          el('button', { type: 'button', class: 'btn small', onclick: () => dialogHooks.openDocumentsDialog() }, translate('status_review_now')),
        ]),
      );
    }
  }
  line.replaceChildren(...nodes);
  setShown(line, true);
}

function previewArgs(text: string): Record<string, unknown> {
  return {
    text,
    profile: state.activeProfile,
    case_id: state.activeCase,
    mode: state.anonymizationMode,
    client_id: state.activeClient,
    use_company_brain: state.useCompanyBrain,
    use_letterhead: state.useLetterhead,
    lang: currentLang(),
    provider: state.activeProvider,
    guide_id: acceptedGuideId(),
  };
}

export interface CheckOptions {
  /** The result came too late (the attachments changed meanwhile): it is not shown. */
  isStale?: () => boolean;
}

export type CheckOutcome = 'shown' | 'stale' | 'none';

/** The protection preview of the composed text. */
export async function runCheck(options: CheckOptions = {}): Promise<CheckOutcome> {
  if (state.busy) {
    if (state.busyKind === 'preview') queuedRecheck = true;
    return 'none';
  }
  if (state.pendingSkill) {
    if (state.attachments.length > 0) showToast(translate('err_skill_with_attachments'), 'err');
    else await skillHooks.rerunSkillPreview();
    return 'none';
  }
  if (readingAttachments()) {
    showToast(translate('err_attachments_reading'), 'err');
    return 'none';
  }
  if (failedAttachments()) {
    showToast(translate('err_attachment_failed'), 'err');
    return 'none';
  }
  const text = composedText();
  if (!text) {
    showToast(translate('err_enter_text'), 'err');
    return 'none';
  }
  if (!(await ensureCase())) return 'none';
  const generation = caseGeneration;
  const raw = typedText();
  setBusy(true, translate('toast_protecting'), 'preview');
  let envelope: Envelope;
  try {
    envelope = await callApi('anonymize_preview', previewArgs(text));
  } finally {
    setBusy(false);
  }
  const runQueued = () => {
    if (!queuedRecheck) return;
    queuedRecheck = false;
    recheck();
  };
  if (!envelope.ok) {
    if (envelope.gate === 'guide_unavailable') guideEvent({ type: 'rejected' });
    runQueued();
    return 'none';
  }
  if (options.isStale?.() || generation !== caseGeneration) {
    runQueued();
    return 'stale';
  }
  state.lastResult = null;
  const changed = typedText() !== raw;
  renderReview({ ...(asRecord(envelope.data) as ReviewResult), original: text }, { noSuggestion: changed });
  if (!changed) void askProfileSuggestion(text);
  runQueued();
  return 'shown';
}

/** Checks again when there is something to check (text, ready attachments or an armed skill). */
export function recheck(): void {
  if (!typedText().trim() && readyAttachments().length === 0 && !state.pendingSkill) return;
  void runCheck();
}

/**
 * Open flags of the case ask before a send: "Trotzdem senden" answers yes;
 * "Zur Prüfung" answers no and opens the review of the flags; Escape and
 * the close button answer no.
 */
export function confirmOpenFlags(text: string): Promise<boolean> {
  const open = openFlagsOfText(text);
  if (open <= 0) return Promise.resolve(true);
  return new Promise((resolve) => {
    const frame = dialogFrame(translate('flags_open_title'), 440, 'kq-backdrop-top');
    frame.body.append(el('p', { class: 'kq-dialog-message' }, translatePlural('flags_open_question', open)));
    const review = el('button', { type: 'button', class: 'btn' }, translate('flags_open_review'));
    const send = el('button', { type: 'button', class: 'btn primary' }, translate('flags_open_send'));
    frame.footer.append(review, send);
    document.body.append(frame.backdrop);
    const endTrap = trapFocus(frame.backdrop, frame.dialog);
    let done = false;
    const finish = (answer: boolean, toReview = false) => {
      if (done) return;
      done = true;
      frame.backdrop.remove();
      endTrap();
      resolve(answer);
      if (toReview) byId('protPii')?.click();
    };
    review.addEventListener('click', () => finish(false, true));
    send.addEventListener('click', () => finish(true));
    frame.closeButton.addEventListener('click', () => finish(false));
    frame.backdrop.addEventListener('click', (event) => {
      if (event.target === frame.backdrop) finish(false);
    });
    setTimeout(() => review.focus(), 30);
  });
}

/**
 * The open flags the text about to be sent raises. The shown preview
 * carries the case's flags; only those whose value stands in this text
 * count. Without flags on display the case's open count is all there is.
 */
export function openFlagsOfText(text: string): number {
  const flags = state.lastPreview?.dpo_flags;
  if (!Array.isArray(flags)) return state.dpoOpen;
  return flagsRaisedBy(text, asList<DpoFlag>(flags)).length;
}

/**
 * Whether the chosen AI can take the send: a cloud provider needs a stored
 * key. Without one, nothing is sent and a dialog leads to the key or to
 * the local AI (the check itself runs on the device and needs neither).
 */
export function aiReadyForSend(): Promise<boolean> {
  const provider = state.activeProvider;
  if (provider === 'ollama') return Promise.resolve(true);
  const row = asList<Record<string, unknown>>(state.providers)
    .map(asRecord)
    .find((p) => p.id === provider);
  if (!row || row.has_key !== false) return Promise.resolve(true);
  return new Promise((resolve) => {
    const frame = dialogFrame(translate('ai_setup_title'), 480, 'kq-backdrop-top ai-setup');
    frame.body.append(el('p', { class: 'kq-dialog-message' }, translate('ai_setup_text', { provider: providerLabel(provider) })));
    const local = el('button', { type: 'button', class: 'btn' }, translate('ai_setup_local'));
    const key = el('button', { type: 'button', class: 'btn primary' }, translate('ai_setup_key'));
    frame.footer.append(local, key);
    document.body.append(frame.backdrop);
    const endTrap = trapFocus(frame.backdrop, frame.dialog);
    const close = () => {
      frame.backdrop.remove();
      endTrap();
      resolve(false);
    };
    key.addEventListener('click', () => {
      close();
      dialogHooks.openSettings('providers');
    });
    local.addEventListener('click', () => {
      close();
      dialogHooks.openSettings('providers');
      // The providers tab holds the local AI's setup below the keys.
      setTimeout(() => document.querySelector('.local-ai-box')?.scrollIntoView({ block: 'center' }), 60);
    });
    frame.closeButton.addEventListener('click', close);
    frame.backdrop.addEventListener('click', (event) => {
      if (event.target === frame.backdrop) close();
    });
    setTimeout(() => key.focus(), 30);
  });
}

/** A press of the send button (also Enter in the composer). */
export async function onSendClick(): Promise<void> {
  if (state.busy) return;
  if (state.pendingSkill) {
    if (state.attachments.length > 0) {
      showToast(translate('err_skill_with_attachments'), 'err');
      return;
    }
    if (!(await localModelReady())) return;
    const approval = state.pendingApproval;
    if (previewRequired(state.lastPreview, state.settings) && !approval?.skill) {
      await skillHooks.rerunSkillPreview();
      return;
    }
    if (!(await confirmOpenFlags(approval?.prompt ?? composedText()))) return;
    state.pendingApproval = null;
    await skillHooks.runSkill(approval?.skill ? approval.hash : '');
    return;
  }
  if (readingAttachments()) return void showToast(translate('err_attachments_reading'), 'err');
  if (failedAttachments()) return void showToast(translate('err_attachment_failed'), 'err');
  if (!typedText().trim() && readyAttachments().length > 0) {
    const go = await confirmDialog(translate('confirm_send_without_task'), {
      okLabel: translate('confirm_send_without_task_ok'),
      cancelLabel: translate('btn_cancel'),
    });
    if (!go) {
      textArea()?.focus();
      return;
    }
  }
  const text = composedText();
  if (!text) return void showToast(translate('err_enter_text'), 'err');
  if (!(await localModelReady())) return;
  if (previewRequired(state.lastPreview, state.settings)) {
    const approval = state.pendingApproval;
    if (!approval || approval.skill || approval.prompt !== text) {
      await runCheck();
      if (state.pendingApproval) previewReadyToast = showToast(translate('toast_preview_ready'), 'ok');
      return;
    }
    if (!(await aiReadyForSend())) return;
    if (!(await confirmOpenFlags(text))) return;
    state.pendingApproval = null;
    await doSend(text, approval.hash);
    return;
  }
  if (!(await aiReadyForSend())) return;
  if (!(await confirmOpenFlags(text))) return;
  await doSend(text, '');
}

/** Sends the composed text with the confirmed preview's hash. */
export async function doSend(text: string, hash: string): Promise<void> {
  if (!(await ensureCase())) return;
  previewReadyToast?.close();
  previewReadyToast = null;
  const typed = typedText().trim();
  const ready = readyAttachments();
  const notes = ready.map((a) => ({ name: a.name, size: a.size, chars: a.chars }));
  const bubble = notes.length ? [typed, ...notes.map((n) => bubbleLine(n.name, n.size))].filter(Boolean).join('\n') : text;
  clearComposer();
  const controller = new AbortController();
  state.loadingBubbleText = notes.length ? bubble : '';
  const provider = state.activeProvider;
  setBusy(true, translate('toast_sending', { provider: providerLabel(provider) }), 'send', text, () => controller.abort());
  const caseId = state.activeCase;
  let envelope: Envelope;
  try {
    envelope = await callApi(
      'send_to_ai',
      {
        text,
        profile: state.activeProfile,
        provider,
        case_id: caseId,
        system_prompt: state.anonymizationMode === 'token' ? tokenInstruction(currentLang()) : '',
        mode: state.anonymizationMode,
        client_id: state.activeClient,
        use_company_brain: state.useCompanyBrain,
        use_letterhead: state.useLetterhead,
        history: state.historyByCase.get(caseId) ?? [],
        lang: currentLang(),
        agent: state.agent || 'auto',
        expected_hash: hash,
        thinking: state.thinking && providerThinks(provider),
        guide_id: acceptedGuideId(),
      },
      { signal: controller.signal },
    );
  } finally {
    setBusy(false);
    state.loadingBubbleText = '';
  }
  if (!envelope.ok) {
    if (envelope.gate === 'guide_unavailable') guideEvent({ type: 'rejected' });
    setTyped(notes.length ? typed : text);
    renderSendButton();
    if (envelope.gate === 'preview_stale') await runCheck();
    else if (envelope.gate === 'local_model_unavailable') {
      storeReadiness(envelope.readiness);
      renderLocalAiWarning();
    }
    return;
  }
  handleAnswer(asRecord(envelope.data), { text, typed, notes, provider, caseId });
}

/** Whether a provider offers extended reasoning (its row in providers_status). */
export function providerThinks(provider: string): boolean {
  const row = asList<Record<string, unknown>>(state.providers).map(asRecord).find((p) => p.id === provider);
  return row?.thinking === true;
}

interface SentMessage {
  text: string;
  typed: string;
  notes: { name: string; size: number; chars: number }[];
  provider: string;
  caseId: string;
}

function baseTurn(sent: SentMessage, data: Record<string, unknown>): Omit<Turn, 'id' | 'answer'> {
  return {
    prompt: sent.text,
    typed: sent.notes.length ? sent.typed : undefined,
    attachments: sent.notes.length ? sent.notes : undefined,
    intent: asText(data.intent),
    provider: asText(data.provider) || sent.provider,
    changes: [],
    result: data,
  };
}

function handleAnswer(data: Record<string, unknown>, sent: SentMessage): void {
  state.lastResult = data;
  guideEvent({ type: 'reset' });
  dropAttachments();
  renderSendButton();
  const intent = asText(data.intent);
  if (intent === 'ask_memory') {
    data.export_text = asText(data.answer);
    clearReview();
    pushTurn({ ...baseTurn(sent, data), answer: asText(data.answer) });
    showToast(translatePlural('toast_answered_from_docs', Number(data.chunks_used) || 0), 'ok');
    return;
  }
  if (intent === 'extract_invoice') {
    const text = `${JSON.stringify(data.invoice ?? {}, null, 2)}\n\n${JSON.stringify(data.validation ?? {}, null, 2)}`;
    data.export_text = text;
    clearReview();
    pushTurn({ ...baseTurn(sent, data), answer: text, plainText: true });
    showToast(translate('toast_invoice_checked'), asRecord(data.validation).ok === true ? 'ok' : 'err');
    return;
  }
  const history = state.historyByCase.get(sent.caseId) ?? [];
  history.push(
    { role: 'user', content: asText(data.anonymized_prompt) },
    { role: 'assistant', content: asText(data.anonymized_response) },
  );
  state.historyByCase.set(sent.caseId, history);
  const changes = asList<ChangeRecord>(data.changes);
  const shown: ReviewResult = {
    anonymized: asText(data.anonymized_prompt),
    changes,
    original: sent.text,
    spans: asList(data.spans),
    combination_risks: asList(data.combination_risks),
    regurgitation_hits: asList(data.regurgitation_hits),
    invented: asList(data.invented),
    citations: asList(data.citations),
    residual_fakes: asList(data.residual_fakes),
    dpo_flags: asList(data.dpo_flags),
    mcp_tool_calls: asList(data.mcp_tool_calls),
  };
  // The send went through the leak check: a block named by an earlier try
  // no longer holds and must not stand beside the sent state.
  clearLeakWarnings();
  clearToasts('err');
  renderReview(shown, { sent: true });
  pushTurn({
    ...baseTurn(sent, data),
    anonymized: shown.anonymized,
    changes,
    spans: shown.spans,
    combination_risks: shown.combination_risks,
    regurgitation_hits: shown.regurgitation_hits,
    invented: shown.invented,
    citations: shown.citations,
    residual_fakes: shown.residual_fakes,
    dpo_flags: shown.dpo_flags,
    mcp_tool_calls: shown.mcp_tool_calls,
    answer: asText(data.deanonymized_response),
    self_report: (data.self_report as Turn['self_report']) ?? null,
    quality_notice: asText(data.quality_notice),
  });
  clearComposer();
  renderChips();
  state.pendingApproval = null;
  renderSendButton();
  showToast(translate('toast_answer', { provider: providerLabel(sent.provider), n: changes.length }), 'ok');
  const reply = asRecord(data.reply_language);
  if (data.reply_language) {
    if (reply.retried === true && reply.final_ok === true) showToast(translate('toast_reply_rewritten'), 'ok');
    else if (reply.final_ok === false) {
      showToast(translate(reply.retried === true ? 'toast_reply_wrong_retried' : 'toast_reply_wrong'), 'err');
    }
  }
  const window = asRecord(data.history_window);
  if (Number(window.dropped_pairs) > 0) showToast(translate('toast_history_dropped', { n: Number(window.dropped_pairs) }));
  if (window.anchor_over_budget === true) showToast(translate('toast_history_anchor'));
  void refreshCaseList();
  if (asRecord(data.template_suggestion).similar === true) skillHooks.showTemplateSuggestion(data);
}

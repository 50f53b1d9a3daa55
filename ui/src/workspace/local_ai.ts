// The local model runtime: its readiness before a send to "ollama", the
// warning with its actions in the review column, the model download, and
// the generation progress while a local answer is written.
import { callApi } from '../core/api';
import { backendRequest } from '../core/client';
import { asList, asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { addWarningItem, removeWarningItems, warningItem, type WarnButton } from '../review/warnings';
import { byId, el } from '../toolkit/dom';
import { platformText } from '../i18n/platform_texts';
import { currentLang, translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { dialogHooks } from './hooks';
import { localAiHooks } from './local_ai_hooks';

export const POLL_MS = 700;
const READINESS_TAG = 'readiness';
const PASSING = new Set(['ready', 'model_cloud', 'host_blocked']);
const WARNED = new Set(['model_missing', 'no_chat_model', 'service_down']);

let readinessRunning = false;
let readinessNumber = 0;
let pullRunning = false;
let pullLine = '';

export function storeReadiness(value: unknown): void {
  state.localAiReadiness = value && typeof value === 'object' ? value : null;
}

/** Asks the readiness of the local model; only the newest answer counts. */
export async function askReadiness(): Promise<Record<string, unknown> | null> {
  if (state.activeProvider !== 'ollama') {
    renderLocalAiWarning();
    return null;
  }
  const number = ++readinessNumber;
  readinessRunning = true;
  try {
    const envelope = await backendRequest('local_ai_readiness');
    if (number !== readinessNumber) return null;
    storeReadiness(envelope.ok === true ? envelope.data : null);
  } catch {
    if (number === readinessNumber) storeReadiness(null);
  } finally {
    if (number === readinessNumber) readinessRunning = false;
  }
  renderLocalAiWarning();
  return state.localAiReadiness as Record<string, unknown> | null;
}

/** Before every send and skill run: false when the local model is not ready (nothing is sent). */
export async function localModelReady(): Promise<boolean> {
  if (state.activeProvider !== 'ollama') return true;
  if (readinessRunning) {
    // The press is not taken while the readiness is still being asked; say so.
    showToast(translate('lai_check_running'), 'warn');
    return false;
  }
  const readiness = await askReadiness();
  if (!readiness || PASSING.has(asText(readiness.state))) return true;
  showToast(translate('lai_not_sent'), 'err');
  return false;
}

function sizeOf(value: unknown): string {
  const n = Number(value);
  return Number.isFinite(n) && n > 0 ? String(Math.round(n)) : '';
}

/** The local-model warning in the review column's warning bar. */
export function renderLocalAiWarning(): void {
  removeWarningItems(READINESS_TAG);
  const readiness = asRecord(state.localAiReadiness);
  const kind = asText(readiness.state);
  if (state.activeProvider !== 'ollama' || !WARNED.has(kind)) return;
  const model = asText(readiness.model);
  const recommended = asText(readiness.recommended);
  const alternatives = asList<string>(readiness.alternatives).filter((a) => typeof a === 'string' && a);
  const text =
    kind === 'model_missing'
      ? translate('lai_model_missing', { model })
      : kind === 'no_chat_model'
        ? translate('lai_no_chat_model', { model: recommended })
        : translate('lai_service_down', { start: platformText('ollama_start', currentLang()) });
  const buttons: WarnButton[] = [];
  let pullOffered = false;
  if (kind !== 'service_down') {
    const target = kind === 'no_chat_model' ? recommended : model;
    const pullable = kind === 'no_chat_model' ? Boolean(recommended) : readiness.pullable === true;
    const gb =
      kind === 'no_chat_model'
        ? sizeOf(readiness.recommended_download_gb) || sizeOf(readiness.download_gb)
        : sizeOf(readiness.download_gb) || sizeOf(readiness.recommended_download_gb);
    if (target && pullable && gb) {
      pullOffered = true;
      buttons.push({ label: translate('lai_pull', { model: target, gb }), onClick: () => void startPull(target) });
    }
  }
  let alternative = '';
  if (kind === 'model_missing' && alternatives.length > 0) {
    alternative = alternatives[0];
    buttons.push({ label: translate('lai_use_instead', { model: alternative }), onClick: () => void useAlternative(alternative) });
  }
  if (kind === 'service_down') buttons.push({ label: translate('lai_check_again'), onClick: () => void askReadiness() });
  buttons.push({ label: translate('lai_open_settings'), onClick: () => dialogHooks.openSettings('providers') });
  const item = warningItem('err', text, buttons, READINESS_TAG);
  const below = el('div', { class: 'warn-below' });
  if (pullLine) below.append(el('p', { class: 'lai-progress' }, pullLine));
  const verified = asList<string>(readiness.self_report_verified_alternatives);
  if (alternative && !verified.includes(alternative)) {
    below.append(el('p', { class: 'muted' }, translate('lai_self_report_note', { model: alternative })));
  }
  if (pullOffered) below.append(el('p', { class: 'muted' }, translate('lai_pull_note')));
  if (below.childElementCount) item.append(below);
  addWarningItem(item);
}

async function useAlternative(model: string): Promise<void> {
  const envelope = await callApi('settings_save', { data: { model_ollama: model } });
  if (!envelope.ok) return;
  state.activeModel = model;
  state.settings = { ...asRecord(state.settings), model, model_ollama: model };
  state.pendingApproval = null;
  localAiHooks.modelChanged();
  await askReadiness();
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Downloads a model (one at a time), reporting its progress in the warning. */
export async function startPull(model: string): Promise<void> {
  if (pullRunning) return;
  pullRunning = true;
  try {
    const start = await callApi('ollama_pull_start', { model });
    if (!start.ok) return;
    let failed = false;
    for (;;) {
      let record: Record<string, unknown>;
      try {
        const envelope = await backendRequest('ollama_pull_progress');
        if (envelope.ok !== true) break;
        record = asRecord(envelope.data);
      } catch {
        break;
      }
      if (record.running !== true && record.done !== true) break;
      const error = asText(record.error);
      if (error) failed = true;
      pullLine = error
        ? translate('lai_pull_failed', { err: error })
        : translate('lai_pull_progress', {
            model,
            pct: Math.round(Number(record.percent) || 0),
            status: asText(record.status),
          });
      renderLocalAiWarning();
      if (record.running !== true) {
        if (!failed) showToast(translate('lai_pull_done', { model }), 'ok');
        break;
      }
      await sleep(POLL_MS);
    }
  } finally {
    pullRunning = false;
    pullLine = '';
    await localAiHooks.refreshProviders();
    await askReadiness();
  }
}

let progressTimer: ReturnType<typeof setInterval> | null = null;

/** While a send to the local runtime runs: "Antwort entsteht — {n} Zeichen". */
export function startProgressPoll(): void {
  stopProgressPoll();
  if (state.activeProvider !== 'ollama') return;
  let asking = false;
  progressTimer = setInterval(() => {
    if (asking) return;
    asking = true;
    void backendRequest('generation_progress')
      .then((envelope) => {
        const data = asRecord(envelope.data);
        if (envelope.ok !== true || Number(data.chars) < 0) return stopProgressPoll();
        if (data.active === true && Number(data.chars) > 0) {
          const label = byId('transcript')?.querySelector('.loading-turn .loading-label');
          if (label) label.textContent = translate('lai_generating', { n: Number(data.chars) });
        }
      })
      .catch(() => stopProgressPoll())
      .finally(() => {
        asking = false;
      });
  }, POLL_MS);
}

export function stopProgressPoll(): void {
  if (progressTimer !== null) clearInterval(progressTimer);
  progressTimer = null;
}

// The active case: selecting one (its mode, bound client and stored
// conversation), a new chat without a client, and the chat container made
// on demand before a check or send without a case.
import { callApi } from '../core/api';
import { asList, asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { guideEvent } from '../review/guide';
import { clearProfileSuggestion } from '../review/profile_suggest';
import { clearReview } from '../review/review';
import { addWarningItem, warningItem } from '../review/warnings';
import { translate, translatePlural } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { renderTranscript } from '../transcript/transcript';
import { dropAttachments } from './attachments';
import { clearComposer, renderComposer, renderSkillHost, textArea } from './composer';
import { rebuildFromStored, type StoredMessage } from './history';
import { skillHooks } from './hooks';
import { renderBrandCase, renderBrandProfile, renderSelectors } from './providers';
import { dropQueuedRecheck, nextCaseGeneration, currentCaseGeneration, trackCaseSwitch } from './send';

export const CHAT_PREFIX = '~chat~';

const COUNTRY_KEYS: Record<string, string> = {
  DE: 'country_de',
  AT: 'country_at',
  FR: 'country_fr',
  ES: 'country_es',
  GB: 'country_gb',
  IE: 'country_ie',
  US: 'country_us',
  TR: 'country_tr',
};

/** A country's name for the conflict notice; other codes unchanged. */
export function countryName(code: string): string {
  const key = COUNTRY_KEYS[code.toUpperCase()];
  return key ? translate(key) : code;
}

export function selectCase(id: string): Promise<void> {
  const run = loadCase(id);
  trackCaseSwitch(run);
  return run;
}

async function loadCase(id: string): Promise<void> {
  const generation = nextCaseGeneration();
  dropQueuedRecheck();
  clearProfileSuggestion();
  dropAttachments();
  state.activeCase = id;
  renderBrandCase();
  let restored = 0;
  let notStored = false;
  let conflict: { case_country?: unknown; current_country?: unknown } | null = null;
  if (id) {
    const envelope = await callApi('case_state', { case_id: id });
    if (generation !== currentCaseGeneration()) return;
    if (!envelope.ok) {
      state.activeCase = '';
      const cases = await callApi('list_cases');
      if (cases.ok) state.cases = asList(cases.data);
    } else {
      const data = asRecord(envelope.data);
      const mode = asText(data.mode);
      state.anonymizationMode = mode === 'token' || mode === 'noise' ? mode : 'fake';
      state.activeClient = asText(data.bound_client_id);
      state.clientFields.clear();
      const detail = asRecord(data.country_conflict_detail);
      if (asText(detail.case_country) && asText(detail.current_country)) conflict = detail;
      const history = await callApi('case_history', { case_id: id });
      if (generation !== currentCaseGeneration()) return;
      const inMemory = state.historyByCase.get(id) ?? [];
      if (history.ok) {
        const messages = asList<StoredMessage>(asRecord(history.data).messages);
        if (messages.length > inMemory.length) {
          const rebuilt = rebuildFromStored(messages);
          state.historyByCase.set(id, rebuilt.history);
          state.turnsByCase.set(id, rebuilt.turns);
          restored = rebuilt.answered;
        }
      }
      notStored = Number(data.message_count) > 0 && (state.historyByCase.get(id) ?? []).length === 0;
    }
  }
  state.lastResult = null;
  state.lastPreview = null;
  state.activeTemplate = null;
  state.fieldValues.clear();
  state.pendingSkill = null;
  guideEvent({ type: 'reset' });
  renderSelectors();
  renderBrandProfile();
  await skillHooks.loadTemplates();
  renderComposer();
  clearReview();
  renderTranscript();
  renderSkillHost();
  if (restored > 0) showToast(translatePlural('toast_history_restored', restored));
  else if (notStored) showToast(translate('toast_history_not_stored'));
  if (conflict) {
    const text = `${translate('warn_country_conflict_label')} ${translate('warn_country_conflict', {
      case: countryName(asText(conflict.case_country)),
      current: countryName(asText(conflict.current_country)),
    })}`;
    addWarningItem(warningItem('err', text, [], 'country-conflict'));
  }
}

/** A new chat without a client. */
export async function newChat(): Promise<void> {
  if (state.busy) return;
  const envelope = await callApi('chat_container_new');
  if (!envelope.ok) return;
  state.activeClient = '';
  state.clientFields.clear();
  state.pendingSkill = null;
  dropAttachments();
  state.useCompanyBrain = false;
  document.getElementById('btnBrainToggle')?.classList.remove('active');
  clearComposer();
  await selectCase(asText(asRecord(envelope.data).case_id));
  clearComposer();
  textArea()?.focus();
  showToast(translate('toast_new_chat'), 'ok');
}

/** Before every check and send: without a case a chat container becomes the active case. */
export async function ensureCase(): Promise<boolean> {
  if (state.activeCase) return true;
  const envelope = await callApi('chat_container_new');
  if (!envelope.ok) return false;
  state.activeCase = asText(asRecord(envelope.data).case_id);
  renderSelectors();
  return Boolean(state.activeCase);
}

export const isChatContainer = (id: string): boolean => id.startsWith(CHAT_PREFIX);

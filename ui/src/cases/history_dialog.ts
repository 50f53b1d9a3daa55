// The dialog "Verlauf": every case with activity, newest first, with its
// client, time, message count and summary line; a click opens the case.
import { callApi } from '../core/api';
import { asList, asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { openModal } from '../dialogs/modal';
import { el } from '../toolkit/dom';
import { currentLang, translate } from '../toolkit/i18n';
import { selectCase } from '../workspace/cases';
import { historyTime, isChatId } from './case_logic';

export async function openHistoryDialog(): Promise<void> {
  const modal = openModal({ title: translate('history_title'), width: 560, className: 'history-dialog' });
  modal.dialog.id = 'historyDialog';
  const list = el('div', { class: 'history-list' });
  modal.body.append(list);
  const envelope = await callApi('case_summaries_list');
  if (!modal.isOpen()) return;
  const entries = envelope.ok ? asList(envelope.data).map(asRecord) : [];
  if (entries.length === 0) {
    list.append(el('p', { class: 'muted empty-line' }, el('em', {}, translate('history_empty'))));
    return;
  }
  for (const entry of entries) {
    const caseId = asText(entry.case_id);
    const client = asText(entry.client);
    const summary = asText(entry.summary);
    const label = isChatId(caseId) ? translate('chat_case_label') : caseId;
    const row = el('button', { type: 'button', class: 'history-row' }, [
      el('div', { class: 'history-head' }, client ? `${label} · ${client}` : label),
      el(
        'div',
        { class: 'muted history-meta' },
        `${historyTime(entry.updated_at, currentLang())} · ${translate('history_message_count', {
          n: Number(entry.message_count) || 0,
        })}`,
      ),
      summary ? el('div', { class: 'history-summary' }, summary) : null,
    ]);
    row.addEventListener('click', () => {
      if (state.busy) return;
      modal.close();
      void selectCase(caseId);
    });
    list.append(row);
  }
}

// The client register's list in the state, and binding a client to the
// active case: the binding gives the client's values for template fields.
import { callApi } from '../core/api';
import { asList, asRecord } from '../core/records';
import { state } from '../core/state';
import { translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { renderSelectors } from '../workspace/providers';

export async function reloadClients(): Promise<void> {
  const envelope = await callApi('clients_list');
  if (envelope.ok) state.clients = asList(envelope.data);
  renderSelectors();
}

/** The client select of the quick menu changed (empty: no client). */
export async function selectClient(clientId: string): Promise<void> {
  state.activeClient = clientId;
  renderSelectors();
  if (!clientId) return;
  if (!state.activeCase) {
    showToast(translate('err_select_case_first'), 'err');
    return;
  }
  const envelope = await callApi('bind_client', { case_id: state.activeCase, client_id: clientId });
  if (!envelope.ok) {
    state.activeClient = '';
    state.clientFields.clear();
    await reloadClients();
    return;
  }
  state.clientFields.clear();
  for (const [field, value] of Object.entries(asRecord(asRecord(envelope.data).fields))) {
    state.clientFields.set(field, String(value ?? ''));
  }
  showToast(translate('client_data_applied'), 'ok');
}

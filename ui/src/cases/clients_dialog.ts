// The dialog "Kunden / Stammdaten": CSV import, the list of clients with
// edit and delete, and the form that creates or updates one client. One
// form at a time; closing asks before unsaved changes are lost.
import { callApi } from '../core/api';
import { asList, asRecord, asText } from '../core/records';
import { openModal } from '../dialogs/modal';
import { confirmDialog, discardConfirm } from '../toolkit/dialogs';
import { el } from '../toolkit/dom';
import { dropZone } from '../toolkit/files';
import { translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { reloadClients } from './client_binding';
import {
  CLIENT_INPUTS,
  clientFormDirty,
  clientFormOf,
  clientRecord,
  clientRowDetail,
  emptyClientForm,
  type ClientFormValues,
  type ClientInput,
} from './client_form';
import { state } from '../core/state';

const PLACEHOLDER_KEYS: Record<ClientInput, string> = {
  display_name: 'client_field_name',
  company: 'client_field_company',
  street: 'client_field_street',
  plz: 'client_field_zip',
  city: 'client_field_city',
  customer_no: 'client_field_customer_no',
  tax_id: 'client_field_tax_id',
  vat_id: 'client_field_vat_id',
  iban: 'client_field_iban',
  email: 'client_field_email',
  phone: 'client_field_phone',
};

interface FormView {
  /** Client id of an edited client; empty for a new one. */
  clientId: string;
  loaded: ClientFormValues;
  read: () => ClientFormValues;
}

export function openClientsDialog(): void {
  let form: FormView | null = null;
  const modal = openModal({
    title: translate('clients_modal_title'),
    width: 640,
    className: 'clients-dialog',
    beforeClose: async () => {
      if (!form || !clientFormDirty(form.loaded, form.read())) return true;
      return discardConfirm('discard_client_confirm');
    },
  });
  modal.dialog.id = 'clientsDialog';

  const list = el('div', { id: 'clientList', class: 'client-list' });
  const formHost = el('div', { class: 'client-form-host' });

  const drawList = () => {
    list.replaceChildren();
    const clients = asList(state.clients).map(asRecord);
    if (clients.length === 0) {
      list.append(el('p', { class: 'muted' }, translate('clients_empty')));
      return;
    }
    for (const client of clients) {
      const name = asText(client.display_name) || asText(client.id);
      const company = asText(client.company);
      const edit = el('button', { type: 'button', class: 'btn small' }, translate('btn_edit'));
      edit.addEventListener('click', () => drawForm(client));
      const remove = el('button', { type: 'button', class: 'btn small danger' }, translate('btn_delete'));
      remove.addEventListener('click', async () => {
        const yes = await confirmDialog(translate('confirm_delete_client', { name }), { danger: true });
        if (!yes) return;
        const envelope = await callApi('clients_remove', { client_id: asText(client.id) });
        if (!envelope.ok) return;
        await reloadClients();
        drawList();
      });
      list.append(
        el('div', { class: 'client-row' }, [
          el('div', { class: 'client-main' }, [
            el('div', { class: 'client-name' }, company ? `${name} · ${company}` : name),
            el('div', { class: 'muted' }, clientRowDetail(client, (no) => translate('client_customer_no_prefix', { no }))),
          ]),
          el('div', { class: 'client-actions' }, [edit, remove]),
        ]),
      );
    }
  };

  const drawForm = (client: Record<string, unknown> | null) => {
    const loaded = client ? clientFormOf(client) : emptyClientForm();
    const inputs = {} as Record<ClientInput, HTMLInputElement>;
    const fields = el('div', { class: 'client-fields' });
    for (const key of CLIENT_INPUTS) {
      const input = el('input', {
        type: 'text',
        class: 'input',
        placeholder: translate(PLACEHOLDER_KEYS[key]),
        'aria-label': translate(PLACEHOLDER_KEYS[key]),
      });
      input.dataset.field = key;
      input.value = loaded.inputs[key];
      inputs[key] = input;
      fields.append(input);
    }
    const rows = el('div', { class: 'client-extra-rows' });
    const addRow = (name = '', value = '') => {
      const nameInput = el('input', { type: 'text', class: 'input extra-name', placeholder: translate('field_name_placeholder') });
      nameInput.value = name;
      const valueInput = el('input', {
        type: 'text',
        class: 'input extra-value',
        placeholder: translate('branding_field_value_placeholder'),
      });
      valueInput.value = value;
      const row = el('div', { class: 'client-extra-row' }, [nameInput, valueInput]);
      const drop = el(
        'button',
        { type: 'button', class: 'btn small danger', title: translate('client_field_remove'), 'aria-label': translate('client_field_remove') },
        '−',
      );
      drop.addEventListener('click', () => row.remove());
      row.append(drop);
      rows.append(row);
    };
    for (const [name, value] of loaded.extra) addRow(name, value);
    const add = el('button', { type: 'button', class: 'btn small' }, translate('btn_add_field'));
    add.addEventListener('click', () => addRow());

    const clientId = client ? asText(client.id) : '';
    const read = (): ClientFormValues => ({
      inputs: Object.fromEntries(CLIENT_INPUTS.map((k) => [k, inputs[k].value])) as Record<ClientInput, string>,
      extra: Array.from(rows.querySelectorAll<HTMLElement>('.client-extra-row')).map((row) => [
        row.querySelector<HTMLInputElement>('.extra-name')!.value,
        row.querySelector<HTMLInputElement>('.extra-value')!.value,
      ]),
    });
    const save = el(
      'button',
      { type: 'button', id: 'btnClientSave', class: 'btn primary' },
      translate(clientId ? 'btn_update' : 'btn_create_add'),
    );
    save.addEventListener('click', async () => {
      const values = read();
      if (!values.inputs.display_name.trim()) {
        showToast(translate('name_required'), 'err');
        return;
      }
      const data = clientRecord(values);
      const envelope = clientId
        ? await callApi('clients_update', { client_id: clientId, data })
        : await callApi('clients_add', { data });
      if (!envelope.ok) return;
      showToast(translate('client_saved'), 'ok');
      await reloadClients();
      drawList();
      drawForm(null);
    });
    form = { clientId, loaded, read };
    formHost.replaceChildren(
      el('h3', { class: 'section-head' }, translate('client_form_heading')),
      fields,
      el('div', { class: 'field-label' }, translate('client_extra_fields_label')),
      rows,
      el('div', { class: 'form-actions' }, [add, save]),
    );
  };

  const zone = dropZone({
    accept: ['csv'],
    multiple: false,
    label: translate('dropzone_label_clients_csv'),
    onFiles: async (paths) => {
      const envelope = await callApi('clients_import_csv', { path: paths[0] });
      if (!envelope.ok) throw new Error(asText(envelope.error) || translate('err_generic'));
      showToast(translate('toast_clients_imported', { n: Number(asRecord(envelope.data).imported) || 0 }), 'ok');
      await reloadClients();
      drawList();
    },
  });
  modal.body.append(zone, list, formHost);
  drawList();
  drawForm(null);
  void callApi('clients_list').then((envelope) => {
    if (!envelope.ok || !modal.isOpen()) return;
    state.clients = asList(envelope.data);
    drawList();
  });
}

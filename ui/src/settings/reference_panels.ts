// The panels for the user's own reference data: letterhead, custom
// abbreviations, company knowledge with its encrypted transfer file, and
// the connectors (MCP servers) of the active case.
import { callApi } from '../core/api';
import { asList, asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { pickSavePath } from '../export/save_path';
import { setBusy } from '../toolkit/busy';
import { confirmDialog, discardConfirm } from '../toolkit/dialogs';
import { el } from '../toolkit/dom';
import { dropZone, pickFiles } from '../toolkit/files';
import { showToast } from '../toolkit/toast';
import { renderTranscript } from '../transcript/transcript';
import { isChatContainer } from '../workspace/cases';
import { renderSelectors } from '../workspace/providers';
import { logoPreviewPx } from './logic';
import { settingsFrame } from './reopen';
import { st, type SettingsKey } from './texts';

type Json = Record<string, unknown>;

const LETTERHEAD_FIELDS: [string, SettingsKey, string?][] = [
  ['company_name', 'branding_field_company_name'],
  ['company_address', 'branding_field_address'],
  ['company_phone', 'branding_field_phone'],
  ['company_email', 'branding_field_email'],
  ['accent_color', 'branding_accent_color_label', '#1a3a5c'],
  ['footer_text', 'branding_footer_label'],
];

function textField(key: string, labelKey: SettingsKey, placeholder = ''): { row: HTMLElement; input: HTMLInputElement } {
  const input = el('input', { type: 'text', class: 'input', id: `lh_${key}`, placeholder });
  return { row: el('label', { class: 'settings-field' }, [el('span', {}, st(labelKey)), input]), input };
}

// ------------------------------------------------------------ letterhead

export function letterheadPanel(): HTMLElement {
  const inputs: Record<string, HTMLInputElement> = {};
  const rows: Record<string, HTMLElement> = {};
  for (const [key, label, placeholder] of LETTERHEAD_FIELDS) {
    const f = textField(key, label, placeholder);
    inputs[key] = f.input;
    rows[key] = f.row;
  }
  const preview = el('img', { class: 'logo-preview', alt: 'Logo-Vorschau', hidden: true });
  const logoPath = el('input', { type: 'text', class: 'input', id: 'lh_company_logo', placeholder: st('branding_logo_path_placeholder') });
  const slider = el('input', { type: 'range', id: 'lh_logo_size', min: '10', max: '70', step: '1' });
  const sizeLabel = el('span', { class: 'muted small' });
  const extra = el('div', { class: 'extra-fields' });
  const applySize = () => {
    const px = logoPreviewPx(slider.value);
    preview.style.height = `${px}px`;
    sizeLabel.textContent = `${Number.isFinite(Number(slider.value)) && slider.value !== '' ? slider.value : '14'} mm`;
  };
  slider.addEventListener('input', applySize);
  const addExtraRow = (name = '', value = '') => {
    const row = el('div', { class: 'form-row extra-row' });
    const n = el('input', { type: 'text', class: 'input', placeholder: st('branding_field_name_placeholder') });
    const v = el('input', { type: 'text', class: 'input', placeholder: st('branding_field_value_placeholder') });
    n.value = name;
    v.value = value;
    row.append(n, v, el('button', { type: 'button', class: 'btn danger small', onclick: () => row.remove() }, '−'));
    extra.append(row);
  };
  const extraPairs = (): [string, string][] =>
    Array.from(extra.querySelectorAll('.extra-row')).map((row) => {
      const [n, v] = Array.from(row.querySelectorAll('input'));
      return [n.value, v.value];
    });
  const snapshot = () =>
    JSON.stringify({
      fields: Object.fromEntries(Object.entries(inputs).map(([k, i]) => [k, i.value])),
      logo: logoPath.value,
      size: slider.value,
      extra: extraPairs(),
    });
  let baseline = snapshot();
  const zone = dropZone({
    accept: ['png', 'jpg', 'jpeg', 'svg', 'gif', 'webp'],
    label: st('dropzone_label_logo'),
    onFiles: async ([path]) => {
      logoPath.value = path;
      const answer = await callApi('preview_logo_data_uri', { path });
      const uri = answer.ok ? asText(asRecord(answer.data).data_uri) : '';
      preview.hidden = !uri;
      if (uri) preview.src = uri;
      else preview.removeAttribute('src');
    },
  });
  const save = el('button', { type: 'button', class: 'btn primary', id: 'letterheadSave' }, st('btn_save'));
  save.addEventListener('click', async () => {
    const data: Json = {};
    for (const [key, input] of Object.entries(inputs)) data[key] = input.value.trim();
    data.company_logo = logoPath.value.trim();
    data.company_logo_height_mm = slider.value.trim();
    const custom: Record<string, string> = {};
    for (const [n, v] of extraPairs()) if (n.trim()) custom[n.trim()] = v.trim();
    data.branding_custom_fields = custom;
    const saved = await callApi('settings_save', { data });
    if (!saved.ok) return;
    const height = Number(slider.value);
    state.settings = {
      ...asRecord(state.settings),
      ...data,
      company_logo_height_mm: Number.isFinite(height) ? height : 14,
      company_logo_data_uri: preview.hidden ? '' : preview.getAttribute('src') ?? '',
    };
    renderTranscript();
    renderSelectors();
    showToast(st('letterhead_saved'), 'ok');
    baseline = snapshot();
  });
  const panel = el('div', { class: 'settings-section letterhead-panel' }, [
    el('p', { class: 'settings-intro' }, st('branding_intro')),
    rows.company_name,
    rows.company_address,
    el('div', { class: 'settings-field' }, [el('span', {}, st('branding_field_logo')), preview, logoPath, zone]),
    el('label', { class: 'settings-field' }, [el('span', {}, st('branding_logo_size_label')), el('div', { class: 'form-row' }, [slider, sizeLabel])]),
    rows.company_phone,
    rows.company_email,
    rows.accent_color,
    rows.footer_text,
    el('div', { class: 'settings-field' }, [
      el('span', {}, st('branding_extra_fields_label')),
      extra,
      el('button', { type: 'button', class: 'btn small', onclick: () => addExtraRow() }, st('btn_add_field')),
    ]),
    el('p', { class: 'hint' }, st('branding_privacy_note')),
    el('div', { class: 'row-actions' }, save),
  ]);
  settingsFrame.setGuard(async () => snapshot() === baseline || discardConfirm(st('discard_branding_confirm')));
  // The stored values arrive after the panel is shown. Until then the fields
  // take no input: what was typed before would be overwritten by them and
  // counted as unchanged.
  const editable = [...Object.values(inputs), logoPath];
  const setLoading = (loading: boolean) => {
    for (const input of editable) input.readOnly = loading;
    slider.disabled = loading;
    save.disabled = loading;
  };
  setLoading(true);
  void (async () => {
    const answer = await callApi('settings_get', {}, { silent: true });
    const s = answer.ok ? asRecord(answer.data) : asRecord(state.settings);
    for (const [key, input] of Object.entries(inputs)) input.value = asText(s[key]);
    logoPath.value = asText(s.company_logo);
    slider.value = String(s.company_logo_height_mm ?? 14);
    for (const [name, value] of Object.entries(asRecord(s.branding_custom_fields))) addExtraRow(name, asText(value));
    const uri = asText(s.company_logo_data_uri);
    preview.hidden = !uri;
    if (uri) preview.src = uri;
    applySize();
    baseline = snapshot();
    setLoading(false);
  })();
  applySize();
  return panel;
}

// ------------------------------------------------------------ abbreviations

export function abbreviationsPanel(): HTMLElement {
  const profile = state.activeProfile;
  const abbreviation = el('input', { type: 'text', class: 'input', id: 'customAbbr', placeholder: 'z.B. STKN.' });
  const description = el('input', { type: 'text', class: 'input', id: 'customDesc', placeholder: st('custom_cat_description_placeholder') });
  const list = el('div', { class: 'custom-list', id: 'customList' });
  const load = async () => {
    const answer = await callApi('custom_list', { profile }, { silent: true });
    const items = answer.ok ? asList(answer.data).map(asRecord) : [];
    list.replaceChildren();
    if (items.length === 0) {
      list.append(el('p', { class: 'muted italic' }, st('custom_none_for_profile', { profile })));
      return;
    }
    for (const item of items) {
      const abbr = asText(item.abbreviation);
      list.append(
        el('div', { class: 'list-row', 'data-abbr': abbr }, [
          el('span', { class: 'mono' }, abbr),
          el('span', { class: 'list-row-main muted' }, asText(item.description) || '—'),
          el(
            'button',
            {
              type: 'button',
              class: 'btn danger small',
              onclick: async () => {
                await callApi('custom_remove', { profile, abbreviation: abbr });
                await load();
              },
            },
            st('btn_remove'),
          ),
        ]),
      );
    }
  };
  const add = async () => {
    const abbr = abbreviation.value.trim();
    if (!abbr) return;
    const answer = await callApi('custom_add', { profile, abbreviation: abbr, description: description.value.trim() });
    // A refused abbreviation keeps its text, so the user can correct it.
    if (answer.ok) {
      abbreviation.value = '';
      description.value = '';
    }
    await load();
  };
  void load();
  return el('div', { class: 'settings-section' }, [
    el('p', { class: 'settings-intro' }, st('custom_current_profile', { profile })),
    el('div', { class: 'form-row' }, [
      abbreviation,
      description,
      el('button', { type: 'button', class: 'btn primary', id: 'customAdd', onclick: () => void add() }, st('btn_add')),
    ]),
    list,
  ]);
}

// ------------------------------------------------------------ company knowledge

export function knowledgePanel(): HTMLElement {
  const text = el('textarea', { class: 'input', id: 'brainText', rows: '3', placeholder: st('brain_placeholder') });
  const tags = el('input', { type: 'text', class: 'input', id: 'brainTags', placeholder: st('brain_tags_placeholder') });
  const list = el('div', { id: 'brainList' });
  const load = async () => {
    const answer = await callApi('brain_list', {}, { silent: true });
    const entries = answer.ok ? asList(answer.data).map(asRecord) : [];
    list.replaceChildren();
    if (entries.length === 0) {
      list.append(el('p', { class: 'muted italic' }, st('brain_empty')));
      return;
    }
    for (const e of entries) {
      const tagList = asList(e.tags).map(String);
      const meta = `${tagList.length ? `#${tagList.join(' #')} · ` : ''}${asText(e.created_at).replace('T', ' ')}`;
      list.append(
        el('div', { class: 'list-row brain-row' }, [
          el('div', { class: 'list-row-main' }, [el('div', {}, asText(e.preview)), el('div', { class: 'muted small' }, meta)]),
          el(
            'button',
            {
              type: 'button',
              class: 'btn danger small',
              onclick: async () => {
                if (!(await confirmDialog(st('brain_confirm_delete'), { danger: true }))) return;
                const removed = await callApi('brain_remove', { entry_id: e.id });
                if (!removed.ok) return;
                showToast(st('brain_deleted'), 'ok');
                await load();
              },
            },
            st('btn_delete'),
          ),
        ]),
      );
    }
  };
  const add = async () => {
    const content = text.value.trim();
    if (!content) {
      showToast(st('err_enter_text'), 'err');
      return;
    }
    const tagList = tags.value
      .split(',')
      .map((t) => t.trim())
      .filter(Boolean);
    setBusy(true, st('brain_saving'));
    const answer = await callApi('brain_add', { content, tags: tagList });
    setBusy(false);
    if (!answer.ok) return;
    showToast(st('brain_saved'), 'ok');
    text.value = '';
    tags.value = '';
    await load();
  };
  settingsFrame.setGuard(async () => text.value.trim() === '' || discardConfirm(st('discard_brain_confirm')));
  void load();
  return el('div', { class: 'settings-section' }, [
    el('p', { class: 'settings-intro' }, st('brain_intro')),
    text,
    el('div', { class: 'form-row' }, [tags, el('button', { type: 'button', class: 'btn primary', id: 'brainAdd', onclick: () => void add() }, st('btn_add'))]),
    el('h3', { class: 'settings-heading' }, st('brain_saved_heading')),
    list,
    knowledgeTransfer(load),
  ]);
}

export function knowledgeTransfer(reload: () => Promise<void>): HTMLElement {
  const password = el('input', { type: 'password', class: 'input', id: 'brainPassword', autocomplete: 'new-password', placeholder: st('brain_transfer_pw_placeholder') });
  const needPassword = (): boolean => {
    if (password.value.trim()) return true;
    showToast(st('brain_transfer_pw_required'), 'err');
    return false;
  };
  const exportFile = async () => {
    if (!needPassword()) return;
    const path = await pickSavePath('firmenwissen', 'kqbrain', 'data');
    if (!path) return;
    setBusy(true, st('brain_transfer_exporting'));
    const answer = await callApi('brain_export', { path, password: password.value });
    setBusy(false);
    if (!answer.ok) return;
    password.value = '';
    showToast(st('brain_transfer_exported', { n: Number(asRecord(answer.data).entries) || 0 }), 'ok');
  };
  const importFile = async () => {
    if (!needPassword()) return;
    const [path] = await pickFiles(false, ['kqbrain']);
    if (!path) return;
    setBusy(true, st('brain_transfer_importing'));
    const answer = await callApi('brain_import', { path, password: password.value });
    setBusy(false);
    if (!answer.ok) return;
    password.value = '';
    const data = asRecord(answer.data);
    showToast(st('brain_transfer_imported', { n: Number(data.imported) || 0, s: Number(data.skipped) || 0 }), 'ok');
    await reload();
  };
  return el('div', { class: 'knowledge-transfer' }, [
    el('hr'),
    el('h3', { class: 'settings-heading' }, st('brain_transfer_heading')),
    el('p', { class: 'hint' }, st('brain_transfer_intro')),
    el('div', { class: 'form-row' }, [
      password,
      el('button', { type: 'button', class: 'btn', id: 'brainExport', onclick: () => void exportFile() }, st('brain_transfer_export')),
      el('button', { type: 'button', class: 'btn', id: 'brainImport', onclick: () => void importFile() }, st('brain_transfer_import')),
    ]),
  ]);
}

// ------------------------------------------------------------ connectors

export function connectorsPanel(): HTMLElement {
  // A chat container is no case: connectors are switched per real case.
  const caseId = state.activeCase && !isChatContainer(state.activeCase) ? state.activeCase : '';
  const list = el('div', { id: 'mcpList' });
  const load = async () => {
    const answer = await callApi('mcp_connectors_list', { case_id: caseId }, { silent: true });
    const items = answer.ok ? asList(answer.data).map(asRecord) : [];
    list.replaceChildren();
    if (items.length === 0) {
      list.append(el('p', { class: 'muted italic' }, st('mcp_panel_empty')));
      return;
    }
    for (const c of items) {
      const box = el('input', { type: 'checkbox', disabled: !caseId });
      box.checked = Boolean(caseId) && c.active === true;
      box.addEventListener('change', async () => {
        const wanted = box.checked;
        const answer = await callApi('mcp_connector_set_active', { case_id: caseId, connector_id: c.id, active: wanted });
        // A switch whose save failed shows the stored state again.
        if (!answer.ok) box.checked = !wanted;
      });
      const name = asText(c.name);
      list.append(
        el('div', { class: 'list-row', 'data-connector': asText(c.id) }, [
          box,
          el('div', { class: 'list-row-main' }, [el('strong', {}, name), el('div', { class: 'muted small' }, asText(c.url))]),
          el(
            'button',
            {
              type: 'button',
              class: 'btn danger small',
              onclick: async () => {
                if (!(await confirmDialog(st('mcp_remove_confirm', { w: name }), { danger: true }))) return;
                await callApi('mcp_connectors_remove', { connector_id: c.id });
                await load();
              },
            },
            st('btn_delete'),
          ),
        ]),
      );
    }
  };
  const name = el('input', { type: 'text', class: 'input', id: 'mcpName', placeholder: st('mcp_name_placeholder') });
  const url = el('input', { type: 'text', class: 'input', id: 'mcpUrl', placeholder: st('mcp_url_placeholder') });
  const token = el('input', { type: 'password', class: 'input', id: 'mcpToken', autocomplete: 'off', placeholder: st('mcp_token_placeholder') });
  const add = async () => {
    if (!name.value.trim() || !url.value.trim()) {
      showToast(st('mcp_name_url_required'), 'err');
      return;
    }
    const answer = await callApi('mcp_connectors_add', { name: name.value.trim(), url: url.value.trim(), token: token.value.trim() });
    if (!answer.ok) return;
    name.value = '';
    url.value = '';
    token.value = '';
    await load();
  };
  void load();
  return el('div', { class: 'settings-section' }, [
    el('p', { class: 'settings-intro' }, st('mcp_panel_intro')),
    caseId ? null : el('p', { class: 'hint warn' }, st('mcp_no_case_note')),
    list,
    el('h3', { class: 'settings-heading' }, st('mcp_add_title')),
    el('div', { class: 'form-row' }, [name, url, token, el('button', { type: 'button', class: 'btn primary', id: 'mcpAdd', onclick: () => void add() }, st('btn_add'))]),
  ]);
}

// The quick menu of the composer: case, client, mode and document
// templates, one pane at a time (the last one chosen opens again).
import { callApi } from '../core/api';
import { asList, asRecord, asText } from '../core/records';
import { state, type AnonymizationMode } from '../core/state';
import { renderProtectionRail } from '../review/rail';
import { byId, el } from '../toolkit/dom';
import { translate } from '../toolkit/i18n';
import { openPopover } from '../toolkit/popover';
import { coreHooks } from '../core/hooks';
import { dialogHooks, skillHooks } from './hooks';
import { isChatContainer, selectCase } from './cases';

const CATEGORIES = [
  ['case', 'qm_case'],
  ['client', 'qm_client'],
  ['mode', 'qm_mode'],
  ['document', 'qm_document'],
] as const;

const MODE_OPTIONS: [AnonymizationMode, string, string][] = [
  ['fake', 'mode_fake', 'mode_fake_hint'],
  ['token', 'mode_token', 'mode_token_hint'],
  ['noise', 'mode_noise', 'mode_noise_hint'],
];

let paneHost: HTMLElement | null = null;
let tabsHost: HTMLElement | null = null;

function pulse(node: HTMLElement): void {
  node.classList.remove('pulse');
  void node.offsetWidth;
  node.classList.add('pulse');
}

function casePane(host: HTMLElement): void {
  const select = el('select', { id: 'selCase', class: 'input' });
  select.append(el('option', { value: '' }, translate('qm_no_case')));
  for (const entry of asList<Record<string, unknown>>(state.cases).map(asRecord)) {
    const id = asText(entry.id);
    select.append(el('option', { value: id }, `${asText(entry.label) || id} (${Number(entry.pii_count) || 0})`));
  }
  const shown = state.activeCase && !isChatContainer(state.activeCase) ? state.activeCase : '';
  select.value = shown;
  select.classList.toggle('has-value', Boolean(shown));
  select.addEventListener('change', () => {
    if (state.busy) {
      select.value = shown;
      return;
    }
    pulse(select);
    void selectCase(select.value);
  });
  const noCase = !state.activeCase;
  host.append(
    select,
    el('div', { class: 'qm-actions' }, [
      // The prompt replaces this popover (one popover at a time), so it
      // stands at the composer's popover host instead of this button.
      el(
        'button',
        { type: 'button', id: 'btnNewCase', class: 'btn small', onclick: () => coreHooks.promptNewCase(byId('composerPopoverHost')) },
        translate('qm_new_case'),
      ),
      el(
        'button',
        {
          type: 'button',
          id: 'btnPrivacyReport',
          class: 'btn small',
          title: translate('title_privacy_report'),
          disabled: noCase,
          onclick: () => coreHooks.createPrivacyReport(),
        },
        translate('qm_privacy_report'),
      ),
      el(
        'button',
        {
          type: 'button',
          id: 'btnDeleteCase',
          class: 'btn small danger',
          title: translate('title_delete_case'),
          disabled: noCase,
          onclick: () => dialogHooks.deleteActiveCase(),
        },
        translate('qm_delete_case'),
      ),
    ]),
  );
  if (isChatContainer(state.activeCase)) host.append(el('p', { class: 'muted' }, translate('qm_chat_active')));
}

function clientPane(host: HTMLElement): void {
  const select = el('select', { id: 'selClient', class: 'input' });
  select.append(el('option', { value: '' }, translate('qm_no_client')));
  for (const entry of asList<Record<string, unknown>>(state.clients).map(asRecord)) {
    const id = asText(entry.id);
    const name = asText(entry.display_name) || id;
    const company = asText(entry.company);
    select.append(el('option', { value: id }, company ? `${name} (${company})` : name));
  }
  select.value = state.activeClient;
  select.classList.toggle('has-value', Boolean(state.activeClient));
  select.addEventListener('change', () => {
    pulse(select);
    dialogHooks.selectClient(select.value);
  });
  const manage = el(
    'button',
    {
      type: 'button',
      id: 'btnManageClients',
      class: state.activeClient ? 'btn small active' : 'btn small',
      title: translate('title_manage_clients'),
      onclick: () => dialogHooks.openClientsDialog(),
    },
    translate('qm_manage_clients'),
  );
  host.append(select, el('div', { class: 'qm-actions' }, [manage]));
}

function modePane(host: HTMLElement): void {
  const select = el('select', { id: 'selMode', class: 'input' });
  for (const [value, label] of MODE_OPTIONS) select.append(el('option', { value }, translate(label)));
  const hint = () => translate(MODE_OPTIONS.find(([m]) => m === state.anonymizationMode)?.[2] ?? 'mode_fake_hint');
  select.value = state.anonymizationMode;
  select.title = hint();
  select.addEventListener('change', () => {
    state.anonymizationMode = select.value as AnonymizationMode;
    select.title = hint();
    pulse(select);
    renderProtectionRail();
  });
  host.append(select, el('p', { class: 'muted' }, hint()));
}

function drawPane(): void {
  if (!paneHost || !tabsHost) return;
  for (const button of Array.from(tabsHost.querySelectorAll<HTMLElement>('[data-cat]'))) {
    const on = button.dataset.cat === state.quickMenuCat;
    button.classList.toggle('on', on);
    button.setAttribute('aria-selected', String(on));
  }
  paneHost.replaceChildren();
  if (state.quickMenuCat === 'client') clientPane(paneHost);
  else if (state.quickMenuCat === 'mode') modePane(paneHost);
  else if (state.quickMenuCat === 'document') skillHooks.templatePane(paneHost);
  else casePane(paneHost);
}

/** Draws the open pane again (lists or state changed). */
export function redrawQuickMenu(): void {
  if (paneHost?.isConnected) drawPane();
}

export function toggleQuickMenu(anchor: HTMLElement): void {
  const handle = openPopover(
    anchor,
    (panel) => {
      tabsHost = el(
        'div',
        { class: 'qm-tabs', role: 'tablist' },
        CATEGORIES.map(([cat, label]) => {
          const b = el('button', { type: 'button', class: 'qm-tab', role: 'tab' }, translate(label));
          b.dataset.cat = cat;
          b.addEventListener('click', () => {
            state.quickMenuCat = cat;
            drawPane();
          });
          return b;
        }),
      );
      paneHost = el('div', { class: 'qm-pane' });
      panel.append(tabsHost, paneHost);
      drawPane();
      return () => {
        paneHost = null;
        tabsHost = null;
      };
    },
    { side: 'above', className: 'quick-menu' },
  );
  if (!handle) return;
  // The lists again in the background; a changed one redraws the open pane.
  const before = JSON.stringify([state.cases, state.clients]);
  void Promise.all([callApi('list_cases', {}, { silent: true }), callApi('clients_list', {}, { silent: true })]).then(
    ([cases, clients]) => {
      if (cases.ok) state.cases = asList(cases.data);
      if (clients.ok) state.clients = asList(clients.data);
      if (JSON.stringify([state.cases, state.clients]) !== before) redrawQuickMenu();
    },
  );
}

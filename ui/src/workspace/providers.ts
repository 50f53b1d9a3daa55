// The answering AI: provider and model (the model button and its popover),
// extended reasoning, the action (agent), the AI mode badge of the top bar,
// and the selectors and switches drawn from the state.
import { callApi } from '../core/api';
import { nameIn, PROVIDER_NAMES, profileNameIn } from '../i18n/names';
import { asList, asRecord, asText } from '../core/records';
import { STORAGE_KEYS, writeStored } from '../core/storage';
import { state } from '../core/state';
import { MODEL_HEAD_TEXTS } from '../i18n/features';
import { guideEvent } from '../review/guide';
import { renderProtectionRail } from '../review/rail';
import { confirmDialog } from '../toolkit/dialogs';
import { byId, el } from '../toolkit/dom';
import { currentLang, featureText, translate } from '../toolkit/i18n';
import { openPopover } from '../toolkit/popover';
import { showToast } from '../toolkit/toast';
import { renderChips } from './attachments';
import { renderComposer } from './composer';
import { dialogHooks } from './hooks';
import { askReadiness } from './local_ai';
import { redrawQuickMenu } from './quick_menu';
import { modelButtonText } from './send_mode';

const FALLBACK_PROVIDERS = ['claude', 'openai', 'gemini', 'mistral', 'ollama'];
const FIXED_LABELS: Record<string, string> = { claude: 'Claude', openai: 'ChatGPT', ollama: 'Ollama (lokal)' };
const LOGOS: Record<string, string> = {
  claude: 'claude',
  openai: 'chatgpt',
  gemini: 'gemini',
  mistral: 'mistral',
  ollama: 'ollama',
};

const providerRows = () => asList<Record<string, unknown>>(state.providers).map(asRecord);

export function providerLabel(id: string): string {
  if (id === 'ollama') return translate('provider_ollama');
  if (FIXED_LABELS[id]) return FIXED_LABELS[id];
  const row = providerRows().find((p) => p.id === id);
  return nameIn(PROVIDER_NAMES, currentLang(), id, asText(row?.label));
}

function activeRow(): Record<string, unknown> | undefined {
  return providerRows().find((p) => p.id === state.activeProvider);
}

/** The providers the model popover offers, by AI mode and keys. */
export function offeredProviders(): { id: string; hasKey: boolean }[] {
  const rows = providerRows();
  const all = rows.length
    ? rows.map((r) => ({ id: asText(r.id), hasKey: r.has_key !== false }))
    : FALLBACK_PROVIDERS.map((id) => ({ id, hasKey: true }));
  if (state.aiMode === 'local') return all.filter((p) => p.id === 'ollama');
  const cloud = all.filter((p) => p.id !== 'ollama' && (p.id === state.activeProvider || p.hasKey));
  return cloud.length ? cloud : all;
}

// ---------------------------------------------------------------- top bar

export function renderAiModeBadge(): void {
  const badge = byId('btnAiMode');
  if (!badge) return;
  const local = state.aiMode === 'local';
  const cloudOllama = !local && state.activeProvider === 'ollama';
  badge.classList.toggle('local', local);
  badge.classList.toggle('cloud-ollama', cloudOllama);
  badge.setAttribute('aria-pressed', String(local));
  const label = badge.querySelector('.ai-mode-label');
  if (label) label.textContent = translate(local ? 'ai_mode_local' : 'ai_mode_cloud');
  badge.title = translate(local ? 'ai_mode_title_local' : cloudOllama ? 'ai_mode_title_cloud_ollama' : 'ai_mode_title_cloud');
}

export function renderBrandProfile(): void {
  const node = byId('brandProfile');
  if (!node) return;
  const entry = asList<Record<string, unknown>>(state.profiles)
    .map(asRecord)
    .find((p) => p.id === state.activeProfile);
  node.textContent = !entry
    ? ''
    : profileNameIn(currentLang(), entry);
  renderBrandCase();
}

/**
 * The active case beside the practice area, so that the user sees whose
 * data the next text belongs to without opening the quick menu; empty for
 * a chat without a case.
 */
export function renderBrandCase(): void {
  const node = byId('brandCase');
  if (!node) return;
  const id = state.activeCase;
  const entry = asList<Record<string, unknown>>(state.cases)
    .map(asRecord)
    .find((c) => asText(c.id) === id);
  const label = !id || id.startsWith('~chat~') ? '' : asText(entry?.label) || id;
  node.textContent = label;
  node.title = label ? translate('top_case_title', { w: label }) : '';
}

function letterheadAvailable(): boolean {
  const s = asRecord(state.settings);
  return Boolean(asText(s.company_name).trim() || asText(s.company_logo));
}

export function renderTopSwitches(): void {
  const brain = byId('btnBrainToggle');
  if (brain) {
    brain.classList.toggle('active', state.useCompanyBrain);
    brain.setAttribute('aria-pressed', String(state.useCompanyBrain));
  }
  const letterhead = byId<HTMLButtonElement>('btnLetterhead');
  if (letterhead) {
    const available = letterheadAvailable();
    const on = available && state.useLetterhead;
    letterhead.disabled = !available;
    letterhead.classList.toggle('active', on);
    letterhead.setAttribute('aria-pressed', String(on));
    const title = translate(!available ? 'letterhead_none' : state.useLetterhead ? 'letterhead_on' : 'letterhead_off');
    letterhead.title = title;
    letterhead.setAttribute('aria-label', title);
  }
}

/** Selectors and switches drawn from the state. */
export function renderSelectors(): void {
  renderAiModeBadge();
  renderTopSwitches();
  renderModelButton();
  renderThinkingButton();
  renderActionButton();
  redrawQuickMenu();
  renderProtectionRail();
}

export function toggleBrain(): void {
  state.useCompanyBrain = !state.useCompanyBrain;
  renderTopSwitches();
  if (state.useCompanyBrain) showToast(translate('toast_brain_on'), 'ok');
}

export function toggleLetterhead(): void {
  if (!letterheadAvailable()) return;
  state.useLetterhead = !state.useLetterhead;
  writeStored(STORAGE_KEYS.useLetterhead, state.useLetterhead ? '1' : '0');
  renderTopSwitches();
}

async function refreshSettings(): Promise<void> {
  const envelope = await callApi('settings_get');
  if (!envelope.ok) return;
  const s = asRecord(envelope.data);
  state.settings = s;
  state.activeModel = asText(s.model);
}

export async function toggleAiMode(): Promise<void> {
  const toCloud = state.aiMode === 'local';
  if (toCloud) {
    const go = await confirmDialog(translate('ai_mode_confirm_text'), {
      title: translate('ai_mode_confirm_title'),
      okLabel: translate('ai_mode_confirm_ok'),
    });
    if (!go) return;
  }
  const envelope = await callApi('set_ai_mode', { mode: toCloud ? 'cloud' : 'local' });
  if (!envelope.ok) return;
  state.pendingApproval = null;
  const data = asRecord(envelope.data);
  state.aiMode = data.ai_mode === 'local' ? 'local' : 'cloud';
  if (asText(data.provider)) state.activeProvider = asText(data.provider);
  await refreshSettings();
  await refreshProviders();
  renderSelectors();
  renderComposer();
  showToast(translate(state.aiMode === 'local' ? 'toast_local_mode' : 'toast_cloud_mode'), 'ok');
}

/** providers_status and ollama_status again, then the local readiness. */
export async function refreshProviders(): Promise<void> {
  const [providers, ollama] = await Promise.all([
    callApi('providers_status', {}, { silent: true }),
    callApi('ollama_status', {}, { silent: true }),
  ]);
  if (providers.ok) state.providers = asList(providers.data);
  if (ollama.ok) state.ollamaStatus = ollama.data;
  if (activeRow()?.thinking !== true) state.thinking = false;
  void askReadiness();
}

/** The case list again (its PII counts changed after a send). */
export async function refreshCaseList(): Promise<void> {
  const envelope = await callApi('list_cases', {}, { silent: true });
  if (envelope.ok) {
    state.cases = asList(envelope.data);
    redrawQuickMenu();
  }
}

// ---------------------------------------------------------------- model button

function renderModelButton(): void {
  const button = byId('modelButton');
  if (!button) return;
  const label = providerLabel(state.activeProvider);
  button.textContent = modelButtonText(state.activeModel, label);
  button.title = `${translate('model_button_title')} — ${translate('model_button_detail', {
    p: label,
    m: state.activeModel || '—',
  })}`;
}

export async function chooseProvider(provider: string): Promise<void> {
  if (provider === state.activeProvider) return;
  state.activeProvider = provider;
  const envelope = await callApi('provider_use', { provider });
  await refreshSettings();
  // A refused switch (for example a cloud provider in local mode) keeps the stored one.
  const stored = asText(asRecord(state.settings).provider);
  if (!envelope.ok && stored) state.activeProvider = stored;
  await refreshProviders();
  renderSelectors();
  renderComposer();
}

async function chooseModel(model: string, close: () => void): Promise<void> {
  const provider = state.activeProvider;
  const envelope = await callApi('settings_save', { data: { [`model_${provider}`]: model } });
  if (!envelope.ok) return;
  state.activeModel = model;
  state.settings = { ...asRecord(state.settings), model, [`model_${provider}`]: model };
  close();
  await refreshProviders();
  renderComposer();
  showToast(translate('toast_model_set', { m: model }), 'ok');
}

function modelPopover(panel: HTMLElement, close: () => void): void {
  panel.append(el('div', { class: 'popover-title' }, featureText(MODEL_HEAD_TEXTS, 'head')));
  const rows = providerRows();
  for (const { id } of offeredProviders()) {
    const cloud = id !== 'ollama';
    const lockedOut = state.aiMode === 'local' && cloud;
    const label: (HTMLElement | string)[] = [
      el('img', { class: 'provider-logo', src: `/provider-logos/${LOGOS[id] ?? id}.svg`, alt: '', width: '18', height: '18' }),
      el('span', {}, providerLabel(id)),
    ];
    const row = rows.find((r) => r.id === id);
    if (cloud && row && row.has_key === false) label.push(el('span', { class: 'muted' }, ` — ${translate('model_no_key')}`));
    const button = el(
      'button',
      {
        type: 'button',
        class: id === state.activeProvider ? 'menu-item on' : 'menu-item',
        role: 'menuitemradio',
        'aria-checked': String(id === state.activeProvider),
        disabled: lockedOut,
        title: lockedOut ? translate('model_local_only') : false,
      },
      label,
    );
    button.dataset.provider = id;
    button.addEventListener('click', () =>
      void (async () => {
        close();
        await chooseProvider(id);
      })(),
    );
    panel.append(button);
  }
  panel.append(el('div', { class: 'popover-title sub' }, translate('model_head')));
  const models = el('div', { class: 'model-list' }, el('p', { class: 'muted' }, translate('model_loading')));
  panel.append(models);
  const settingsLink = el('button', { type: 'button', class: 'link-btn' }, translate('model_own_link'));
  settingsLink.addEventListener('click', () => {
    close();
    dialogHooks.openSettings('providers');
  });
  panel.append(settingsLink);
  void (async () => {
    const envelope = await callApi('models_list', { provider: state.activeProvider }, { silent: true });
    if (!panel.isConnected) return;
    if (!envelope.ok) {
      models.replaceChildren(el('p', { class: 'muted' }, envelope.error || translate('err_generic')));
      return;
    }
    const list = asList<Record<string, unknown>>(asRecord(envelope.data).models)
      .map(asRecord)
      .filter((m) => m.current === true || m.installed !== false);
    if (list.length === 0) {
      models.replaceChildren(el('p', { class: 'muted' }, translate('model_none')));
      return;
    }
    models.replaceChildren(
      ...list.map((m) => {
        const id = asText(m.id);
        const item = el(
          'button',
          { type: 'button', class: m.current === true ? 'menu-item on' : 'menu-item', role: 'menuitemradio' },
          [
            el('span', {}, asText(m.label) || id),
            el('small', { class: 'muted' }, translate(m.thinking === true ? 'model_thinks' : 'model_no_thinking')),
          ],
        );
        item.addEventListener('click', () => void chooseModel(id, close));
        return item;
      }),
    );
  })();
}

export function modelButton(): HTMLButtonElement {
  const button = el('button', { type: 'button', id: 'modelButton', class: 'btn small model-btn' });
  button.addEventListener('click', () => openPopover(button, modelPopover, { side: 'above', className: 'model-popover' }));
  setTimeout(renderModelButton, 0);
  return button;
}

// ---------------------------------------------------------------- thinking

function renderThinkingButton(): void {
  const button = byId<HTMLButtonElement>('btnThinking');
  if (!button) return;
  const row = activeRow();
  const available = row?.thinking === true;
  button.disabled = !available;
  button.classList.toggle('active', available && state.thinking);
  button.setAttribute('aria-pressed', String(available && state.thinking));
  const title = available ? translate('thinking_title') : asText(row?.thinking_reason) || translate('thinking_title');
  button.title = title;
  button.setAttribute('aria-label', title);
}

export function thinkingButton(): HTMLButtonElement {
  const button = el('button', {
    type: 'button',
    id: 'btnThinking',
    class: 'icon-btn tool-btn',
    html: '<svg viewBox="0 0 24 24" width="18" height="18" aria-hidden="true"><path d="M9 18h6M10 21h4M12 3a6 6 0 0 0-3.6 10.8c.6.5 1 1.2 1.1 2h5c.1-.8.5-1.5 1.1-2A6 6 0 0 0 12 3z" fill="none" stroke="currentColor" stroke-width="1.8" stroke-linejoin="round"/></svg>',
  });
  button.addEventListener('click', () => {
    state.thinking = !state.thinking;
    showToast(translate(state.thinking ? 'toast_thinking_on' : 'toast_thinking_off'), 'ok');
    renderComposer();
  });
  setTimeout(renderThinkingButton, 0);
  return button;
}

// ---------------------------------------------------------------- action

const AGENTS: [typeof state.agent, string, string | null][] = [
  ['auto', 'agent_auto', 'agent_auto_sub'],
  ['chat', 'agent_chat', null],
  ['draft', 'agent_draft', null],
  ['ask', 'agent_ask', null],
  ['invoice', 'agent_invoice', null],
];

function agentLabel(agent: string): string {
  return translate(AGENTS.find(([a]) => a === agent)?.[1] ?? 'agent_auto');
}

function setAgent(agent: string): void {
  state.agent = (AGENTS.some(([a]) => a === agent) ? agent : 'auto') as typeof state.agent;
  guideEvent({ type: 'reset' });
  renderActionButton();
  renderChips();
}

function renderActionButton(): void {
  const button = byId('btnAction');
  if (!button) return;
  button.classList.toggle('active', state.agent !== 'auto');
}

export function actionButton(): HTMLButtonElement {
  const button = el('button', {
    type: 'button',
    id: 'btnAction',
    class: 'icon-btn tool-btn',
    title: translate('title_action'),
    'aria-label': translate('title_action'),
    html: '<svg viewBox="0 0 24 24" width="18" height="18" aria-hidden="true"><path d="M4 7h10M4 12h16M4 17h7" stroke="currentColor" stroke-width="1.8" stroke-linecap="round"/><circle cx="17" cy="7" r="2" fill="none" stroke="currentColor" stroke-width="1.8"/><circle cx="14" cy="17" r="2" fill="none" stroke="currentColor" stroke-width="1.8"/></svg>',
  });
  button.addEventListener('click', () =>
    openPopover(
      button,
      (panel, close) => {
        panel.append(el('div', { class: 'popover-title' }, translate('agent_head')));
        for (const [agent, label, sub] of AGENTS) {
          const item = el(
            'button',
            { type: 'button', class: state.agent === agent ? 'menu-item on' : 'menu-item', role: 'menuitemradio' },
            [el('span', {}, translate(label)), sub ? el('small', { class: 'muted' }, translate(sub)) : null],
          );
          item.addEventListener('click', () => {
            setAgent(agent);
            close();
          });
          panel.append(item);
        }
      },
      { side: 'above' },
    ),
  );
  setTimeout(renderActionButton, 0);
  return button;
}

/** The chip of a chosen action (not "auto"), with "×" back to "auto". */
export function actionChip(): HTMLElement | null {
  if (state.agent === 'auto') return null;
  return el('div', { class: 'action-chip' }, [
    el('span', {}, agentLabel(state.agent)),
    el(
      'button',
      {
        type: 'button',
        class: 'chip-x',
        title: translate('agent_clear'),
        'aria-label': translate('agent_clear'),
        onclick: () => setAgent('auto'),
      },
      '×',
    ),
  ]);
}

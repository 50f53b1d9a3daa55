// The API-Keys tab: cloud providers with key and model, the assisted
// providers' key assistants, the local models box sized to this machine,
// the note when the local runtime is missing, and the local detection box.
import { callApi } from '../core/api';
import { nameIn, PROVIDER_NAMES } from '../i18n/names';
import { platformText } from '../i18n/platform_texts';
import { currentLang } from '../toolkit/i18n';
import { backendRequest } from '../core/client';
import { asList, asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { toggleLocalAi } from '../review/rail';
import { shell } from '../shell';
import { confirmDialog } from '../toolkit/dialogs';
import { el } from '../toolkit/dom';
import { showToast } from '../toolkit/toast';
import { renderComposer } from '../workspace/composer';
import { refreshProviders, renderSelectors } from '../workspace/providers';
import { ICONS } from './icons';
import { reopenSettings } from './reopen';
import { settingsHooks } from './settings_hooks';
import { st } from './texts';

type Row = Record<string, unknown>;

export const PROVIDER_LOGOS: Record<string, string> = {
  claude: 'claude',
  openai: 'chatgpt',
  gemini: 'gemini',
  mistral: 'mistral',
  ollama: 'ollama',
};

const logo = (id: string) =>
  el('img', { class: 'provider-logo', src: `/provider-logos/${PROVIDER_LOGOS[id] ?? id}.svg`, alt: '', width: '20', height: '20' });

const dot = (filled: boolean) => el('span', { class: `status-dot${filled ? ' on' : ''}`, 'aria-hidden': 'true' });

const errorText = (envelope: { error?: unknown }) => asText(envelope.error) || st('error');

/** Provider state, selectors and composer after a key or model change. */
async function providersChanged(): Promise<void> {
  await refreshProviders();
  renderSelectors();
  renderComposer();
}

async function saveKey(id: string, label: string, key: string): Promise<void> {
  if (!key.trim()) return;
  const stored = await callApi('provider_set_key', { provider: id, api_key: key.trim() });
  if (!stored.ok) return;
  const used = await callApi('provider_use', { provider: id });
  if (used.ok) state.activeProvider = id;
  await providersChanged();
  showToast(st('toast_key_saved', { label }), 'ok');
  reopenSettings('providers');
}

async function saveModel(id: string, model: string): Promise<void> {
  const m = model.trim();
  if (!m) return;
  const key = `model_${id}`;
  const saved = await callApi('settings_save', { data: { [key]: m } });
  if (!saved.ok) return;
  state.settings = { ...asRecord(state.settings), [key]: m };
  if (state.activeProvider === id) state.activeModel = m;
  await refreshProviders();
  renderComposer();
  showToast(st('model_selected', { m }), 'ok');
}

function providerRow(p: Row): HTMLElement {
  const id = asText(p.id);
  const label = nameIn(PROVIDER_NAMES, currentLang(), id, asText(p.label));
  const hasKey = p.has_key === true;
  const keyInput = el('input', {
    type: 'password',
    class: 'input',
    autocomplete: 'off',
    spellcheck: 'false',
    'aria-label': `${label} — ${st('key_input_label')}`,
    placeholder: st(hasKey ? 'providers_key_placeholder_existing' : 'providers_key_placeholder_new'),
  });
  const modelInput = el('input', {
    type: 'text',
    class: 'input',
    'aria-label': `${label} — ${st('model_input_label')}`,
    placeholder: asText(p.default_model),
  });
  modelInput.value = asText(asRecord(state.settings)[`model_${id}`]);
  const save = el('button', {
    type: 'button',
    class: 'icon-btn',
    title: st('title_save'),
    'aria-label': `${label} — ${st('title_save')}`,
    html: ICONS.check,
    onclick: () => void Promise.all([saveKey(id, label, keyInput.value), saveModel(id, modelInput.value)]),
  });
  const remove = hasKey
    ? el('button', {
        type: 'button',
        class: 'icon-btn danger',
        title: st('title_remove_key'),
        'aria-label': `${label} — ${st('title_remove_key')}`,
        html: ICONS.trash,
        onclick: async () => {
          if (!(await confirmDialog(st('confirm_delete_key', { label }), { danger: true }))) return;
          await callApi('provider_delete_key', { provider: id });
          await providersChanged();
          reopenSettings('providers');
        },
      })
    : null;
  return el('div', { class: 'provider-row', 'data-provider': id }, [
    dot(hasKey),
    logo(id),
    el('div', { class: 'provider-name' }, [
      el('strong', {}, label),
      el('div', { class: 'muted small' }, `${asText(p.default_model)}${p.active === true ? st('status_active_suffix') : ''}`),
    ]),
    keyInput,
    modelInput,
    save,
    remove,
  ]);
}

function assistedRow(id: 'mistral' | 'gemini'): HTMLElement {
  return el('div', { class: 'provider-row assisted', 'data-assist': id }, [
    dot(false),
    logo(id),
    el('div', { class: 'provider-name' }, [
      el('strong', {}, st(id === 'mistral' ? 'assist_mistral_title' : 'assist_gemini_title')),
      el('div', { class: 'muted small' }, st(id === 'mistral' ? 'assist_mistral_sub' : 'assist_gemini_sub')),
    ]),
    el('button', { type: 'button', class: 'btn', onclick: () => settingsHooks.openKeyAssistant(id) }, st('assist_open')),
  ]);
}

async function fillCloudArea(area: HTMLElement): Promise<void> {
  let answer: Record<string, unknown>;
  try {
    answer = asRecord(await backendRequest('providers_status', {}));
  } catch (error) {
    const msg = error instanceof Error ? error.message : String(error);
    area.replaceChildren(el('p', { class: 'hint-error' }, st('err_provider_status_unavailable', { msg })));
    return;
  }
  area.replaceChildren(el('h3', { class: 'settings-heading' }, st('hw_cloud_title')));
  if (asRecord(state.settings).secrecy_external_provider === true) {
    area.append(el('p', { class: 'hint warn' }, st('hint_secrecy_external_provider')));
  }
  if (answer.ok !== true) {
    area.append(el('p', { class: 'muted italic' }, st('providers_locked_hint')));
    return;
  }
  state.providers = asList(answer.data);
  for (const p of asList(answer.data).map(asRecord)) area.append(providerRow(p));
  area.append(assistedRow('mistral'), assistedRow('gemini'));
}

export function providersPanel(): HTMLElement {
  const cloud = el('div', { class: 'settings-section' });
  void fillCloudArea(cloud);
  return el('div', { class: 'settings-stack' }, [cloud, localModelsBox(), detectionBox()]);
}

// ------------------------------------------------------------ local runtime

/** One running download watcher at a time. */
let watching = false;

/**
 * The watcher's loop; `done` runs after a download that ended without an
 * error. `started` says this watcher follows a download it just started.
 */
async function watchDownload(line: HTMLElement, done: (model: string) => void, started = false): Promise<void> {
  if (watching) return;
  watching = true;
  // A download that had ended before this watcher began is not shown or
  // announced again: otherwise every drawing of the tab after a download
  // would toast it and redraw the dialog.
  let sawRunning = started;
  try {
    for (;;) {
      const envelope = await callApi('ollama_pull_progress', {}, { silent: true });
      if (!envelope.ok) return;
      const p = asRecord(envelope.data);
      if (p.running !== true && p.done !== true) return;
      if (p.running !== true && !sawRunning) return;
      const model = asText(p.model);
      line.hidden = false;
      line.textContent = asText(p.error)
        ? st('hw_pull_error', { err: asText(p.error) })
        : st('hw_pull_progress', { model, pct: Math.round(Number(p.percent) || 0), status: asText(p.status) });
      if (p.running === true) sawRunning = true;
      else {
        if (!asText(p.error) && sawRunning) {
          showToast(st('hw_pull_done', { model }), 'ok');
          done(model);
        }
        return;
      }
      await new Promise((resolve) => setTimeout(resolve, 700));
    }
  } finally {
    watching = false;
  }
}

export function verdictKey(model: Row): 'hw_recommended' | 'hw_runs_well' | 'hw_runs_slow' | 'hw_too_big' {
  if (model.recommended === true) return 'hw_recommended';
  if (model.fast === true) return 'hw_runs_well';
  if (model.fits === true) return 'hw_runs_slow';
  return 'hw_too_big';
}

async function useLocalModel(model: Row): Promise<void> {
  const id = asText(model.id);
  const saved = await callApi('settings_save', { data: { model_ollama: id } });
  if (!saved.ok) return;
  state.settings = { ...asRecord(state.settings), model_ollama: id };
  if (state.activeProvider === 'ollama') state.activeModel = id;
  await refreshProviders();
  renderComposer();
  showToast(st('model_selected', { m: asText(model.label) || id }), 'ok');
  reopenSettings('providers');
}

function modelRow(model: Row, configured: string, startDownload: (id: string) => void): HTMLElement {
  const id = asText(model.id);
  const strengths = asList<string>(model.strengths).map(String).filter(Boolean);
  const line = `${Math.round(Number(model.runtime_gb) || 0)} GB · ${st(verdictKey(model))}${strengths.length ? ` · ${strengths.join(', ')}` : ''}`;
  const primary = model.recommended === true ? ' primary' : '';
  let action: HTMLElement;
  if (model.installed === true && id === configured) action = el('span', { class: 'muted small' }, st('hw_in_use'));
  else if (model.installed === true) {
    action = el('button', { type: 'button', class: `btn small${primary}`, onclick: () => void useLocalModel(model) }, st('hw_use'));
  } else {
    action = el(
      'button',
      {
        type: 'button',
        class: `btn small${primary}`,
        onclick: async () => {
          if (model.fits !== true && !(await confirmDialog(st('hw_confirm_too_big', { model: asText(model.label) || id })))) return;
          startDownload(id);
        },
      },
      st('hw_download', { gb: Math.round(Number(model.download_gb) || 0) }),
    );
  }
  return el('div', { class: `model-row${model.recommended === true ? ' recommended' : ''}`, 'data-model': id }, [
    dot(id === configured),
    el('div', { class: 'provider-name' }, [el('strong', {}, asText(model.label) || id), el('div', { class: 'muted small' }, line)]),
    action,
  ]);
}

function runtimeBox(title: string, body: HTMLElement): HTMLElement {
  return el('div', { class: 'settings-box local-ai-box' }, [el('div', { class: 'settings-box-head' }, [logo('ollama'), el('h3', {}, title)]), body]);
}

/** What to do when the local runtime is not reachable, from the ollama_status answer. */
export function runtimeMissingNote(status: Row, recheck: () => void): HTMLElement {
  const recheckBtn = el('button', { type: 'button', class: 'btn', onclick: recheck }, st('ollama_recheck_btn'));
  if (status.host_allowed === false) {
    const host = asText(status.host);
    return el('div', { class: 'runtime-note' }, [
      el('strong', {}, st('ollama_host_blocked_title')),
      el('p', {}, st('ollama_host_blocked_body', { host })),
      host.includes('0.0.0.0') ? el('p', {}, st('ollama_host_blocked_bind_all')) : null,
      recheckBtn,
    ]);
  }
  if (status.binary === true || (typeof status.binary === 'string' && status.binary)) {
    return el('div', { class: 'runtime-note' }, [
      el('strong', {}, st('ollama_not_running_title')),
      el('p', {}, st('ollama_not_running_body', { start: platformText('ollama_start', currentLang()) })),
      recheckBtn,
    ]);
  }
  const download = el(
    'button',
    {
      type: 'button',
      class: 'btn primary',
      onclick: async () => {
        try {
          await shell().invoke('open_url', { url: asText(status.download_url) });
        } catch {
          showToast(st('error'), 'err');
        }
      },
    },
    st('ollama_download_btn'),
  );
  return el('div', { class: 'runtime-note' }, [
    el('strong', {}, st('ollama_missing_title')),
    el('p', {}, st('ollama_missing_what')),
    el('p', {}, st('ollama_missing_optional')),
    el('p', {}, st('ollama_missing_never_installs')),
    el('ol', {}, [el('li', {}, st('ollama_missing_step1')), el('li', {}, st('ollama_missing_step2')), el('li', {}, st('ollama_missing_step3'))]),
    el('div', { class: 'row-actions' }, [download, recheckBtn]),
  ]);
}

export function localModelsBox(): HTMLElement {
  const body = el('div', { class: 'models-body' }, el('p', { class: 'muted' }, st('models_loading')));
  const box = runtimeBox(st('hw_title'), body);
  box.id = 'localModelsBox';
  void fillLocalModels(box, body);
  return box;
}

async function fillLocalModels(box: HTMLElement, body: HTMLElement): Promise<void> {
  const redraw = () => box.replaceWith(localModelsBox());
  const status = await callApi('ollama_status', {}, { silent: true });
  if (!status.ok) {
    body.replaceChildren(el('p', { class: 'hint-error' }, errorText(status)));
    return;
  }
  const s = asRecord(status.data);
  if (s.running !== true) {
    body.replaceChildren(runtimeMissingNote(s, redraw));
    return;
  }
  const info = await callApi('hardware_info', {}, { silent: true });
  if (!info.ok) {
    body.replaceChildren(el('p', { class: 'hint-error' }, errorText(info)));
    return;
  }
  const data = asRecord(info.data);
  const hw = asRecord(data.hardware);
  const configured = asText(data.configured);
  body.replaceChildren();
  body.append(
    el(
      'p',
      { class: 'small' },
      hw.known === true
        ? st('hw_specs', {
            chip: asText(hw.chip) || asText(hw.arch),
            ram: Math.round(Number(hw.total_ram_gb) || 0),
            cores: Number(hw.cpu_cores) || 0,
            budget: Math.round(Number(hw.model_budget_gb) || 0),
          })
        : st('hw_unknown'),
    ),
  );
  if (hw.unified_memory !== true) {
    if (Number(hw.gpu_vram_gb) > 0) body.append(el('p', { class: 'small muted' }, st('hw_gpu', { vram: Math.round(Number(hw.gpu_vram_gb)) })));
    else if (hw.known === true) body.append(el('p', { class: 'small muted' }, st('hw_cpu_only')));
  }
  const progress = el('p', { class: 'pull-progress', hidden: true, 'aria-live': 'polite' });
  body.append(progress);
  const watch = (started: boolean) => void watchDownload(progress, () => reopenSettings('providers'), started);
  const startDownload = async (id: string) => {
    const started = await callApi('ollama_pull_start', { model: id });
    if (started.ok) watch(true);
  };
  for (const model of asList(data.models).map(asRecord)) body.append(modelRow(model, configured, (id) => void startDownload(id)));
  watch(false);
}

// ------------------------------------------------------------ local detection

export type DetectionStatusKey =
  | 'det_status_off'
  | 'det_status_cli_only'
  | 'det_status_no_ollama'
  | 'det_status_no_model'
  | 'det_status_on';

export function detectionStatusKey(d: Row): DetectionStatusKey {
  if (d.enabled !== true) return 'det_status_off';
  if (d.active_in_app !== true) return 'det_status_cli_only';
  if (d.ollama_running !== true) return 'det_status_no_ollama';
  if (d.model_installed !== true) return 'det_status_no_model';
  return 'det_status_on';
}

export function detectionBox(): HTMLElement {
  const body = el('div', {}, el('p', { class: 'muted' }, st('models_loading')));
  const box = runtimeBox(st('det_title'), body);
  box.id = 'detectionBox';
  void fillDetection(box, body);
  return box;
}

async function fillDetection(box: HTMLElement, body: HTMLElement): Promise<void> {
  const redraw = () => {
    if (box.isConnected) box.replaceWith(detectionBox());
  };
  const envelope = await callApi('detection_status', {}, { silent: true });
  if (!envelope.ok) {
    body.replaceChildren(el('p', { class: 'hint-error' }, errorText(envelope)));
    return;
  }
  const d = asRecord(envelope.data);
  const statusKey = detectionStatusKey(d);
  const enabled = d.enabled === true;
  body.replaceChildren(
    el('p', { class: 'small' }, st('det_explain')),
    el('p', { class: 'small muted' }, st('det_model_note')),
    el('div', { class: 'model-row' }, [
      dot(statusKey === 'det_status_on'),
      el('div', { class: 'provider-name' }, [el('strong', {}, asText(d.model)), el('div', { class: 'muted small det-status' }, st(statusKey))]),
      el(
        'button',
        {
          type: 'button',
          class: 'btn small',
          onclick: async () => {
            await toggleLocalAi();
            redraw();
          },
        },
        st(enabled ? 'det_btn_off' : 'det_btn_on'),
      ),
    ]),
  );
  if (statusKey === 'det_status_no_model') {
    const progress = el('p', { class: 'pull-progress', hidden: true, 'aria-live': 'polite' });
    body.append(
      el(
        'button',
        {
          type: 'button',
          class: 'btn primary',
          onclick: async () => {
            const started = await callApi('ollama_pull_start', { model: asText(d.model) });
            if (started.ok) void watchDownload(progress, redraw, true);
          },
        },
        st('det_download', { model: asText(d.model) }),
      ),
      progress,
    );
  }
}

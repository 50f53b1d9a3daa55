// The general tab: version and updates, autostart, preview before sending,
// the idle-lock time, motion, the country and the language.
import { callApi } from '../core/api';
import { COUNTRY_NAMES, nameIn } from '../i18n/names';
import { platformText } from '../i18n/platform_texts';
import { asList, asRecord, asText } from '../core/records';
import { STORAGE_KEYS, readStored, writeStored } from '../core/storage';
import { state } from '../core/state';
import { checkForUpdate } from '../core/update';
import { profileErrorText } from '../review/profile_suggest';
import { shell } from '../shell';
import { el } from '../toolkit/dom';
import { applyI18n, currentLang, isLang, LANGUAGE_NAMES, languageList, setActiveCountry, setLanguage } from '../toolkit/i18n';
import { applyMotionPreference } from '../toolkit/theme';
import { showToast } from '../toolkit/toast';
import { renderComposer } from '../workspace/composer';
import { skillHooks } from '../workspace/hooks';
import { renderBrandProfile } from '../workspace/providers';
import { clearApproval, renderSendButton } from '../workspace/send';
import { clampLockTimeout, COUNTRIES } from './logic';
import { renderProfileList } from './profile_panel';
import { reopenSettings } from './reopen';
import { st, type SettingsKey } from './texts';

const settings = () => asRecord(state.settings);

function save(data: Record<string, unknown>, silent = false) {
  return callApi('settings_save', { data }, { silent });
}

function remember(data: Record<string, unknown>): void {
  state.settings = { ...settings(), ...data };
}

function checkRow(id: string, labelKey: SettingsKey, checked: boolean, hintKey?: SettingsKey): { row: HTMLElement; box: HTMLInputElement } {
  const box = el('input', { type: 'checkbox', id });
  box.checked = checked;
  const row = el('div', { class: 'settings-field' }, [
    el('label', { class: 'check-label', for: id }, [box, el('span', {}, st(labelKey))]),
    hintKey ? el('p', { class: 'hint' }, st(hintKey)) : null,
  ]);
  return { row, box };
}

export function generalPanel(): HTMLElement {
  const panel = el('div', { class: 'settings-section general-panel' });

  const version = el('p', { class: 'muted', id: 'appVersion' }, '…');
  shell()
    .invoke<string>('app_version')
    .then((v) => (version.textContent = v ? st('current_version', { v }) : ''))
    .catch(() => (version.textContent = ''));

  const autoUpdate = checkRow('setAutoUpdate', 'label_auto_update', settings().auto_update_enabled !== false);
  autoUpdate.box.addEventListener('change', async () => {
    const value = autoUpdate.box.checked;
    const saved = await save({ auto_update_enabled: value });
    if (saved.ok) remember({ auto_update_enabled: value });
    else autoUpdate.box.checked = !value; // the switch shows what is stored
  });

  const updateStatus = el('span', { class: 'muted small', 'aria-live': 'polite' });
  const checkUpdates = el(
    'button',
    {
      type: 'button',
      class: 'btn',
      onclick: async () => {
        updateStatus.textContent = st('update_checking');
        const found = await checkForUpdate(false);
        updateStatus.textContent = found ? '' : st('update_none_found');
      },
    },
    st('btn_check_updates'),
  );

  const autostart = checkRow('setAutostart', 'label_autostart', false, 'hint_autostart');
  autostart.box.disabled = true;
  const askAutostart = async () => {
    try {
      autostart.box.checked = Boolean(await shell().invoke<boolean>('is_autostart_enabled'));
    } catch {
      /* unknown: stays as it is */
    }
  };
  void askAutostart().then(() => (autostart.box.disabled = false));
  autostart.box.addEventListener('change', async () => {
    const wanted = autostart.box.checked;
    autostart.box.disabled = true;
    try {
      await shell().invoke('set_autostart', { enable: wanted });
      await askAutostart();
    } catch {
      autostart.box.checked = !wanted;
      showToast(st('autostart_error', { where: platformText('autostart_where', currentLang()) }), 'err');
    }
    autostart.box.disabled = false;
  });

  const preview = checkRow('setRequirePreview', 'label_require_preview', settings().require_preview_before_send !== false, 'hint_require_preview');
  preview.box.addEventListener('change', async () => {
    const value = preview.box.checked;
    const saved = await save({ require_preview_before_send: value });
    if (!saved.ok) {
      preview.box.checked = !value;
      return;
    }
    remember({ require_preview_before_send: value });
    if (!value) clearApproval();
    renderSendButton();
  });

  const lock = el('input', { type: 'number', id: 'setLockTimeout', class: 'input narrow', min: '1', max: '480', step: '1' });
  lock.value = String(Number(settings().lock_timeout_minutes) || 30);
  lock.addEventListener('change', async () => {
    const minutes = clampLockTimeout(lock.value);
    lock.value = String(minutes);
    const saved = await save({ lock_timeout_minutes: minutes });
    if (saved.ok) remember({ lock_timeout_minutes: minutes });
  });

  const motion = checkRow('setMotion', 'label_motion', readStored(STORAGE_KEYS.motion) !== '0', 'hint_motion');
  motion.box.addEventListener('change', () => {
    writeStored(STORAGE_KEYS.motion, motion.box.checked ? '1' : '0');
    applyMotionPreference();
  });

  const country = el('select', { id: 'setCountry', class: 'input' });
  const stored = (asText(settings().country) || 'DE').toUpperCase();
  for (const [code, name] of COUNTRIES) country.append(el('option', { value: code }, nameIn(COUNTRY_NAMES, currentLang(), code, name)));
  country.value = COUNTRIES.some(([c]) => c === stored) ? stored : 'DE';
  let shownCountry = country.value;
  country.addEventListener('change', async () => {
    const code = country.value;
    const saved = await save({ country: code }, true);
    if (!saved.ok) {
      if (!saved.aborted) showToast(profileErrorText(saved, state.activeProfile, code), 'err');
      country.value = shownCountry;
      return;
    }
    shownCountry = code;
    remember({ country: code });
    const profiles = await callApi('list_profiles', {}, { silent: true });
    if (profiles.ok) state.profiles = asList(profiles.data);
    renderProfileList();
    renderBrandProfile();
    if (code === 'TR' && (state.aiMode === 'local' || state.activeProvider === 'ollama')) {
      showToast(st('tr_local_quality_hint'), '', { ms: 12_000 });
    }
    setActiveCountry(code);
    applyI18n();
    await skillHooks.loadTemplates();
    renderComposer();
  });

  const language = el('select', { id: 'setLanguage', class: 'input' });
  for (const lang of languageList()) language.append(el('option', { value: lang }, LANGUAGE_NAMES[lang]));
  language.value = currentLang();
  language.addEventListener('change', () => {
    if (!isLang(language.value)) return;
    setLanguage(language.value);
    showToast(st('toast_language_switched', { name: LANGUAGE_NAMES[language.value] }), 'ok');
    reopenSettings('app');
  });

  panel.append(
    version,
    autoUpdate.row,
    el('div', { class: 'settings-field row-actions' }, [checkUpdates, updateStatus]),
    autostart.row,
    preview.row,
    el('div', { class: 'settings-field' }, [
      el('label', { for: 'setLockTimeout' }, st('label_lock_timeout')),
      lock,
      el('p', { class: 'hint' }, st('hint_lock_timeout')),
    ]),
    motion.row,
    el('div', { class: 'settings-field' }, [el('label', { for: 'setCountry' }, st('label_country')), country]),
    el('div', { class: 'settings-field' }, [
      el('label', { for: 'setLanguage' }, st('title_language')),
      language,
      el('p', { class: 'hint' }, st('lang_scope_note')),
    ]),
  );
  return panel;
}

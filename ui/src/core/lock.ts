// The lock screen (create or unlock the vault), locking the app, and
// entering the workspace.
import { byId, setShown } from '../toolkit/dom';
import { clearToasts } from '../toolkit/toast';
import { onLanguageChange, translate, type MessageKey } from '../toolkit/i18n';
import { callApi } from './api';
import { setGateState } from './gate';
import { coreHooks } from './hooks';
import { startIdleWatch, stopIdleWatch } from './idle';
import { lockTimeoutMinutes, state } from './state';
import { loadWorkspace } from './workspace';

export const MIN_PASSWORD_LENGTH = 8;

const passwordField = () => byId<HTMLInputElement>('lockPassword');
const repeatField = () => byId<HTMLInputElement>('lockRepeat');

function showError(text: string): void {
  const line = byId('lockError');
  if (!line) return;
  line.textContent = text;
  setShown(line, true);
}

function hideError(): void {
  setShown(byId('lockError'), false);
}

/** Texts of the lock screen that depend on the mode. */
function drawLockTexts(): void {
  const create = state.vaultSetup;
  const title = byId('lockTitle');
  if (title) title.textContent = translate(create ? 'lock_title_create' : 'lock_title_unlock');
  const lead = byId('lockLead');
  if (lead) lead.textContent = translate(create ? 'lock_lead_create' : 'lock_lead_unlock');
  const submit = byId('btnUnlock');
  if (submit) {
    const label = translate(create ? 'lock_btn_create' : 'lock_btn_unlock');
    submit.title = label;
    submit.setAttribute('aria-label', label);
  }
  drawEyeButton();
  drawIdleNotice();
}

function drawEyeButton(): void {
  const eye = byId('btnEye');
  const field = passwordField();
  if (!eye || !field) return;
  const plain = field.type === 'text';
  const label = translate(plain ? 'lock_hide_password' : 'lock_show_password');
  eye.title = label;
  eye.setAttribute('aria-label', label);
  eye.classList.toggle('is-plain', plain);
}

function drawIdleNotice(): void {
  const notice = byId('lockIdleNotice');
  if (notice && state.idleLocked) notice.textContent = translate('lock_notice_idle', { n: lockTimeoutMinutes() });
}

/** Shows the lock screen, in create mode for a first start. */
export function showLockScreen(createMode: boolean): void {
  state.vaultSetup = createMode;
  setGateState('is-lock');
  setShown(byId('lockCreateNote'), createMode);
  setShown(byId('lockRepeatRow'), createMode);
  const repeat = repeatField();
  if (repeat) repeat.value = '';
  // Every showing of the screen starts with the password hidden: a
  // password made visible before the last unlock must not appear in
  // clear on a later lock screen.
  hidePassword();
  drawLockTexts();
  hideError();
  requestAnimationFrame(() => passwordField()?.focus());
}

function hidePassword(): void {
  const field = passwordField();
  if (field) field.type = 'password';
  const repeat = repeatField();
  if (repeat) repeat.type = 'password';
}

/** The eye button: the password in plain text or hidden. */
export function togglePasswordVisibility(): void {
  const field = passwordField();
  if (!field) return;
  field.type = field.type === 'password' ? 'text' : 'password';
  const repeat = repeatField();
  if (repeat) repeat.type = field.type;
  drawEyeButton();
}

/** Checks the form, then opens (or on first use creates) the vault. */
export async function submitPassword(): Promise<void> {
  hideError();
  const password = passwordField()?.value ?? '';
  const fail = (key: MessageKey) => showError(translate(key));
  if (!password) return fail('lock_err_required');
  if (state.vaultSetup) {
    if (Array.from(password).length < MIN_PASSWORD_LENGTH) return fail('lock_err_min_length');
    if ((repeatField()?.value ?? '') !== password) return fail('lock_err_mismatch');
  }
  const submit = byId<HTMLButtonElement>('btnUnlock');
  if (submit) submit.disabled = true;
  let envelope;
  try {
    // Silent: the refusal is shown beside the field, not as a toast that
    // would stay on screen after a later unlock.
    envelope = await callApi('unlock_vault', { password }, { silent: true });
  } finally {
    if (submit) submit.disabled = false;
  }
  if (!envelope.ok) {
    if (envelope.aborted) return;
    // A refusal the page has its own words for (by its code) shows them;
    // any other refusal of a password reads as one to check.
    const worded = envelope.backend_error !== undefined && envelope.error !== envelope.backend_error;
    showError(worded && envelope.error ? envelope.error : translate('lock_err_rejected'));
    return;
  }
  state.vaultSetup = false;
  const field = passwordField();
  if (field) field.value = '';
  const repeat = repeatField();
  if (repeat) repeat.value = '';
  hidePassword();
  hideError();
  await enterApp();
}

/** Hides the gate and shows the workspace (as it was, after an idle lock). */
export async function enterApp(): Promise<void> {
  // Messages of the lock screen do not follow into the workspace.
  clearToasts();
  setGateState('is-hidden');
  setShown(byId('app'), true);
  if (state.idleLocked) {
    state.idleLocked = false;
    startIdleWatch();
    return;
  }
  await loadWorkspace();
  startIdleWatch();
}

export interface LockOptions {
  restarted?: boolean;
  idle?: boolean;
}

/** Locks the backend's vault and shows the lock screen. */
export async function lockApp(options: LockOptions = {}): Promise<void> {
  state.attachments = [];
  coreHooks.dropAttachments();
  await callApi('lock_vault');
  setShown(byId('app'), false);
  state.idleLocked = Boolean(options.idle);
  showLockScreen(false);
  const field = passwordField();
  if (field) field.value = '';
  setShown(byId('lockRestartNotice'), Boolean(options.restarted));
  const idleNotice = byId('lockIdleNotice');
  if (options.idle) {
    drawIdleNotice();
    setShown(idleNotice, true);
  } else {
    state.lastResult = null;
    state.activeTemplate = null;
    state.fieldValues.clear();
    setShown(idleNotice, false);
  }
  stopIdleWatch();
}

/** Asks the backend whether the vault is open and shows the matching screen. */
export async function checkVault(): Promise<void> {
  const envelope = await callApi('vault_status');
  const data = (envelope.data ?? {}) as { unlocked?: unknown; exists?: unknown };
  if (envelope.ok && data.unlocked === true) {
    await enterApp();
    return;
  }
  showLockScreen(envelope.ok && data.exists === false);
}

/** The form's submit (button and Enter in either field) and the eye button. */
export function wireLockScreen(): void {
  byId<HTMLFormElement>('lockScreen')?.addEventListener('submit', (event) => {
    event.preventDefault();
    void submitPassword();
  });
  byId('btnEye')?.addEventListener('click', togglePasswordVisibility);
  // An error about the entries goes as soon as they are changed: a
  // mismatch notice must not stand beside two fields that now agree.
  for (const field of [passwordField(), repeatField()]) field?.addEventListener('input', hideError);
  onLanguageChange(drawLockTexts);
}

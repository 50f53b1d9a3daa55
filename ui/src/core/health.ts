// The health poll: every 5 s for the life of the page, the top bar shows
// whether the backend answers, and the protection rail is drawn again when
// that changes.
import { byId } from '../toolkit/dom';
import { onLanguageChange, translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { checkHealth } from './client';
import { coreHooks } from './hooks';
import { state } from './state';

export const HEALTH_POLL_MS = 5_000;

let shownOk = true;

function drawStatus(ok: boolean): void {
  shownOk = ok;
  const node = byId('backendStatus');
  if (!node) return;
  node.textContent = translate(ok ? 'status_connected' : 'status_disconnected');
  node.classList.toggle('err', !ok);
}

export async function pollHealthOnce(): Promise<void> {
  const ok = await checkHealth();
  drawStatus(ok);
  if (ok !== state.backendOk) {
    state.backendOk = ok;
    coreHooks.renderRail();
  }
}

/** While the backend is not reachable: announce and reload the page. */
export function reloadIfBackendLost(): void {
  if (state.backendOk) return;
  showToast(translate('toast_reloading'), 'warn');
  setTimeout(() => window.location.reload(), 300);
}

export function startHealthPoll(): void {
  drawStatus(state.backendOk);
  onLanguageChange(() => drawStatus(shownOk));
  byId('backendStatus')?.addEventListener('click', reloadIfBackendLost);
  let running = false;
  setInterval(() => {
    if (running) return;
    running = true;
    void pollHealthOnce().finally(() => {
      running = false;
    });
  }, HEALTH_POLL_MS);
}

// The health poll: every 5 s for the life of the page, the top bar shows
// whether the backend answers, and the protection rail is drawn again when
// that changes.
import { byId } from '../toolkit/dom';
import { onLanguageChange, translate } from '../toolkit/i18n';
import { showToast, type ToastHandle } from '../toolkit/toast';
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

// The notice of a lost backend: it stands until the backend answers again.
let lostNotice: ToastHandle | null = null;

/** Says plainly, at the first failed poll, what happened and what happens next. */
function announce(ok: boolean): void {
  if (!ok) {
    if (!lostNotice) lostNotice = showToast(translate('toast_backend_lost'), 'err', { ms: 24 * 3600 * 1000, sticky: true });
    return;
  }
  if (lostNotice) {
    lostNotice.close();
    lostNotice = null;
    showToast(translate('toast_backend_back'), 'ok');
  }
}

export async function pollHealthOnce(): Promise<void> {
  const ok = await checkHealth();
  drawStatus(ok);
  if (ok !== state.backendOk) {
    state.backendOk = ok;
    announce(ok);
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

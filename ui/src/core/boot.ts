// The boot gate: waits (at most 75 s) until the shell names a backend that
// answers its health check, showing how long it takes, or shows the error
// state when time runs out or the shell reports that the backend did not
// start.
import { shell, SHELL_EVENTS } from '../shell';
import { byId, setShown } from '../toolkit/dom';
import { translate, type MessageKey, type Params } from '../toolkit/i18n';
import { checkHealth, readBackendInfo, setConnection } from './client';
import { setGateState, setSplashProgress } from './gate';

export const BOOT_LIMIT_MS = 75_000;
export const BOOT_RETRY_MS = 250;

/** Width of the progress bar in percent: 92 after 6 s, and there it stays. */
export function bootProgress(elapsedMs: number): number {
  return Math.min(92, (elapsedMs / 6_000) * 92);
}

/** The status line while waiting, by the elapsed whole seconds (rounded). */
export function bootStatus(elapsedMs: number): { key: MessageKey; params?: Params } {
  const s = Math.round(elapsedMs / 1_000);
  if (s < 8) return { key: 'boot_status_starting' };
  if (s < 25) return { key: 'boot_status_slow' };
  return { key: 'boot_status_still', params: { n: s } };
}

function setStatus(key: MessageKey, params?: Params): void {
  const status = byId('bootStatus');
  if (status) status.textContent = translate(key, params);
}

function setProgress(percent: number): void {
  const bar = byId('bootBar');
  if (bar) bar.style.width = `${percent}%`;
  setSplashProgress(percent / 100);
}

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

function showFailure(spawnError: string | null): void {
  setGateState('is-error');
  setStatus('boot_status_aborted');
  const error = byId('bootError');
  if (error) error.textContent = spawnError ?? '';
  setShown(error, spawnError !== null);
  setShown(byId('bootHint'), true);
}

/** Runs the gate; true once a backend answers, false on failure. */
export async function runBootGate(): Promise<boolean> {
  const started = Date.now();
  setGateState('is-boot');
  setStatus('boot_status_starting');
  let spawnError: string | null = null;
  let stopListening = () => {};
  try {
    stopListening = await shell().listen(SHELL_EVENTS.spawnFailed, (payload) => {
      spawnError = typeof payload === 'string' && payload ? payload : 'spawn failed';
    });
  } catch {
    /* no events: the time limit still ends the wait */
  }
  try {
    while (Date.now() - started < BOOT_LIMIT_MS && spawnError === null) {
      const elapsed = Date.now() - started;
      setProgress(bootProgress(elapsed));
      const info = await readBackendInfo();
      if (info) {
        setConnection(info);
        if (await checkHealth()) {
          setStatus('boot_status_connected');
          setProgress(100);
          return true;
        }
      }
      if (spawnError !== null) break;
      const status = bootStatus(elapsed);
      setStatus(status.key, status.params);
      await sleep(BOOT_RETRY_MS);
    }
    showFailure(spawnError);
    return false;
  } finally {
    stopListening();
  }
}

// The shell's events and what the page does with them.
import { shell, SHELL_EVENTS } from '../shell';
import { translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { coreHooks } from './hooks';
import { lockApp } from './lock';

export async function subscribeShellEvents(): Promise<void> {
  const handlers: [string, () => void][] = [
    [SHELL_EVENTS.vaultLocked, () => void lockApp()],
    [SHELL_EVENTS.newCase, () => coreHooks.promptNewCase()],
    [SHELL_EVENTS.settings, () => coreHooks.openSettings()],
    [SHELL_EVENTS.privacyReport, () => coreHooks.createPrivacyReport()],
    [
      SHELL_EVENTS.restarted,
      () => {
        showToast(translate('toast_backend_restarted'), 'warn');
        void lockApp({ restarted: true });
      },
    ],
    [SHELL_EVENTS.restartLimit, () => void showToast(translate('toast_backend_restart_limit'), 'err')],
  ];
  for (const [event, handler] of handlers) {
    try {
      await shell().listen(event, handler);
    } catch {
      /* a failed subscription is ignored */
    }
  }
}

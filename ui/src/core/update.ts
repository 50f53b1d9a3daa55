// The update check at start (and from the settings): finds an update through
// the shell's updater, installs it at start unless the user turned automatic
// updates off, and says so. Failures are silent.
import { shell, type UpdateInfo } from '../shell';
import { translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { state } from './state';

export async function checkForUpdate(install: boolean): Promise<UpdateInfo | null> {
  try {
    const update = await shell().checkUpdate();
    if (!update) return null;
    if (install && state.settings?.auto_update_enabled !== false) {
      await update.install();
      showToast(translate('toast_update_installed', { v: update.version }), 'ok');
    } else {
      showToast(translate('toast_update_available', { v: update.version }));
    }
    return update;
  } catch {
    return null;
  }
}

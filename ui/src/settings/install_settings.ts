// Plugs the settings dialog, the key assistant and the start view into the
// workspace's and the core's hooks. Called once at start.
import { coreHooks } from '../core/hooks';
import { asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { transcriptHooks } from '../transcript/transcript_hooks';
import { dialogHooks } from '../workspace/hooks';
import { countryHint, localAiCta, mountStartView } from '../start/start_view';
import { openSettings } from './dialog';
import './settings.css';

export function installSettings(): void {
  dialogHooks.openSettings = (tab) => openSettings(tab);
  coreHooks.openSettings = () => openSettings('providers');
  dialogHooks.mountStartView = (host) => {
    const country = asText(asRecord(state.settings).country).toUpperCase();
    mountStartView(host, state.activeProfile, {
      country,
      hint: countryHint(country),
      ollamaCta: localAiCta(() => {
        void transcriptHooks.chooseProvider('ollama');
        openSettings('providers');
      }),
    });
  };
}

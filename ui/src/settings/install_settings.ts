// Plugs the settings dialog, the key assistant and the start view into the
// workspace's and the core's hooks. Called once at start.
import { coreHooks } from '../core/hooks';
import { asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { transcriptHooks } from '../transcript/transcript_hooks';
import { dialogHooks } from '../workspace/hooks';
import { countryHint, localAiCta, mountStartView } from '../start/start_view';
import { callApi } from '../core/api';
import { shell } from '../shell';
import { renderComposer } from '../workspace/composer';
import { refreshProviders, renderSelectors } from '../workspace/providers';
import { openSettings } from './dialog';
import { openKeyAssistant } from './key_assistant';
import { settingsHooks } from './settings_hooks';
import { presetTableTool } from './tools_panel';
import './settings.css';

/** After the key assistant switched the provider: settings, provider state, selectors and composer again. */
async function providerChanged(): Promise<void> {
  const answer = await callApi('settings_get', {}, { silent: true });
  if (answer.ok) {
    const settings = asRecord(answer.data);
    state.settings = settings;
    state.activeModel = asText(settings.model);
    state.activeProvider = asText(settings.provider) || state.activeProvider;
  }
  await refreshProviders();
  renderSelectors();
  renderComposer();
}

export function installSettings(): void {
  dialogHooks.openSettings = (tab) => openSettings(tab);
  coreHooks.openSettings = () => openSettings('providers');
  dialogHooks.presetTableTool = presetTableTool;
  settingsHooks.openKeyAssistant = (provider) =>
    openKeyAssistant(provider, {
      openUrl: async (url) => {
        await shell().invoke('open_url', { url });
      },
      providerChanged: providerChanged,
      reopen: () => openSettings('providers'),
    });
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

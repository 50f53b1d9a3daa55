// Spanish texts of the settings dialog; a key left out shows the German text.
import type { SettingsKey } from './texts_de';

export const settingsEs: Partial<Record<SettingsKey, string>> = {
};

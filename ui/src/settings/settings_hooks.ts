// Parts of the settings that are drawn in their own dialogs, installed at start.
export const settingsHooks = {
  openKeyAssistant: (_provider: 'mistral' | 'gemini'): void => {},
};

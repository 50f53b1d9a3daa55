// What the local-model part calls in the workspace (installed at start).
export const localAiHooks = {
  /** The model of the local runtime changed: composer and selectors follow. */
  modelChanged: (): void => {},
  refreshProviders: async (): Promise<void> => {},
};

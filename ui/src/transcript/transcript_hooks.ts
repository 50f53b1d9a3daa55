// What the transcript calls in the workspace (installed at start).
export const transcriptHooks = {
  /** Makes a provider the active one (the local AI call to action). */
  chooseProvider: async (_provider: string): Promise<void> => {},
  /** The label of a provider id for the meta line. */
  providerLabel: (provider: string): string => provider,
};

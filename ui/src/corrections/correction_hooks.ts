// What the corrections call after a change (installed at start).
export const correctionHooks = {
  /** Checks the composed text again when there is something to check. */
  recheck: (): void => {},
  /** Counts the open flags of the active case again. */
  refreshOpenFlags: async (): Promise<void> => {},
};

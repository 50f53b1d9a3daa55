// What the leak dialog calls in the review column and the send road.
export const leakHooks = {
  removeLeakWarning: (_hash: string): void => {},
  recheck: (): void => {},
};

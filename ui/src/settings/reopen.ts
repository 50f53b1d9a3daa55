// What panels need of the dialog that draws them: reopening it on a tab
// (the way panels refresh) and its guard. The dialog installs these, so the
// panels do not import the dialog module.
export type Guard = () => Promise<boolean>;

export const settingsFrame = {
  /** Opens the settings dialog on a tab, redrawing frame and panel. */
  open: (_tab?: string): void => {},
  /** Installs the guard that decides whether the panel may be left. */
  setGuard: (_guard: Guard | null): void => {},
};

export const reopenSettings = (tab?: string): void => settingsFrame.open(tab);

// Functions that the workspace, review column and dialogs (built on this
// core) install so that the core can reach them without depending on them.
// Until they are installed they do nothing.
export const coreHooks = {
  /** Draws the selectors, composer, review column and templates after loading. */
  renderWorkspace: (): void => {},
  /** Drops the composer's attachments and removes their chips. */
  dropAttachments: (): void => {},
  /** Draws the protection rail again (backend state changed). */
  renderRail: (): void => {},
  /** Menu items of the shell (the new-case prompt also from the quick menu, next to an anchor). */
  promptNewCase: (_anchor?: HTMLElement | null): void => {},
  openSettings: (): void => {},
  createPrivacyReport: (): void => {},
};

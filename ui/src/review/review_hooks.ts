// What the review column calls in the workspace (installed at start), so
// that the column does not depend on the send road's modules.
export const reviewHooks = {
  /** Checks the composed text again (when there is something to check). */
  recheck: (): void => {},
  /** Draws the send button and the composer's status line. */
  renderSendButton: (): void => {},
  /** The anonymisation mode changed (mode select and rail follow). */
  modeChanged: (): void => {},
  /** Puts the local-model warning back into the warning bar. */
  renderLocalAiWarning: (): void => {},
  renderTranscript: (): void => {},
  /** Draws the composer's skill host (armed skill or accepted guide). */
  renderSkillHost: (): void => {},
  /** Runs the protection preview now. */
  runCheck: (): void => {},
  /** The last turn of the active case, for the rail. */
  lastTurn: (): { residual_fakes?: unknown[] } | null => null,
  /** Scrolls the transcript to its end. */
  scrollTranscriptToEnd: (): void => {},
  /** Redraws the profile label and list after a profile change. */
  profileChanged: (): void => {},
};

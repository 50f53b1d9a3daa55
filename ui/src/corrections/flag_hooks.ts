// What the flag review calls in the review column and the send road.
import type { ReviewResult } from '../core/records';

export const flagHooks = {
  renderRail: (): void => {},
  /** Draws the warning bar again from the result, without toasts. */
  renderWarnings: (_result: ReviewResult): void => {},
  leakWarningHashes: (): string[] => [],
  recheck: (): void => {},
};

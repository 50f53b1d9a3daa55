// Plugs the workspace, the review column, the corrections and the
// transcript into the core's hooks and into each other, and wires the top
// bar's workspace buttons. Called once at start.
import { apiHooks } from '../core/api';
import { coreHooks } from '../core/hooks';
import { state } from '../core/state';
import { correctionHooks } from '../corrections/correction_hooks';
import { flagHooks } from '../corrections/flag_hooks';
import { refreshOpenFlags } from '../corrections/flags';
import { showLeakValue } from '../corrections/leak';
import { leakHooks } from '../corrections/leak_hooks';
import { openCorrectionText, openCorrection } from '../corrections/correction';
import { watchSelection } from '../corrections/selection';
import { renderProtectionRail, wireProtectionRail } from '../review/rail';
import { clearReview, previewShown, redrawReviewTexts } from '../review/review';
import { reviewHooks } from '../review/review_hooks';
import { addLeakWarning, leakWarningHashes, removeLeakWarning, renderWarnings } from '../review/warnings';
import { busyHooks } from '../toolkit/busy';
import { byId, el } from '../toolkit/dom';
import { onLanguageChange } from '../toolkit/i18n';
import { openPopover } from '../toolkit/popover';
import { translate } from '../toolkit/i18n';
import { lastTurnOfActiveCase, renderTranscript, scrollTranscriptToEnd } from '../transcript/transcript';
import { transcriptHooks } from '../transcript/transcript_hooks';
import { cut40 } from '../corrections/correction';
import { attachmentHooks, dropAttachments, renderChips, wireComposerDrop } from './attachments';
import { renderComposer, renderSkillHost, typedText } from './composer';
import { dialogHooks, skillHooks } from './hooks';
import { askReadiness, renderLocalAiWarning, startProgressPoll, stopProgressPoll } from './local_ai';
import { localAiHooks } from './local_ai_hooks';
import {
  actionChip,
  chooseProvider,
  providerLabel,
  refreshProviders,
  renderBrandProfile,
  renderSelectors,
  toggleAiMode,
  toggleBrain,
  toggleLetterhead,
} from './providers';
import { recheck, renderSendButton, runCheck } from './send';
import { redrawQuickMenu } from './quick_menu';
import { asList, asRecord, type ReviewResult } from '../core/records';

/** The protected-prompt box: a selection inside a fake only points at the original. */
function onProtectedSelection(text: string): void {
  if (openCorrectionText() === text) return;
  const fakes = asList<{ fake?: string }>(state.lastPreview?.changes)
    .map((c) => String(asRecord(c).fake ?? ''))
    .filter((f) => Array.from(f).length >= 3);
  const host = byId('selectionPopoverHost');
  const box = byId('pvAnon');
  if (fakes.some((f) => f.includes(text) || text.includes(f))) {
    if (!host) return;
    openPopover(host, (panel) => panel.append(el('p', { class: 'corr-hint' }, translate('learn_is_fake', { w: cut40(text) }))), {
      avoidEl: box,
      autoFocus: false,
      className: 'corr-popover',
    });
    return;
  }
  openCorrection(host, text, () => recheck(), undefined, box);
}

function onOriginalSelection(text: string): void {
  if (openCorrectionText() === text) return;
  openCorrection(byId('origPopoverHost'), text, () => recheck(), undefined, byId('pvOrig'));
}

/** The workspace after the vault opened: selectors, composer, an empty review column. */
function renderWorkspace(): void {
  renderBrandProfile();
  renderSelectors();
  void skillHooks.loadTemplates();
  renderComposer();
  clearReview();
  renderTranscript();
  wireComposerDrop();
  void askReadiness();
}

let installed = false;

export function installWorkspace(): void {
  if (installed) return;
  installed = true;
  coreHooks.renderWorkspace = renderWorkspace;
  coreHooks.dropAttachments = dropAttachments;
  coreHooks.renderRail = renderProtectionRail;
  apiHooks.showLeakValue = (caseId, hash) => void showLeakValue(caseId, hash);
  apiHooks.addLeakWarning = addLeakWarning;

  busyHooks.redrawSendButton = renderSendButton;
  busyHooks.renderTranscript = renderTranscript;
  busyHooks.hasPreview = () => state.lastPreview !== null;
  busyHooks.startProgressPoll = startProgressPoll;
  busyHooks.stopProgressPoll = stopProgressPoll;

  attachmentHooks.typedText = typedText;
  attachmentHooks.previewShown = previewShown;
  attachmentHooks.clearReview = clearReview;
  attachmentHooks.renderSendButton = renderSendButton;
  attachmentHooks.autoCheck = (isStale) => runCheck({ isStale });
  attachmentHooks.actionChip = actionChip;

  reviewHooks.recheck = recheck;
  reviewHooks.renderSendButton = renderSendButton;
  reviewHooks.modeChanged = () => {
    redrawQuickMenu();
    renderProtectionRail();
  };
  reviewHooks.renderLocalAiWarning = renderLocalAiWarning;
  reviewHooks.renderTranscript = renderTranscript;
  reviewHooks.renderSkillHost = renderSkillHost;
  reviewHooks.runCheck = () => void runCheck();
  reviewHooks.lastTurn = lastTurnOfActiveCase;
  reviewHooks.scrollTranscriptToEnd = scrollTranscriptToEnd;
  reviewHooks.profileChanged = () => {
    renderBrandProfile();
    renderComposer();
    clearReview();
  };

  correctionHooks.recheck = recheck;
  correctionHooks.refreshOpenFlags = refreshOpenFlags;
  leakHooks.removeLeakWarning = removeLeakWarning;
  leakHooks.recheck = recheck;
  flagHooks.renderRail = renderProtectionRail;
  flagHooks.renderWarnings = (result: ReviewResult) => renderWarnings(result, { silentToasts: true });
  flagHooks.leakWarningHashes = leakWarningHashes;
  flagHooks.recheck = recheck;

  transcriptHooks.chooseProvider = chooseProvider;
  transcriptHooks.providerLabel = providerLabel;
  localAiHooks.modelChanged = () => {
    renderSelectors();
    renderComposer();
  };
  localAiHooks.refreshProviders = refreshProviders;

  // Top bar and review column.
  byId('btnAiMode')?.addEventListener('click', () => void toggleAiMode());
  byId('btnBrainToggle')?.addEventListener('click', toggleBrain);
  byId('btnLetterhead')?.addEventListener('click', toggleLetterhead);
  byId('btnHistory')?.addEventListener('click', () => dialogHooks.openHistoryDialog());
  byId('btnSettings')?.addEventListener('click', () => dialogHooks.openSettings());
  wireProtectionRail();
  const orig = byId('pvOrig');
  if (orig) watchSelection(orig, onOriginalSelection);
  const anon = byId('pvAnon');
  if (anon) watchSelection(anon, onProtectedSelection);

  onLanguageChange(() => {
    renderBrandProfile();
    renderSelectors();
    redrawReviewTexts();
    if (byId('freeText')) renderComposer();
    renderChips();
    renderTranscript();
    renderSendButton();
    renderLocalAiWarning();
  });
}

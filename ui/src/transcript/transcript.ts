// The transcript: the turns of the active case (in memory only, the last 40
// per case), drawn in order with sticky user messages; a click on a turn
// shows what was sent for it in the review column.
import type { Turn } from '../core/records';
import { state } from '../core/state';
import { renderReview } from '../review/review';
import { byId } from '../toolkit/dom';
import { closePopover } from '../toolkit/popover';
import { dialogHooks } from '../workspace/hooks';
import { TURNS_KEPT } from '../workspace/history';
import { renderTurn } from './turn_view';

export const NO_CASE_KEY = '__no_case__';

export const caseKey = (): string => state.activeCase || NO_CASE_KEY;

export function turnsOfActiveCase(): Turn[] {
  return state.turnsByCase.get(caseKey()) ?? [];
}

export function lastTurnOfActiveCase(): Turn | null {
  const turns = turnsOfActiveCase();
  return turns.length ? turns[turns.length - 1] : null;
}

/** The answer of the latest earlier turn that is not plain text and has one. */
export function previousAnswer(turns: readonly Turn[]): string | null {
  for (let i = turns.length - 1; i >= 0; i--) {
    const t = turns[i];
    if (!t.plainText && t.answer) return t.answer;
  }
  return null;
}

/** Appends a turn to the active case, keeps the last 40, shows it. */
export function pushTurn(turn: Omit<Turn, 'id'>): Turn {
  const key = caseKey();
  const turns = state.turnsByCase.get(key) ?? [];
  const full: Turn = { ...turn, id: `t${Date.now()}_${turns.length}` };
  if (full.answer && !full.plainText) full.prevAnswer = previousAnswer(turns);
  turns.push(full);
  state.turnsByCase.set(key, turns.slice(-TURNS_KEPT));
  state.activeTurnId = full.id;
  renderTranscript();
  scrollTranscriptToEnd();
  return full;
}

export function scrollTranscriptToEnd(): void {
  const transcript = byId('transcript');
  if (transcript) transcript.scrollTop = transcript.scrollHeight;
}

/** The start view (or the plain empty hint while none is installed). */
function drawEmpty(host: HTMLElement): void {
  dialogHooks.mountStartView(host);
}

let stickyObserver: IntersectionObserver | null = null;

/** User messages stay at the top while their long answer scrolls. */
function watchSticky(transcript: HTMLElement): void {
  stickyObserver?.disconnect();
  if (typeof IntersectionObserver === 'undefined') return;
  stickyObserver = new IntersectionObserver(
    (entries) => {
      for (const entry of entries) {
        const bubble = (entry.target as HTMLElement).nextElementSibling as HTMLElement | null;
        if (!bubble) continue;
        const above = entry.boundingClientRect.top < (entry.rootBounds?.top ?? 0);
        const stuck = !entry.isIntersecting && above;
        if (stuck === bubble.classList.contains('stuck')) continue;
        const before = bubble.offsetHeight;
        bubble.classList.toggle('stuck', stuck);
        bubble.style.marginBottom = stuck ? `${Math.max(0, before - bubble.offsetHeight)}px` : '';
      }
    },
    { root: transcript, threshold: 0 },
  );
  transcript.querySelectorAll('.sticky-marker').forEach((m) => stickyObserver!.observe(m));
}

export function renderTranscript(): void {
  const transcript = byId('transcript');
  if (!transcript) return;
  closePopover();
  const loading = transcript.querySelector('.loading-turn');
  transcript.replaceChildren();
  const turns = turnsOfActiveCase();
  if (turns.length === 0 && !loading) drawEmpty(transcript);
  for (const turn of turns) transcript.append(renderTurn(turn));
  if (loading) transcript.append(loading);
  watchSticky(transcript);
}

/** Shows the turn's sent state in the review column and marks it. */
export function selectTurn(turn: Turn): void {
  state.activeTurnId = turn.id;
  state.lastResult = turn.result ?? null;
  renderReview(
    {
      anonymized: turn.anonymized ?? '',
      changes: turn.changes ?? [],
      original: turn.prompt,
      spans: turn.spans ?? [],
      combination_risks: turn.combination_risks ?? [],
      regurgitation_hits: turn.regurgitation_hits ?? [],
      invented: turn.invented ?? [],
      citations: turn.citations ?? [],
      residual_fakes: turn.residual_fakes ?? [],
      mcp_tool_calls: turn.mcp_tool_calls ?? [],
    },
    { sent: true },
  );
  state.activeTurnId = turn.id;
  renderTranscript();
}

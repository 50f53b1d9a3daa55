// The idle lock: after `lock_timeout_minutes` without input the app locks
// itself; a running preview or send holds the lock back until it ends.
import { onBusyEnd } from '../toolkit/busy';
import { apiHooks } from './api';
import { lockTimeoutMinutes, state } from './state';

export const IDLE_TICK_MS = 5_000;
const MOVE_THROTTLE_MS = 1_000;

export type IdleDecision = 'none' | 'pending' | 'lock';

/** What a tick does: nothing, hold the lock back (busy), or lock. */
export function idleDecision(idleMs: number, limitMinutes: number, busy: boolean): IdleDecision {
  const limit = Math.max(0, limitMinutes) * 60_000;
  if (limit === 0 || idleMs < limit) return 'none';
  return busy ? 'pending' : 'lock';
}

let lastInput = 0;
let lastMove = 0;
let timer: ReturnType<typeof setInterval> | null = null;
let pending = false;
let listenersInstalled = false;

function markInput(): void {
  lastInput = Date.now();
}

function markMove(): void {
  const now = Date.now();
  if (now - lastMove < MOVE_THROTTLE_MS) return;
  lastMove = now;
  lastInput = now;
}

function installListeners(): void {
  if (listenersInstalled) return;
  listenersInstalled = true;
  // Capture phase: seen before any element handles (or stops) the event.
  for (const type of ['mousedown', 'keydown', 'wheel', 'touchstart']) {
    window.addEventListener(type, markInput, { capture: true, passive: true });
  }
  window.addEventListener('mousemove', markMove, { capture: true, passive: true });
  onBusyEnd(() => {
    if (!pending || timer === null) return;
    pending = false;
    void apiHooks.lockApp({ idle: true });
  });
}

function tick(): void {
  const decision = idleDecision(Date.now() - lastInput, lockTimeoutMinutes(), state.busy);
  if (decision === 'none') pending = false;
  else if (decision === 'pending') pending = true;
  else void apiHooks.lockApp({ idle: true });
}

export function startIdleWatch(): void {
  installListeners();
  lastInput = Date.now();
  pending = false;
  if (timer !== null) clearInterval(timer);
  timer = setInterval(tick, IDLE_TICK_MS);
}

export function stopIdleWatch(): void {
  if (timer !== null) clearInterval(timer);
  timer = null;
  pending = false;
}

export function idleLockPending(): boolean {
  return pending;
}

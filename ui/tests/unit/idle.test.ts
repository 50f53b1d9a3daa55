// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiHooks } from '../../src/core/api';
import { idleDecision, idleLockPending, startIdleWatch, stopIdleWatch } from '../../src/core/idle';
import { state } from '../../src/core/state';
import { setBusy } from '../../src/toolkit/busy';

describe('idleDecision', () => {
  it.each([
    [29 * 60_000, 30, false, 'none'],
    [30 * 60_000, 30, false, 'lock'],
    [30 * 60_000, 30, true, 'pending'],
    [10 * 60 * 60_000, 0, false, 'none'],
    [10 * 60 * 60_000, -5, false, 'none'],
    [60_000, 1, false, 'lock'],
  ] as const)('%i ms idle, limit %i min, busy %s', (idle, limit, busy, expected) => {
    expect(idleDecision(idle, limit, busy)).toBe(expected);
  });
});

describe('idle watch', () => {
  const lockApp = vi.fn(async () => {});

  beforeEach(() => {
    vi.useFakeTimers();
    document.body.innerHTML = '<div id="toastHost"></div><div id="transcript"></div>';
    lockApp.mockClear();
    apiHooks.lockApp = lockApp;
    state.settings = { lock_timeout_minutes: 1 };
    state.busy = false;
  });
  afterEach(() => {
    stopIdleWatch();
    vi.useRealTimers();
  });

  it('locks at the first tick after the limit', () => {
    startIdleWatch();
    vi.advanceTimersByTime(55_000);
    expect(lockApp).not.toHaveBeenCalled();
    vi.advanceTimersByTime(5_000);
    expect(lockApp).toHaveBeenCalledWith({ idle: true });
  });

  it('counts a key press as input', () => {
    startIdleWatch();
    vi.advanceTimersByTime(50_000);
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'a' }));
    vi.advanceTimersByTime(50_000);
    expect(lockApp).not.toHaveBeenCalled();
  });

  it('holds the lock back while a send runs and locks the moment it ends', () => {
    startIdleWatch();
    setBusy(true, '', 'send', 'Hallo');
    vi.advanceTimersByTime(60_000);
    expect(lockApp).not.toHaveBeenCalled();
    expect(idleLockPending()).toBe(true);
    setBusy(false);
    expect(lockApp).toHaveBeenCalledTimes(1);
    expect(idleLockPending()).toBe(false);
  });

  it('drops a pending lock when the watch stops', () => {
    startIdleWatch();
    setBusy(true, '', 'preview');
    vi.advanceTimersByTime(60_000);
    stopIdleWatch();
    setBusy(false);
    expect(lockApp).not.toHaveBeenCalled();
  });

  it('reads the limit from the settings, 30 minutes while unset', () => {
    state.settings = undefined;
    startIdleWatch();
    vi.advanceTimersByTime(29 * 60_000);
    expect(lockApp).not.toHaveBeenCalled();
    vi.advanceTimersByTime(60_000);
    expect(lockApp).toHaveBeenCalled();
  });
});

// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { state } from '../../src/core/state';
import { checkForUpdate } from '../../src/core/update';
import { useShell } from '../../src/shell';
import { mountLoading, setBusy } from '../../src/toolkit/busy';
import { FakeShell } from './fake_shell';

const toasts = () =>
  Array.from(document.querySelectorAll('#toastHost .toast')).map((t) => `${t.className}|${t.textContent}`);

beforeEach(() => {
  document.body.innerHTML =
    '<div id="toastHost"></div><div id="transcript"><div id="transcriptEmpty"></div></div>' +
    '<div id="reviewLoading" hidden></div><p id="reviewEmpty"></p><div id="reviewBody" hidden></div><div id="host"></div>';
});

describe('mountLoading', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('shows the running time and unmounts any number of times', () => {
    const onClick = vi.fn();
    const unmount = mountLoading(document.getElementById('host')!, 'Antwort wird erstellt', { label: 'Abbrechen', onClick });
    vi.advanceTimersByTime(3_400);
    expect(document.querySelector('.loading-time')!.textContent).toBe('3,4s');
    const cancel = document.querySelector<HTMLButtonElement>('.loading-cancel')!;
    cancel.click();
    cancel.click();
    expect(cancel.disabled).toBe(true);
    expect(onClick).toHaveBeenCalledTimes(1);
    unmount();
    unmount();
    expect(document.querySelector('.loading')).toBeNull();
  });
});

describe('setBusy', () => {
  it('shows the preview indicator and the review empty hint again afterwards', () => {
    setBusy(true, 'Prüfe …', 'preview');
    expect(state.busy).toBe(true);
    expect(state.busyKind).toBe('preview');
    expect(document.getElementById('reviewLoading')!.hidden).toBe(false);
    expect(document.getElementById('reviewEmpty')!.hidden).toBe(true);
    expect(document.querySelector('#toastHost .toast .spinner')).not.toBeNull();
    setBusy(false);
    expect(state.busyKind).toBe('none');
    expect(document.getElementById('reviewLoading')!.hidden).toBe(true);
    expect(document.getElementById('reviewEmpty')!.hidden).toBe(false);
  });

  it('shows a loading turn with the user bubble while sending, and removes it', () => {
    setBusy(true, '', 'send', 'Bitte <b>prüfen</b>', () => {});
    expect(document.getElementById('transcriptEmpty')).toBeNull();
    expect(document.querySelector('.loading-turn .bubble.user.local')!.textContent).toBe('Bitte <b>prüfen</b>');
    expect(document.querySelector('.loading-turn .loading-cancel')!.textContent).toBe('Abbrechen');
    setBusy(false);
    expect(document.querySelector('.loading-turn')).toBeNull();
  });
});

describe('checkForUpdate', () => {
  let shell: FakeShell;
  beforeEach(() => {
    shell = new FakeShell();
    useShell(shell);
  });

  it.each([
    [true, undefined, true, 'toast ok|Update 0.2.0 installiert — wird beim nächsten Start aktiv.'],
    [true, false, false, 'toast|Update 0.2.0 verfügbar.'],
    [false, true, false, 'toast|Update 0.2.0 verfügbar.'],
  ])('install %s, auto_update_enabled %s', async (install, auto, installed, toast) => {
    state.settings = auto === undefined ? {} : { auto_update_enabled: auto };
    const install_ = vi.fn(async () => {});
    shell.checkUpdate = (async () => ({ version: '0.2.0', install: install_ })) as never;
    expect((await checkForUpdate(install))?.version).toBe('0.2.0');
    expect(install_).toHaveBeenCalledTimes(installed ? 1 : 0);
    expect(toasts()).toEqual([toast]);
  });

  it('is silent when there is no update or the check fails', async () => {
    expect(await checkForUpdate(true)).toBeNull();
    shell.checkUpdate = (async () => {
      throw new Error('offline');
    }) as never;
    expect(await checkForUpdate(true)).toBeNull();
    expect(toasts()).toEqual([]);
  });
});

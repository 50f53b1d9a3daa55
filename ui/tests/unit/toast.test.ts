// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { dialogFrame } from '../../src/toolkit/dialogs';
import { clearToasts, showToast, toastDuration } from '../../src/toolkit/toast';

describe('toastDuration', () => {
  it.each([
    ['x'.repeat(20), undefined, 5_060],
    ['x'.repeat(400), undefined, 13_000],
    ['', undefined, 4_500],
    ['äöü€', undefined, 4_612],
    ['🙂🙂', undefined, 4_556],
    ['x'.repeat(400), 1_000, 1_000],
  ])('%#: %i characters', (text, ms, expected) => {
    expect(toastDuration(text, ms)).toBe(expected);
  });
});

describe('showToast', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    document.body.innerHTML = '<div id="toastHost"></div>';
  });
  afterEach(() => vi.useRealTimers());

  const toasts = () => Array.from(document.querySelectorAll('#toastHost .toast'));

  it('shows a repeated message once, as the newest', () => {
    showToast('Fehler A', 'err');
    showToast('Anders', 'err');
    showToast('Fehler A', 'err');
    showToast('Fehler A', 'warn');
    expect(toasts().map((t) => `${t.className}:${t.textContent}`)).toEqual([
      'toast err:Anders',
      'toast err:Fehler A',
      'toast warn:Fehler A',
    ]);
  });

  it('keeps the newer toast when the replaced one times out', () => {
    showToast('Gleich', 'ok');
    vi.advanceTimersByTime(4_000);
    showToast('Gleich', 'ok');
    vi.advanceTimersByTime(1_000);
    expect(toasts()).toHaveLength(1);
    vi.advanceTimersByTime(4_000);
    expect(toasts()).toHaveLength(0);
  });

  it('inserts text as text, never as markup', () => {
    showToast('<img src=x onerror=alert(1)>', 'err');
    expect(document.querySelector('#toastHost img')).toBeNull();
    expect(toasts()[0].textContent).toBe('<img src=x onerror=alert(1)>');
  });

  it('runs the action after removing the toast', () => {
    const seen: number[] = [];
    showToast('Leck gefunden', 'err', { action: { label: 'Wert anzeigen …', onClick: () => seen.push(toasts().length) } });
    expect(toasts()[0].textContent).toBe('Leck gefunden — Wert anzeigen …');
    (document.querySelector('.toast-action') as HTMLButtonElement).click();
    expect(seen).toEqual([0]);
  });
});

describe('toasts stay few and go when they no longer hold', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    document.body.innerHTML = '<div id="toastHost"></div>';
  });
  afterEach(() => vi.useRealTimers());

  const texts = () => Array.from(document.querySelectorAll('#toastHost .toast .toast-text')).map((n) => n.textContent);

  it('keeps the newest three, and a sticky one beside them', () => {
    showToast('Verbindung verloren', 'err', { sticky: true });
    for (const text of ['eins', 'zwei', 'drei', 'vier']) showToast(text, 'ok');
    expect(texts()).toEqual(['Verbindung verloren', 'zwei', 'drei', 'vier']);
  });

  it('clears the toasts of one kind, or all', () => {
    showToast('Nicht gesendet', 'err');
    showToast('Vorschau erstellt', 'ok');
    clearToasts('err');
    expect(texts()).toEqual(['Vorschau erstellt']);
    clearToasts();
    expect(texts()).toEqual([]);
  });
});

describe('where the toasts stand', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    document.body.innerHTML = `
      <div id="app"><section class="work-main"><div id="transcript"></div><div id="toastLane"></div><div id="chatDock"></div></section></div>
      <div id="modalHost"></div>
      <div id="toastHost" class="toast-host"></div>`;
  });
  afterEach(() => vi.useRealTimers());

  const host = () => document.getElementById('toastHost')!;

  const openBackdrop = (): void => {
    document.getElementById('modalHost')!.append(Object.assign(document.createElement('div'), { className: 'kq-backdrop' }));
  };
  /** A dialog as the dialog frame builds it: head, body, actions. */
  const openDialog = (): HTMLElement => {
    const frame = dialogFrame('Titel', 440);
    document.getElementById('modalHost')!.append(frame.backdrop);
    return frame.dialog;
  };
  const lock = (): void => {
    document.getElementById('app')!.hidden = true;
  };
  it.each([
    ['the workspace: in the lane above the composer', (): void => {}, 'toastLane', true],
    ['the lock screen: over the page', lock, 'BODY', false],
    ['a backdrop without a dialog frame: over the page', openBackdrop, 'BODY', false],
  ] as const)('%s', (_name, arrange, parent, inLane) => {
    arrange();
    showToast('Gespeichert', 'ok');
    const at = host().parentElement!;
    expect(at.id || at.tagName).toBe(parent);
    expect(host().classList.contains('in-lane')).toBe(inLane);
    expect(host().querySelectorAll('.toast')).toHaveLength(1);
  });

  it('stands inside an open dialog, right under its head, not over its title or buttons', () => {
    const dialog = openDialog();
    showToast('Gespeichert', 'ok');
    expect(host().parentElement).toBe(dialog);
    expect(host().previousElementSibling!.className).toBe('kq-dialog-head');
    expect(host().classList.contains('in-dialog')).toBe(true);
    expect(host().classList.contains('in-lane')).toBe(false);
    // A dialog opened over it takes the next toast, with the ones before.
    const upper = openDialog();
    showToast('Noch einer', 'ok');
    expect(host().parentElement).toBe(upper);
    expect(host().querySelectorAll('.toast')).toHaveLength(2);
  });

  it('follows the page: back into the lane when the dialog has closed, with the toasts it holds', async () => {
    openDialog();
    showToast('Im Dialog', 'ok');
    document.querySelector('.kq-backdrop')!.remove();
    // Closing the dialog puts the host back at once, before any new toast.
    await Promise.resolve();
    expect(host().parentElement!.id).toBe('toastLane');
    expect(host().classList.contains('in-dialog')).toBe(false);
    showToast('Danach', 'ok');
    expect(host().parentElement!.id).toBe('toastLane');
    expect(Array.from(host().querySelectorAll('.toast-text')).map((n) => n.textContent)).toEqual(['Im Dialog', 'Danach']);
  });
});

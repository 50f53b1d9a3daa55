// @vitest-environment happy-dom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { confirmDialog, discardConfirm, promptDialog, promptPopover } from '../../src/toolkit/dialogs';
import { closePopover, isPopoverOpen, openPopover } from '../../src/toolkit/popover';

const flush = () => new Promise((r) => setTimeout(r, 0));
const key = (k: string, shiftKey = false) =>
  document.dispatchEvent(new KeyboardEvent('keydown', { key: k, shiftKey, bubbles: true }));

beforeEach(() => {
  closePopover();
  document.body.innerHTML = '<button id="anchor">Menü</button><div id="modalHost"></div>';
});

describe('openPopover', () => {
  it('closes when opened again for the same anchor or key', () => {
    const anchor = document.getElementById('anchor')!;
    const onClose = vi.fn();
    expect(openPopover(anchor, (p) => void p.append('a'), { onClose })).not.toBeNull();
    expect(anchor.getAttribute('aria-expanded')).toBe('true');
    expect(openPopover(anchor, () => {})).toBeNull();
    expect(isPopoverOpen()).toBe(false);
    expect(anchor.getAttribute('aria-expanded')).toBe('false');
    expect(onClose).toHaveBeenCalledTimes(1);

    const other = document.body.appendChild(document.createElement('button'));
    openPopover(anchor, () => {}, { key: 'profile' });
    expect(openPopover(other, () => {}, { key: 'profile' })).toBeNull();
    expect(document.querySelectorAll('.popover')).toHaveLength(0);
  });

  it('keeps one popover at a time, runs its clean-up, and closes on Escape with the focus back', () => {
    const anchor = document.getElementById('anchor')!;
    const cleanup = vi.fn();
    openPopover(anchor, (panel) => {
      panel.append(Object.assign(document.createElement('button'), { textContent: 'Eintrag' }));
      return cleanup;
    });
    expect(document.activeElement?.textContent).toBe('Eintrag');
    const other = document.body.appendChild(document.createElement('button'));
    openPopover(other, () => {});
    expect(cleanup).toHaveBeenCalledTimes(1);
    expect(document.querySelectorAll('.popover')).toHaveLength(1);
    closePopover();
    openPopover(anchor, () => {});
    key('Escape');
    expect(isPopoverOpen()).toBe(false);
    expect(document.activeElement).toBe(anchor);
  });

  it('closes on a press outside from the next tick on', async () => {
    const anchor = document.getElementById('anchor')!;
    openPopover(anchor, () => {});
    document.body.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    expect(isPopoverOpen()).toBe(true);
    await flush();
    anchor.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    expect(isPopoverOpen()).toBe(true);
    document.body.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    expect(isPopoverOpen()).toBe(false);
  });
});

describe('confirmDialog', () => {
  it.each([
    ['.btn.primary', true],
    ['.btn:not(.primary)', false],
    ['.kq-dialog-close', false],
  ])('%s gives %s', async (selector, answer) => {
    const result = confirmDialog('Wirklich?\nZweite Zeile');
    const dialog = document.querySelector('.kq-backdrop-top .kq-dialog')!;
    expect(dialog.querySelector('.kq-dialog-title')!.textContent).toBe('Bestätigen');
    expect(dialog.querySelector('.kq-dialog-message')!.textContent).toBe('Wirklich?\nZweite Zeile');
    (dialog.querySelector(selector) as HTMLButtonElement).click();
    expect(await result).toBe(answer);
    expect(document.querySelector('.kq-backdrop')).toBeNull();
  });

  it('gives false on Escape and returns the focus', async () => {
    const anchor = document.getElementById('anchor')!;
    anchor.focus();
    const result = discardConfirm('btn_discard');
    expect(document.querySelector('.btn.danger')!.textContent).toBe('Verwerfen');
    key('Escape');
    expect(await result).toBe(false);
    expect(document.activeElement).toBe(anchor);
  });

  it('keeps Tab inside the dialog', async () => {
    void confirmDialog('Text', { okLabel: 'Ja', cancelLabel: 'Nein' });
    const buttons = Array.from(document.querySelectorAll<HTMLButtonElement>('.kq-dialog button'));
    const last = buttons[buttons.length - 1];
    last.focus();
    key('Tab');
    expect(document.activeElement).toBe(buttons[0]);
    key('Tab', true);
    expect(document.activeElement).toBe(last);
    key('Escape');
  });
});

describe('promptDialog and promptPopover', () => {
  it('gives the text on Enter and nothing on Escape', async () => {
    const first = promptDialog('Neuer Fall', 'Name');
    const input = document.querySelector<HTMLInputElement>('#modalHost input')!;
    expect(input.placeholder).toBe('Name');
    input.value = 'Akte Müller';
    input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    expect(await first).toBe('Akte Müller');
    const second = promptDialog('Neuer Fall');
    key('Escape');
    expect(await second).toBeNull();
  });

  it('opens next to an anchor in the page, else as a dialog', async () => {
    const anchor = document.getElementById('anchor')!;
    const answer = promptPopover(anchor, 'Titel', 'Platzhalter');
    const input = document.querySelector<HTMLInputElement>('.popover input')!;
    input.value = 'Wert';
    (document.querySelector('.popover .btn.primary') as HTMLButtonElement).click();
    expect(await answer).toBe('Wert');

    const closed = promptPopover(anchor, 'Titel');
    closePopover();
    expect(await closed).toBeNull();

    const detached = promptPopover(document.createElement('button'), 'Titel');
    expect(document.querySelector('#modalHost .kq-dialog')).not.toBeNull();
    key('Escape');
    expect(await detached).toBeNull();
  });
});

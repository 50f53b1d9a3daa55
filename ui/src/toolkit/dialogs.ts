// Modal dialogs: the modal host, the focus trap, and the confirmation and
// prompt dialogs. Every dialog sits on a backdrop of class "kq-backdrop";
// a click on its own backdrop closes it, Escape clicks the backdrop of the
// topmost dialog, and Tab keeps the focus inside that dialog.
import { byId, el, focusables } from './dom';
import { translate, type MessageKey } from './i18n';
import { closePopover, openPopover } from './popover';

const CLOSE_ICON =
  '<svg viewBox="0 0 24 24" width="16" height="16" aria-hidden="true"><path d="M6 6l12 12M18 6L6 18" stroke="currentColor" stroke-width="2" stroke-linecap="round"/></svg>';

let keysInstalled = false;

function topmostBackdrop(): HTMLElement | null {
  const all = document.querySelectorAll<HTMLElement>('.kq-backdrop');
  return all.length ? all[all.length - 1] : null;
}

function cycleFocus(dialog: HTMLElement, event: KeyboardEvent): void {
  const items = focusables(dialog);
  if (items.length === 0) {
    event.preventDefault();
    return;
  }
  const first = items[0];
  const last = items[items.length - 1];
  const active = document.activeElement;
  if (!dialog.contains(active)) {
    event.preventDefault();
    first.focus();
  } else if (event.shiftKey && active === first) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && active === last) {
    event.preventDefault();
    first.focus();
  }
}

function installModalKeys(): void {
  if (keysInstalled) return;
  keysInstalled = true;
  document.addEventListener('keydown', (event) => {
    const backdrop = topmostBackdrop();
    if (!backdrop) return;
    if (event.key === 'Escape') {
      event.preventDefault();
      backdrop.click();
    } else if (event.key === 'Tab') {
      const dialog = backdrop.querySelector<HTMLElement>('.kq-dialog');
      if (dialog) cycleFocus(dialog, event);
    }
  });
}

/** Closes any popover and gives the dialog host. */
export function openModalHost(): HTMLElement {
  closePopover();
  installModalKeys();
  return byId('modalHost') ?? document.body;
}

/**
 * Marks the dialog modal and keeps the focus inside it; the returned
 * function ends the trap and gives the focus back to where it was.
 */
export function trapFocus(backdrop: HTMLElement, dialog: HTMLElement): () => void {
  installModalKeys();
  const before = document.activeElement as HTMLElement | null;
  dialog.setAttribute('role', dialog.getAttribute('role') ?? 'dialog');
  dialog.setAttribute('aria-modal', 'true');
  const onFocusIn = (event: FocusEvent) => {
    if (topmostBackdrop() !== backdrop) return;
    if (!dialog.contains(event.target as Node)) focusables(dialog)[0]?.focus();
  };
  document.addEventListener('focusin', onFocusIn);
  let ended = false;
  return () => {
    if (ended) return;
    ended = true;
    document.removeEventListener('focusin', onFocusIn);
    if (before && before.isConnected) before.focus();
  };
}

export interface DialogFrame {
  backdrop: HTMLElement;
  dialog: HTMLElement;
  body: HTMLElement;
  footer: HTMLElement;
  closeButton: HTMLButtonElement;
}

/** A dialog on its own backdrop: head with title and close button, body and actions. */
export function dialogFrame(title: string, maxWidth: number, extraClass = ''): DialogFrame {
  const closeButton = el('button', {
    type: 'button',
    class: 'icon-btn kq-dialog-close',
    title: translate('btn_close'),
    'aria-label': translate('btn_close'),
    html: CLOSE_ICON,
  });
  const heading = el('h2', { class: 'kq-dialog-title' }, title);
  const body = el('div', { class: 'kq-dialog-body' });
  const footer = el('div', { class: 'kq-dialog-actions' });
  const dialog = el('div', { class: 'kq-dialog', role: 'dialog' }, [
    el('div', { class: 'kq-dialog-head' }, [heading, closeButton]),
    body,
    footer,
  ]);
  dialog.style.maxWidth = `${maxWidth}px`;
  const labelId = `kqDialogTitle${Math.random().toString(36).slice(2, 8)}`;
  heading.id = labelId;
  dialog.setAttribute('aria-labelledby', labelId);
  const backdrop = el('div', { class: `kq-backdrop${extraClass ? ` ${extraClass}` : ''}` }, dialog);
  return { backdrop, dialog, body, footer, closeButton };
}

export interface ConfirmOptions {
  title?: string;
  okLabel?: string;
  cancelLabel?: string;
  danger?: boolean;
}

/** A confirmation above everything else: true for confirm, false otherwise. */
export function confirmDialog(text: string, options: ConfirmOptions = {}): Promise<boolean> {
  closePopover();
  return new Promise((resolve) => {
    const frame = dialogFrame(options.title ?? translate('dlg_confirm_title'), 440, 'kq-backdrop-top');
    frame.body.append(el('p', { class: 'kq-dialog-message' }, text));
    const cancel = el('button', { type: 'button', class: 'btn' }, options.cancelLabel ?? translate('btn_cancel'));
    const ok = el(
      'button',
      { type: 'button', class: options.danger ? 'btn danger' : 'btn primary' },
      options.okLabel ?? translate('btn_ok'),
    );
    frame.footer.append(cancel, ok);
    document.body.append(frame.backdrop);
    const endTrap = trapFocus(frame.backdrop, frame.dialog);
    let done = false;
    const finish = (answer: boolean) => {
      if (done) return;
      done = true;
      frame.backdrop.remove();
      endTrap();
      resolve(answer);
    };
    cancel.addEventListener('click', () => finish(false));
    frame.closeButton.addEventListener('click', () => finish(false));
    ok.addEventListener('click', () => finish(true));
    frame.backdrop.addEventListener('click', (event) => {
      if (event.target === frame.backdrop) finish(false);
    });
    setTimeout(() => cancel.focus(), 30);
  });
}

/** A danger confirmation of the text under `key` with the button "Verwerfen". */
export function discardConfirm(key: MessageKey | string): Promise<boolean> {
  return confirmDialog(translate(key), { danger: true, okLabel: translate('btn_discard') });
}

/** Asks for one line of text in the dialog host; null when cancelled. */
export function promptDialog(title: string, placeholder = ''): Promise<string | null> {
  const host = openModalHost();
  return new Promise((resolve) => {
    const frame = dialogFrame(title, 360);
    const input = el('input', { type: 'text', class: 'input', placeholder });
    frame.body.append(input);
    const cancel = el('button', { type: 'button', class: 'btn' }, translate('btn_cancel'));
    const ok = el('button', { type: 'button', class: 'btn primary' }, translate('btn_ok'));
    frame.footer.append(cancel, ok);
    host.append(frame.backdrop);
    const endTrap = trapFocus(frame.backdrop, frame.dialog);
    let done = false;
    const finish = (answer: string | null) => {
      if (done) return;
      done = true;
      frame.backdrop.remove();
      endTrap();
      resolve(answer);
    };
    input.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        finish(input.value);
      }
    });
    ok.addEventListener('click', () => finish(input.value));
    cancel.addEventListener('click', () => finish(null));
    frame.closeButton.addEventListener('click', () => finish(null));
    frame.backdrop.addEventListener('click', (event) => {
      if (event.target === frame.backdrop) finish(null);
    });
    setTimeout(() => input.focus(), 50);
  });
}

/**
 * Asks for one line of text in a popover next to the anchor; any way of
 * closing it other than OK or Enter gives null. Without an anchor in the
 * document it is promptDialog.
 */
export function promptPopover(
  anchor: HTMLElement | null,
  title: string,
  placeholder = '',
  align: 'start' | 'end' = 'start',
): Promise<string | null> {
  if (!anchor || !anchor.isConnected) return promptDialog(title, placeholder);
  return new Promise((resolve) => {
    let answer: string | null = null;
    const handle = openPopover(
      anchor,
      (panel, close) => {
        const input = el('input', { type: 'text', class: 'input', placeholder });
        const submit = () => {
          answer = input.value;
          close();
        };
        input.addEventListener('keydown', (event) => {
          if (event.key === 'Enter') {
            event.preventDefault();
            submit();
          }
        });
        panel.append(
          el('div', { class: 'popover-title' }, title),
          input,
          el('div', { class: 'popover-actions' }, [
            el('button', { type: 'button', class: 'btn', onclick: close }, translate('btn_cancel')),
            el('button', { type: 'button', class: 'btn primary', onclick: submit }, translate('btn_ok')),
          ]),
        );
      },
      { side: 'below', align, className: 'prompt-popover', onClose: () => resolve(answer) },
    );
    if (!handle) resolve(null);
  });
}

// The dialogs of cases, clients, documents, templates and skills in the one
// modal host: a dialog replaces what the host shows, a layered one (the
// document review, the own-skill check) is drawn above it and leaves it
// open beneath. Every dialog closes by its "×" and by a click on its own
// backdrop (Escape clicks the backdrop of the topmost one), after its guard
// where it has one.
import { dialogFrame, openModalHost, trapFocus } from '../toolkit/dialogs';

export interface ModalOptions {
  title: string;
  /** Widest the dialog may be, in CSS pixels. */
  width?: number;
  /** Drawn above the dialog on display instead of replacing it. */
  layered?: boolean;
  /** Title of the close button "×". */
  closeTitle?: string;
  /** Asked before closing by "×", the backdrop or Escape; false keeps the dialog. */
  beforeClose?: () => boolean | Promise<boolean>;
  /** Runs once the dialog has left the page, however it was closed. */
  onClose?: () => void;
  /** An extra class of the dialog (its look). */
  className?: string;
}

export interface Modal {
  backdrop: HTMLElement;
  dialog: HTMLElement;
  body: HTMLElement;
  footer: HTMLElement;
  /** Closes without the guard. */
  close: () => void;
  /** Closes like "×" does: after the guard. */
  requestClose: () => Promise<void>;
  /** Whether the dialog is still in the page. */
  isOpen: () => boolean;
}

export function openModal(options: ModalOptions): Modal {
  const host = openModalHost();
  if (!options.layered) host.replaceChildren();
  const frame = dialogFrame(options.title, options.width ?? 640);
  // A long dialog scrolls as a whole; its title and "×" stay in sight.
  frame.dialog.classList.add('sticky-head');
  if (options.className) frame.dialog.classList.add(options.className);
  if (options.closeTitle) {
    frame.closeButton.title = options.closeTitle;
    frame.closeButton.setAttribute('aria-label', options.closeTitle);
  }
  host.append(frame.backdrop);
  const endTrap = trapFocus(frame.backdrop, frame.dialog);
  let open = true;
  let asking = false;
  const close = () => {
    if (!open) return;
    open = false;
    watcher.disconnect();
    frame.backdrop.remove();
    endTrap();
    options.onClose?.();
  };
  const requestClose = async () => {
    if (!open || asking) return;
    asking = true;
    try {
      if (options.beforeClose && !(await options.beforeClose())) return;
    } finally {
      asking = false;
    }
    close();
  };
  frame.closeButton.addEventListener('click', () => void requestClose());
  frame.backdrop.addEventListener('click', (event) => {
    if (event.target === frame.backdrop) void requestClose();
  });
  // A dialog replaced by another one counts as closed.
  const watcher = new MutationObserver(() => {
    if (frame.backdrop.isConnected) return;
    watcher.disconnect();
    if (!open) return;
    open = false;
    // The focus stays where the dialog that replaced this one put it.
    const active = document.activeElement;
    endTrap();
    if (active instanceof HTMLElement && active.isConnected && active !== document.body) active.focus();
    options.onClose?.();
  });
  watcher.observe(host, { childList: true });
  return {
    backdrop: frame.backdrop,
    dialog: frame.dialog,
    body: frame.body,
    footer: frame.footer,
    close,
    requestClose,
    isOpen: () => open && frame.backdrop.isConnected,
  };
}

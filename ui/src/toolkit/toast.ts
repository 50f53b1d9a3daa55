// Toasts: short messages in the toast host. A toast is identified by its kind
// and text; showing one again replaces the visible one, so a repeated
// message appears once, as the newest.
import { byId, el } from './dom';

export type ToastKind = '' | 'ok' | 'warn' | 'err';

export interface ToastOptions {
  action?: { label: string; onClick: () => void };
  ms?: number;
  /** Not pushed out by newer toasts; it goes when closed or after `ms`. */
  sticky?: boolean;
  /** A spinner before the text (the busy toast). */
  spinner?: boolean;
}

export interface ToastHandle {
  element: HTMLElement;
  close: () => void;
}

/** How long a toast stays: the given time, else by the length of its text. */
export function toastDuration(text: string, ms?: number): number {
  if (typeof ms === 'number' && ms > 0) return ms;
  return Math.min(13_000, 4_500 + 28 * Array.from(text).length);
}

const timers = new WeakMap<HTMLElement, ReturnType<typeof setTimeout>>();

function removeToast(node: HTMLElement): void {
  const timer = timers.get(node);
  if (timer !== undefined) clearTimeout(timer);
  timers.delete(node);
  node.remove();
}

/** At most this many toasts stand at once. */
export const MAX_TOASTS = 3;

/**
 * Removes the toasts of a kind (all when none is given): a message that
 * no longer holds (an error of a send that then went through, a refusal on
 * the lock screen) must not stay beside what replaced it.
 */
export function clearToasts(kind?: ToastKind): void {
  const host = toastHost();
  if (!host) return;
  for (const node of Array.from(host.querySelectorAll<HTMLElement>('.toast'))) {
    if (kind === undefined || node.dataset.kind === kind) removeToast(node);
  }
}

// The page's one toast host. It is kept here rather than looked up by id:
// while it stands inside a dialog it leaves the page with that dialog, and
// is put back (toasts and all) as soon as that happens.
let host: HTMLElement | null = null;
let watching = false;

function toastHost(): HTMLElement | null {
  if (!host || (!host.isConnected && byId('toastHost'))) host = byId('toastHost');
  if (host && !watching) {
    watching = true;
    // A dialog is closed by removing it from the page: a host inside it
    // goes back to where toasts stand without one.
    new MutationObserver(() => {
      if (host && !host.isConnected && !byId('toastHost')) placeToastHost(host);
    }).observe(document.body, { childList: true, subtree: true });
  }
  return host;
}

/** The topmost backdrop, if a dialog is open. */
function topmostBackdrop(): HTMLElement | null {
  const backdrops = document.querySelectorAll<HTMLElement>('.kq-backdrop');
  return backdrops.length ? backdrops[backdrops.length - 1] : null;
}

/**
 * Puts the toast host where its toasts cover nothing: in the workspace
 * (shown, no dialog open) into the lane between the transcript and the
 * composer, where it takes its own room and the transcript gives way;
 * with a dialog open into that dialog, right under its head, so the
 * dialog's title and buttons stay in view and the body gives way; else
 * (the lock screen, a backdrop without a dialog frame) over the page.
 */
export function placeToastHost(hostElement: HTMLElement): void {
  const lane = byId('toastLane');
  const backdrop = topmostBackdrop();
  const dialog = backdrop?.querySelector<HTMLElement>('.kq-dialog') ?? null;
  const inLane = !backdrop && lane !== null && lane.closest('[hidden]') === null;
  hostElement.classList.toggle('in-lane', inLane);
  hostElement.classList.toggle('in-dialog', dialog !== null);
  if (dialog) {
    const head = dialog.querySelector<HTMLElement>(':scope > .kq-dialog-head');
    const before = head ? head.nextSibling : dialog.firstChild;
    if (hostElement.parentElement !== dialog || hostElement.previousSibling !== head) dialog.insertBefore(hostElement, before);
    return;
  }
  const target = inLane && lane ? lane : document.body;
  if (hostElement.parentElement !== target) keepingTranscriptEnd(() => target.append(hostElement));
}

/** Runs a change of the lane's height; a transcript read to its end stays at its end. */
function keepingTranscriptEnd(change: () => void): void {
  const transcript = byId('transcript');
  const atEnd = transcript !== null && transcript.scrollHeight - transcript.scrollTop - transcript.clientHeight < 4;
  change();
  if (transcript && atEnd) transcript.scrollTop = transcript.scrollHeight;
}

export function showToast(text: string, kind: ToastKind = '', options: ToastOptions = {}): ToastHandle | null {
  const host = toastHost();
  if (!host) return null;
  placeToastHost(host);
  const body = String(text ?? '');
  for (const node of Array.from(host.querySelectorAll<HTMLElement>('.toast'))) {
    if (node.dataset.kind === kind && node.dataset.text === body) removeToast(node);
  }
  const toast = el('div', { class: kind ? `toast ${kind}` : 'toast', role: kind === 'err' ? 'alert' : 'status' });
  toast.dataset.kind = kind;
  toast.dataset.text = body;
  if (options.spinner) toast.append(el('span', { class: 'spinner', 'aria-hidden': 'true' }));
  toast.append(el('span', { class: 'toast-text' }, body));
  const close = () => removeToast(toast);
  if (options.action) {
    const { label, onClick } = options.action;
    toast.append(
      ' — ',
      el(
        'button',
        {
          type: 'button',
          class: 'toast-action',
          onclick: () => {
            close();
            onClick();
          },
        },
        label,
      ),
    );
  }
  keepingTranscriptEnd(() => host.append(toast));
  // A few at a time: older toasts give way instead of piling up over the page.
  // A toast that stands until its cause is gone (a lost backend) is not pushed out.
  if (options.sticky) toast.dataset.sticky = '1';
  const shown = Array.from(host.querySelectorAll<HTMLElement>('.toast:not([data-sticky])'));
  for (const old of shown.slice(0, Math.max(0, shown.length - MAX_TOASTS))) removeToast(old);
  timers.set(toast, setTimeout(close, toastDuration(body, options.ms)));
  return { element: toast, close };
}

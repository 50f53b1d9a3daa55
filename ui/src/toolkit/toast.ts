// Toasts: short messages in the toast host. A toast is identified by its kind
// and text; showing one again replaces the visible one, so a repeated
// message appears once, as the newest.
import { byId, el } from './dom';

export type ToastKind = '' | 'ok' | 'warn' | 'err';

export interface ToastOptions {
  action?: { label: string; onClick: () => void };
  ms?: number;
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

export function showToast(text: string, kind: ToastKind = '', options: ToastOptions = {}): ToastHandle | null {
  const host = byId('toastHost');
  if (!host) return null;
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
  host.append(toast);
  timers.set(toast, setTimeout(close, toastDuration(body, options.ms)));
  return { element: toast, close };
}

// The busy state of one running preview or send, with its loading marks.
import { state, type BusyKind } from '../core/state';
import { byId, el, setShown } from './dom';
import { translate } from './i18n';
import { showToast, type ToastHandle } from './toast';

/**
 * Parts that draw what the busy state changes install their functions here
 * (the send button, the transcript, the generation-progress poll of the
 * local runtime). Until then they do nothing.
 */
export const busyHooks = {
  redrawSendButton: (): void => {},
  renderTranscript: (): void => {},
  hasPreview: (): boolean => false,
  startProgressPoll: (): void => {},
  stopProgressPoll: (): void => {},
};

const busyEndListeners = new Set<() => void>();

/** Runs after every end of the busy state (the idle lock waits for it). */
export function onBusyEnd(listener: () => void): () => void {
  busyEndListeners.add(listener);
  return () => busyEndListeners.delete(listener);
}

/** "3,4s" below a minute, "1m 5,0s" from then on (tenths cut, not rounded). */
export function formatElapsed(ms: number): string {
  const tenths = Math.max(0, Math.floor(ms / 100));
  const text = (t: number) => `${Math.floor(t / 10)},${t % 10}s`;
  if (tenths < 600) return text(tenths);
  return `${Math.floor(tenths / 600)}m ${text(tenths % 600)}`;
}

export interface LoadingCancel {
  label: string;
  onClick: () => void;
}

/**
 * A polite status region with the loading mark, the label and the running
 * time; the returned function removes it and may be called any number of
 * times.
 */
export function mountLoading(host: HTMLElement, label: string, cancel?: LoadingCancel): () => void {
  const started = performance.now();
  const time = el('span', { class: 'loading-time' }, formatElapsed(0));
  const region = el('div', { class: 'loading', role: 'status', 'aria-live': 'polite' }, [
    el('span', { class: 'loading-mark', 'aria-hidden': 'true' }, [
      el('span', { class: 'loading-dot' }),
      el('span', { class: 'loading-dot' }),
    ]),
    el('span', { class: 'loading-label' }, label),
    time,
  ]);
  if (cancel) {
    const button = el('button', { type: 'button', class: 'btn small loading-cancel' }, cancel.label);
    button.addEventListener('click', () => {
      button.disabled = true;
      cancel.onClick();
    });
    region.append(button);
  }
  host.append(region);
  const timer = setInterval(() => {
    time.textContent = formatElapsed(performance.now() - started);
  }, 100);
  let mounted = true;
  return () => {
    if (!mounted) return;
    mounted = false;
    clearInterval(timer);
    region.remove();
  };
}

let unmountIndicator: (() => void) | null = null;
let busyToast: ToastHandle | null = null;

function showPreviewLoading(): void {
  const host = byId('reviewLoading');
  if (!host) return;
  setShown(byId('reviewEmpty'), false);
  setShown(host, true);
  unmountIndicator = mountLoading(host, translate('loading_preview'));
}

function showSendLoading(bubbleText: string, cancel?: () => void): void {
  const transcript = byId('transcript');
  if (!transcript) return;
  byId('transcriptEmpty')?.remove();
  transcript.querySelectorAll('.scenes, .onboarding').forEach((n) => n.remove());
  const turn = el('div', { class: 'turn loading-turn' });
  const text = state.loadingBubbleText || bubbleText;
  if (text) turn.append(el('div', { class: 'bubble user local' }, text));
  const indicator = el('div', { class: 'turn-loading' });
  turn.append(indicator);
  transcript.append(turn);
  const unmount = mountLoading(
    indicator,
    translate('loading_send'),
    cancel ? { label: translate('btn_cancel'), onClick: cancel } : undefined,
  );
  unmountIndicator = () => {
    unmount();
    turn.remove();
    if (!transcript.querySelector('.turn')) busyHooks.renderTranscript();
  };
}

function endIndicator(kind: BusyKind): void {
  unmountIndicator?.();
  unmountIndicator = null;
  busyToast?.close();
  busyToast = null;
  if (kind === 'preview') {
    setShown(byId('reviewLoading'), false);
    const hasPreview = busyHooks.hasPreview();
    setShown(byId('reviewBody'), hasPreview);
    setShown(byId('reviewEmpty'), !hasPreview);
  }
}

/**
 * Marks a preview or send as running (or ended). Becoming busy shows an
 * optional busy toast and the indicator of the kind; ending removes it,
 * stops the progress poll and lets a pending idle lock happen.
 */
export function setBusy(
  busy: boolean,
  toastText = '',
  kind: BusyKind = 'none',
  bubbleText = '',
  cancel?: () => void,
): void {
  const previousKind = state.busyKind;
  state.busy = busy;
  state.busyKind = busy ? kind : 'none';
  busyHooks.redrawSendButton();
  if (busy) {
    endIndicator(previousKind);
    if (toastText) busyToast = showToast(toastText, '', { spinner: true });
    if (kind === 'preview') showPreviewLoading();
    else if (kind === 'send') {
      showSendLoading(bubbleText, cancel);
      busyHooks.startProgressPoll();
    }
    return;
  }
  endIndicator(previousKind);
  busyHooks.stopProgressPoll();
  for (const listener of busyEndListeners) listener();
}

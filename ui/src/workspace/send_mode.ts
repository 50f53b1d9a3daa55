// What a press of the send button does, and how the button looks: a check
// (protection preview) or the send of exactly the previewed text.
import type { Approval, ReviewResult } from '../core/records';
import type { BusyKind } from '../core/state';

export type SendMode = 'busy' | 'send' | 'check';

/** A preview is needed before sending: for scripts without automatic detection always, else by the setting (on by default). */
export function previewRequired(lastPreview: ReviewResult | null, settings: Record<string, unknown> | undefined): boolean {
  if (lastPreview?.text_lang === 'other') return true;
  return settings?.require_preview_before_send !== false;
}

/** The last preview was in the assisted mode (a script without automatic detection). */
export function isAssisted(lastPreview: ReviewResult | null): boolean {
  return lastPreview?.text_lang === 'other' || lastPreview?.assisted_ever === true;
}

export interface SendModeInput {
  busy: boolean;
  previewRequired: boolean;
  approval: Approval | null;
  skillArmed: boolean;
  /** The composed text (typed text with the attachment blocks). */
  composed: string;
}

export function sendButtonMode(input: SendModeInput): SendMode {
  if (input.busy) return 'busy';
  if (!input.previewRequired) return 'send';
  const approval = input.approval;
  if (!approval) return 'check';
  if (input.skillArmed) return approval.skill ? 'send' : 'check';
  if (approval.skill) return 'check';
  return input.composed === approval.prompt ? 'send' : 'check';
}

/**
 * The key of the button's label. While busy it names the work that runs:
 * only a send says "sending"; a check, reading documents in and other work
 * send nothing and must not say so.
 */
export function sendButtonLabelKey(mode: SendMode, assisted: boolean, busyKind: BusyKind = 'send'): string {
  if (mode === 'busy') {
    if (busyKind === 'send') return 'send_btn_busy';
    if (busyKind === 'preview') return 'send_btn_busy_check';
    if (busyKind === 'ingest') return 'send_btn_busy_ingest';
    return 'send_btn_busy_wait';
  }
  if (mode === 'send') return assisted ? 'send_btn_send_assisted' : 'send_btn_send';
  return 'send_btn_check';
}

/** The model button's text: ids longer than 22 characters are cut to 21 and "…". */
export function modelButtonText(model: string, providerLabel: string): string {
  if (!model) return providerLabel;
  const points = Array.from(model);
  return points.length > 22 ? `${points.slice(0, 21).join('')}…` : model;
}

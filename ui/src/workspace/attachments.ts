// The files of the message being composed (at most five): added by the
// attach button or a drop on the window, read locally by the backend, shown
// as chips, and joined into the composed text as marked blocks, so that
// their text passes the same check and send as the typed text.
import { callApi } from '../core/api';
import { backendRequest } from '../core/client';
import { asRecord, asText, type Attachment } from '../core/records';
import { state } from '../core/state';
import { ATTACHMENT_TEXTS } from '../i18n/features';
import { shell } from '../shell';
import { byId, el, setShown } from '../toolkit/dom';
import { fileExtension, fileName, pickFiles } from '../toolkit/files';
import { formatCount, formatSize } from '../toolkit/format';
import { currentLang, featureText, translate, type Params } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { dialogHooks, skillHooks } from './hooks';

export const MAX_ATTACHMENTS = 5;
export const ACCEPTED_EXTENSIONS = [
  'txt', 'text', 'md', 'markdown', 'csv', 'docx', 'pdf', 'xlsx', 'vtt', 'eml', 'msg', 'png', 'jpg', 'jpeg', 'tiff',
];
const OCR_KINDS = new Set(['png', 'jpg', 'jpeg', 'tiff', 'pdf']);
const IMAGE_KINDS = new Set(['png', 'jpg', 'jpeg', 'tiff']);
const TABLE_KINDS = new Set(['csv', 'xlsx']);

/** Text of the attachment table in the current language (German, then the key). */
export const attText = (key: keyof (typeof ATTACHMENT_TEXTS)['de'], params?: Params) =>
  featureText(ATTACHMENT_TEXTS, key, params, 'key');

/** What the attachments part needs of the composer and the send road. */
export const attachmentHooks = {
  /** The text typed into the composer (untrimmed). */
  typedText: (): string => '',
  /** A preview (not a sent result) is on display in the review column. */
  previewShown: (): boolean => false,
  clearReview: (): void => {},
  renderSendButton: (): void => {},
  /** Runs the automatic check; `isStale` tells whether its result came too late. */
  autoCheck: async (_isStale: () => boolean): Promise<'shown' | 'stale' | 'none'> => 'none',
  /** The action chip of the chip row (the chosen agent), or null. */
  actionChip: (): HTMLElement | null => null,
};

let counter = 0;
let changeNumber = 0;

export const readyAttachments = (): Attachment[] => state.attachments.filter((a) => a.state === 'ready');
export const hasUnreadyAttachments = (): boolean => state.attachments.some((a) => a.state !== 'ready');
export const readingAttachments = (): boolean => state.attachments.some((a) => a.state === 'reading');
export const failedAttachments = (): boolean => state.attachments.some((a) => a.state === 'error');

/**
 * The composed text: the typed text (trimmed), then one marked block per
 * ready attachment, "[Anhang 1]" … "[Ende Anhang 1]", joined by blank lines.
 */
export function composeMessage(typed: string, ready: readonly { text: string }[], start: string, end: string): string {
  const pieces: string[] = [];
  const text = typed.trim();
  if (text) pieces.push(text);
  ready.forEach((attachment, index) => {
    const i = index + 1;
    pieces.push(`[${start} ${i}]\n${attachment.text}\n[${end} ${i}]`);
  });
  return pieces.join('\n\n');
}

export function composedText(): string {
  return composeMessage(attachmentHooks.typedText(), readyAttachments(), attText('block_start'), attText('block_end'));
}

/** The size of a chip: bytes, KB or MB with one decimal. */
export const chipSize = (bytes: number): string => formatSize(bytes, currentLang());

function newAttachment(path: string): Attachment {
  counter += 1;
  return {
    id: `att${counter}`,
    path,
    name: fileName(path),
    state: 'reading',
    text: '',
    chars: 0,
    size: 0,
    pages: 0,
    source: 'text',
    error: '',
    datev: null,
    hintDismissed: false,
  };
}

const isAttached = (attachment: Attachment) => state.attachments.includes(attachment);

function workspaceVisible(): boolean {
  const app = byId('app');
  return Boolean(app && !app.hidden && !state.idleLocked);
}

function dialogOpen(): boolean {
  return document.querySelector('.kq-backdrop') !== null;
}

/**
 * After every change of the attachments: a preview on display goes, the
 * approval is dropped, chips and button are drawn, and the automatic check
 * runs when nothing stands in its way. A check started for an older set is
 * stale when it returns; another automatic check then follows.
 */
export function attachmentsChanged(): void {
  changeNumber += 1;
  if (attachmentHooks.previewShown()) attachmentHooks.clearReview();
  state.pendingApproval = null;
  renderChips();
  attachmentHooks.renderSendButton();
  void maybeAutoCheck();
}

async function maybeAutoCheck(): Promise<void> {
  if (state.pendingSkill) return;
  if (!workspaceVisible() || dialogOpen() || state.busy) return;
  if (hasUnreadyAttachments() || readyAttachments().length === 0) return;
  const number = changeNumber;
  const outcome = await attachmentHooks.autoCheck(() => number !== changeNumber);
  if (outcome === 'stale') void maybeAutoCheck();
}

async function pathKinds(paths: string[]): Promise<Record<string, string>> {
  const envelope = await callApi('path_kinds', { paths });
  return envelope.ok ? (asRecord(envelope.data) as Record<string, string>) : {};
}

async function ocrMissing(): Promise<boolean> {
  try {
    const envelope = await backendRequest('ingest_ocr_status');
    return envelope.ok === true && asRecord(envelope.data).available === false;
  } catch {
    return false;
  }
}

async function readOne(attachment: Attachment, ocrIsMissing: boolean): Promise<void> {
  const ext = fileExtension(attachment.path);
  if (IMAGE_KINDS.has(ext) && ocrIsMissing) {
    attachment.state = 'error';
    attachment.error = attText('ocr_unavailable_hint');
    return;
  }
  const envelope = await callApi('attachment_extract', { path: attachment.path }, { silent: true });
  if (!isAttached(attachment)) return;
  if (!envelope.ok) {
    attachment.state = 'error';
    attachment.error = envelope.error || translate('err_generic');
    return;
  }
  const data = asRecord(envelope.data);
  const datev = asRecord(data.datev);
  attachment.datev = Object.keys(datev).length ? datev : null;
  if (asText(data.name)) attachment.name = asText(data.name);
  attachment.size = Number(data.size_bytes) || 0;
  attachment.text = asText(data.text);
  attachment.chars = Number(data.chars) || Array.from(attachment.text).length;
  attachment.source = asText(data.source) || 'text';
  attachment.pages = Number(data.pages) || 0;
  attachment.state = 'ready';
}

/** Adds files to the message: checks each path, then reads them one after the other. */
export async function addAttachments(paths: string[]): Promise<void> {
  if (paths.length === 0) return;
  const kinds = await pathKinds(paths);
  const added: Attachment[] = [];
  for (const path of paths) {
    const name = fileName(path);
    let refusal = '';
    if (kinds[path] === 'dir') refusal = attText('err_folder', { name });
    else if (!ACCEPTED_EXTENSIONS.includes(fileExtension(path))) refusal = attText('err_format', { name });
    else if (state.attachments.some((a) => a.path === path)) refusal = attText('err_duplicate', { name });
    else if (state.attachments.length >= MAX_ATTACHMENTS) refusal = attText('err_max', { n: MAX_ATTACHMENTS });
    if (refusal) {
      showToast(refusal, 'err');
      continue;
    }
    const attachment = newAttachment(path);
    state.attachments.push(attachment);
    added.push(attachment);
  }
  if (added.length === 0) return;
  skillHooks.disarmSkill();
  attachmentsChanged();
  const ocr = added.some((a) => OCR_KINDS.has(fileExtension(a.path))) ? await ocrMissing() : false;
  for (const attachment of added) {
    if (!isAttached(attachment)) continue;
    await readOne(attachment, ocr);
    if (isAttached(attachment)) attachmentsChanged();
  }
}

/** The attach button: the native open dialog for the accepted kinds. */
export async function pickAttachments(): Promise<void> {
  const paths = await pickFiles(false, ACCEPTED_EXTENSIONS, true);
  await addAttachments(paths);
}

export function removeAttachment(id: string): void {
  const before = state.attachments.length;
  state.attachments = state.attachments.filter((a) => a.id !== id);
  if (state.attachments.length !== before) attachmentsChanged();
}

/** Drops every attachment without a check (lock, case change, after a send). */
export function dropAttachments(): void {
  changeNumber += 1;
  state.attachments = [];
  renderChips();
}

function statusText(attachment: Attachment): string {
  if (attachment.state === 'reading') {
    return attText(OCR_KINDS.has(fileExtension(attachment.path)) ? 'status_ocr' : 'status_reading');
  }
  if (attachment.state === 'error') return attachment.error || translate('err_generic');
  const ocr = attachment.source === 'ocr' ? ` · ${attText('ocr_suffix')}` : '';
  return attText('status_ready', { chars: formatCount(attachment.chars, currentLang()), ocr });
}

const CLIP_ICON =
  '<svg viewBox="0 0 24 24" width="14" height="14" aria-hidden="true"><path d="M21 11.5l-8.6 8.6a5.5 5.5 0 0 1-7.8-7.8l8.6-8.6a3.7 3.7 0 0 1 5.2 5.2L9.8 17.5a1.8 1.8 0 0 1-2.6-2.6l7.9-7.9" fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round"/></svg>';

function chip(attachment: Attachment): HTMLElement {
  const parts: (HTMLElement | string)[] = [
    el('span', { class: 'att-clip', html: CLIP_ICON }),
    el('span', { class: 'att-name', title: attachment.name }, attachment.name),
  ];
  if (attachment.state === 'ready') parts.push(el('span', { class: 'att-size' }, chipSize(attachment.size)));
  if (attachment.state === 'reading') parts.push(el('span', { class: 'spinner', 'aria-hidden': 'true' }));
  parts.push(el('span', { class: 'att-status' }, statusText(attachment)));
  parts.push(
    el(
      'button',
      {
        type: 'button',
        class: 'att-remove',
        title: attText('remove_title', { name: attachment.name }),
        'aria-label': attText('remove_title', { name: attachment.name }),
        onclick: () => removeAttachment(attachment.id),
      },
      '×',
    ),
  );
  return el(
    'div',
    { class: `att-chip is-${attachment.state}`, 'data-att': attachment.id, title: attachment.name },
    parts,
  );
}

function datevFormat(datev: Record<string, unknown>): string {
  const name = asText(datev.formatname) || 'DATEV';
  const category = datev.kategorie;
  return category !== undefined && category !== null && String(category) !== '' ? `${name} (${category})` : name;
}

function hint(attachment: Attachment): HTMLElement | null {
  if (attachment.state !== 'ready' || attachment.hintDismissed) return null;
  if (attachment.datev) {
    const datev = attachment.datev as Record<string, unknown>;
    const supported = datev.supported === true;
    const body = attText(supported ? 'datev_body_supported' : 'datev_body_unsupported', { format: datevFormat(datev) });
    const actions: HTMLElement[] = [];
    if (supported) {
      actions.push(
        el(
          'button',
          {
            type: 'button',
            class: 'btn small primary',
            onclick: () => {
              dialogHooks.presetTableTool(attachment.path);
              removeAttachment(attachment.id);
              dialogHooks.openSettings('tools');
            },
          },
          attText('datev_protect'),
        ),
      );
    }
    actions.push(
      el(
        'button',
        {
          type: 'button',
          class: 'btn small',
          onclick: () => {
            attachment.hintDismissed = true;
            renderChips();
          },
        },
        attText('datev_as_text'),
      ),
    );
    return el('div', { class: 'att-hint', 'data-hint': 'datev' }, [
      el('strong', {}, attText('datev_title')),
      el('p', {}, body),
      el('div', { class: 'att-hint-actions' }, actions),
    ]);
  }
  if (TABLE_KINDS.has(fileExtension(attachment.path))) {
    return el('div', { class: 'att-hint', 'data-hint': 'table' }, [
      el('strong', {}, attText('table_title')),
      el('p', {}, attText('table_body')),
    ]);
  }
  return null;
}

/** The chip row: the action chip, then one chip (and its hint) per attachment. */
export function renderChips(): void {
  const row = byId('composerChips');
  if (!row) return;
  row.setAttribute('aria-label', attText('chips_label'));
  const nodes: HTMLElement[] = [];
  const action = attachmentHooks.actionChip();
  if (action) nodes.push(action);
  for (const attachment of state.attachments) {
    nodes.push(chip(attachment));
    const note = hint(attachment);
    if (note) nodes.push(note);
  }
  row.replaceChildren(...nodes);
  setShown(row, nodes.length > 0);
}

/** One line per attachment for the user bubble: "Anhang: brief.pdf (12,3 KB)". */
export function bubbleLine(name: string, size: number): string {
  return attText('bubble_line', { name, size: chipSize(size) });
}

let dropWired = false;

/** Files dragged over the window land in the composer while it can take them. */
export function wireComposerDrop(): void {
  if (dropWired) return;
  dropWired = true;
  const canTake = () =>
    workspaceVisible() && !dialogOpen() && !state.busy && byId('composer') !== null && byId('boot')?.classList.contains('is-hidden');
  const highlight = (on: boolean) => byId('composer')?.classList.toggle('is-drop-target', on);
  void shell()
    .onDragDrop((event) => {
      if (!canTake()) {
        highlight(false);
        return;
      }
      if (event.type === 'enter' || event.type === 'over') highlight(true);
      else if (event.type === 'leave') highlight(false);
      else if (event.type === 'drop') {
        highlight(false);
        void addAttachments(event.paths);
      }
    })
    .catch(() => {});
}

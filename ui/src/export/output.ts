// The output road of an answer turn: saving it as PDF, DOCX, Markdown or
// text behind the export precheck, printing it, copying it to the
// clipboard and opening it as an e-mail draft.
import { callApi } from '../core/api';
import { asRecord, asText, type Turn } from '../core/records';
import { state } from '../core/state';
import { confirmDialog } from '../toolkit/dialogs';
import { currentLang, translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import type { OutputKind } from '../workspace/hooks';
import { exportContent, exportResult, fileStem, regurgitationCount, utcDate } from './export_logic';
import { runExportPrecheck } from './precheck';
import { pickSavePath } from './save_path';

export type FileKind = 'pdf' | 'docx' | 'md' | 'txt';

const WRITERS: Record<FileKind, string> = {
  pdf: 'export_pdf',
  docx: 'export_docx',
  md: 'export_markdown',
  txt: 'export_text',
};

/** The label of the open template, or empty text. */
export function exportTitle(): string {
  return asText(asRecord(state.activeTemplate).label);
}

/** Asks before exporting an answer that may hold real values; true to go on. */
async function regurgitationAllows(result: Record<string, unknown> | null): Promise<boolean> {
  const n = regurgitationCount(result);
  if (n === 0) return true;
  return confirmDialog(translate('confirm_export_with_regurgitation', { n }), { danger: true });
}

interface Source {
  content: string;
  title: string;
}

/** Content and title for print, clipboard and mail, or null when there is nothing (or the user declined). */
export async function exportSource(turn: Turn): Promise<Source | null> {
  const result = exportResult(turn, state.lastResult);
  if (!turn.restored) {
    if (!result) {
      showToast(translate('no_answer_to_export'), 'err');
      return null;
    }
    if (!(await regurgitationAllows(result))) return null;
  }
  return { content: exportContent(turn, result), title: exportTitle() };
}

export async function exportToFile(kind: FileKind, turn: Turn): Promise<void> {
  const result = exportResult(turn, state.lastResult);
  if (!turn.restored && !result) {
    showToast(translate('no_answer_to_export'), 'err');
    return;
  }
  if (!(await regurgitationAllows(result))) return;
  const templateId = asText(asRecord(state.activeTemplate).id);
  const stem = fileStem(templateId || 'dokument', utcDate(new Date()));
  const path = await pickSavePath(stem, kind, 'document');
  if (!path) return;
  const caseId = state.activeCase;
  const cleared = await runExportPrecheck(caseId, path, kind);
  if (!cleared) return;
  const envelope = await callApi(WRITERS[kind] ?? 'export_docx', {
    content: exportContent(turn, result),
    path: cleared.path,
    title: exportTitle(),
    case_id: caseId,
    lang: currentLang(),
    token: cleared.token,
  });
  if (!envelope.ok) return;
  // The path the backend wrote, not the one asked for.
  showToast(translate('saved_at', { path: asText(asRecord(envelope.data).path) || cleared.path }), 'ok');
}

export async function printAnswer(turn: Turn): Promise<void> {
  const source = await exportSource(turn);
  if (!source) return;
  const caseId = state.activeCase;
  const cleared = await runExportPrecheck(caseId, '', 'print');
  if (!cleared) return;
  const envelope = await callApi('print_document', {
    content: source.content,
    title: source.title,
    case_id: caseId,
    lang: currentLang(),
    token: cleared.token,
  });
  if (envelope.ok) showToast(translate('toast_print_opened'), 'ok');
}

export async function copyAnswer(format: 'markdown' | 'text', turn: Turn): Promise<void> {
  const source = await exportSource(turn);
  if (!source) return;
  const envelope = await callApi('clipboard_payload', {
    content: source.content,
    title: source.title,
    case_id: state.activeCase,
    lang: currentLang(),
  });
  if (!envelope.ok) return;
  const data = asRecord(envelope.data);
  try {
    await navigator.clipboard.writeText(asText(format === 'markdown' ? data.markdown : data.text));
  } catch (error) {
    showToast(translate('err_copy_failed', { msg: error instanceof Error ? error.message : String(error) }), 'err');
    return;
  }
  showToast(translate(format === 'markdown' ? 'toast_copied_markdown' : 'toast_copied_text'), 'ok');
}

export async function mailDraft(turn: Turn): Promise<void> {
  const source = await exportSource(turn);
  if (!source) return;
  const envelope = await callApi('email_draft', {
    content: source.content,
    title: source.title,
    case_id: state.activeCase,
    lang: currentLang(),
  });
  if (!envelope.ok) return;
  if (asRecord(envelope.data).truncated === true) {
    showToast(translate('toast_email_truncated'), 'warn');
    await copyAnswer('text', turn);
    return;
  }
  showToast(translate('toast_email_draft_opened'), 'ok');
}

/** The entries of the output menu. */
export function runOutput(turn: Turn, kind: OutputKind): void {
  switch (kind) {
    case 'print':
      void printAnswer(turn);
      break;
    case 'clipboard_md':
      void copyAnswer('markdown', turn);
      break;
    case 'email':
      void mailDraft(turn);
      break;
    default:
      void exportToFile(kind, turn);
  }
}

// The export precheck: the backend checks the target and its file name,
// warns once per case that plain text leaves the vault and hands out a
// one-shot token for exactly this target. The warning dialog shows the
// backend's warning and the file-name findings and lets the user rename
// to the suggested neutral name, save as chosen, or cancel.
import { callApi } from '../core/api';
import { asList, asRecord, asText } from '../core/records';
import { trapFocus, dialogFrame } from '../toolkit/dialogs';
import { el } from '../toolkit/dom';
import { currentLang, translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { renamedPath } from './export_logic';
import { detectPlatform, plaintextWarning } from './plaintext_warning';

export type ExportKind = 'pdf' | 'docx' | 'md' | 'txt' | 'print';

export interface FilenameCheck {
  clean: boolean;
  findings: { value: string }[];
  stem: string;
  suggestion: string;
}

export interface PrecheckData {
  token: string;
  warnPlaintext: boolean;
  warning: string;
  filename: FilenameCheck;
}

/** Reads the precheck answer; a missing file-name check counts as clean. */
export function readPrecheck(data: unknown): PrecheckData {
  const d = asRecord(data);
  const f = d.filename ? asRecord(d.filename) : null;
  return {
    token: asText(d.token),
    warnPlaintext: d.warn_plaintext === true,
    warning: asText(d.warning),
    filename: {
      clean: f ? f.clean !== false : true,
      findings: f ? asList<unknown>(f.findings).map((x) => ({ value: asText(asRecord(x).value) })) : [],
      stem: f ? asText(f.stem) : '',
      suggestion: f ? asText(f.suggestion) : '',
    },
  };
}

/** Cancelled (null), or go on, renamed to a new stem or not. */
export type WarningAnswer = null | { rename: string | null };

/**
 * The warning above everything: the plaintext warning (when the backend
 * gives one) and the file-name box (when the name carries data). The
 * cancel button has the focus; Escape, "×" and "Abbrechen" cancel.
 */
export function exportWarningDialog(data: PrecheckData): Promise<WarningAnswer> {
  return new Promise((resolve) => {
    const frame = dialogFrame(translate('export_plaintext_title'), 520, 'kq-backdrop-top export-warning');
    frame.dialog.id = 'exportWarning';
    if (data.warnPlaintext) {
      // The page's own words (language and platform); the backend's text
      // names one platform's tools and speaks three languages only.
      const warning = plaintextWarning(currentLang(), detectPlatform(navigator.userAgent));
      frame.body.append(el('p', { class: 'kq-dialog-message export-warning-text' }, warning));
    }
    const nameDirty = !data.filename.clean && data.filename.findings.length > 0;
    if (nameDirty) {
      frame.body.append(
        el('div', { class: 'export-filename-box' }, [
          el('strong', {}, translate('export_filename_warn_title')),
          el('div', {}, translate('export_filename_found', { values: data.filename.findings.map((f) => f.value).join(', ') })),
          el('div', {}, translate('export_filename_current', { stem: data.filename.stem })),
          el('div', {}, translate('export_filename_suggestion', { suggestion: data.filename.suggestion })),
        ]),
      );
    }
    const cancel = el('button', { type: 'button', class: 'btn', id: 'btnExportCancel' }, translate('btn_cancel'));
    frame.footer.append(cancel);
    let rename: HTMLButtonElement | null = null;
    if (!data.filename.clean && data.filename.suggestion) {
      rename = el('button', { type: 'button', class: 'btn', id: 'btnExportRename' }, translate('btn_rename_and_save'));
      frame.footer.append(rename);
    }
    const save = el('button', { type: 'button', class: 'btn primary', id: 'btnExportSave' }, translate('btn_save'));
    frame.footer.append(save);
    document.body.append(frame.backdrop);
    const endTrap = trapFocus(frame.backdrop, frame.dialog);
    let done = false;
    const finish = (answer: WarningAnswer) => {
      if (done) return;
      done = true;
      frame.backdrop.remove();
      endTrap();
      resolve(answer);
    };
    cancel.addEventListener('click', () => finish(null));
    frame.closeButton.addEventListener('click', () => finish(null));
    frame.backdrop.addEventListener('click', (event) => {
      if (event.target === frame.backdrop) finish(null);
    });
    rename?.addEventListener('click', () => finish({ rename: data.filename.suggestion }));
    save.addEventListener('click', () => finish({ rename: null }));
    cancel.focus();
  });
}

/** A failed precheck: the backend's text, or a general one when it gives none. */
function precheckFailed(error: unknown): void {
  showToast(asText(error) || translate('err_export_not_possible'), 'err');
}

// Silent: the refusal is shown here, with its own text for an empty one
// (a locked vault is still sent to the lock screen by the wrapper).
const precheck = (args: Record<string, unknown>) => callApi('export_precheck', args, { silent: true });

export interface Cleared {
  path: string;
  token: string;
}

/**
 * The precheck road: the target and token at once when nothing needs
 * saying; otherwise the warning, the rename the user chose, and a second
 * precheck with the acknowledgement, whose token is the one to use.
 */
export async function runExportPrecheck(caseId: string, path: string, kind: ExportKind): Promise<Cleared | null> {
  const lang = currentLang();
  const first = await precheck({ case_id: caseId, path, kind, lang });
  if (!first.ok) {
    precheckFailed(first.error);
    return null;
  }
  const data = readPrecheck(first.data);
  if (!data.warnPlaintext && data.filename.clean) return { path, token: data.token };
  const answer = await exportWarningDialog(data);
  if (!answer) {
    showToast(translate('toast_export_cancelled'));
    return null;
  }
  const target = answer.rename ? renamedPath(path, answer.rename) : path;
  const second = await precheck({ case_id: caseId, path: target, kind, lang, acknowledged: true });
  if (!second.ok) {
    precheckFailed(second.error);
    return null;
  }
  return { path: target, token: readPrecheck(second.data).token };
}

/**
 * The file-name check of a report or certificate whose name carries the
 * case name: the same check and warning as document exports, without the
 * plaintext warning (neither file holds the case's real values in its
 * text). Gives the path to write (renamed when the user took the
 * suggestion) or null when the user cancelled. When the check cannot run,
 * the path is kept: the writing call judges the target itself.
 */
export async function checkCaseFileName(caseId: string, path: string): Promise<string | null> {
  const envelope = await precheck({ case_id: caseId, path, kind: 'pdf', lang: currentLang() });
  if (!envelope.ok) return path;
  const data = readPrecheck(envelope.data);
  if (data.filename.clean) return path;
  const answer = await exportWarningDialog({ ...data, warnPlaintext: false, warning: '' });
  if (!answer) return null;
  return answer.rename ? renamedPath(path, answer.rename) : path;
}

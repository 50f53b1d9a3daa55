// Creating and deleting cases: the new-case prompt, the deletion with its
// certificate (never without a place for the certificate), and the offer
// to delete the case's export files that the deletion leaves behind.
import { callApi } from '../core/api';
import { asList, asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { checkCaseFileName } from '../export/precheck';
import { pickSavePath } from '../export/save_path';
import { confirmDialog, promptPopover } from '../toolkit/dialogs';
import { currentLang, translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { clearReview } from '../review/review';
import { renderTranscript } from '../transcript/transcript';
import { renderSelectors } from '../workspace/providers';
import { certificateStem, exportsOffer, isChatId } from './case_logic';

async function reloadCases(): Promise<void> {
  const envelope = await callApi('list_cases');
  if (envelope.ok) state.cases = asList(envelope.data);
  renderSelectors();
}

/**
 * A deleted case leaves the page too: its turns and history (real and
 * pseudonymised text in memory) go, and the review column no longer shows
 * its values.
 */
function forgetCase(caseId: string): void {
  state.turnsByCase.delete(caseId);
  state.historyByCase.delete(caseId);
  if (state.activeCase !== caseId) return;
  state.activeCase = '';
  state.lastResult = null;
  clearReview();
  renderTranscript();
}

/**
 * Asks for a case name (a popover at the anchor, else a dialog) and creates
 * the case, which becomes the active one without loading anything else.
 */
export async function promptNewCase(anchor?: HTMLElement | null): Promise<void> {
  const name = await promptPopover(anchor ?? null, translate('new_case_title'), translate('new_case_placeholder'), 'end');
  const trimmed = (name ?? '').trim();
  if (!trimmed) return;
  const envelope = await callApi('create_case', { case_id: trimmed });
  if (!envelope.ok) return;
  const id = asText(asRecord(envelope.data).case_id) || trimmed;
  state.activeCase = id;
  await reloadCases();
  showToast(translate('toast_case_created', { id }), 'ok');
}

export async function deleteActiveCase(): Promise<void> {
  const caseId = state.activeCase;
  if (!caseId) return;
  const chat = isChatId(caseId);
  const question = `${translate(chat ? 'confirm_delete_chat' : 'confirm_delete_case', { id: caseId })}\n\n${translate(
    'confirm_delete_cert_note',
  )}`;
  // An irreversible act: its title says what happens and the button names it.
  const confirmed = await confirmDialog(question, {
    danger: true,
    title: translate(chat ? 'delete_chat_title' : 'delete_case_title'),
    okLabel: translate('delete_case_ok'),
  });
  if (!confirmed) return;
  const stem = certificateStem(translate('export_deletion_cert_filename_prefix'), caseId, new Date());
  const chosen = await pickSavePath(stem, 'pdf', 'certificate');
  // The case name in the certificate's file name gets the check of document exports.
  const certPath = chosen ? await checkCaseFileName(caseId, chosen) : null;
  if (!certPath) {
    showToast(translate('toast_delete_cancelled'));
    return;
  }
  const envelope = await callApi('delete_case', { case_id: caseId, cert_path: certPath, lang: currentLang() });
  if (!envelope.ok) return;
  forgetCase(caseId);
  await reloadCases();
  showToast(translate('toast_case_deleted_cert'), 'ok');
  const data = asRecord(envelope.data);
  await offerCaseExportsDeletion(caseId, data.exports, asText(data.cert_path) || certPath);
}

/** After a deletion: offers to delete the case's export files, which hold plain text. */
export async function offerCaseExportsDeletion(caseId: string, exports: unknown, certPath: string): Promise<void> {
  const offer = exportsOffer(exports, certPath);
  if (!offer) return;
  let files = offer.names.map((name) => `· ${name}`).join('\n');
  if (offer.more > 0) files += `\n${translate('case_exports_more_suffix', { n: offer.more })}`;
  const text = translate('confirm_offer_case_exports_body', { n: offer.paths.length, dir: offer.dir, files });
  const yes = await confirmDialog(text, {
    title: translate('title_case_exports'),
    okLabel: translate('btn_delete_files'),
    danger: true,
  });
  if (!yes) return;
  const envelope = await callApi('delete_case_exports', { case_id: caseId, paths: offer.paths });
  if (!envelope.ok) return;
  const data = asRecord(envelope.data);
  if (data.ok === true) {
    showToast(translate('toast_case_exports_deleted', { n: Number(data.deleted) || 0 }), 'ok');
  } else {
    showToast(
      translate('toast_case_exports_deleted_partial', {
        deleted: Number(data.deleted) || 0,
        failed: Number(data.failed) || 0,
        skipped: Number(data.skipped) || 0,
      }),
      'err',
    );
  }
}

// The data-protection report of the active case, written as a PDF where
// the user chooses. Its file name carries the case name, so it passes the
// file-name check of document exports first.
import { callApi } from '../core/api';
import { asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { noticeCaseCountry } from '../cases/country_notice';
import { currentLang, translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { fileStem, utcDate } from './export_logic';
import { checkCaseFileName } from './precheck';
import { pickSavePath } from './save_path';

export async function createPrivacyReport(): Promise<void> {
  const caseId = state.activeCase;
  if (!caseId) {
    showToast(translate('no_case_selected'), 'err');
    return;
  }
  const stem = fileStem(translate('export_privacy_report_filename_prefix'), caseId, utcDate(new Date()));
  const chosen = await pickSavePath(stem, 'pdf', 'report');
  if (!chosen) return;
  const path = await checkCaseFileName(caseId, chosen);
  if (!path) {
    showToast(translate('toast_export_cancelled'));
    return;
  }
  const envelope = await callApi('generate_privacy_report', { case_id: caseId, path, lang: currentLang() });
  if (!envelope.ok) return;
  showToast(translate('privacy_report_saved'), 'ok');
  const data = asRecord(envelope.data);
  if (asText(data.country_notice)) noticeCaseCountry('country_notice_report', asText(data.country));
}

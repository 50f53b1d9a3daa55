// The review "Dokument prüfen": a case document's original text, restored
// on this device, with its highlights; highlights and selections open the
// correction, a corrected document is read in again before the review is
// confirmed. Drawn above the dialog that opened it.
import { callApi } from '../core/api';
import { asList, asRecord, asText, type HighlightSpan } from '../core/records';
import { state } from '../core/state';
import { openCorrection } from '../corrections/correction';
import { watchSelection } from '../corrections/selection';
import { openModal } from '../dialogs/modal';
import { renderSourceText } from '../review/review';
import { setBusy } from '../toolkit/busy';
import { el } from '../toolkit/dom';
import { translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { baseName, citationChunk } from './doc_logic';
import { markCitation } from './mark_citation';

export interface Citation {
  char_start?: unknown;
  page?: unknown;
}

export function openDocumentReview(source: string, citation?: Citation | null, onConfirmed?: () => void): void {
  const caseId = state.activeCase;
  let corrected = false;
  let stopWatch: (() => void) | null = null;
  const modal = openModal({
    title: `${translate('doc_review_title')} — ${baseName(source)}`,
    width: 760,
    layered: true,
    className: 'doc-review',
    onClose: () => stopWatch?.(),
  });
  modal.dialog.id = 'docReview';
  const box = el('div', { id: 'docReviewText', class: 'pv-box doc-review-text' });
  const popoverHost = el('div', { id: 'docReviewPopoverHost', class: 'popover-host' });
  modal.body.append(el('p', { class: 'hint' }, translate('doc_review_hint')), box, popoverHost);

  const afterCorrection = () => {
    corrected = true;
    void load();
  };

  const load = async () => {
    setBusy(true, translate('restoring_document'));
    let envelope;
    try {
      envelope = await callApi('document_original', { case_id: caseId, source });
    } finally {
      setBusy(false);
    }
    if (!envelope.ok || !modal.isOpen()) return;
    const data = asRecord(envelope.data);
    const text = asText(data.text);
    if (!text) {
      box.classList.add('is-empty');
      box.replaceChildren(translate('doc_review_empty'));
      return;
    }
    box.classList.remove('is-empty');
    renderSourceText(box, text, asList<HighlightSpan>(data.spans), { popoverHost, onCorrected: afterCorrection });
    if (citation) {
      const chunk = citationChunk(data.chunks, citation);
      if (chunk) markCitation(box, chunk.view_start, chunk.view_end);
    }
  };

  stopWatch = watchSelection(box, (text) => openCorrection(popoverHost, text, afterCorrection, undefined, box));

  const confirm = el('button', { type: 'button', id: 'btnDocReviewConfirm', class: 'btn primary' }, translate('doc_review_confirm_btn'));
  confirm.addEventListener('click', async () => {
    if (state.busy) return;
    if (corrected) {
      setBusy(true, translate('doc_review_reingesting'));
      let again;
      try {
        again = await callApi('document_reingest', { case_id: caseId, source });
      } finally {
        setBusy(false);
      }
      if (!again.ok) return;
      corrected = false;
    }
    const envelope = await callApi('document_review_confirm', { case_id: caseId, source });
    if (!envelope.ok) return;
    showToast(translate('doc_review_confirmed'), 'ok');
    modal.close();
    onConfirmed?.();
  });
  modal.footer.append(confirm);
  void load();
}

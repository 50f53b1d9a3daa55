// The dialog "Dokumente — {case}": the case type, adding documents by drop
// or folder (read, pseudonymised and indexed by the backend, with its
// progress shown), the document list with review state and type, the four
// case analyses, and questions over the documents with their sources.
import { callApi, refusalLeakHashes, type Envelope } from '../core/api';
import { caseTypeText, docTypeFromAnyCaseType } from '../i18n/case_type_texts';
import { BLUEPRINT_NAMES, nameIn } from '../i18n/names';
import { refLabel } from './doc_logic';
import { BLOCK_TEXTS } from '../review/blocked';
import { showLeakValue } from '../corrections/leak';
import { backendRequest } from '../core/client';
import { asList, asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { openModal } from '../dialogs/modal';
import { setBusy } from '../toolkit/busy';
import { confirmDialog } from '../toolkit/dialogs';
import { el, setShown } from '../toolkit/dom';
import { dropZone, pickFiles } from '../toolkit/files';
import { currentLang, translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { caseTypeOfRecord, PANES, PANE_LOADERS, type PaneId } from './analyses';
import { baseName, documentRows, errorsLine, progressLine } from './doc_logic';
import { openDocumentReview } from './document_review';
import { ocrUnavailableNote } from './ocr_note';

export const DOCUMENT_TYPES = [
  'txt', 'text', 'md', 'markdown', 'csv', 'docx', 'pdf', 'xlsx', 'vtt', 'eml', 'msg', 'png', 'jpg', 'jpeg', 'tiff',
];

/** How often the ingest progress is asked while an ingest runs. */
export const INGEST_POLL_MS = 700;

/** Scrolls a result below the fold of the dialog into sight (it appears where the user is not looking). */
function reveal(node: HTMLElement): void {
  if (node.isConnected) node.scrollIntoView?.({ block: 'nearest' });
}

export function openDocumentsDialog(): void {
  const caseId = state.activeCase;
  if (!caseId) {
    showToast(translate('err_select_case_first'), 'err');
    return;
  }
  const modal = openModal({ title: translate('docs_modal_title', { caseId }), width: 860, className: 'docs-dialog' });
  modal.dialog.id = 'docsDialog';

  // ------------------------------------------------------------ case type
  const typeSelect = el('select', { id: 'selBlueprint', class: 'input' });
  const loadCaseType = async () => {
    const [list, current] = await Promise.all([
      callApi('blueprints_list'),
      callApi('case_blueprint_get', { case_id: caseId }),
    ]);
    if (!list.ok) return;
    typeSelect.replaceChildren(el('option', { value: '' }, translate('bp_none_option')));
    for (const bp of asList(list.data).map(asRecord)) {
      typeSelect.append(
        el('option', { value: asText(bp.name) }, translate('bp_option_label', { label: nameIn(BLUEPRINT_NAMES, currentLang(), asText(bp.name), asText(bp.label)), n: Number(bp.doc_types) || 0 })),
      );
    }
    typeSelect.value = current.ok ? asText(asRecord(current.data).name) : '';
  };
  typeSelect.addEventListener('change', async () => {
    const envelope = await callApi('case_blueprint_set', { case_id: caseId, name: typeSelect.value });
    if (!envelope.ok) return;
    showToast(translate('toast_case_type_set'), 'ok');
    void loadList();
  });

  // -------------------------------------------------------- document list
  const list = el('div', { id: 'docList', class: 'doc-list' });
  // "Remove all" is offered only while there is something to remove.
  let removeAllButton: HTMLButtonElement | null = null;
  const syncRemoveAll = (count: number) => {
    if (removeAllButton) removeAllButton.disabled = count === 0;
  };
  const loadList = async () => {
    const [listed, known] = await Promise.all([
      callApi('list_documents', { case_id: caseId }),
      callApi('case_documents', { case_id: caseId }),
    ]);
    let types: Record<string, unknown>[] = [];
    let caseType: string[] = [];
    if (known.ok) {
      const blueprint = await callApi('case_blueprint_get', { case_id: caseId }, { silent: true });
      if (blueprint.ok) {
        types = asList(asRecord(blueprint.data).doc_types).map(asRecord);
        caseType = caseTypeOfRecord(asRecord(blueprint.data));
      }
    }
    if (!modal.isOpen()) return;
    const rows = documentRows(listed.ok ? listed.data : [], known.ok ? known.data : null);
    syncRemoveAll(rows.length);
    if (rows.length === 0) {
      list.replaceChildren(el('p', { class: 'muted' }, el('em', {}, translate('docs_none'))));
      return;
    }
    list.replaceChildren(...rows.map((row) => documentRow(row, types, caseType)));
  };

  const documentRow = (row: ReturnType<typeof documentRows>[number], types: Record<string, unknown>[], caseType: readonly string[]) => {
    const record = row.record;
    const typeName = (id: string, german: string) => caseTypeText(currentLang(), caseType, 'docTypes', id, german);
    const ignored = record?.ignored === true;
    const reviewed = asText(record?.pii_review) === 'bestaetigt';
    const state = ignored
      ? el('span', { class: 'doc-state' }, '—')
      : el(
          'span',
          {
            class: reviewed ? 'doc-state ok' : 'doc-state open',
            title: translate(reviewed ? 'doc_review_state_ok_tip' : 'doc_review_state_open_tip'),
          },
          translate(reviewed ? 'doc_review_state_ok' : 'doc_review_state_open'),
        );
    let type: HTMLElement;
    if (!record) type = el('span', { class: 'doc-type' }, '—');
    else if (ignored) {
      type = el(
        'span',
        { class: 'doc-type muted', title: asText(record.doc_type_evidence) || false },
        translate('doc_type_not_in_case', { label: typeName(asText(record.doc_type), asText(record.doc_type_label)) }),
      );
    } else {
      const current = asText(record.doc_type);
      const select = el('select', { class: 'input doc-type-select' });
      select.append(el('option', { value: '' }, translate(current ? 'doc_type_remove_option' : 'doc_type_unclassified_option')));
      for (const t of types) select.append(el('option', { value: asText(t.id) }, typeName(asText(t.id), asText(t.label))));
      if (current && !types.some((t) => asText(t.id) === current)) {
        // Typed under an earlier case type of the case.
        select.append(el('option', { value: current }, docTypeFromAnyCaseType(currentLang(), current, asText(record.doc_type_label))));
      }
      select.value = current;
      const evidence = asText(record.doc_type_evidence);
      const typedBy = asText(record.doc_type_source);
      if (typedBy === 'korrigiert') select.title = translate('doc_type_source_corrected');
      else if (evidence) select.title = translate('doc_type_source_rule', { evidence });
      select.addEventListener('change', async () => {
        const envelope = await callApi('case_document_set_type', {
          case_id: caseId,
          doc_sha: asText(record.doc_sha),
          doc_type: select.value,
        });
        if (!envelope.ok) return;
        showToast(translate('toast_type_set'), 'ok');
        void loadList();
      });
      type = select;
    }
    const review = el('button', { type: 'button', class: 'btn small' }, translate('doc_review_open'));
    review.addEventListener('click', () => openDocumentReview(row.source, null, () => void loadList()));
    const node = el('div', { class: 'doc-row' }, [
      el('div', { class: 'doc-main' }, [
        el('div', { class: 'doc-name' }, baseName(row.source)),
        el(
          'div',
          { class: 'muted' },
          row.chunks > 0 ? translate('docs_chunks_count', { n: row.chunks }) : translate('docs_not_indexed'),
        ),
      ]),
      state,
      type,
      review,
    ]);
    node.dataset.source = row.source;
    return node;
  };

  // ---------------------------------------------------------- the ingest
  const progress = el('p', { id: 'docsIngestProgress', class: 'ingest-progress muted', hidden: true, 'aria-live': 'polite' });
  const ingest = async (paths: string[]): Promise<Envelope> => {
    // A record left by an earlier ingest of this case must not show as this one's.
    const before = await askProgress();
    const earlier = asRecord(before).started_at;
    let polling = true;
    const poll = async () => {
      if (!polling) return;
      const snapshot = await askProgress();
      if (!polling) return;
      if (snapshot && asRecord(snapshot).started_at !== earlier) {
        const line = progressLine(snapshot, translate);
        progress.textContent = line;
        setShown(progress, Boolean(line));
      }
      setTimeout(() => void poll(), INGEST_POLL_MS);
    };
    setBusy(true, translate('busy_ingesting'), 'ingest');
    void poll();
    let envelope: Envelope;
    try {
      envelope = await callApi('ingest_paths', { case_id: caseId, paths });
    } finally {
      polling = false;
      setBusy(false);
      setShown(progress, false);
      progress.textContent = '';
    }
    if (!envelope.ok) return envelope;
    const data = asRecord(envelope.data);
    showToast(
      translate('toast_docs_indexed', {
        files: Number(data.files) || 0,
        chunks: Number(data.chunks) || 0,
        indexed: Number(data.indexed) || 0,
      }),
      'ok',
    );
    const errors = asList(data.errors);
    if (errors.length > 0) showToast(errorsLine(errors, (n) => translate('and_more_suffix', { n })), 'err');
    void loadList();
    return envelope;
  };
  const askProgress = async (): Promise<unknown> => {
    try {
      const envelope = await backendRequest('ingest_progress', { case_id: caseId });
      return envelope.ok === true ? envelope.data : null;
    } catch {
      return null;
    }
  };

  const zone = dropZone({
    accept: DOCUMENT_TYPES,
    multiple: true,
    label: translate('dropzone_label_documents'),
    onFiles: async (paths) => {
      const envelope = await ingest(paths);
      if (!envelope.ok) throw new Error(asText(envelope.error) || translate('err_generic'));
    },
  });
  const addFolder = el('button', { type: 'button', id: 'btnDocsAddFolder', class: 'btn small' }, translate('docs_add_folder_btn'));
  addFolder.addEventListener('click', async () => {
    const folder = await pickFiles(true);
    if (folder.length > 0) await ingest(folder);
  });
  const removeAll = el('button', { type: 'button', id: 'btnDocsRemoveAll', class: 'btn small danger' }, translate('docs_remove_all_btn'));
  removeAllButton = removeAll;
  removeAll.disabled = true;
  removeAll.addEventListener('click', async () => {
    const yes = await confirmDialog(translate('confirm_remove_all_docs'), { danger: true });
    if (!yes) return;
    await callApi('delete_documents', { case_id: caseId });
    const status = zone.querySelector('.dropzone-status');
    if (status) {
      status.textContent = '';
      status.className = 'dropzone-status';
    }
    resetPanes();
    void loadList();
  });

  // ------------------------------------------------------------ analyses
  const tabs = el('div', { class: 'analysis-tabs' });
  const panes = new Map<PaneId, HTMLElement>();
  const buttons = new Map<PaneId, HTMLButtonElement>();
  for (const pane of PANES) {
    const box = el('div', { class: 'analysis-pane', hidden: true }, translate(pane.first));
    box.dataset.pane = pane.id;
    panes.set(pane.id, box);
    const button = el('button', { type: 'button', class: 'btn small tab-btn' }, translate(pane.button));
    button.dataset.pane = pane.id;
    button.addEventListener('click', () => {
      for (const [id, b] of buttons) b.classList.toggle('on', id === pane.id);
      for (const [id, p] of panes) setShown(p, id === pane.id);
      void PANE_LOADERS[pane.id](box, caseId).then(() => reveal(box));
    });
    buttons.set(pane.id, button);
    tabs.append(button);
  }
  const resetPanes = () => {
    for (const b of buttons.values()) b.classList.remove('on');
    for (const p of panes.values()) {
      setShown(p, false);
      p.replaceChildren(translate('docs_not_checked_yet'));
    }
  };

  // -------------------------------------------------------------- search
  const question = el('input', {
    type: 'text',
    id: 'docsQuestion',
    class: 'input',
    placeholder: translate('docs_ask_placeholder'),
    'aria-label': translate('docs_ask_placeholder'),
  });
  const searchButton = el('button', { type: 'button', id: 'btnDocsSearch', class: 'btn primary' }, translate('docs_search_btn'));
  const answer = el('div', { id: 'docsAnswer', class: 'docs-answer' }, translate('docs_no_search_yet'));
  let searching = false;
  const search = async () => {
    const text = question.value.trim();
    if (!text || searching) return;
    searching = true;
    searchButton.disabled = true;
    searchButton.textContent = translate('docs_searching');
    answer.replaceChildren(el('span', { class: 'spinner', 'aria-hidden': 'true' }), ` ${translate('docs_answer_generating')}`);
    reveal(answer);
    setBusy(true, translate('docs_searching'));
    let envelope: Envelope;
    try {
      envelope = await callApi('search_case', {
        case_id: caseId,
        question: text,
        provider: state.activeProvider,
        client_id: state.activeClient,
        lang: currentLang(),
      });
    } finally {
      setBusy(false);
      searching = false;
      searchButton.disabled = false;
      searchButton.textContent = translate('docs_search_btn');
    }
    if (!envelope.ok) {
      const hashes = refusalLeakHashes(envelope);
      if (hashes.length === 0) {
        answer.replaceChildren(asText(envelope.error) || translate('err_generic'));
        return;
      }
      // A blocked question leads on: the value behind the block (on this
      // device only), then the question can be asked again.
      const again = el('button', { type: 'button', class: 'btn small' }, translate('docs_search_btn'));
      again.addEventListener('click', () => void search());
      const show = el('button', { type: 'button', class: 'btn small' }, translate('leak_show_value'));
      show.addEventListener('click', () => void showLeakValue(caseId, hashes[0]));
      answer.replaceChildren(
        el('p', { class: 'docs-blocked', role: 'alert' }, BLOCK_TEXTS[currentLang()].docs),
        el('div', { class: 'warn-actions' }, [show, again]),
      );
      return;
    }
    const data = asRecord(envelope.data);
    const nodes: Node[] = [el('div', { class: 'answer-text' }, asText(data.answer))];
    const refs = asList(data.refs).map(asRecord);
    if (refs.length > 0) {
      const line = el('div', { class: 'answer-refs' }, [el('span', { class: 'muted' }, translate('cite_lead_label')), ' ']);
      refs.forEach((ref, i) => {
        if (i > 0) line.append(', ');
        const label = refLabel(ref, (key, params) => translate(key, params));
        const source = asText(ref.source_path);
        if (source) {
          const link = el('button', { type: 'button', class: 'link-btn ref-link', title: translate('doc_open_at_location_title') }, label);
          link.addEventListener('click', () => openDocumentReview(source, ref));
          line.append(link);
        } else line.append(label);
      });
      nodes.push(line);
    } else if (asList(data.sources).length > 0) {
      nodes.push(
        el('div', { class: 'answer-refs' }, [
          el('span', { class: 'muted' }, translate('cite_lead_label')),
          ` ${asList(data.sources).map(String).join(', ')}`,
        ]),
      );
    }
    answer.replaceChildren(...nodes);
    reveal(answer);
  };
  searchButton.addEventListener('click', () => void search());
  question.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      void search();
    }
  });

  modal.body.append(
    el('div', { class: 'docs-type-row' }, [el('label', { class: 'field-label' }, translate('bp_label')), typeSelect]),
    zone,
    progress,
    ocrUnavailableNote(),
    el('div', { class: 'docs-buttons' }, [addFolder, removeAll]),
    list,
    el('h3', { class: 'section-head' }, translate('docs_completeness_heading')),
    tabs,
    ...panes.values(),
    el('h3', { class: 'section-head' }, translate('docs_search_heading')),
    el('div', { class: 'docs-search-row' }, [question, searchButton]),
    answer,
  );
  void loadCaseType();
  void loadList();
}

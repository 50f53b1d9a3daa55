// The four case analyses of the documents dialog, one pane each: what is
// missing, the comparison of documents, the parties with conflict hits,
// and the work products with their export.
import { callApi } from '../core/api';
import { roleName } from '../i18n/names';
import { asList, asRecord, asText } from '../core/records';
import { runExportPrecheck } from '../export/precheck';
import { pickSavePath } from '../export/save_path';
import { setBusy } from '../toolkit/busy';
import { labelColon } from '../toolkit/format';
import { confirmDialog } from '../toolkit/dialogs';
import { el } from '../toolkit/dom';
import { currentLang, translate } from '../toolkit/i18n';
import { showToast, type ToastHandle } from '../toolkit/toast';
import { findingDetail, refLabel } from './doc_logic';

const refText = (ref: unknown): string => refLabel(ref, (key, params) => translate(key, params));
import { openDocumentReview } from './document_review';

export type PaneId = 'missing' | 'compare' | 'parties' | 'products';

export const PANES: { id: PaneId; button: string; first: string }[] = [
  { id: 'missing', button: 'docs_tab_missing', first: 'docs_not_checked_yet' },
  { id: 'compare', button: 'docs_compare_btn', first: 'docs_not_compared_yet' },
  { id: 'parties', button: 'docs_tab_parties', first: 'docs_not_loaded_yet' },
  { id: 'products', button: 'docs_tab_work_products', first: 'docs_not_generated_yet' },
];

const statusRow = (status: string, kind: string, ...rest: (Node | string | null)[]) =>
  el('div', { class: `analysis-row status-${kind}` }, [el('span', { class: 'status-word' }, status), ...rest]);

/**
 * The lineage of a case_blueprint_get answer (the case type, then the ones
 * it extends), under which the page looks up the case type's texts; its
 * name alone for an answer without one, none without a case type.
 */
export function caseTypeOfRecord(data: Record<string, unknown>): string[] {
  const lineage = asList(data.lineage).map(String);
  return lineage.length ? lineage : asText(data.name) ? [asText(data.name)] : [];
}

const failed = (pane: HTMLElement, error: unknown) =>
  pane.replaceChildren(el('p', { class: 'pane-error' }, asText(error) || translate('err_generic')));

// ------------------------------------------------------------ completeness

/**
 * A completeness finding's reason in the page's words. The backend answers
 * in the page's language and names the feature that leaves a requirement
 * open by its name from the case type texts ("the feature “Contract
 * concluded in writing” cannot yet be derived …"), so that reason is shown
 * as it comes. A missing document is said in the page's own words: the
 * German reason names the document types by their ids, and the finding's
 * label beside it already names what is missing.
 */
function findingReason(status: string): string | null {
  return status === 'fehlt' ? translate('doc_reason_missing') : null;
}

const FINDING_STATUS: Record<string, [string, string]> = {
  erfuellt: ['doc_status_fulfilled', 'ok'],
  fehlt: ['doc_status_missing', 'bad'],
};

export async function loadCompleteness(pane: HTMLElement, caseId: string): Promise<void> {
  const envelope = await callApi('case_completeness', { case_id: caseId, lang: currentLang() });
  if (!envelope.ok) return failed(pane, envelope.error);
  const data = asRecord(envelope.data);
  const findings = asList(data.findings).map(asRecord);
  if (findings.length === 0) {
    pane.replaceChildren(el('p', { class: 'muted' }, translate('docs_no_checklist', { n: Number(data.checked_documents) || 0 })));
    return;
  }
  const rows: HTMLElement[] = [
    el(
      'p',
      { class: 'analysis-summary' },
      translate('docs_check_summary', {
        checked: Number(data.checked_documents) || 0,
        missing: Number(data.missing) || 0,
        fulfilled: Number(data.fulfilled) || 0,
        unverifiable: Number(data.unverifiable) || 0,
      }),
    ),
  ];
  // The case type's texts (required documents, their legal basis) come in the page's language too.
  for (const finding of findings) {
    const [key, kind] = FINDING_STATUS[asText(finding.status)] ?? ['doc_status_unverifiable', 'open'];
    const detail = findingDetail(finding, refText, findingReason);
    rows.push(
      statusRow(
        translate(key),
        kind,
        el('span', { class: 'analysis-label' }, asText(finding.label)),
        detail ? el('span', { class: 'muted analysis-detail' }, detail) : null,
      ),
    );
  }
  pane.replaceChildren(...rows);
}

// -------------------------------------------------------------- comparison

function refLink(value: string, ref: Record<string, unknown>, sources: Map<string, string>): Node | string {
  const label = refText(ref);
  const text = label ? `${value} (${label})` : value;
  const source = sources.get(asText(ref.doc_sha));
  if (!source) return text;
  const link = el('button', { type: 'button', class: 'link-btn ref-link', title: translate('doc_open_ref_title', { label }) }, text);
  link.addEventListener('click', () => openDocumentReview(source, ref));
  return link;
}

const COMPARE_STATUS: Record<string, [string, string]> = {
  abweichung: ['cmp_status_deviation', 'bad'],
  gleich: ['cmp_status_equal', 'ok'],
  nicht_gefunden: ['cmp_status_not_found', 'open'],
};

export async function loadComparison(pane: HTMLElement, caseId: string): Promise<void> {
  const [compare, documents] = await Promise.all([
    // The comparison's note, the reasons of skipped pairs and the case
    // type's names of the pairs and fields come in the page's language.
    callApi('case_compare', { case_id: caseId, lang: currentLang() }),
    callApi('case_documents', { case_id: caseId }, { silent: true }),
  ]);
  if (!compare.ok) return failed(pane, compare.error);
  const data = asRecord(compare.data);
  if (asText(data.note)) {
    pane.replaceChildren(el('p', { class: 'muted' }, asText(data.note)));
    return;
  }
  const sources = new Map<string, string>();
  if (documents.ok) {
    for (const doc of asList(asRecord(documents.data).documents).map(asRecord)) {
      sources.set(asText(doc.doc_sha), asText(doc.source_path));
    }
  }
  const results = asList(data.results).map(asRecord);
  const rows: HTMLElement[] = [
    el('p', { class: 'analysis-summary' }, translate('cmp_summary', { n: Number(data.deviations) || 0, pairs: results.length })),
  ];
  for (const result of results) {
    const period = asText(result.period);
    rows.push(
      el(
        'div',
        { class: 'pair-line' },
        `${asText(result.label)}${labelColon(currentLang())}${asText(result.left_file)} ↔ ${asText(result.right_file)}${
          period ? ` ${translate('cmp_period_suffix', { period })}` : ''
        }`,
      ),
    );
    for (const finding of asList(result.findings).map(asRecord)) {
      const status = asText(finding.status);
      const [key, kind] = COMPARE_STATUS[status] ?? [status, 'open'];
      const label = el('span', { class: 'analysis-label' }, asText(finding.label));
      if (status === 'nicht_gefunden') {
        rows.push(statusRow(translate(key), kind, label, el('span', { class: 'muted' }, translate('cmp_not_found_in_doc'))));
        continue;
      }
      rows.push(
        statusRow(
          translate(key),
          kind,
          label,
          el('span', { class: 'cmp-values' }, [
            refLink(asText(finding.left_value), asRecord(finding.left_ref), sources),
            ' ↔ ',
            refLink(asText(finding.right_value), asRecord(finding.right_ref), sources),
          ]),
        ),
      );
    }
  }
  for (const skipped of asList(data.skipped).map(asRecord)) {
    rows.push(
      statusRow(
        translate('cmp_status_not_compared'),
        'open',
        el('span', { class: 'analysis-label' }, `${asText(skipped.left_file)} ↔ ${asText(skipped.right_file)}`),
        el('span', { class: 'muted analysis-detail' }, asText(skipped.reason)),
      ),
    );
  }
  pane.replaceChildren(...rows);
}

// ----------------------------------------------------------------- parties

export async function loadParties(pane: HTMLElement, caseId: string): Promise<void> {
  const [parties, conflicts] = await Promise.all([
    callApi('case_parties', { case_id: caseId, lang: currentLang() }),
    callApi('case_conflicts', { case_id: caseId, lang: currentLang() }),
  ]);
  if (!parties.ok) return failed(pane, parties.error);
  const data = asRecord(parties.data);
  const list = asList(data.parties).map(asRecord);
  if (list.length === 0) {
    pane.replaceChildren(el('p', { class: 'muted' }, translate('parties_none_yet')));
    return;
  }
  const rows: HTMLElement[] = [];
  if (conflicts.ok) {
    for (const hit of asList(asRecord(conflicts.data).hits).map(asRecord)) {
      rows.push(
        statusRow(
          translate('cmp_status_conflict'),
          'bad',
          el('span', { class: 'analysis-label' }, translate('cmp_conflict_case_label', { id: asText(hit.case_id) })),
          el(
            'span',
            { class: 'analysis-detail' },
            translate('cmp_conflict_detail', { otherRole: roleName(currentLang(), asText(hit.other_role)), ownRole: roleName(currentLang(), asText(hit.own_role)) }),
          ),
        ),
      );
    }
  }
  const roles = asList(data.roles).map(String);
  for (const party of list) {
    const firstSeen = party.first_seen ? refText(party.first_seen) : '';
    const where = firstSeen ? ` ${translate('party_first_seen_suffix', { where: firstSeen })}` : '';
    // Why the party has its role, in the page's language.
    const evidence = asText(party.role_evidence_label) || asText(party.role_evidence);
    const select = el('select', { class: 'input role-select', title: evidence || false });
    select.append(el('option', { value: '' }, translate('role_none_option')));
    for (const role of roles) select.append(el('option', { value: role }, roleName(currentLang(), role)));
    const current = asText(party.role);
    if (current && !roles.includes(current)) select.append(el('option', { value: current }, roleName(currentLang(), current)));
    select.value = current;
    select.addEventListener('change', async () => {
      const envelope = await callApi('case_party_set_role', {
        case_id: caseId,
        party_id: asText(party.party_id),
        role: select.value,
      });
      if (!envelope.ok) return;
      showToast(translate('toast_role_set'), 'ok');
      void loadParties(pane, caseId);
    });
    rows.push(
      el('div', { class: 'party-row' }, [
        el('div', { class: 'party-main' }, [
          el('div', { class: 'party-name' }, asText(party.real_name) || asText(party.display_name)),
          el(
            'div',
            { class: 'muted' },
            translate('party_mentions_summary', {
              kind: translate(asText(party.subject_kind) === 'natural' ? 'party_kind_natural' : 'party_kind_org'),
              n: Number(party.mentions) || 0,
              where,
            }),
          ),
        ]),
        select,
      ]),
    );
  }
  pane.replaceChildren(...rows);
}

// ----------------------------------------------------------- work products

interface Product {
  product_id: string;
  title: string;
  markdown: string;
}

const PER_DOCUMENT_SOURCES = new Set(['phase3b', 'phase4']);


export async function loadWorkProducts(pane: HTMLElement, caseId: string): Promise<void> {
  const lang = currentLang();
  // The products' names come in the page's language.
  const envelope = await callApi('case_work_products', { case_id: caseId, lang });
  if (!envelope.ok) return failed(pane, envelope.error);
  const products = asList(envelope.data).map(asRecord);
  let generated: Product | null = null;
  const select = el('select', { id: 'selWorkProduct', class: 'input' });
  for (const p of products) {
    const available = p.available !== false;
    const name = asText(p.label) || asText(p.id);
    const label = available ? name : `${name} ${translate('docs_wp_not_yet_available_suffix')}`;
    select.append(el('option', { value: asText(p.id), disabled: !available }, label));
  }
  const output = el('div', { class: 'wp-output' }, translate('docs_choose_work_product'));
  const generate = el('button', { type: 'button', class: 'btn small primary' }, translate('btn_generate'));
  generate.addEventListener('click', async () => {
    const id = select.value;
    if (!id) return;
    const source = asText(products.find((p) => asText(p.id) === id)?.source);
    if (PER_DOCUMENT_SOURCES.has(source)) {
      const go = await confirmDialog(translate('confirm_work_product_per_doc'), { okLabel: translate('btn_continue') });
      if (!go) return;
    }
    setBusy(true, translate('busy_generating_work_product'));
    let answer;
    try {
      // The product's texts (its title, head lines, sections, tables, the
      // case type's names in it, warnings) come in the page's language.
      answer = await callApi('case_work_product', { case_id: caseId, product_id: id, lang });
    } finally {
      setBusy(false);
    }
    if (!answer.ok) {
      generated = null;
      output.textContent = asText(answer.error) || translate('err_generic');
      return;
    }
    const data = asRecord(answer.data);
    const title = asText(data.title) || id;
    generated = { product_id: asText(data.product_id) || id, title, markdown: asText(data.markdown) };
    output.textContent = generated.markdown;
    // "Generate it first" no longer holds.
    generateFirst?.close();
    generateFirst = null;
    for (const warning of asList(data.warnings)) showToast(String(warning), 'err');
  });
  const exportButton = (label: string, kind: 'pdf' | 'docx') => {
    const button = el('button', { type: 'button', class: 'btn small' }, label);
    button.addEventListener('click', () => void exportProduct(generated, kind, caseId));
    return button;
  };
  pane.replaceChildren(
    el('div', { class: 'wp-bar' }, [select, generate, exportButton(translate('docs_wp_pdf'), 'pdf'), exportButton(translate('docs_wp_word'), 'docx')]),
    output,
  );
}

/** The toast asking to generate a product before its export, until one is generated. */
let generateFirst: ToastHandle | null = null;

async function exportProduct(product: Product | null, kind: 'pdf' | 'docx', caseId: string): Promise<void> {
  if (!product) {
    generateFirst = showToast(translate('err_generate_first'), 'err');
    return;
  }
  const path = await pickSavePath(product.product_id, kind, 'document');
  if (!path) return;
  const cleared = await runExportPrecheck(caseId, path, kind);
  if (!cleared) return;
  const envelope = await callApi(kind === 'pdf' ? 'export_pdf' : 'export_docx', {
    content: product.markdown,
    path: cleared.path,
    title: product.title,
    case_id: caseId,
    lang: currentLang(),
    token: cleared.token,
  });
  if (envelope.ok) showToast(translate('saved_at', { path: asText(asRecord(envelope.data).path) || cleared.path }), 'ok');
}

/** The loader of each pane. */
export const PANE_LOADERS: Record<PaneId, (pane: HTMLElement, caseId: string) => Promise<void>> = {
  missing: loadCompleteness,
  compare: loadComparison,
  parties: loadParties,
  products: loadWorkProducts,
};

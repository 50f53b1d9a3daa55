// The tools tab: redacting a scan into a copy with black boxes burned into
// the pixels, and pseudonymising a table column by column into a copy
// beside the source. Both call backendRequest and report their errors
// themselves (toast and drop zone).
import { backendRequest } from '../core/client';
import { categoryLabelIn } from '../core/categories';
import { asList, asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { setBusy } from '../toolkit/busy';
import { el } from '../toolkit/dom';
import { fileName, dropZone } from '../toolkit/files';
import { platformText } from '../i18n/platform_texts';
import { currentLang } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { isChatContainer } from '../workspace/cases';
import { st, type SettingsKey } from './texts';
import {
  buildPlan,
  columnStates,
  planHasColumn,
  placesText,
  pseudonymisedPath,
  type ColumnState,
  type TableColumn,
} from './tools_logic';

type Json = Record<string, unknown>;

/** Set by the composer's DATEV hint before it opens the tab; taken by the next table tool. */
let pendingTablePath = '';

export function presetTableTool(path: string): void {
  pendingTablePath = path;
}

/** A call whose refusal or transport failure throws the error text (or "Fehler"). */
async function request(method: string, args: Json): Promise<unknown> {
  let answer: Json;
  try {
    answer = asRecord(await backendRequest(method, args));
  } catch (error) {
    throw new Error(error instanceof Error && error.message ? error.message : st('error'));
  }
  if (answer.ok !== true) throw new Error(asText(answer.error) || st('error'));
  return answer.data;
}

/** Shows the error as a plain toast and raises it again for the drop zone. */
function reported(error: unknown): never {
  const text = error instanceof Error ? error.message : String(error);
  showToast(text, 'err');
  throw error instanceof Error ? error : new Error(text);
}

/** The OCR hint line: shown only when the backend says local OCR is missing. */
export function ocrUnavailableNote(): HTMLElement {
  const line = el('p', { class: 'hint warn', hidden: true }, st('ocr_unavailable_hint', { install: platformText('ocr_install', currentLang()) }));
  void backendRequest('ingest_ocr_status', {})
    .then((answer) => {
      const data = asRecord(asRecord(answer).data);
      if (asRecord(answer).ok === true && data.available === false) line.hidden = false;
    })
    .catch(() => {});
  return line;
}

function redactionBox(): HTMLElement {
  const result = el('p', { class: 'small tool-result', 'aria-live': 'polite' });
  const zone = dropZone({
    accept: ['pdf', 'png', 'jpg', 'jpeg', 'tiff'],
    label: st('dropzone_label_redact'),
    onFiles: async ([path]) => {
      result.textContent = '';
      setBusy(true, st('redact_busy'));
      let data: Json;
      try {
        data = asRecord(await request('document_redact', { path }));
      } catch (error) {
        setBusy(false);
        reported(error);
      }
      setBusy(false);
      const out = asText(data.path);
      showToast(st('redact_done', { path: out, pages: Number(data.pages) || 0, redactions: Number(data.redactions) || 0 }), 'ok');
      if (Number(data.redactions) === 0) showToast(st('redact_none_found'));
      result.textContent = out;
    },
  });
  return el('div', { class: 'settings-box', id: 'redactionBox' }, [
    el('h3', { class: 'settings-heading' }, st('redact_title')),
    el('p', { class: 'hint' }, st('redact_explain')),
    zone,
    ocrUnavailableNote(),
    result,
  ]);
}

interface Categories {
  [id: string]: Json;
}

function categoryLabel(code: string | null, categories: Categories): string {
  if (!code) return st('tbl_no_pii');
  if (code === 'FREITEXT') return st('tbl_freitext');
  return categoryLabelIn(currentLang(), code, categories);
}

const NOTE_KEYS: Record<string, SettingsKey> = {
  sensitive: 'tbl_note_sensitive',
  business_figure: 'tbl_note_business_figure',
  code: 'tbl_note_code',
};

function columnNote(column: TableColumn): string {
  const code = column.note_code ?? '';
  if (column.source === 'datev') {
    if (code === 'diktat') return st('tbl_note_diktat');
    if (code === 'ungeregelt') return st('tbl_note_ungeregelt');
  }
  const key = NOTE_KEYS[code];
  if (!key) return '';
  let text = st(key);
  const cloud = state.aiMode !== 'local' && state.activeProvider !== 'ollama';
  if (code === 'business_figure' && cloud) text += st('tbl_note_business_local');
  return text;
}

const REFUSALS: Record<string, SettingsKey> = {
  no_column: 'tbl_refused_no_column',
  nothing_replaced: 'tbl_refused_nothing_replaced',
  empty: 'tbl_refused_empty',
  encoding: 'tbl_refused_encoding',
  no_free_replacement: 'tbl_refused_no_free_replacement',
  unstable_replacements: 'tbl_refused_unstable',
};

export function refusalText(answer: Json): string {
  const code = asText(answer.reason_code);
  const where = asList<{ column?: string; row?: number }>(answer.where);
  if (code === 'no_free_replacement' && where.length > 0) {
    const places = placesText(
      where,
      (column, row) => (row === null ? st('tbl_place_column', { column }) : st('tbl_place', { column, row })),
      (n) => st('tbl_places_more', { n }),
    );
    return st('tbl_refused_places', { where: places });
  }
  if (REFUSALS[code]) return st(REFUSALS[code]);
  if (currentLang() === 'de' && asText(answer.reason)) return asText(answer.reason);
  return st('tbl_refused_other');
}

function successText(path: string, answer: Json): string {
  const parts = [
    st('tbl_done', {
      path: asText(answer.path) || pseudonymisedPath(path),
      rows: Number(answer.rows) || 0,
      cols: asList(answer.columns_anonymized).length,
    }),
  ];
  const formulas = asList(answer.skipped).filter((s) => asRecord(s).reason === 'formula').length;
  if (formulas > 0) parts.push(st('tbl_skipped_formulas', { n: formulas }));
  if (answer.format) {
    parts.push(st('datev_format_note'));
    const unchanged = Object.keys(asRecord(answer.unchanged));
    if (unchanged.length) parts.push(st('datev_unchanged', { cols: unchanged.join(', ') }));
    const check = asRecord(answer.restore_check);
    if (Number(check.not_restorable) > 0) parts.push(st('datev_not_restorable', { n: Number(check.not_restorable), total: Number(check.cells) || 0 }));
    if (Number(answer.too_long) > 0) parts.push(st('datev_too_long', { n: Number(answer.too_long) }));
    if (Number(answer.earlier_pairs_changed) > 0) parts.push(st('datev_earlier_changed', { n: Number(answer.earlier_pairs_changed) }));
  }
  return parts.join(' ');
}

function tableBox(): HTMLElement {
  const area = el('div', { class: 'table-columns' });
  const result = el('p', { class: 'small tool-result', id: 'tableResult', 'aria-live': 'polite' });

  const profile = async (path: string) => {
    result.textContent = '';
    area.replaceChildren();
    setBusy(true, st('tbl_busy_profile'));
    let data: unknown;
    const categories: Categories = {};
    try {
      data = await request('table_profile', { path });
      try {
        for (const c of asList(await request('list_categories', {}))) categories[asText(asRecord(c).id)] = asRecord(c);
      } catch {
        /* the codes stay as labels */
      }
    } catch (error) {
      setBusy(false);
      reported(error);
    }
    setBusy(false);
    // A plain table gives its columns as a list; a DATEV export as an object with them.
    const columns = asList<TableColumn>(Array.isArray(data) ? data : asRecord(data).columns);
    drawColumns(path, columns, categories);
  };

  const drawColumns = (path: string, columns: TableColumn[], categories: Categories) => {
    if (columns.length === 0) {
      result.textContent = st('tbl_no_columns');
      return;
    }
    const states = columnStates(columns);
    const boxes: HTMLInputElement[] = [];
    const write = el('button', { type: 'button', class: 'btn primary', id: 'tableWrite' }, st('tbl_write_btn'));
    const status = el('span', { class: 'muted small', id: 'tableStatus' });
    const ticked = () => boxes.map((b) => b.checked);
    const refresh = () => {
      const ok = planHasColumn(buildPlan(columns, states, ticked()));
      write.disabled = !ok;
      status.textContent = ok ? '' : st('tbl_none_selected');
    };
    area.replaceChildren(el('p', { class: 'small' }, st('tbl_columns_head', { n: columns.length, name: fileName(path) })));
    if (columns.some((c) => c.source === 'datev')) area.append(el('p', { class: 'hint' }, `${st('datev_columns_note')} ${st('datev_format_note')}`));
    columns.forEach((column, i) => {
      const s: ColumnState = states[i];
      const box = el('input', { type: 'checkbox', disabled: !s.checkable, 'data-col': String(i) });
      box.checked = s.checked;
      box.addEventListener('change', refresh);
      boxes.push(box);
      const before = column.sample_before ?? '';
      const example = before ? `${before} → ${column.sample_after || before}` : '';
      const row = el('div', { class: `table-column${s.effectiveCategory ? '' : ' muted'}`, 'data-col': String(i) }, [
        el('label', { class: 'check-label' }, [box, el('span', { class: 'col-header' }, column.header || '—')]),
        el('span', { class: 'col-category' }, categoryLabel(s.effectiveCategory, categories)),
        // Empty cells keep the grid's columns in line on rows without a category.
        s.effectiveCategory ? el('span', { class: 'badge' }, `${Math.round((Number(column.confidence) || 0) * 100)} %`) : el('span'),
        example ? el('span', { class: 'col-example small muted', title: example }, example) : el('span'),
      ]);
      area.append(row);
      if (s.lock === 'duplicate-header') area.append(el('p', { class: 'hint warn col-warn' }, st('tbl_dup_header_warn')));
      if (s.lock === 'empty-header') area.append(el('p', { class: 'hint warn col-warn' }, st('tbl_empty_header_warn')));
      const note = columnNote(column);
      if (note) area.append(el('p', { class: 'hint col-note' }, note));
    });
    if (states.some((s) => !s.lock && !s.effectiveCategory)) area.append(el('p', { class: 'hint' }, st('tbl_no_pii_hint')));
    const caseSelect = el('select', { class: 'input', id: 'tableCase' }, el('option', { value: '' }, st('tbl_case_none')));
    for (const c of asList(state.cases).map(asRecord)) {
      const id = asText(c.id) || asText(c.case_id);
      if (!id || isChatContainer(id)) continue;
      caseSelect.append(el('option', { value: id }, asText(c.label) || asText(c.name) || id));
    }
    caseSelect.value = state.activeCase && !isChatContainer(state.activeCase) ? state.activeCase : '';
    if (caseSelect.value !== state.activeCase) caseSelect.value = '';
    write.addEventListener('click', async () => {
      const plan = buildPlan(columns, states, ticked());
      if (!planHasColumn(plan)) return;
      result.textContent = '';
      setBusy(true, st('tbl_busy_write'));
      let answer: Json;
      try {
        answer = asRecord(await request('table_anonymize', { path, plan, case_id: caseSelect.value }));
      } catch (error) {
        setBusy(false);
        showToast(error instanceof Error ? error.message : String(error), 'err');
        return;
      }
      setBusy(false);
      if (answer.written === false) {
        const text = refusalText(answer);
        showToast(text, 'err');
        result.textContent = text;
        return;
      }
      const text = successText(path, answer);
      showToast(text, 'ok');
      result.textContent = text;
    });
    area.append(
      el('label', { class: 'settings-field' }, [el('span', {}, st('tbl_case_label')), caseSelect]),
      el('p', { class: 'hint' }, st('tbl_case_hint')),
      el('div', { class: 'row-actions' }, [write, status]),
    );
    refresh();
  };

  const zone = dropZone({ accept: ['csv', 'xlsx'], label: st('dropzone_label_table'), onFiles: ([path]) => profile(path) });
  const box = el('div', { class: 'settings-box', id: 'tableBox' }, [
    el('h3', { class: 'settings-heading' }, st('tbl_title')),
    el('p', { class: 'hint' }, st('tbl_explain')),
    zone,
    area,
    result,
  ]);
  if (pendingTablePath) {
    const path = pendingTablePath;
    pendingTablePath = '';
    void profile(path).catch(() => {});
  }
  return box;
}

export function toolsPanel(): HTMLElement {
  return el('div', { class: 'settings-stack' }, [redactionBox(), tableBox()]);
}

// The panels that show and clear what the system keeps about its own work:
// the audit log, the incidents, the learned rules and names, and the
// privacy tab with the local corpus, the self-report switches and the
// factory reset.
import { callApi } from '../core/api';
import { asList, asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { pickSavePath } from '../export/save_path';
import { confirmDialog } from '../toolkit/dialogs';
import { el } from '../toolkit/dom';
import { activeCountryCode } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { refreshProviders } from '../workspace/providers';
import { learnedValueText, pairKey, selfReportReason, trustedList, withTrust } from './logic';
import { resetDialog } from './reset_dialog';
import { showRuleCleanup } from '../corrections/correction';
import { st } from './texts';

type Json = Record<string, unknown>;

const dangerButton = (label: string, onclick: () => void, id?: string) =>
  el('button', { type: 'button', class: 'btn danger small', id, onclick }, label);

// ------------------------------------------------------------ audit log

export function auditPanel(): HTMLElement {
  const list = el('div', { id: 'auditList' });
  const load = async () => {
    const answer = await callApi('audit_log_get', { limit: 50 }, { silent: true });
    const entries = answer.ok ? asList(answer.data).map(asRecord).reverse() : [];
    list.replaceChildren();
    if (entries.length === 0) {
      list.append(el('p', { class: 'muted italic' }, st('audit_empty')));
      return;
    }
    for (const e of entries) {
      const status = asText(e.status);
      list.append(
        el('div', { class: 'list-row audit-row' }, [
          el('div', { class: 'list-row-main' }, [
            el('span', { class: `audit-status status-${status === 'protected' ? 'ok' : status === 'disabled' ? 'warn' : 'other'}` }, st('audit_row_replaced', { status, n: Number(e.replaced) || 0 })),
            el('div', { class: 'muted small' }, [asText(e.ts_iso), asText(e.endpoint), `case=${asText(e.case_id) || '-'}`].join(' · ')),
          ]),
        ]),
      );
    }
  };
  void load();
  return el('div', { class: 'settings-section' }, [
    el('div', { class: 'row-actions' }, [
      dangerButton(st('btn_clear'), async () => {
        if (!(await confirmDialog(st('confirm_delete_audit_log'), { danger: true }))) return;
        await callApi('audit_log_clear', {});
        await load();
      }),
    ]),
    list,
  ]);
}

// ------------------------------------------------------------ incidents

export function incidentsPanel(): HTMLElement {
  const count = el('p', { class: 'incidents-count' });
  const list = el('div', { id: 'incidentList' });
  const load = async () => {
    const answer = await callApi('incidents_get', { limit: 50 }, { silent: true });
    list.replaceChildren();
    count.textContent = '';
    if (!answer.ok) return;
    const data = asRecord(answer.data);
    const total = Number(data.total) || 0;
    if (total === 0) {
      count.textContent = st('incidents_empty');
      list.append(el('p', { class: 'muted italic' }, st('incidents_empty_hint')));
      return;
    }
    count.textContent = total === 1 ? st('incidents_count_one') : st('incidents_count_other', { total, distinct: Number(data.distinct) || 0 });
    for (const e of asList(data.entries).map(asRecord).reverse()) {
      list.append(
        el('div', { class: 'list-row' }, [
          el('div', { class: 'list-row-main' }, [
            el('div', {}, asText(e.summary)),
            el('div', { class: 'muted small' }, st('incidents_row_meta', { ts: asText(e.ts_iso), id: asText(e.id), version: asText(e.app_version) })),
          ]),
        ]),
      );
    }
  };
  void load();
  return el('div', { class: 'settings-section' }, [
    el('p', { class: 'settings-intro' }, st('incidents_intro')),
    el('p', { class: 'hint' }, st('incidents_privacy_note')),
    count,
    el('div', { class: 'row-actions' }, [
      el(
        'button',
        {
          type: 'button',
          class: 'btn small',
          onclick: async () => {
            const path = await pickSavePath('kestravane-stoerungen', 'json', 'data');
            if (!path) return;
            const saved = await callApi('incidents_export', { path });
            if (saved.ok) showToast(st('toast_incident_report_saved'), 'ok');
          },
        },
        st('btn_save_incident_report'),
      ),
      dangerButton(st('btn_clear'), async () => {
        if (!(await confirmDialog(st('confirm_clear_incidents'), { danger: true }))) return;
        await callApi('incidents_clear', {});
        await load();
      }),
    ]),
    list,
  ]);
}

// ------------------------------------------------------------ learned rules

export function learnedPanel(): HTMLElement {
  const rules = el('div', { id: 'learnedList' });
  const names = el('div', { id: 'learnedNames' });
  const loadRules = async () => {
    const answer = await callApi('learning_list', {}, { silent: true });
    const entries = (answer.ok ? asList(answer.data).map(asRecord) : []).sort((a, b) => (Number(b.created_at) || 0) - (Number(a.created_at) || 0));
    rules.replaceChildren();
    if (entries.length === 0) {
      rules.append(el('p', { class: 'muted italic' }, st('learning_panel_empty')));
      return;
    }
    for (const e of entries) {
      rules.append(
        el('div', { class: 'list-row learned-row', 'data-id': asText(e.id) }, [
          el('div', { class: 'list-row-main' }, [
            el('strong', {}, e.kind === 'category' ? asText(e.label) : asText(e.category)),
            el('div', { class: 'muted small' }, learnedValueText(e, st('learning_pattern_based'))),
          ]),
          dangerButton(st('btn_delete'), async () => {
            const removed = await callApi('learning_remove', { entry_id: e.id });
            if (!removed.ok) return;
            showRuleCleanup(asList(asRecord(removed.data).released));
            await loadRules();
          }),
        ]),
      );
    }
  };
  const loadNames = async () => {
    const answer = await callApi('names_list', {}, { silent: true });
    const data = answer.ok ? asRecord(answer.data) : {};
    const groups: [string, 'names_group_name' | 'names_group_non_name' | 'names_group_title'][] = [
      ['learned_names', 'names_group_name'],
      ['learned_non_names', 'names_group_non_name'],
      ['learned_titles', 'names_group_title'],
    ];
    names.replaceChildren();
    for (const [field, label] of groups) {
      for (const word of asList(data[field]).map(String)) {
        names.append(
          el('div', { class: 'list-row name-row' }, [
            el('div', { class: 'list-row-main' }, [el('strong', {}, word), el('span', { class: 'muted small' }, ` · ${st(label)}`)]),
            dangerButton(st('btn_forget'), async () => {
              const removed = await callApi('names_unlearn', { word });
              if (!removed.ok) return;
              showRuleCleanup(asList(asRecord(removed.data).released));
              await loadNames();
            }),
          ]),
        );
      }
    }
    if (names.childElementCount === 0) names.append(el('p', { class: 'muted italic' }, st('names_panel_empty')));
  };
  const reset = el('button', { type: 'button', class: 'btn danger', id: 'learningReset' }, st('learning_reset_btn'));
  reset.addEventListener('click', async () => {
    if (!(await confirmDialog(st('learning_reset_confirm'), { danger: true }))) return;
    reset.disabled = true;
    const answer = await callApi('learning_reset_all', {});
    reset.disabled = false;
    if (!answer.ok) return;
    showToast(st('learning_reset_done', { n: Number(asRecord(answer.data).removed) || 0 }), 'ok');
    await Promise.all([loadRules(), loadNames()]);
  });
  void loadRules();
  void loadNames();
  return el('div', { class: 'settings-section' }, [
    el('p', { class: 'settings-intro' }, st('learning_panel_intro')),
    rules,
    el('hr'),
    el('h3', { class: 'settings-heading' }, st('names_panel_heading')),
    el('p', { class: 'hint' }, st('names_panel_intro')),
    names,
    el('hr'),
    reset,
  ]);
}

// ------------------------------------------------------------ privacy

function checkbox(id: string, label: string, checked: boolean): { row: HTMLElement; box: HTMLInputElement } {
  const box = el('input', { type: 'checkbox', id });
  box.checked = checked;
  return { row: el('label', { class: 'check-label', for: id }, [box, el('span', {}, label)]), box };
}

async function saveSetting(data: Json): Promise<boolean> {
  const answer = await callApi('settings_save', { data });
  if (answer.ok) state.settings = { ...asRecord(state.settings), ...data };
  return answer.ok;
}

function corpusBlock(): HTMLElement {
  const s = asRecord(state.settings);
  const toggle = checkbox('anonCorpus', st('label_anon_corpus'), s.anon_corpus_enabled === true);
  const status = el('p', { class: 'muted small', id: 'anonCorpusStatus' });
  const preview = el('pre', { class: 'corpus-preview', hidden: true });
  const loadStatus = async () => {
    const answer = await callApi('anon_corpus_status', {}, { silent: true });
    if (!answer.ok) return;
    const d = asRecord(answer.data);
    status.textContent = st('anon_corpus_status', { n: Number(d.n_texts) || 0, m: Number(d.n_signals) || 0, kb: Math.round((Number(d.bytes) || 0) / 1024) });
  };
  toggle.box.addEventListener('change', async () => {
    const wanted = toggle.box.checked;
    if (!(await saveSetting({ anon_corpus_enabled: wanted }))) {
      toggle.box.checked = !wanted;
      return;
    }
    await loadStatus();
  });
  void loadStatus();
  return el('div', { class: 'settings-box' }, [
    toggle.row,
    status,
    el('div', { class: 'row-actions' }, [
      el(
        'button',
        {
          type: 'button',
          class: 'btn small',
          onclick: async () => {
            const answer = await callApi('anon_corpus_preview_text', { limit: 50 });
            if (!answer.ok) return;
            preview.textContent = asText(asRecord(answer.data).text) || st('anon_corpus_empty');
            preview.hidden = false;
          },
        },
        st('anon_corpus_view'),
      ),
      dangerButton(st('anon_corpus_clear'), async () => {
        if (!(await confirmDialog(st('anon_corpus_clear_confirm'), { danger: true }))) return;
        const answer = await callApi('anon_corpus_clear', {});
        if (!answer.ok) return;
        preview.hidden = true;
        preview.textContent = '';
        await loadStatus();
        showToast(st('anon_corpus_clear'), 'ok');
      }),
    ]),
    preview,
  ]);
}

function selfReportBlock(): HTMLElement {
  const s = () => asRecord(state.settings);
  const main = checkbox('selfReport', st('self_report_toggle'), s().self_report_enabled !== false);
  const reason = el('p', { class: 'muted small', id: 'selfReportReason' });
  const trustHost = el('div');
  const activeRow = () => asList(state.providers).map(asRecord).find((p) => p.id === state.activeProvider) ?? {};
  const draw = () => {
    const row = activeRow();
    const pairNow = pairKey(state.activeProvider, state.activeModel);
    const trustedNow = trustedList(s().self_report_trusted_models).some((item) => item.toLowerCase() === pairNow);
    const why = selfReportReason(s().self_report_enabled !== false, row, trustedNow);
    reason.textContent = st(`self_report_reason_${why}`, { model: state.activeModel || state.activeProvider });
    trustHost.replaceChildren();
    if (s().self_report_enabled === false || row.self_report_verified === true || row.self_report_measured_failed === true) return;
    const pair = pairKey(state.activeProvider, state.activeModel);
    const trust = checkbox('selfReportTrust', st('self_report_trust_toggle'), trustedList(s().self_report_trusted_models).some((item) => item.toLowerCase() === pair));
    trust.box.addEventListener('change', async () => {
      const wanted = trust.box.checked;
      const list = withTrust(trustedList(s().self_report_trusted_models), pair, wanted);
      if (!(await saveSetting({ self_report_trusted_models: list }))) {
        trust.box.checked = !wanted;
        return;
      }
      state.settings = { ...s(), self_report_trusted_models: JSON.stringify(list) };
      await refreshProviders();
      draw();
    });
    trustHost.append(trust.row);
  };
  main.box.addEventListener('change', async () => {
    const wanted = main.box.checked;
    if (!(await saveSetting({ self_report_enabled: wanted }))) {
      main.box.checked = !wanted;
      return;
    }
    await refreshProviders();
    draw();
  });
  draw();
  return el('div', { class: 'settings-box' }, [main.row, el('p', { class: 'hint' }, st('self_report_toggle_hint')), reason, trustHost]);
}

function resetBlock(): HTMLElement {
  const report = el('div', { class: 'reset-report', id: 'resetReport', 'aria-live': 'polite' });
  const run = async () => {
    const plan = await callApi('factory_reset', { dry_run: true });
    if (!plan.ok) return;
    const data = asRecord(plan.data);
    const choice = await resetDialog(data, (asText(asRecord(state.settings).country) || activeCountryCode()).toUpperCase());
    if (!choice) {
      showToast(st('reset_toast_cancelled'));
      return;
    }
    const answer = await callApi('factory_reset', {
      confirm_app_data: true,
      confirm_exports: choice.exports,
      confirm_records: choice.records,
      confirm_token: asText(data.confirm_token),
    });
    if (!answer.ok) return;
    const result = asRecord(answer.data);
    drawResetReport(report, result);
    if (result.ok === true) showToast(st('reset_toast_done'));
    else showToast(st('reset_toast_incomplete'), 'err');
  };
  return el('div', { class: 'settings-box reset-box' }, [
    el('p', {}, st('reset_intro_text')),
    el('button', { type: 'button', class: 'btn danger', id: 'btnResetAll', onclick: () => void run() }, st('btn_reset_all_data')),
    report,
  ]);
}

export function drawResetReport(host: HTMLElement, r: Json): void {
  const counts = asRecord(r.counts);
  const n = (k: string) => Number(counts[k]) || 0;
  host.replaceChildren(
    el('p', { class: `reset-verdict ${r.ok === true ? 'ok' : 'warn'}` }, el('strong', {}, st(r.ok === true ? 'reset_report_complete' : 'reset_report_incomplete'))),
    el('p', { class: 'small' }, st('reset_report_counts', { deleted: n('geloescht'), missing: n('nicht_vorhanden'), failed: n('fehlgeschlagen'), skipped: n('uebersprungen') })),
  );
  for (const o of asList(r.outcomes).map(asRecord)) {
    if (o.status === 'nicht_vorhanden') continue;
    host.append(
      el('div', { class: 'list-row' }, [
        el('div', { class: 'list-row-main' }, [
          el('div', {}, `${asText(o.status)} · ${asText(o.label)}`),
          el('div', { class: 'muted small' }, `${asText(o.path)}${asText(o.detail) ? ` — ${asText(o.detail)}` : ''}`),
        ]),
      ]),
    );
  }
  const list = (heading: string, items: unknown) => {
    const texts = asList(items).map(String);
    if (texts.length === 0) return;
    host.append(el('p', { class: 'small' }, el('strong', {}, heading)), el('ul', { class: 'small' }, texts.map((t) => el('li', {}, t))));
  };
  list(st('reset_report_kept_heading'), r.kept);
  list(st('reset_report_remaining_heading'), r.remaining);
  for (const note of asList(r.notes).map(String)) host.append(el('p', { class: 'small' }, st('reset_report_note_prefix', { note })));
}

export function privacyPanel(): HTMLElement {
  return el('div', { class: 'settings-stack' }, [corpusBlock(), selfReportBlock(), resetBlock()]);
}

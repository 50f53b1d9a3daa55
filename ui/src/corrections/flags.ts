// Data-protection flags: the count of open ones for the rail and the send,
// and the content of the settings tab "Datenschutz-Prüfung" where the user
// confirms uncertain detections or releases them.
import { callApi } from '../core/api';
import { categoryLabelIn } from '../core/categories';
import { formatPercent } from '../toolkit/format';
import { asList, asRecord, asText, type DpoFlag } from '../core/records';
import { state } from '../core/state';
import { confirmDialog } from '../toolkit/dialogs';
import { el } from '../toolkit/dom';
import { currentLang, translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { confirmNamePartRelease } from './correction';
import { flagHooks } from './flag_hooks';

/** The case's flags, by a preview of an empty text (nothing is pseudonymised). */
async function loadFlags(silent = false): Promise<DpoFlag[] | null> {
  if (!state.activeCase) return null;
  const envelope = await callApi(
    'anonymize_preview',
    { text: '', profile: state.activeProfile, case_id: state.activeCase, mode: state.anonymizationMode },
    { silent },
  );
  if (!envelope.ok) return null;
  return asList<DpoFlag>(asRecord(envelope.data).dpo_flags);
}

const openOnes = (flags: readonly DpoFlag[]) => flags.filter((f) => f && !f.resolved);

export async function refreshOpenFlags(): Promise<void> {
  const flags = await loadFlags(true);
  if (flags === null) return;
  state.dpoOpen = openOnes(flags).length;
  flagHooks.renderRail();
}

/** Values compared for the name-part question: NFC, trimmed, white space collapsed, lower case. */
export function valueKey(value: string): string {
  return value.normalize('NFC').trim().replace(/\s+/gu, ' ').toLowerCase();
}

/** The first 8 hexadecimal digits of the SHA-256 of the trimmed value (as the backend names leaks). */
export async function leakHashOf(value: string): Promise<string> {
  const bytes = new TextEncoder().encode(value.trim());
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest.slice(0, 4), (b) => b.toString(16).padStart(2, '0')).join('');
}

/** Asks the name-part question for a value before it is released; true to go on. */
async function releaseAllowed(value: string): Promise<boolean> {
  if (!state.activeCase || !value.trim()) return true;
  const envelope = await callApi(
    'learning_suggest',
    { text: value, profile: state.activeProfile, case_id: state.activeCase },
    { silent: true },
  );
  const names = asList<string>(asRecord(envelope.data).name_part_of).filter((n) => typeof n === 'string' && n);
  return confirmNamePartRelease(value.trim(), names);
}

async function resolve(flag: DpoFlag, resolution: 'confirmed_pii' | 'false_positive'): Promise<boolean> {
  const envelope = await callApi('resolve_dpo_flag', { case_id: state.activeCase, flag_id: flag.id, resolution });
  return envelope.ok;
}

function categoryLine(flag: DpoFlag): string {
  let line = translate('flags_category_line', {
    cat: flag.category_guess ? categoryLabelIn(currentLang(), flag.category_guess) : '—',
    conf: typeof flag.confidence === 'number' ? formatPercent(flag.confidence, currentLang()) : '—',
  });
  if (flag.replaced === false) line += ` · ${translate('flags_not_replaced_tail')}`;
  if (flag.resolved) {
    line += ` · ${translate(flag.resolution === 'confirmed_pii' ? 'flags_resolved_confirmed' : 'flags_resolved_false')}`;
  }
  return line;
}

/** The content of the settings tab "Datenschutz-Prüfung". */
export function flagReviewPanel(): HTMLElement {
  const list = el('div', { class: 'flag-list' });
  const panel = el('div', { class: 'flag-panel' });

  const load = async () => {
    if (!state.activeCase) {
      list.replaceChildren(el('p', { class: 'muted' }, translate('flags_no_case')));
      return;
    }
    const flags = await loadFlags();
    if (flags === null) return;
    state.dpoOpen = openOnes(flags).length;
    const shown = { ...(state.lastPreview ?? {}), dpo_flags: flags };
    state.lastPreview = shown;
    flagHooks.renderWarnings(shown);
    flagHooks.renderRail();
    const rows: HTMLElement[] = [];
    const leaks = flagHooks.leakWarningHashes();
    if (leaks.length > 0) {
      const flagHashes = new Set(await Promise.all(flags.map((f) => leakHashOf(asText(f.value)))));
      if (!leaks.some((h) => flagHashes.has(h))) rows.push(el('p', { class: 'warn-note' }, translate('flags_other_block')));
    }
    if (flags.length === 0) rows.push(el('p', { class: 'muted' }, translate('flags_none')));
    for (const flag of flags) rows.push(flagRow(flag));
    list.replaceChildren(...rows);
  };

  const after = async () => {
    await load();
    flagHooks.recheck();
  };

  const flagRow = (flag: DpoFlag): HTMLElement => {
    const head = el('div', { class: 'flag-head' }, [
      el('strong', {}, translate('flags_row_title', { value: asText(flag.value) })),
    ]);
    if (flag.replaced === false) head.append(el('span', { class: 'badge warn' }, translate('flags_badge_not_replaced')));
    const row = el('div', { class: 'flag-row' }, [head, el('p', { class: 'muted' }, categoryLine(flag))]);
    if (!flag.resolved) {
      const confirm = el('button', { type: 'button', class: 'btn small primary' }, translate('flags_confirm'));
      const release = el('button', { type: 'button', class: 'btn small' }, translate('flags_release'));
      confirm.addEventListener('click', () =>
        void (async () => {
          confirm.disabled = true;
          if (await resolve(flag, 'confirmed_pii')) {
            showToast(translate('flags_resolved_confirmed'), 'ok');
            await after();
          } else confirm.disabled = false;
        })(),
      );
      release.addEventListener('click', () =>
        void (async () => {
          if (!(await releaseAllowed(asText(flag.value)))) return;
          release.disabled = true;
          if (await resolve(flag, 'false_positive')) {
            showToast(translate('flags_resolved_false'), 'ok');
            await after();
          } else release.disabled = false;
        })(),
      );
      row.append(el('div', { class: 'flag-actions' }, [confirm, release]));
    }
    return row;
  };

  const bulk = async (resolution: 'confirmed_pii' | 'false_positive') => {
    if (!state.activeCase) return;
    const flags = await loadFlags();
    if (flags === null) return;
    const open = openOnes(flags);
    if (open.length === 0) return;
    const question = translate(resolution === 'false_positive' ? 'flags_bulk_release_q' : 'flags_bulk_confirm_q', {
      n: open.length,
    });
    if (!(await confirmDialog(question, { danger: true }))) return;
    let resolved = 0;
    const answered = new Map<string, boolean>();
    for (const flag of open) {
      if (resolution === 'false_positive') {
        const key = valueKey(asText(flag.value));
        if (!answered.has(key)) answered.set(key, await releaseAllowed(asText(flag.value)));
        if (!answered.get(key)) continue;
      }
      if (await resolve(flag, resolution)) resolved += 1;
    }
    if (resolved > 0) {
      showToast(
        translate(resolution === 'false_positive' ? 'flags_bulk_released' : 'flags_bulk_confirmed', { n: resolved }),
        'ok',
      );
    }
    await after();
  };

  panel.append(
    el('p', {}, translate('flags_intro')),
    el('div', { class: 'flag-bulk' }, [
      el('button', { type: 'button', class: 'btn small', onclick: () => void bulk('false_positive') }, translate('flags_bulk_release')),
      el('button', { type: 'button', class: 'btn small', onclick: () => void bulk('confirmed_pii') }, translate('flags_bulk_confirm')),
    ]),
    list,
  );
  void load();
  return panel;
}

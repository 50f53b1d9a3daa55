// The warning bar above the review body: leaks, generalised values, real
// values in an answer, open flags, connector tools, and the items other
// parts put there (leak refusals of failed calls, the country conflict, the
// template offer, the local-model warning).
import { callApi } from '../core/api';
import { backendRequest } from '../core/client';
import { categoryLabelIn } from '../core/categories';
import { asList, asRecord, asText, type ChangeRecord, type DpoFlag, type LeakFinding, type RegurgitationHit, type ReviewResult } from '../core/records';
import { state } from '../core/state';
import { correctionPanel } from '../corrections/correction';
import { refreshOpenFlags } from '../corrections/flags';
import { showLeakValue } from '../corrections/leak';
import { UNCERTAIN_TEXTS } from '../i18n/features';
import { byId, el, setShown } from '../toolkit/dom';
import { currentLang, featureText, translate, translatePlural } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { BLOCK_TEXTS, blockText, leakCategory, leakOrigin, type LeakContext } from './blocked';
import { renderProtectionRail } from './rail';
import { reviewHooks } from './review_hooks';
import { flagsRaisedBy, uncertainNames } from './uncertain';

export type WarnKind = 'err' | 'warn' | 'info';

export interface WarnButton {
  label: string;
  onClick: (item: HTMLElement, button: HTMLButtonElement) => void;
  danger?: boolean;
}

/** One item of the bar; `tag` names items that are removed or kept as a group. */
export function warningItem(kind: WarnKind, text: string, buttons: WarnButton[] = [], tag = ''): HTMLElement {
  const item = el('div', { class: `warn-item ${kind}`, role: kind === 'err' ? 'alert' : 'status' }, [
    el('span', { class: 'warn-text' }, text),
  ]);
  if (tag) item.dataset.tag = tag;
  if (buttons.length) {
    const actions = el('span', { class: 'warn-actions' });
    for (const b of buttons) {
      const button = el('button', { type: 'button', class: b.danger ? 'btn small danger' : 'btn small' }, b.label);
      button.addEventListener('click', () => b.onClick(item, button));
      actions.append(button);
    }
    item.append(actions);
  }
  return item;
}

const bar = () => byId('warningBar');

function syncBar(): void {
  const node = bar();
  if (node) setShown(node, node.childElementCount > 0);
}

/** Adds an item to the bar and shows it. */
export function addWarningItem(item: HTMLElement): void {
  bar()?.append(item);
  syncBar();
}

/** Removes the items with this tag; the bar hides when nothing is left. */
export function removeWarningItems(tag: string): void {
  bar()
    ?.querySelectorAll<HTMLElement>(`.warn-item[data-tag="${CSS.escape(tag)}"]`)
    .forEach((n) => n.remove());
  syncBar();
}

export function clearWarningBar(): void {
  bar()?.replaceChildren();
  syncBar();
}

/** Restarts the bar's highlight, when it is visible. */
export function flashWarningBar(): void {
  const node = bar();
  if (!node || node.hidden) return;
  node.classList.remove('flash');
  void node.offsetWidth;
  node.classList.add('flash');
}

function leakButton(hash: string): WarnButton {
  return { label: translate('leak_show_value'), onClick: () => showLeakValue(state.activeCase, hash) };
}

/** The real value behind a leak hash (this device only); empty when the lookup gives none. */
async function leakValue(caseId: string, hash: string): Promise<string> {
  try {
    const envelope = await backendRequest('leak_lookup', { case_id: caseId, hash });
    return envelope.ok === true ? asText(asRecord(envelope.data).value) : '';
  } catch {
    return '';
  }
}

/** What the page knows that tells where a blocked value came from. */
function leakContext(caseId: string): LeakContext {
  const composer = byId<HTMLTextAreaElement>('freeText')?.value ?? '';
  const turns = state.turnsByCase.get(caseId) ?? [];
  const preview = state.lastPreview;
  const changes = [...asList<ChangeRecord>(preview?.changes), ...turns.flatMap((t) => asList<ChangeRecord>(t.changes))];
  return {
    text: composer || state.pendingApproval?.prompt || '',
    protectedText: asText(preview?.anonymized),
    turns,
    changes,
  };
}

/**
 * Words the block item by the value's origin and kind, once its lookup
 * answered; the value itself is not put into the bar.
 */
async function describeLeakItem(item: HTMLElement, caseId: string, hash: string): Promise<void> {
  const value = await leakValue(caseId, hash);
  if (!value || !item.isConnected) return;
  const context = leakContext(caseId);
  const origin = leakOrigin(value, context);
  const category = leakCategory(value, context.changes);
  const kind = category ? categoryLabelIn(currentLang(), category) : '';
  const text = item.querySelector('.warn-text');
  if (text) text.textContent = blockText(currentLang(), origin, kind);
  item.dataset.origin = origin;
}

/** The correction of a blocked value: the correction panel in place, then a new check. */
function correctLeakButton(caseId: string, hash: string): WarnButton {
  return {
    label: BLOCK_TEXTS[currentLang()].correct,
    onClick: (item, button) =>
      void (async () => {
        const value = await leakValue(caseId, hash);
        if (!value) {
          // The block is gone meanwhile: the warning goes, the text is checked again.
          removeLeakWarning(hash);
          reviewHooks.recheck();
          return;
        }
        const panel = correctionPanel(value, { onDone: () => reviewHooks.recheck() });
        panel.classList.add('inline-panel');
        button.replaceWith(panel);
        item.classList.add('has-panel');
      })(),
  };
}

/**
 * A refused call named this leak: one error item per hash, in the page's
 * words (where the value came from, what kind it is, the ways forward),
 * with the value's lookup and the correction.
 */
export function addLeakWarning(caseId: string, hash: string, _text = ''): void {
  if (!caseId || !hash) return;
  if (bar()?.querySelector(`.warn-item[data-leak="${CSS.escape(hash)}"]`)) return;
  const item = warningItem('err', blockText(currentLang(), 'generic', ''), [
    { label: translate('leak_show_value'), onClick: () => showLeakValue(caseId, hash) },
    correctLeakButton(caseId, hash),
  ]);
  item.dataset.leak = hash;
  addWarningItem(item);
  void describeLeakItem(item, caseId, hash);
}

/** A send went through: no block named before it holds any longer. */
export function clearLeakWarnings(): void {
  bar()
    ?.querySelectorAll<HTMLElement>('.warn-item[data-leak]')
    .forEach((n) => n.remove());
  syncBar();
}

export function removeLeakWarning(hash: string): void {
  bar()
    ?.querySelectorAll<HTMLElement>(`.warn-item[data-leak="${CSS.escape(hash)}"]`)
    .forEach((n) => n.remove());
  syncBar();
}

/** The hashes of the leak warnings in the bar. */
export function leakWarningHashes(): string[] {
  return Array.from(bar()?.querySelectorAll<HTMLElement>('.warn-item[data-leak]') ?? []).map((n) => n.dataset.leak!);
}

function resultLeaks(result: ReviewResult): LeakFinding[] {
  const leaks = asList<LeakFinding>(result.leaks).filter((l) => l && l.hash);
  if (leaks.length === 0 && result.leak && result.leak.hash) return [result.leak];
  return leaks;
}

/** The button of an exact echo: a correction panel in place, then the flag is resolved as learned. */
function patternButton(hit: RegurgitationHit): WarnButton {
  return {
    label: translate('warn_regurgitation_learn'),
    onClick: (item, button) => {
      const caseId = state.activeCase;
      const panel = correctionPanel(hit.value, {
        onDone: async () => {
          await callApi('resolve_dpo_flag', { case_id: caseId, flag_id: hit.flag_id, resolution: 'learned' });
          await refreshOpenFlags();
          reviewHooks.recheck();
        },
      });
      panel.classList.add('inline-panel');
      button.replaceWith(panel);
      item.classList.add('has-panel');
    },
  };
}

function openFlagsItem(flags: readonly DpoFlag[], open: number): HTMLElement {
  const names = uncertainNames(flags);
  const withCase = Boolean(state.activeCase);
  if (names) {
    let list = names.names.join(', ');
    if (names.more > 0) list += ` ${featureText(UNCERTAIN_TEXTS, 'more', { n: names.more }, 'empty')}`;
    return warningItem('warn', featureText(UNCERTAIN_TEXTS, withCase ? 'with_case' : 'without_case', { names: list }));
  }
  return warningItem('warn', translatePlural(withCase ? 'warn_dpo_open_case' : 'warn_dpo_open_nocase', open));
}

/** Fills the bar from a result; leak warnings of failed calls stay. */
export function renderWarnings(result: ReviewResult, options: { silentToasts?: boolean } = {}): void {
  const node = bar();
  if (!node) return;
  const keptLeaks = Array.from(node.querySelectorAll<HTMLElement>('.warn-item[data-leak]'));
  const items: HTMLElement[] = [];
  const leaks = resultLeaks(result);
  for (const leak of leaks) {
    const part = leak.part_label || leak.part;
    items.push(warningItem('err', translate('warn_leak', { part, hash: leak.hash }), [leakButton(leak.hash)]));
  }
  for (const risk of asList<{ rule?: string; categories?: string[] }>(result.combination_risks)) {
    const cats = asList<string>(risk.categories).map((c) => categoryLabelIn(currentLang(), c)).join(' + ');
    items.push(warningItem('warn', translate('warn_combination', { cats, rule: risk.rule ?? '' })));
  }
  for (const hit of asList<RegurgitationHit>(result.regurgitation_hits)) {
    const critical = hit.severity === 'critical';
    const buttons = hit.type === 'exact' && hit.flag_id ? [patternButton(hit)] : [];
    items.push(warningItem(critical ? 'err' : 'warn', translate('warn_regurgitation', { value: hit.value }), buttons));
    if (critical && !options.silentToasts) showToast(translate('toast_regurgitation'), 'err');
  }
  if (Array.isArray(result.dpo_flags)) {
    const flags = asList<DpoFlag>(result.dpo_flags);
    state.dpoOpen = flags.filter((f) => f && !f.resolved).length;
    // The bar speaks of the text on display: flags of the case raised by
    // earlier texts stay in the privacy review (and the rail's count).
    const original = typeof result.original === 'string' ? result.original : '';
    const shown = original ? flagsRaisedBy(original, flags) : flags.filter((f) => f && !f.resolved);
    if (shown.length > 0) items.push(openFlagsItem(shown, shown.length));
  }
  for (const call of asList<{ tool_name?: string; server_name?: string }>(result.mcp_tool_calls)) {
    items.push(warningItem('info', translate('warn_mcp_tool', { tool: call.tool_name ?? '', server: call.server_name ?? '' })));
  }
  const own = new Set(leaks.map((l) => l.hash));
  node.replaceChildren(...items, ...keptLeaks.filter((n) => !own.has(n.dataset.leak ?? '')));
  syncBar();
  reviewHooks.renderLocalAiWarning();
  renderProtectionRail();
}

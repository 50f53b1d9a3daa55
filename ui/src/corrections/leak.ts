// The leak dialog: which real value stopped a send, shown on this device
// only, with the learned rules that produce it, and the choice to let it
// pass from now on.
import { apiHooks, isVaultLocked, localizeRefusal, type Envelope } from '../core/api';
import { backendRequest } from '../core/client';
import { asList, asRecord, asText } from '../core/records';
import { callApi } from '../core/api';
import { dialogFrame, trapFocus } from '../toolkit/dialogs';
import { el } from '../toolkit/dom';
import { translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { leakHooks } from './leak_hooks';

interface MatchingRule {
  id: string;
  label: string;
  kind: string;
}

function openDialog(build: (body: HTMLElement, footer: HTMLElement, close: () => void) => void): void {
  const frame = dialogFrame(translate('leak_title'), 440, 'kq-backdrop-top leak-dialog');
  document.body.append(frame.backdrop);
  const endTrap = trapFocus(frame.backdrop, frame.dialog);
  let done = false;
  // The first footer button takes the focus once the dialog is painted;
  // a dialog closed before that leaves the focus where it went.
  let focusTimer: ReturnType<typeof setTimeout> | undefined;
  const close = () => {
    if (done) return;
    done = true;
    clearTimeout(focusTimer);
    frame.backdrop.remove();
    endTrap();
  };
  frame.closeButton.addEventListener('click', close);
  frame.backdrop.addEventListener('click', (event) => {
    if (event.target === frame.backdrop) close();
  });
  build(frame.body, frame.footer, close);
  focusTimer = setTimeout(() => (frame.footer.querySelector('button') as HTMLButtonElement | null)?.focus(), 30);
}

function resolvedLocally(hash: string): void {
  leakHooks.removeLeakWarning(hash);
  leakHooks.recheck();
}

/** Looks the value of a leak hash up and shows it, on this device only. */
/** A matching rule's kind in the page's words (the backend's id when it is new). */
function ruleKind(kind: string): string {
  if (kind === 'category') return translate('leak_rule_kind_category');
  if (kind === 'pattern') return translate('leak_rule_kind_pattern');
  return kind;
}

export async function showLeakValue(caseId: string, hash: string): Promise<void> {
  let envelope: Record<string, unknown>;
  try {
    envelope = await backendRequest('leak_lookup', { case_id: caseId, hash });
  } catch (error) {
    showToast(error instanceof Error && error.message ? error.message : translate('err_generic'), 'err');
    return;
  }
  if (envelope.ok !== true) {
    const error = asText(localizeRefusal(envelope as unknown as Envelope).error);
    if (isVaultLocked(envelope)) {
      showToast(translate('err_session_inactive'), 'err');
      void apiHooks.lockApp();
      return;
    }
    // The lookup failed: the block is not known to be gone, so its warning stays.
    showToast(error || translate('err_generic'), 'err');
    return;
  }
  const data = asRecord(envelope.data);
  if (data.already_dismissed === true) {
    openDialog((body, footer, close) => {
      body.append(el('p', {}, translate('leak_already_dismissed')));
      footer.append(el('button', { type: 'button', class: 'btn primary', onclick: close }, translate('btn_close')));
    });
    resolvedLocally(hash);
    return;
  }
  const rules = asList<MatchingRule>(data.matching_rules).map(asRecord);
  openDialog((body, footer, close) => {
    body.append(
      el('p', { class: 'leak-note' }, translate('leak_local_only')),
      el('p', { class: 'leak-label' }, translate('leak_value_label')),
      el('p', { class: 'leak-value' }, asText(data.value)),
      el('p', { class: 'leak-label' }, translate('leak_rules_label', { n: rules.length })),
    );
    if (rules.length === 0) body.append(el('p', { class: 'muted' }, translate('leak_no_rule')));
    else {
      body.append(
        el(
          'ul',
          { class: 'leak-rules' },
          rules.map((r) => el('li', {}, `${asText(r.label) || asText(r.id)} (${ruleKind(asText(r.kind))})`)),
        ),
      );
    }
    // The rules behind the value can go with it; without any, there is nothing to offer.
    const box = el('input', { type: 'checkbox', id: 'leakRemoveRules' });
    box.checked = rules.length > 0;
    if (rules.length > 0) body.append(el('label', { class: 'leak-check' }, [box, ' ', translate('leak_remove_rule', { n: rules.length })]));
    const dismiss = el('button', { type: 'button', class: 'btn danger' }, translate('leak_dismiss'));
    dismiss.addEventListener('click', () =>
      void (async () => {
        const removeIds = box.checked ? rules.map((r) => asText(r.id)) : [];
        close();
        const answer = await callApi('leak_dismiss', { case_id: caseId, hash, remove_rule_ids: removeIds });
        if (!answer.ok) return;
        const result = asRecord(answer.data);
        leakHooks.removeLeakWarning(hash);
        if (result.will_repoison === true) showToast(translate('leak_dismissed_repoison'), 'warn');
        else showToast(translate('leak_dismissed'), 'ok');
        leakHooks.recheck();
      })(),
    );
    footer.append(el('button', { type: 'button', class: 'btn', onclick: close }, translate('btn_close')), dismiss);
  });
}

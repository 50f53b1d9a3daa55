// One turn as drawn: the user bubble (marked as having stayed on the
// device), the restored answer with light emphasis, its warnings, the
// comparison with the previous answer, the letter view, local editing,
// copying and the output menu.
import type { InventedValue, ResidualFake, SelfReport, Turn } from '../core/records';
import { asList, asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { NOTE_TEXTS } from '../i18n/features';
import { el } from '../toolkit/dom';
import { featureText, translate } from '../toolkit/i18n';
import { openPopover } from '../toolkit/popover';
import { bubbleLine } from '../workspace/attachments';
import { dialogHooks, type OutputKind } from '../workspace/hooks';
import { wordDiff, type WordDiff } from './diff';
import { emphasisRuns } from './emphasis';
import { splitLetter } from './letter';
import { renderTranscript, selectTurn } from './transcript';
import { transcriptHooks } from './transcript_hooks';

interface TurnView {
  document: boolean;
  editing: boolean;
  draft: string;
  diffOpen: boolean;
  copied: boolean;
  diff?: { before: string; after: string; result: WordDiff };
}

const views = new Map<string, TurnView>();

function viewOf(turn: Turn): TurnView {
  let view = views.get(turn.id);
  if (!view) {
    view = { document: false, editing: false, draft: '', diffOpen: false, copied: false };
    views.set(turn.id, view);
  }
  return view;
}

const shownAnswer = (turn: Turn) => turn.editedAnswer ?? turn.answer;

function emphasised(text: string): (Node | string)[] {
  return emphasisRuns(text).map((run) =>
    run.kind === 'bold' ? el('strong', {}, run.text) : run.kind === 'italic' ? el('em', {}, run.text) : run.text,
  );
}

function userBubble(turn: Turn): HTMLElement {
  const bubble = el('div', { class: 'bubble user local', title: translate('turn_user_title') }, [
    el('div', { class: 'bubble-origin' }, translate('turn_user_origin')),
  ]);
  if (turn.attachments && turn.attachments.length > 0) {
    const pills = el('div', { class: 'att-pills' });
    for (const a of turn.attachments) pills.append(el('span', { class: 'att-pill' }, bubbleLine(a.name, a.size)));
    bubble.append(pills);
    if (turn.typed) bubble.append(el('div', { class: 'bubble-text' }, turn.typed));
  } else {
    bubble.append(el('div', { class: 'bubble-text' }, turn.prompt));
  }
  bubble.addEventListener('click', () => selectTurn(turn));
  return bubble;
}

const INVENTED_SPECIAL: Record<string, string> = { datum: 'warn_invented_datum', paragraph: 'warn_invented_paragraph' };

function inventedText(item: InventedValue): string {
  const special = INVENTED_SPECIAL[item.category];
  let text: string;
  if (special) text = translate(special, { value: item.value });
  else {
    const key = `invented_cat_${item.category}`;
    const label = translate(key);
    text = translate('warn_invented', { cat: label === key ? translate('invented_cat_other') : label, value: item.value });
  }
  return item.self_confirmed ? `${text} ${translate('warn_invented_self_confirmed')}` : text;
}

function answerWarnings(turn: Turn): HTMLElement | null {
  const items: HTMLElement[] = [];
  const seen = new Set<string>();
  for (const item of asList<InventedValue>(turn.invented)) {
    const key = `${item.category}\u0000${item.value}`;
    if (seen.has(key)) continue;
    seen.add(key);
    items.push(
      el('div', { class: 'turn-warn' }, [el('span', { class: 'badge warn' }, translate('badge_invented')), ' ', inventedText(item)]),
    );
  }
  for (const fake of asList<ResidualFake>(turn.residual_fakes)) {
    const text = fake.context
      ? translate('warn_residual_fake_at', { value: fake.value, context: fake.context })
      : translate('warn_residual_fake', { value: fake.value });
    items.push(el('div', { class: 'turn-warn' }, [el('span', { class: 'badge bad' }, translate('badge_residual')), ' ', text]));
  }
  const citations = asList<{ value: string }>(turn.citations).map((c) => c.value).filter(Boolean);
  if (citations.length > 0) {
    items.push(el('div', { class: 'turn-note' }, translate('warn_citations', { list: citations.join(', ') })));
  }
  const report = (turn.self_report ?? null) as SelfReport | null;
  if (report) {
    const missing = asList<string>(report.missing);
    const unconfirmed = asList<string>(report.unconfirmed);
    if (missing.length) items.push(el('div', { class: 'turn-note' }, translate('self_report_missing', { list: missing.join(', ') })));
    if (unconfirmed.length) {
      items.push(el('div', { class: 'turn-note' }, translate('self_report_unconfirmed', { list: unconfirmed.join(', ') })));
    }
  }
  return items.length ? el('div', { class: 'turn-warnings' }, items) : null;
}

/** The comparison of the AI's answer (not a local edit) with the previous one. */
function diffView(turn: Turn, view: TurnView): HTMLElement | null {
  const answer = turn.answer;
  if (turn.plainText || !turn.prevAnswer || !answer) return null;
  if (!view.diff || view.diff.before !== turn.prevAnswer || view.diff.after !== answer) {
    view.diff = { before: turn.prevAnswer, after: answer, result: wordDiff(turn.prevAnswer, answer) };
  }
  const result = view.diff.result;
  if (result.tooLong) return el('div', { class: 'turn-diff muted' }, translate('diff_too_long'));
  const summary =
    result.inserted === 0 && result.removed === 0
      ? translate('diff_same')
      : translate('diff_summary', { ins: result.inserted, del: result.removed });
  const box = el('div', { class: 'turn-diff' }, [el('span', { class: 'muted' }, summary)]);
  if (result.inserted === 0 && result.removed === 0) return box;
  const toggle = el('button', { type: 'button', class: 'link-btn' }, translate(view.diffOpen ? 'diff_hide' : 'diff_show'));
  toggle.addEventListener('click', () => {
    view.diffOpen = !view.diffOpen;
    renderTranscript();
  });
  box.append(' ', toggle);
  if (view.diffOpen) {
    const marked = el('div', { class: 'diff-text' });
    result.runs.forEach((run, i) => {
      if (i > 0) marked.append(' ');
      const text = run.words.join(' ');
      marked.append(run.kind === 'del' ? el('del', {}, text) : run.kind === 'ins' ? el('ins', {}, text) : text);
    });
    box.append(marked);
  }
  return box;
}

/** "14. März 2026"-free German short date: 05.03.2026. */
function germanDate(date: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${pad(date.getDate())}.${pad(date.getMonth() + 1)}.${date.getFullYear()}`;
}

function letterMark(company: string): string {
  const words = company.trim().split(/\s+/u).filter(Boolean);
  if (words.length === 0) return '◆';
  return words
    .slice(0, 2)
    .map((w) => Array.from(w)[0] ?? '')
    .join('')
    .toUpperCase();
}

/** The letter page: letterhead from the settings, body, closing and signature. */
export function documentView(answer: string): HTMLElement {
  const s = asRecord(state.settings);
  const company = asText(s.company_name).trim();
  const logo = asText(s.company_logo_data_uri);
  const heightMm = Number(s.company_logo_height_mm) || 14;
  const head = el('div', { class: 'letter-head' });
  if (logo) {
    const img = el('img', { class: 'letter-logo', src: logo, alt: '' });
    img.style.height = `${Math.round((heightMm * 96) / 25.4)}px`;
    head.append(img);
  } else head.append(el('span', { class: 'letter-mark' }, letterMark(company)));
  head.append(el('div', { class: 'letter-company' }, company || translate('letter_no_letterhead')));
  const address = asText(s.company_address).replace(/\s+,/gu, ',').trim();
  if (address) head.append(el('div', { class: 'letter-address' }, address));
  head.append(el('div', { class: 'letter-date' }, translate('letter_created', { d: germanDate(new Date()) })));
  const parts = splitLetter(answer);
  const page = el('div', { class: 'letter-page' }, [head]);
  for (const p of parts.body) page.append(el('p', {}, emphasised(p)));
  if (parts.closing) {
    const signature = el('div', { class: 'letter-signature' }, [el('p', {}, emphasised(parts.closing))]);
    if (parts.signer) signature.append(el('p', { class: 'letter-signer' }, parts.signer));
    for (const line of parts.more) signature.append(el('p', { class: 'muted' }, line));
    page.append(signature);
  }
  return page;
}

const OUTPUT_ITEMS: [OutputKind, string, string][] = [
  ['pdf', 'out_pdf', 'out_file_sub'],
  ['docx', 'out_docx', 'out_file_sub'],
  ['md', 'out_md', 'out_file_sub'],
  ['txt', 'out_txt', 'out_file_sub'],
  ['print', 'out_print', 'out_print_sub'],
  ['clipboard_md', 'out_clipboard', 'out_clipboard_sub'],
  ['email', 'out_email', 'out_email_sub'],
];

function outputButton(turn: Turn, disabled: boolean): HTMLButtonElement {
  const button = el('button', {
    type: 'button',
    class: 'btn small',
    title: translate('out_title'),
    disabled,
  }, translate('out_button'));
  button.addEventListener('click', () =>
    openPopover(
      button,
      (panel, close) => {
        panel.append(el('div', { class: 'popover-title' }, translate('out_head')));
        for (const [kind, label, sub] of OUTPUT_ITEMS) {
          panel.append(
            el(
              'button',
              {
                type: 'button',
                class: 'menu-item',
                role: 'menuitem',
                onclick: () => {
                  close();
                  dialogHooks.outputMenu(turn, kind);
                },
              },
              [el('span', {}, translate(label)), el('small', { class: 'muted' }, translate(sub))],
            ),
          );
        }
      },
      { side: 'above', align: 'end' },
    ),
  );
  return button;
}

async function copyAnswer(turn: Turn, view: TurnView): Promise<void> {
  try {
    await navigator.clipboard.writeText(shownAnswer(turn));
  } catch {
    return;
  }
  view.copied = true;
  renderTranscript();
  setTimeout(() => {
    view.copied = false;
    renderTranscript();
  }, 2_000);
}

function editor(turn: Turn, view: TurnView): HTMLElement {
  const area = el('textarea', { class: 'input answer-edit' });
  area.value = view.draft;
  const grow = () => {
    area.style.height = '90px';
    area.style.height = `${Math.max(90, area.scrollHeight)}px`;
  };
  area.addEventListener('input', () => {
    view.draft = area.value;
    grow();
  });
  requestAnimationFrame(grow);
  const apply = el('button', { type: 'button', class: 'btn small primary' }, translate('edit_apply'));
  apply.addEventListener('click', () => {
    turn.editedAnswer = area.value === turn.answer ? null : area.value;
    view.editing = false;
    renderTranscript();
  });
  const cancel = el('button', { type: 'button', class: 'btn small' }, translate('btn_cancel'));
  cancel.addEventListener('click', () => {
    view.editing = false;
    renderTranscript();
  });
  const actions = el('div', { class: 'turn-actions' }, [apply, cancel]);
  if (turn.editedAnswer != null) {
    const restore = el('button', { type: 'button', class: 'btn small' }, translate('edit_restore'));
    restore.addEventListener('click', () => {
      turn.editedAnswer = null;
      view.editing = false;
      renderTranscript();
    });
    actions.append(restore);
  }
  return el('div', { class: 'turn-editor' }, [el('p', { class: 'muted' }, translate('edit_note')), area, actions]);
}

function answerBlock(turn: Turn): HTMLElement {
  const view = viewOf(turn);
  const text = shownAnswer(turn);
  const block = el('div', { class: 'turn-answer' });
  if (view.editing) block.append(editor(turn, view));
  else if (view.document && !turn.plainText) block.append(documentView(text));
  else {
    const bubble = el('div', { class: turn.plainText ? 'bubble answer plain' : 'bubble answer' });
    if (!text) bubble.append(el('span', { class: 'muted' }, translate('turn_empty_answer')));
    else if (turn.plainText) bubble.textContent = text;
    else bubble.append(...emphasised(text));
    block.append(bubble);
  }
  const warnings = answerWarnings(turn);
  if (warnings) block.append(warnings);
  const diff = diffView(turn, view);
  if (diff) block.append(diff);

  const meta = el('div', { class: 'turn-meta' });
  const marker = el(
    'button',
    { type: 'button', class: 'link-btn' },
    translate('turn_meta', { n: asList(turn.changes).length, provider: transcriptHooks.providerLabel(turn.provider ?? '') }),
  );
  marker.addEventListener('click', () => selectTurn(turn));
  meta.append(marker);
  if (turn.quality_notice === 'tr_local_model') {
    meta.append(el('span', { class: 'turn-quality' }, featureText(NOTE_TEXTS, 'tr_local_quality_hint')));
  }
  if (turn.editedAnswer != null) {
    meta.append(el('span', { class: 'badge' }, translate('edit_badge')), el('span', { class: 'muted' }, translate('edit_hint')));
  }
  block.append(meta);

  const editing = view.editing;
  const actions = el('div', { class: 'turn-actions' });
  if (!turn.plainText) {
    const toggle = el('button', { type: 'button', class: 'btn small', disabled: editing }, translate(view.document ? 'view_answer' : 'view_document'));
    toggle.addEventListener('click', () => {
      view.document = !view.document;
      renderTranscript();
    });
    actions.append(toggle);
  }
  const copy = el(
    'button',
    { type: 'button', class: 'btn small', title: translate('copy_title'), disabled: editing },
    translate(view.copied ? 'copy_done' : 'copy_button'),
  );
  copy.addEventListener('click', () => void copyAnswer(turn, view));
  actions.append(copy);
  if (!turn.plainText) {
    const edit = el('button', { type: 'button', class: 'btn small', disabled: editing }, translate('edit_button'));
    edit.addEventListener('click', () => {
      view.editing = true;
      view.draft = shownAnswer(turn);
      renderTranscript();
    });
    actions.append(edit);
  }
  actions.append(outputButton(turn, editing));
  block.append(actions);
  return block;
}

export function renderTurn(turn: Turn): HTMLElement {
  const node = el('div', { class: turn.id === state.activeTurnId ? 'turn active' : 'turn' });
  node.dataset.turn = turn.id;
  if (turn.prompt) node.append(el('span', { class: 'sticky-marker', 'aria-hidden': 'true' }), userBubble(turn));
  if (turn.answer !== undefined) node.append(answerBlock(turn));
  return node;
}

// The composer in the chat dock: the skill host, the text area, the chip
// row, the drop overlay and the bar with its tools and the send button.
import { state } from '../core/state';
import { openCorrection } from '../corrections/correction';
import { selectionWorth } from '../corrections/selection';
import { acceptedGuideChip, guideEvent } from '../review/guide';
import { byId, el } from '../toolkit/dom';
import { translate } from '../toolkit/i18n';
import { attText, pickAttachments, readyAttachments, renderChips } from './attachments';
import { dialogHooks, skillHooks } from './hooks';
import { toggleQuickMenu } from './quick_menu';
import { actionButton, modelButton, thinkingButton } from './providers';
import { newChat } from './cases';
import { onSendClick, recheck, renderSendButton } from './send';

export const COMPOSER_MIN_PX = 60;
export const COMPOSER_MAX_PX = 260;

const ICONS = {
  newChat:
    '<svg viewBox="0 0 24 24" width="18" height="18" aria-hidden="true"><path d="M12 5v14M5 12h14" stroke="currentColor" stroke-width="2" stroke-linecap="round"/></svg>',
  quick:
    '<svg viewBox="0 0 24 24" width="18" height="18" aria-hidden="true"><circle cx="9" cy="8" r="3.2" fill="none" stroke="currentColor" stroke-width="1.8"/><path d="M3.5 19c.8-3.2 3-5 5.5-5s4.7 1.8 5.5 5M16 7h5M16 11h5M18 15h3" fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round"/></svg>',
  attach:
    '<svg viewBox="0 0 24 24" width="18" height="18" aria-hidden="true"><path d="M21 11.5l-8.6 8.6a5.5 5.5 0 0 1-7.8-7.8l8.6-8.6a3.7 3.7 0 0 1 5.2 5.2L9.8 17.5a1.8 1.8 0 0 1-2.6-2.6l7.9-7.9" fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round"/></svg>',
  folder:
    '<svg viewBox="0 0 24 24" width="18" height="18" aria-hidden="true"><path d="M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z" fill="none" stroke="currentColor" stroke-width="1.8" stroke-linejoin="round"/></svg>',
};

export function textArea(): HTMLTextAreaElement | null {
  return byId<HTMLTextAreaElement>('freeText');
}

export function typedText(): string {
  return textArea()?.value ?? '';
}

/** Sets the composer's text (and its height). */
export function setTyped(text: string): void {
  const area = textArea();
  if (!area) return;
  area.value = text;
  sizeComposer();
}

/** 60 px, then the content's height up to 260 px (it scrolls above). */
export function sizeComposer(): void {
  const area = textArea();
  if (!area) return;
  const transcript = byId('transcript');
  const nearBottom = transcript ? transcript.scrollHeight - transcript.scrollTop - transcript.clientHeight <= 80 : false;
  area.style.height = `${COMPOSER_MIN_PX}px`;
  area.style.height = `${Math.min(area.scrollHeight, COMPOSER_MAX_PX)}px`;
  area.style.overflowY = area.scrollHeight > COMPOSER_MAX_PX ? 'auto' : 'hidden';
  if (nearBottom && transcript) requestAnimationFrame(() => (transcript.scrollTop = transcript.scrollHeight));
}

/** Empties the composer and sets it to its resting height. */
export function clearComposer(): void {
  const area = textArea();
  if (!area) return;
  area.value = '';
  area.style.height = `${COMPOSER_MIN_PX}px`;
}

function onInput(): void {
  sizeComposer();
  skillHooks.disarmSkill();
  state.pendingApproval = null;
  if (state.suggestedSkill || state.acceptedGuide || state.dismissedGuides.size > 0) {
    guideEvent({ type: 'text_changed', empty: !typedText().trim() && readyAttachments().length === 0 });
  }
  renderSendButton();
}

/** The armed skill, or else the accepted guide, above the text area. */
export function renderSkillHost(): void {
  const host = byId('composerSkillHost');
  if (!host) return;
  host.replaceChildren();
  if (skillHooks.renderSkillChip(host)) return;
  const guide = acceptedGuideChip();
  if (guide) host.append(guide);
}

function watchComposerSelection(area: HTMLTextAreaElement): void {
  const check = () => {
    const text = selectionWorth(area.value.slice(area.selectionStart ?? 0, area.selectionEnd ?? 0));
    if (text) openCorrection(byId('composerPopoverHost'), text, () => recheck(), undefined, area);
  };
  area.addEventListener('mouseup', check);
  area.addEventListener('keyup', (event) => {
    if (event.shiftKey || event.key === 'a' || event.key === 'A') check();
  });
}

function toolButton(id: string, titleKey: string, icon: string, onClick: (button: HTMLButtonElement) => void): HTMLButtonElement {
  const button = el('button', {
    type: 'button',
    id,
    class: 'icon-btn tool-btn',
    title: translate(titleKey),
    'aria-label': translate(titleKey),
    html: icon,
  });
  button.addEventListener('click', () => onClick(button));
  return button;
}

/** Draws the composer into the chat dock, keeping the text typed so far. */
export function renderComposer(): void {
  const host = byId('centerCol');
  if (!host) return;
  const before = textArea();
  const text = before?.value ?? '';
  const hadFocus = before !== null && document.activeElement === before;

  const area = el('textarea', {
    id: 'freeText',
    class: 'composer-input',
    rows: '2',
    placeholder: translate('composer_placeholder'),
    'aria-label': translate('ws_composer_label'),
  });
  area.value = text;
  area.addEventListener('input', onInput);
  area.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && !event.shiftKey && !event.isComposing) {
      event.preventDefault();
      void onSendClick();
    }
  });

  const skills = el('button', {
    type: 'button',
    id: 'btnSkills',
    class: 'icon-btn tool-btn skills-mark',
    title: translate('title_skills'),
    'aria-label': translate('title_skills'),
  }, '/s');
  skills.addEventListener('click', () => skillHooks.openSkillsPopover(skills));

  const left = el('div', { class: 'bar-left' }, [
    toolButton('btnNewChat', 'title_new_chat', ICONS.newChat, () => void newChat()),
    toolButton('btnQuickMenu', 'title_quick_menu', ICONS.quick, (b) => toggleQuickMenu(b)),
    toolButton('btnAttach', 'title_attach', ICONS.attach, () => void pickAttachments()),
    toolButton('btnAttachFolder', 'title_attach_folder', ICONS.folder, () => dialogHooks.openDocumentsDialog()),
    skills,
    actionButton(),
    modelButton(),
    thinkingButton(),
  ]);
  const send = el('button', { type: 'button', id: 'btnSend', class: 'btn send-btn' });
  send.addEventListener('click', () => void onSendClick());

  const composer = el('div', { id: 'composer', class: 'composer' }, [
    area,
    el('div', { id: 'composerChips', class: 'chip-row', role: 'group', hidden: true }),
    el('div', { class: 'drop-overlay', 'aria-hidden': 'true' }, attText('drop_hint')),
    el('div', { class: 'composer-bar' }, [left, el('div', { class: 'bar-right' }, [send])]),
  ]);
  host.replaceChildren(
    el('div', { id: 'composerSkillHost', class: 'skill-host' }),
    el('div', { id: 'composerPopoverHost', class: 'popover-host' }),
    el('div', { id: 'composerStatus', class: 'composer-status', hidden: true }),
    composer,
  );
  watchComposerSelection(area);
  setTimeout(() => {
    sizeComposer();
    renderSkillHost();
    renderSendButton();
    renderChips();
    if (hadFocus) area.focus();
  }, 0);
}

// The settings dialog: a modal with a vertical tab list and the panel of
// the active tab. A panel may install a guard that decides whether it may
// be left (unsaved input); every drawing of a panel removes the guard.
import { el } from '../toolkit/dom';
import { dialogFrame, openModalHost, trapFocus } from '../toolkit/dialogs';
import { ICONS } from './icons';
import { settingsFrame, type Guard } from './reopen';
import { st, type SettingsKey } from './texts';
import { PANELS, TABS, tabAlias } from './tabs';

interface DialogState {
  tab: string;
  guard: Guard | null;
}

const dialog: DialogState = { tab: 'providers', guard: null };

async function mayLeave(): Promise<boolean> {
  if (!dialog.guard) return true;
  try {
    return await dialog.guard();
  } catch {
    return false;
  }
}

export function currentSettingsTab(): string {
  return dialog.tab;
}

/** Opens the dialog on a tab (default "providers"), replacing what the modal host showed. */
export function openSettings(tab = 'providers'): void {
  const wanted = tabAlias(tab);
  dialog.tab = TABS.some((t) => t.id === wanted) ? wanted : 'providers';
  dialog.guard = null;
  const host = openModalHost();
  host.replaceChildren();
  const frame = dialogFrame(st('settings_title'), 1040);
  frame.dialog.classList.add('modal', 'modal-settings');
  frame.footer.remove();
  const nav = el('nav', { class: 'settings-nav', role: 'tablist', 'aria-label': st('settings_nav_aria_label') });
  const panelArea = el('div', { class: 'settings-panel', role: 'tabpanel' });
  frame.body.classList.add('settings-body');
  frame.body.append(nav, panelArea);

  const buttons = TABS.map((tab) =>
    el(
      'button',
      {
        type: 'button',
        class: 'settings-tab',
        role: 'tab',
        'data-tab': tab.id,
        onclick: () => void onTabClick(tab.id),
      },
      [el('span', { class: 'settings-tab-icon', html: ICONS[tab.id] ?? '' }), el('span', {}, st(tab.key as SettingsKey))],
    ),
  );
  nav.append(...buttons);

  const mark = () => {
    for (const button of buttons) {
      const active = button.dataset.tab === dialog.tab;
      button.classList.toggle('active', active);
      button.setAttribute('aria-selected', String(active));
      button.tabIndex = active ? 0 : -1;
    }
  };
  const draw = () => {
    dialog.guard = null;
    panelArea.replaceChildren(PANELS[dialog.tab]?.() ?? el('div'));
  };
  const onTabClick = async (id: string) => {
    if (!(await mayLeave())) return;
    if (id === dialog.tab) return;
    dialog.tab = id;
    mark();
    draw();
  };
  nav.addEventListener('keydown', (event) => {
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
    event.preventDefault();
    const at = buttons.findIndex((b) => b === document.activeElement);
    const next = buttons[(at + (event.key === 'ArrowDown' ? 1 : buttons.length - 1)) % buttons.length];
    next?.focus();
  });

  let endTrap = () => {};
  const close = async () => {
    if (!(await mayLeave())) return;
    if (frame.backdrop.isConnected) {
      frame.backdrop.remove();
      endTrap();
    }
  };
  frame.closeButton.addEventListener('click', () => void close());
  frame.backdrop.addEventListener('click', (event) => {
    if (event.target === frame.backdrop) void close();
  });
  host.append(frame.backdrop);
  endTrap = trapFocus(frame.backdrop, frame.dialog);
  mark();
  draw();
  buttons.find((b) => b.dataset.tab === dialog.tab)?.focus();
}

settingsFrame.open = (tab) => openSettings(tab);
settingsFrame.setGuard = (guard) => {
  dialog.guard = guard;
};

// The practice area tab: the profile list. A profile the country does not
// offer is drawn disabled and says so on click; choosing another one goes
// through selectProfile, which saves it and redraws the workspace.
import { asList, asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { selectProfile } from '../review/profile_suggest';
import { byId, el } from '../toolkit/dom';
import { activeCountryCode, currentLang } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { profileNameIn } from '../i18n/names';
import { ICONS } from './icons';
import { st } from './texts';

export const PROFILE_ICONS = ['universal', 'lawyer', 'steuerberater', 'health', 'banking', 'allgemein', 'versicherung', 'personal'];

function label(profile: Record<string, unknown>): string {
  return profileNameIn(currentLang(), profile);
}

function countryCode(): string {
  return (asText(asRecord(state.settings).country) || activeCountryCode() || 'DE').toUpperCase();
}

/** Fills #profileList from the state's profiles; does nothing when the list is not shown. */
export function renderProfileList(): void {
  const list = byId('profileList');
  if (!list) return;
  list.replaceChildren();
  for (const profile of asList(state.profiles).map(asRecord)) {
    const id = asText(profile.id);
    const available = profile.available !== false;
    const text = label(profile);
    const unavailable = st('profile_unavailable_for_country', { profile: text, cc: countryCode() });
    const row = el(
      'button',
      {
        type: 'button',
        class: `profile-row${id === state.activeProfile ? ' active' : ''}${available ? '' : ' disabled'}`,
        'data-profile': id,
        'aria-pressed': String(id === state.activeProfile),
        'aria-disabled': available ? false : 'true',
        title: available ? false : unavailable,
        onclick: async () => {
          if (!available) {
            showToast(unavailable, 'err');
            return;
          }
          if (id === state.activeProfile) return;
          if (await selectProfile(id)) renderProfileList();
        },
      },
      [
        el('span', { class: 'profile-icon', html: PROFILE_ICONS.includes(id) ? ICONS[id] : '' }),
        el('span', { class: 'profile-label' }, text),
        el('span', { class: 'badge' }, st('profile_patterns', { n: Number(profile.patterns) || 0 })),
      ],
    );
    list.append(row);
  }
}

export function profilePanel(): HTMLElement {
  const panel = el('div', { class: 'settings-section' }, [
    el('p', { class: 'settings-intro' }, st('profile_panel_intro')),
    el('div', { id: 'profileList', class: 'profile-list' }),
  ]);
  queueMicrotask(renderProfileList);
  return panel;
}

// The profile suggestion after a check (a text that looks like another
// profession), and switching the active profile.
import { callApi } from '../core/api';
import { isVaultLocked } from '../core/api';
import { profileNameIn } from '../i18n/names';
import { asList, asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { NOTE_TEXTS, PROFILE_SUGGEST_TEXTS } from '../i18n/features';
import { byId, el } from '../toolkit/dom';
import { currentLang, featureText, translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { skillHooks } from '../workspace/hooks';
import { guideEvent } from './guide';
import { reviewHooks } from './review_hooks';

const pText = (key: keyof (typeof PROFILE_SUGGEST_TEXTS)['de'], params?: Record<string, unknown>) =>
  featureText(PROFILE_SUGGEST_TEXTS, key, params, 'empty');

/** The label of a profile of the list (Turkish label when the page is Turkish), or empty. */
export function profileLabel(id: string): string {
  const entry = asList<Record<string, unknown>>(state.profiles).find((p) => asRecord(p).id === id);
  if (!entry) return '';
  return profileNameIn(currentLang(), asRecord(entry));
}

export function clearProfileSuggestion(): void {
  byId('profileSuggestHost')?.replaceChildren();
}

/** Asks whether the text fits another profile; the answer counts only while the case is the same. */
export async function askProfileSuggestion(text: string): Promise<void> {
  const caseId = state.activeCase;
  const envelope = await callApi('profile_suggest', { text, case_id: caseId }, { silent: true });
  if (caseId !== state.activeCase || !envelope.ok) return;
  const data = asRecord(envelope.data);
  const profile = asText(data.profile);
  if (data.dismissed === true || !profile || profile === state.activeProfile) return;
  const label = profileLabel(profile) || asText(data.label);
  if (!label) return;
  const host = byId('profileSuggestHost');
  if (!host) return;
  host.replaceChildren(
    el('div', { class: 'suggest-chip' }, [
      el('span', {}, pText('chip', { w: label })),
      el(
        'button',
        {
          type: 'button',
          class: 'btn small primary',
          onclick: () => {
            clearProfileSuggestion();
            void callApi('profile_suggest_dismiss', { case_id: caseId }, { silent: true });
            void selectProfile(profile);
          },
        },
        pText('switch', { w: label }),
      ),
      el(
        'button',
        {
          type: 'button',
          class: 'btn small',
          onclick: () => {
            clearProfileSuggestion();
            void callApi('profile_suggest_dismiss', { case_id: caseId }, { silent: true });
          },
        },
        pText('never'),
      ),
    ]),
  );
}

const UNAVAILABLE = /^Das Profil '(.*)' ist fuer ([A-Z]{2}) nicht verfuegbar\.$/;

/**
 * The backend's refusal of a profile for a country in the page's words,
 * with the profile's label in place of its id; other errors as they are.
 */
export function profileErrorText(
  envelope: { error?: unknown; code?: unknown; backend_error?: unknown },
  profile = '',
  country = '',
): string {
  const raw = typeof envelope.backend_error === 'string' ? envelope.backend_error : typeof envelope.error === 'string' ? envelope.error : '';
  if (envelope.code === 'profile_unavailable' && profile) {
    return featureText(NOTE_TEXTS, 'profile_unavailable', { profile: profileLabel(profile) || profile, cc: country });
  }
  const match = UNAVAILABLE.exec(raw);
  if (match) return featureText(NOTE_TEXTS, 'profile_unavailable', { profile: profileLabel(match[1]) || match[1], cc: match[2] });
  return (typeof envelope.error === 'string' && envelope.error) || translate('err_generic');
}

/** Makes a profile the active one (also used by the settings' profile list). */
export async function selectProfile(id: string): Promise<boolean> {
  const envelope = await callApi('settings_save', { data: { profile: id } }, { silent: true });
  if (!envelope.ok) {
    if (envelope.aborted || isVaultLocked(envelope)) return false;
    const country = asText(asRecord(state.settings).country).toUpperCase();
    showToast(profileErrorText(envelope, id, country), 'err');
    return false;
  }
  state.activeProfile = id;
  state.settings = { ...asRecord(state.settings), profile: id };
  state.activeTemplate = null;
  state.fieldValues.clear();
  state.lastResult = null;
  guideEvent({ type: 'reset' });
  await skillHooks.loadTemplates();
  reviewHooks.profileChanged();
  return true;
}

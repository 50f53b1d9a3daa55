// The skills of the active profile: the composer's popover, the input form
// of one skill (which builds its preview and arms it), and the gallery with
// the user's own skills.
import { callApi } from '../core/api';
import { asList, asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { openModal } from '../dialogs/modal';
import { el } from '../toolkit/dom';
import { translate } from '../toolkit/i18n';
import { closePopover, openPopover } from '../toolkit/popover';
import { showToast } from '../toolkit/toast';
import { ensureCase } from '../workspace/cases';
import { renderSkillHost } from '../workspace/composer';
import { firstMissing, skillInputs } from './skill_logic';
import { previewSkill, showSkillPreview, type PendingSkill } from './skill_run';

const LOCK_ICON =
  '<svg viewBox="0 0 24 24" width="14" height="14" aria-hidden="true"><rect x="5" y="11" width="14" height="10" rx="2" fill="none" stroke="currentColor" stroke-width="2"/><path d="M8 11V8a4 4 0 0 1 8 0v3" fill="none" stroke="currentColor" stroke-width="2"/></svg>';
const EYE_ICON =
  '<svg viewBox="0 0 24 24" width="14" height="14" aria-hidden="true"><path d="M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12z" fill="none" stroke="currentColor" stroke-width="2"/><circle cx="12" cy="12" r="3" fill="none" stroke="currentColor" stroke-width="2"/></svg>';

export function lockIcon(): HTMLElement {
  return el('span', { class: 'skill-lock', title: translate('skill_local_only_tip'), html: LOCK_ICON });
}

export async function loadSkills(profile: string): Promise<Record<string, unknown>[]> {
  const envelope = await callApi('skills_list', { profile });
  return envelope.ok ? asList(envelope.data).map(asRecord) : [];
}

let openGallery: () => void = () => {};
/** Installed by the gallery's module (it opens from the popover's link). */
export function setGalleryOpener(open: () => void): void {
  openGallery = open;
}

export async function openSkillsPopover(anchor: HTMLElement): Promise<void> {
  if (anchor.getAttribute('aria-expanded') === 'true') {
    closePopover();
    return;
  }
  const skills = await loadSkills(state.activeProfile);
  openPopover(
    anchor,
    (panel, close) => {
      panel.id = 'skillsPopover';
      if (skills.length === 0) {
        panel.append(el('p', { class: 'muted' }, translate('skills_none_for_profile')));
      }
      let openDescription: HTMLElement | null = null;
      for (const skill of skills) {
        const label = asText(skill.label);
        const run = el(
          'button',
          { type: 'button', class: 'menu-item skill-item', title: asText(skill.description) || label },
          label,
        );
        run.dataset.skill = asText(skill.id);
        run.addEventListener('click', () => {
          close();
          void openSkillInputs(asText(skill.id));
        });
        const inputs = skillInputs(skill).map((i) => i.label);
        const description = el('div', { class: 'skill-desc muted', hidden: true }, [
          el('div', {}, asText(skill.description)),
          el('div', {}, `${translate('skill_needs_inputs')}: ${inputs.length ? inputs.join(', ') : '—'}`),
          el('div', {}, `${translate('skill_profiles')}: ${asList(skill.profiles).map(String).join(', ')}`),
        ]);
        const eye = el('button', {
          type: 'button',
          class: 'icon-btn skill-eye',
          title: translate('skill_preview_tip'),
          'aria-label': translate('skill_preview_tip'),
          html: EYE_ICON,
        });
        eye.addEventListener('click', () => {
          const show = description.hidden;
          if (openDescription && openDescription !== description) openDescription.hidden = true;
          description.hidden = !show;
          openDescription = show ? description : null;
        });
        const row = el('div', { class: 'skill-row' }, [run, skill.local_only === true ? lockIcon() : null, eye]);
        panel.append(row, description);
      }
      const all = el('button', { type: 'button', class: 'link-btn skills-all' }, translate('skills_open_gallery'));
      all.addEventListener('click', () => {
        close();
        openGallery();
      });
      panel.append(all);
    },
    { side: 'above', className: 'skills-popover' },
  );
}

/** The input form of one skill; "Vorschau erstellen" previews and arms it. */
export async function openSkillInputs(skillId: string): Promise<void> {
  const envelope = await callApi('skills_get', { skill_id: skillId });
  if (!envelope.ok) return;
  const skill = asRecord(envelope.data);
  const label = asText(skill.label) || skillId;
  const modal = openModal({ title: label, width: 600, className: 'skill-inputs' });
  modal.dialog.id = 'skillInputs';
  if (asText(skill.description)) modal.body.append(el('p', { class: 'hint' }, asText(skill.description)));
  if (skill.local_only === true) {
    modal.body.append(el('p', { class: 'hint skill-local' }, [lockIcon(), ' ', translate('skill_local_only_tip')]));
  }
  const inputs = skillInputs(skill);
  const controls = new Map<string, HTMLInputElement | HTMLTextAreaElement>();
  for (const input of inputs) {
    const control =
      input.type === 'textarea' ? el('textarea', { class: 'input', rows: '3' }) : el('input', { type: 'text', class: 'input' });
    control.id = `skill_${input.id}`;
    if (input.placeholder) control.placeholder = input.placeholder;
    controls.set(input.id, control);
    modal.body.append(
      el('div', { class: 'form-field' }, [
        el('label', { class: 'field-label', for: control.id }, input.required ? `${input.label} *` : input.label),
        control,
        input.hint ? el('div', { class: 'muted field-hint' }, input.hint) : null,
      ]),
    );
  }
  modal.body.append(el('p', { class: 'hint' }, translate('skill_preview_first_hint')));
  const cancel = el('button', { type: 'button', class: 'btn' }, translate('btn_cancel'));
  cancel.addEventListener('click', () => modal.close());
  const preview = el('button', { type: 'button', id: 'btnSkillPreview', class: 'btn primary' }, translate('skill_preview_btn'));
  preview.addEventListener('click', async () => {
    const missing = firstMissing(inputs, (id) => controls.get(id)?.value);
    if (missing) {
      showToast(translate('skill_input_required', { w: missing.label }), 'err');
      return;
    }
    if (state.busy) return;
    const armed: PendingSkill = {
      id: asText(skill.id) || skillId,
      label,
      inputs: Object.fromEntries(inputs.map((i) => [i.id, controls.get(i.id)?.value ?? ''])),
    };
    if (!(await ensureCase())) return;
    const data = await previewSkill(armed);
    if (!data) return;
    modal.close();
    state.pendingSkill = { ...armed, inputs: { ...armed.inputs } };
    showSkillPreview(data);
    renderSkillHost();
    showToast(translate('skill_preview_ready', { w: label }), 'ok');
  });
  modal.footer.append(cancel, preview);
  setTimeout(() => modal.body.querySelector<HTMLElement>('input, textarea')?.focus(), 0);
}

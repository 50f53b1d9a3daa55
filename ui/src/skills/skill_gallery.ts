// The skill gallery: every skill of a profile (or of all) as a card, the
// user's own skills with their removal, and adding an own skill after a
// safety scan ("Eigenen Skill prüfen"), which only ever installs the text
// it has scanned.
import { callApi } from '../core/api';
import { profileNameIn } from '../i18n/names';
import { asList, asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { openModal } from '../dialogs/modal';
import { setBusy } from '../toolkit/busy';
import { confirmDialog } from '../toolkit/dialogs';
import { el } from '../toolkit/dom';
import { pickFiles } from '../toolkit/files';
import { currentLang, translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { loadSkills, lockIcon, openSkillInputs, setGalleryOpener } from './skills_popover';

function profileLabel(profile: Record<string, unknown>): string {
  return profileNameIn(currentLang(), profile);
}

export function openSkillGallery(): void {
  const modal = openModal({ title: translate('skills_gallery_title'), width: 820, className: 'skill-gallery' });
  modal.dialog.id = 'skillGallery';
  const filter = el('select', { id: 'selSkillProfile', class: 'input' });
  filter.append(el('option', { value: '' }, translate('skills_filter_all')));
  for (const profile of asList(state.profiles).map(asRecord)) {
    filter.append(el('option', { value: asText(profile.id) }, profileLabel(profile)));
  }
  filter.value = state.activeProfile;
  const grid = el('div', { id: 'skillGrid', class: 'skill-grid' });
  const own = el('div', { id: 'ownSkills', class: 'own-skills' });

  const loadGrid = async () => {
    const skills = await loadSkills(filter.value);
    if (!modal.isOpen()) return;
    if (skills.length === 0) {
      grid.replaceChildren(el('p', { class: 'muted' }, translate('skills_none_for_profile')));
      return;
    }
    grid.replaceChildren(
      ...skills.map((skill) => {
        const run = el('button', { type: 'button', class: 'btn small primary' }, translate('skill_run_btn'));
        run.addEventListener('click', () => {
          const profiles = asList(skill.profiles).map(String);
          if (!profiles.includes(state.activeProfile)) {
            showToast(translate('skill_wrong_profile', { w: profiles.join(', ') }), 'err');
            return;
          }
          modal.close();
          void openSkillInputs(asText(skill.id));
        });
        const card = el('div', { class: 'skill-card' }, [
          el('div', { class: 'skill-card-head' }, [
            el('strong', {}, asText(skill.label)),
            skill.local_only === true ? lockIcon() : null,
            asText(skill.category) ? el('span', { class: 'badge' }, asText(skill.category)) : null,
          ]),
          el('p', { class: 'muted' }, asText(skill.description)),
          run,
        ]);
        card.dataset.skill = asText(skill.id);
        return card;
      }),
    );
  };

  const loadOwn = async () => {
    const envelope = await callApi('skills_user_list');
    if (!modal.isOpen()) return;
    own.replaceChildren();
    if (!envelope.ok) return;
    const data = asRecord(envelope.data);
    const errors = asList(data.errors).map(String);
    const skills = asList(data.skills).map(asRecord);
    for (const error of errors) own.append(el('div', { class: 'warn-item err' }, translate('skill_user_file_broken', { msg: error })));
    if (skills.length === 0 && errors.length === 0) own.append(el('p', { class: 'muted' }, translate('skill_user_none')));
    for (const skill of skills) {
      const label = asText(skill.label) || asText(skill.id);
      const remove = el('button', { type: 'button', class: 'btn small danger' }, translate('btn_remove'));
      remove.addEventListener('click', async () => {
        if (!(await confirmDialog(translate('skill_user_remove_confirm', { w: label }), { danger: true }))) return;
        const removed = await callApi('skills_user_remove', { skill_id: asText(skill.id) });
        if (!removed.ok) return;
        showToast(translate('skill_user_removed'), 'ok');
        void loadOwn();
        void loadGrid();
      });
      own.append(
        el('div', { class: 'own-skill-row' }, [
          el('span', {}, label),
          el('span', { class: 'muted' }, asList(skill.profiles).map(String).join(', ')),
          remove,
        ]),
      );
    }
  };

  const add = el('button', { type: 'button', id: 'btnSkillUserAdd', class: 'btn small' }, translate('skill_user_add'));
  add.addEventListener('click', async () => {
    const [path] = await pickFiles(false, ['md'], false);
    if (!path) return;
    openSkillCheck(path, () => {
      void loadOwn();
      void loadGrid();
    });
  });

  filter.addEventListener('change', () => void loadGrid());
  modal.body.append(
    el('div', { class: 'gallery-filter' }, filter),
    grid,
    el('h3', { class: 'section-head' }, translate('skill_user_section')),
    el('p', { class: 'hint' }, translate('skill_user_section_hint')),
    own,
    add,
  );
  void loadGrid();
  void loadOwn();
}

/** The safety scan of an own skill file, above the gallery; the callback runs after an install. */
export function openSkillCheck(path: string, onInstalled: () => void): void {
  const modal = openModal({ title: translate('skill_user_install_title'), width: 600, layered: true, className: 'skill-check' });
  modal.dialog.id = 'skillCheck';
  const result = el('div', { class: 'skill-check-result' });
  modal.body.append(el('p', { class: 'hint' }, translate('skill_user_install_hint')), result);
  let content = '';

  const scan = async (text?: string) => {
    setBusy(true, translate('skill_user_scanning'));
    let envelope;
    try {
      envelope = await callApi('skills_user_scan', text === undefined ? { path } : { path, content: text });
    } finally {
      setBusy(false);
    }
    if (!modal.isOpen()) return;
    if (!envelope.ok) {
      modal.close();
      return;
    }
    const data = asRecord(envelope.data);
    content = asText(data.content);
    draw(data);
  };

  const draw = (data: Record<string, unknown>) => {
    const skill = data.skill ? asRecord(data.skill) : null;
    const findings = asList(data.findings).map(asRecord);
    const nodes: HTMLElement[] = [];
    if (skill) {
      nodes.push(
        el('div', { class: 'skill-check-head' }, [
          el('strong', {}, asText(skill.label)),
          el('div', { class: 'muted' }, `${asText(skill.agent)} · ${asList(skill.profiles).map(String).join(', ')}`),
        ]),
      );
    }
    if (findings.length === 0) nodes.push(el('p', { class: 'hint ok' }, translate('skill_user_scan_clean')));
    for (const finding of findings) {
      const item = el('div', { class: finding.blocking === true ? 'warn-item err' : 'warn-item warn' }, asText(finding.message));
      if (asText(finding.excerpt)) {
        item.append(
          el('div', { class: 'muted' }, translate('skill_user_finding_where', { line: Number(finding.line) || 0, excerpt: asText(finding.excerpt) })),
        );
      }
      nodes.push(item);
    }
    result.replaceChildren(...nodes);
    const cancel = el('button', { type: 'button', class: 'btn' }, translate('btn_cancel'));
    cancel.addEventListener('click', () => modal.close());
    modal.footer.replaceChildren(cancel);
    const suggestion = asText(data.suggested_content);
    if (suggestion) {
      const mirror = el('button', { type: 'button', id: 'btnSkillMirror', class: 'btn' }, translate('skill_user_anonymize_btn'));
      mirror.addEventListener('click', () => void scan(suggestion));
      modal.footer.append(mirror);
    }
    if (data.blocked !== true && skill) {
      const install = el('button', { type: 'button', id: 'btnSkillInstall', class: 'btn primary' }, translate('skill_user_install_btn'));
      install.addEventListener('click', async () => {
        const envelope = await callApi('skills_user_install', { path, content });
        if (!envelope.ok) return;
        const installed = asRecord(asRecord(envelope.data).skill);
        showToast(translate('skill_user_installed', { w: asText(installed.label) || asText(skill.label) }), 'ok');
        modal.close();
        onInstalled();
      });
      modal.footer.append(install);
    }
  };

  void scan();
}

setGalleryOpener(openSkillGallery);

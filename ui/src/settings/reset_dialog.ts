// The confirmation dialog of the factory reset, built from the backend's
// dry run: what is deleted, what stays, the optional stages for the output
// folder and the deletion log, and the confirm word to type.
import { asList, asRecord, asText } from '../core/records';
import { dialogFrame, trapFocus } from '../toolkit/dialogs';
import { el } from '../toolkit/dom';
import { confirmWordMatches, stage2Files } from './logic';
import { st } from './texts';

export interface ResetChoice {
  exports: boolean;
  records: boolean;
}

/** Shows the plan; resolves with the chosen stages, or null when cancelled. */
export function resetDialog(plan: Record<string, unknown>, country: string): Promise<ResetChoice | null> {
  return new Promise((resolve) => {
    const frame = dialogFrame(st('reset_dialog_title'), 560, 'kq-backdrop-top');
    frame.dialog.classList.add('reset-dialog');
    const places = asList(plan.places).map(asRecord).filter((p) => p.exists === true);
    const doomed = places.filter((p) => p.kept !== true);
    const kept = places.filter((p) => p.kept === true);
    const files = asList(plan.export_files).map(String);
    const word = st('reset_confirm_word');

    const placeList = el(
      'div',
      { class: 'reset-places' },
      doomed.length
        ? doomed.map((p) => el('div', { class: 'reset-place' }, [el('div', {}, `• ${asText(p.label)}`), el('div', { class: 'muted small' }, asText(p.path))]))
        : el('p', { class: 'muted' }, st('reset_nothing_found')),
    );
    const stage2 = files.length ? el('input', { type: 'checkbox', id: 'resetStage2' }) : null;
    const stage3 = el('input', { type: 'checkbox', id: 'resetStage3' });
    const input = el('input', { type: 'text', class: 'input', id: 'resetConfirmInput', placeholder: word, autocomplete: 'off', spellcheck: 'false' });
    const cancel = el('button', { type: 'button', class: 'btn' }, st('btn_cancel'));
    const confirm = el('button', { type: 'button', class: 'btn danger', id: 'resetFinal', disabled: true }, st('reset_final_delete_btn'));

    frame.body.append(
      el('p', {}, st('reset_stage1_text')),
      el('p', { class: 'small muted' }, st('reset_config_dir_label', { dir: asText(plan.config_dir) })),
      el('p', { class: 'small' }, st('reset_places_heading', { n: doomed.length })),
      placeList,
      kept.length
        ? el('div', { class: 'small' }, [
            el('p', {}, st('reset_kept_forever_heading')),
            ...kept.map((p) => el('div', {}, `• ${asText(p.label)} — ${asText(p.path)}`)),
          ])
        : '',
      stage2
        ? el('div', { class: 'settings-field' }, [
            el('label', { class: 'check-label', for: 'resetStage2' }, [stage2, el('span', {}, st('reset_stage2_label', { n: files.length }))]),
            el('p', { class: 'hint' }, st('reset_stage2_note', { files: stage2Files(files, (n) => st('reset_stage2_more_suffix', { n })) })),
          ])
        : '',
      el('div', { class: 'settings-field' }, [
        el('label', { class: 'check-label', for: 'resetStage3' }, [stage3, el('span', {}, st('reset_stage3_label'))]),
        el('p', { class: 'hint' }, st('reset_stage3_note')),
        country === 'TR' ? el('p', { class: 'hint warn' }, st('reset_stage3_tr_retention')) : null,
      ]),
      el('p', {}, el('strong', {}, st('reset_irreversible_note'))),
      el('label', { class: 'settings-field', for: 'resetConfirmInput' }, [el('span', {}, st('reset_type_to_confirm_label', { word })), input]),
    );
    frame.footer.append(cancel, confirm);
    document.body.append(frame.backdrop);
    const endTrap = trapFocus(frame.backdrop, frame.dialog);
    let done = false;
    const finish = (choice: ResetChoice | null) => {
      if (done) return;
      done = true;
      frame.backdrop.remove();
      endTrap();
      resolve(choice);
    };
    const ready = () => confirmWordMatches(input.value, word);
    const accept = () => {
      if (ready()) finish({ exports: Boolean(stage2?.checked), records: stage3.checked });
    };
    input.addEventListener('input', () => (confirm.disabled = !ready()));
    input.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        accept();
      }
    });
    confirm.addEventListener('click', accept);
    cancel.addEventListener('click', () => finish(null));
    frame.closeButton.addEventListener('click', () => finish(null));
    frame.backdrop.addEventListener('click', (event) => {
      if (event.target === frame.backdrop) finish(null);
    });
    setTimeout(() => input.focus(), 0);
  });
}

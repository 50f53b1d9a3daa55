// Templates: the profile's Markdown forms. The list stands in the quick
// menu's "Dokument" pane; a template opens as a form prefilled from the
// bound client; "Prüfen" renders the prompt into the composer and runs the
// ordinary protection check. Also the offer to make a template of a draft
// that resembles a recent one.
import { callApi } from '../core/api';
import { asList, asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { openModal, type Modal } from '../dialogs/modal';
import { addWarningItem, warningItem } from '../review/warnings';
import { promptPopover } from '../toolkit/dialogs';
import { el } from '../toolkit/dom';
import { translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { setTyped, textArea } from '../workspace/composer';
import { redrawQuickMenu } from '../workspace/quick_menu';
import { renderBrandProfile } from '../workspace/providers';
import { runCheck } from '../workspace/send';
import { clearPendingSkill } from './skill_run';
import { firstMissing, initialFieldValues, templateFields, type TemplateField } from './skill_logic';

export async function loadTemplates(): Promise<void> {
  const envelope = await callApi('list_templates_for', { profile: state.activeProfile });
  state.templates = envelope.ok ? asList(envelope.data) : [];
  redrawQuickMenu();
}

/** The template list of the quick menu's "Dokument" pane. */
export function templatePane(host: HTMLElement): void {
  const open = asText(asRecord(state.activeTemplate).id);
  const list = el('div', { id: 'templateList', class: 'template-list', role: 'listbox' });
  const entry = (id: string | null, label: string) => {
    const on = id === null ? !open : id === open;
    const button = el('button', { type: 'button', class: on ? 'menu-item on' : 'menu-item', role: 'option', 'aria-selected': String(on) }, label);
    if (id) button.dataset.template = id;
    button.addEventListener('click', () => void openTemplate(id));
    list.append(button);
  };
  entry(null, translate('freitext'));
  for (const t of asList(state.templates).map(asRecord)) entry(asText(t.id), asText(t.label) || asText(t.id));
  host.append(list);
}

function closeTemplateState(): void {
  state.activeTemplate = null;
  state.fieldValues.clear();
  renderBrandProfile();
  redrawQuickMenu();
}

export async function openTemplate(id: string | null): Promise<void> {
  clearPendingSkill();
  if (!id) {
    closeTemplateState();
    return;
  }
  const listed = asList(state.templates).map(asRecord).find((t) => asText(t.id) === id);
  if (!listed) return;
  const envelope = await callApi('get_template', { template_group: asText(listed.template_group), template_id: id });
  if (!envelope.ok) return;
  const template = asRecord(envelope.data);
  if (!asText(template.template_group)) template.template_group = asText(listed.template_group);
  state.activeTemplate = template;
  const values = initialFieldValues(templateFields(template), state.clientFields, Boolean(state.activeClient));
  state.fieldValues.clear();
  for (const [field, value] of values) state.fieldValues.set(field, value);
  redrawQuickMenu();
  templateForm(template);
}

/** One field of the form: label ("*" when required) and its control by type. */
export function templateField(field: TemplateField): HTMLElement {
  const value = state.fieldValues.get(field.id) ?? '';
  let control: HTMLInputElement | HTMLTextAreaElement | HTMLSelectElement;
  if (field.type === 'textarea') {
    control = el('textarea', { class: 'input', rows: '3' });
  } else if (field.type === 'select') {
    control = el('select', { class: 'input' });
    for (const option of field.options) control.append(el('option', { value: option }, option));
  } else {
    control = el('input', { type: field.type === 'number' ? 'number' : 'text', class: 'input' });
  }
  control.id = `f_${field.id}`;
  if (field.placeholder && !(control instanceof HTMLSelectElement)) control.placeholder = field.placeholder;
  control.value = value;
  const store = () => state.fieldValues.set(field.id, control.value);
  control.addEventListener('input', store);
  control.addEventListener('change', store);
  return el('div', { class: 'form-field' }, [
    el('label', { class: 'field-label', for: control.id }, field.required ? `${field.label} *` : field.label),
    control,
  ]);
}

export function templateForm(template: Record<string, unknown>): Modal {
  const modal = openModal({
    title: asText(template.label) || asText(template.id),
    width: 620,
    closeTitle: translate('title_template_close'),
    className: 'template-form',
    onClose: closeTemplateState,
  });
  modal.dialog.id = 'templateForm';
  const description = asText(template.description);
  if (description) modal.body.append(el('p', { class: 'hint' }, description));
  const fields = templateFields(template);
  for (const field of fields) modal.body.append(templateField(field));
  const check = el('button', { type: 'button', id: 'btnTemplateCheck', class: 'btn primary' }, translate('btn_check'));
  check.addEventListener('click', async () => {
    if (state.busy) {
      showToast(translate('err_busy_wait'), 'err');
      return;
    }
    const missing = firstMissing(fields, (id) => state.fieldValues.get(id));
    if (missing) {
      showToast(translate('err_required_field', { label: missing.label }), 'err');
      return;
    }
    const envelope = await callApi('render_template', {
      template_group: asText(template.template_group),
      template_id: asText(template.id),
      values: Object.fromEntries(state.fieldValues),
    });
    if (!envelope.ok) return;
    modal.close();
    setTyped(asText(asRecord(envelope.data).prompt));
    textArea()?.focus();
    await runCheck();
  });
  modal.footer.append(check);
  setTimeout(() => modal.body.querySelector<HTMLElement>('input, textarea, select')?.focus(), 0);
  return modal;
}

/** After a draft that resembles a recent one: the offer to save it as a template. */
export function showTemplateSuggestion(): void {
  addWarningItem(
    warningItem(
      'info',
      translate('template_suggestion_msg'),
      [
        {
          label: translate('template_suggestion_btn'),
          onClick: async (_item, button) => {
            const name = await promptPopover(button, translate('template_suggestion_prompt_title'));
            const label = name ?? '';
            if (!label.trim()) return;
            const envelope = await callApi('template_generator_create', { profile: state.activeProfile, label });
            if (envelope.ok) showToast(translate('template_created_toast', { label }), 'ok');
          },
        },
      ],
      'template-suggestion',
    ),
  );
}

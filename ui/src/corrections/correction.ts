// Teaching the detection from the review column and the composer: the
// correction panel learns a marked text at once as a category (for this
// case or for good), with undo; the custom-category form makes a category
// of the user's own.
import { callApi } from '../core/api';
import { asList, asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { NAME_PART_TEXTS } from '../i18n/features';
import { confirmDialog } from '../toolkit/dialogs';
import { el, setShown } from '../toolkit/dom';
import { currentLang, featureText, translate } from '../toolkit/i18n';
import { closePopover, openPopover, reflowPopover, type PopoverOptions } from '../toolkit/popover';
import { showToast } from '../toolkit/toast';
import { correctionHooks } from './correction_hooks';

/** A text cut to 40 characters and "…" for titles and hints. */
export function cut40(text: string): string {
  const points = Array.from(text);
  return points.length > 40 ? `${points.slice(0, 40).join('')}…` : text;
}

export interface CorrectionOptions {
  onDone?: () => void | Promise<void>;
  sourceCategory?: string;
}

interface Chip {
  category: string;
  label: string;
}

const npText = (key: keyof (typeof NAME_PART_TEXTS)['de'], params?: Record<string, unknown>) =>
  featureText(NAME_PART_TEXTS, key, params);

/** The name-part question before a release: true when the user releases anyway. */
export async function confirmNamePartRelease(word: string, names: readonly string[]): Promise<boolean> {
  if (names.length === 0) return true;
  const name = names.slice(0, 3).join(', ') + (names.length > 3 ? ', …' : '');
  return confirmDialog(npText('text', { w: word, name }), {
    title: npText('title'),
    okLabel: npText('confirm'),
    cancelLabel: npText('cancel'),
  });
}

/** The clean-up toast after an undo that released mappings. */
export function showRuleCleanup(released: unknown): void {
  const entries = asList<{ count?: unknown }>(released);
  if (entries.length === 0) return;
  const n = entries.reduce((sum, e) => sum + (Number(asRecord(e).count) || 0), 0);
  showToast(translate('learn_cleanup', { n, m: entries.length }), 'ok');
}

function learnedToast(text: string, catLabel: string, data: Record<string, unknown>): void {
  let message = translate('learn_learned', { w: cut40(text), cat: catLabel });
  if (data.scope === 'case') message += ` — ${translate('learn_scope_case_tail')}`;
  else if (data.scope === 'global') message += ` — ${translate('learn_scope_global_tail')}`;
  const entryId = asText(data.entry_id);
  if (!entryId) {
    showToast(message, 'ok');
    return;
  }
  showToast(message, 'ok', {
    ms: 5_000,
    action: {
      label: translate('learn_undo'),
      onClick: () =>
        void (async () => {
          const envelope = await callApi('learning_undo', { entry_id: entryId });
          if (!envelope.ok) return;
          const result = asRecord(envelope.data);
          if (result.removed === true) showToast(translate('learn_undone'), 'ok');
          showRuleCleanup(result.released);
          correctionHooks.recheck();
        })(),
    },
  });
}

const NAME_CHIP = 'name';

function builtInChips(text: string): Chip[] {
  const nameCategory = text.trim().split(/\s+/u).length > 1 ? 'name_voll' : 'name_vorname';
  return [
    { category: nameCategory, label: translate('learn_chip_name') },
    { category: 'titel', label: translate('learn_chip_title') },
    { category: 'firma', label: translate('learn_chip_company') },
    { category: 'adresse', label: translate('learn_chip_address') },
    { category: 'betrag', label: translate('learn_chip_amount') },
    { category: 'nummer', label: translate('learn_chip_number') },
    { category: 'kein_pii', label: translate('learn_chip_no_pii') },
  ];
}

const chipLabelFor = (category: string) =>
  category.startsWith('cat_')
    ? translate('learn_chip_custom')
    : category === 'name_voll' || category === 'name_vorname'
      ? translate('learn_chip_name')
      : (builtInChips('x').find((c) => c.category === category)?.label ?? category);

/**
 * The correction panel for a text: scope, category chips (the suggested one
 * marked, the four newest categories of the user's own, and a form for a
 * new one). Choosing a chip learns at once.
 */
export function correctionPanel(text: string, options: CorrectionOptions = {}, close: () => void = () => {}): HTMLElement {
  const caseId = state.activeCase;
  const profile = state.activeProfile;
  const onDone = options.onDone ?? (() => correctionHooks.recheck());
  let scope: 'case' | 'global' = caseId ? 'case' : 'global';
  let namePartOf: string[] = [];

  const caution = el('p', { class: 'corr-caution' });
  setShown(caution, false);
  const chipsHost = el('div', { class: 'corr-chips' });
  const formHost = el('div', { class: 'corr-form-host' });
  const panel = el('div', { class: 'corr-panel' }, [
    el('p', { class: 'corr-title' }, translate('learn_title', { w: cut40(text) })),
    caution,
  ]);

  if (caseId) {
    const scopeCase = el('button', { type: 'button', class: 'seg on', 'aria-pressed': 'true' }, translate('learn_scope_case'));
    const scopeGlobal = el('button', { type: 'button', class: 'seg', 'aria-pressed': 'false' }, translate('learn_scope_global'));
    const pick = (next: 'case' | 'global') => {
      scope = next;
      scopeCase.classList.toggle('on', next === 'case');
      scopeGlobal.classList.toggle('on', next === 'global');
      scopeCase.setAttribute('aria-pressed', String(next === 'case'));
      scopeGlobal.setAttribute('aria-pressed', String(next === 'global'));
    };
    scopeCase.addEventListener('click', () => pick('case'));
    scopeGlobal.addEventListener('click', () => pick('global'));
    panel.append(el('div', { class: 'corr-scope', role: 'group' }, [scopeCase, scopeGlobal]));
  } else {
    panel.append(el('p', { class: 'muted corr-scope-note' }, translate('learn_scope_no_case')));
  }
  panel.append(el('p', { class: 'corr-lead' }, translate('learn_choose')), chipsHost, formHost);

  const choose = async (category: string, label: string, button: HTMLButtonElement | null) => {
    if (category === 'kein_pii' && namePartOf.length > 0) {
      if (!(await confirmNamePartRelease(text.trim(), namePartOf))) return;
    }
    if (button) button.disabled = true;
    const envelope = await callApi('learning_accept', { text, category, profile: '', case_id: caseId, scope });
    if (!envelope.ok) {
      if (button) button.disabled = false;
      return;
    }
    close();
    const data = asRecord(envelope.data);
    learnedToast(text, label, data);
    const repeat = asRecord(data.repeat_suggestion);
    if (asText(repeat.text)) {
      const repeatText = asText(repeat.text);
      const repeatCategory = asText(repeat.category) || category;
      showToast(translate('learn_repeat', { w: cut40(repeatText), n: Number(repeat.count) || 0 }), '', {
        ms: 12_000,
        action: {
          label: translate('learn_scope_global'),
          onClick: () =>
            void (async () => {
              const again = await callApi('learning_accept', {
                text: repeatText,
                category: repeatCategory,
                profile: '',
                case_id: caseId,
                scope: 'global',
              });
              if (again.ok) learnedToast(repeatText, chipLabelFor(repeatCategory), asRecord(again.data));
            })(),
        },
      });
    }
    if (data.dpo_flags_closed !== undefined) await correctionHooks.refreshOpenFlags();
    if (category === 'kein_pii' && options.sourceCategory) {
      if (options.sourceCategory === 'FIRMA') showToast(translate('learn_hint_company'));
      else if (options.sourceCategory !== 'P') showToast(translate('learn_hint_not_person', { cat: options.sourceCategory }));
    }
    await onDone();
  };

  const chipButton = (chip: Chip, marked: boolean): HTMLButtonElement => {
    const button = el('button', { type: 'button', class: marked ? 'chip on' : 'chip' }, chip.label);
    button.dataset.category = chip.category;
    button.addEventListener('click', () => void choose(chip.category, chipLabelFor(chip.category), button));
    return button;
  };

  const drawChips = (suggested: string, custom: Chip[]) => {
    const chips = builtInChips(text).map((chip) => {
      const isName = chip.category.startsWith('name_');
      const marked = suggested !== '' && (suggested === chip.category || (isName && suggested.startsWith(NAME_CHIP)));
      return chipButton(chip, marked);
    });
    for (const chip of custom) chips.push(chipButton(chip, suggested === chip.category));
    const own = el('button', { type: 'button', class: 'chip ghost' }, translate('learn_chip_custom'));
    own.addEventListener('click', () => {
      formHost.replaceChildren(customCategoryForm(text, (id) => choose(id, translate('learn_chip_custom'), null)));
      reflowPopover();
    });
    chips.push(own);
    chipsHost.replaceChildren(...chips);
    reflowPopover();
  };

  drawChips('', []);
  void (async () => {
    const suggestion = await callApi('learning_suggest', { text, profile, case_id: caseId });
    const data = asRecord(suggestion.data);
    namePartOf = asList<string>(data.name_part_of).filter((n) => typeof n === 'string' && n);
    // The backend words its caution in German: a German page shows it, the
    // others say the same in general terms in their own language.
    const cautionText = asText(data.caution);
    if (cautionText) {
      caution.textContent = currentLang() === 'de' ? cautionText : translate('corr_caution_generic', { w: cut40(text) });
      setShown(caution, true);
    }
    const suggested = suggestion.ok ? asText(data.suggested_category) : '';
    drawChips(suggested, []);
    const list = await callApi('learning_list', { case_id: caseId });
    const custom = asList<Record<string, unknown>>(list.data)
      .map(asRecord)
      .filter((entry) => entry.kind === 'category' && asText(entry.id))
      .sort((a, b) => (Number(b.created_at) || 0) - (Number(a.created_at) || 0))
      .slice(0, 4)
      .map((entry) => ({ category: asText(entry.id), label: asText(entry.label) || asText(entry.id) }));
    if (panel.isConnected) drawChips(suggested, custom);
  })();
  return panel;
}

type Strategy = 'format_preserving' | 'placeholder' | 'fixed';

/** The form for a category of the user's own; `onCreated` chooses it like a chip. */
export function customCategoryForm(text: string, onCreated: (categoryId: string) => Promise<void>): HTMLElement {
  let strategy: Strategy = /[0-9/_.:]/u.test(text) ? 'format_preserving' : 'fixed';
  let match: 'exact' | 'pattern' = 'exact';
  const name = el('input', { type: 'text', class: 'input', placeholder: translate('learn_cat_name_placeholder') });
  const fixed = el('input', { type: 'text', class: 'input', placeholder: translate('learn_cat_fixed_label') });
  const fixedRow = el('label', { class: 'corr-field' }, [el('span', {}, translate('learn_cat_fixed_label')), fixed]);
  const fakePreview = el('p', { class: 'corr-preview' });
  const patternPreview = el('p', { class: 'corr-preview' });
  const error = el('p', { class: 'corr-error', role: 'alert' });
  setShown(error, false);
  const submit = el('button', { type: 'button', class: 'btn small primary' }, translate('learn_cat_submit'));

  const strategies: [Strategy, string, string][] = [
    ['format_preserving', 'learn_cat_strategy_similar', 'learn_cat_strategy_similar_hint'],
    ['placeholder', 'learn_cat_strategy_placeholder', 'learn_cat_strategy_placeholder_hint'],
    ['fixed', 'learn_cat_strategy_fixed', 'learn_cat_strategy_fixed_hint'],
  ];
  const strategyButtons = strategies.map(([value, label, hint]) => {
    const b = el('button', { type: 'button', class: 'seg', title: translate(hint) }, translate(label));
    b.addEventListener('click', () => {
      strategy = value;
      void refresh();
    });
    return [value, b] as const;
  });
  const matchButtons = (
    [
      ['exact', 'learn_cat_match_exact'],
      ['pattern', 'learn_cat_match_pattern'],
    ] as const
  ).map(([value, label]) => {
    const b = el('button', { type: 'button', class: 'seg' }, translate(label));
    b.addEventListener('click', () => {
      match = value;
      void refresh();
    });
    return [value, b] as const;
  });

  let previewRun = 0;
  const refresh = async () => {
    for (const [value, b] of strategyButtons) b.classList.toggle('on', value === strategy);
    for (const [value, b] of matchButtons) b.classList.toggle('on', value === match);
    setShown(fixedRow, strategy === 'fixed');
    setShown(patternPreview, match === 'pattern');
    const run = ++previewRun;
    if (strategy === 'fixed') fakePreview.textContent = translate('learn_cat_preview_fixed', { real: text });
    else {
      const answer = await callApi('learning_fake_preview', { text, strategy });
      if (run !== previewRun) return;
      fakePreview.textContent = answer.ok
        ? translate('learn_cat_preview', { real: text, fake: asText(asRecord(answer.data).fake) })
        : '';
    }
    if (match === 'pattern') {
      const answer = await callApi('learning_suggest', { text });
      if (run !== previewRun) return;
      const data = asRecord(answer.data);
      patternPreview.textContent =
        data.pattern_refused === true ? translate('learn_cat_pattern_refused') : asText(data.generated_pattern_preview);
    }
    reflowPopover();
  };

  const create = async () => {
    const label = name.value.trim();
    if (!label) {
      error.textContent = translate('learn_cat_name_required');
      setShown(error, true);
      return;
    }
    setShown(error, false);
    submit.disabled = true;
    const envelope = await callApi('learning_category_create', {
      label,
      strategy,
      match,
      fixed_value: strategy === 'fixed' ? fixed.value.trim() : '',
      example: text,
      profile: '',
    });
    if (!envelope.ok) {
      submit.disabled = false;
      return;
    }
    await onCreated(asText(asRecord(envelope.data).category_id));
  };
  submit.addEventListener('click', () => void create());
  for (const field of [name, fixed]) {
    field.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        void create();
      }
    });
  }

  const form = el('div', { class: 'corr-form' }, [
    name,
    el('div', { class: 'corr-field' }, [
      el('span', {}, translate('learn_cat_strategy')),
      el('small', { class: 'muted' }, translate('learn_cat_strategy_hint')),
      el('div', { class: 'corr-seg' }, strategyButtons.map(([, b]) => b)),
    ]),
    fixedRow,
    fakePreview,
    el('div', { class: 'corr-field' }, [
      el('span', {}, translate('learn_cat_match')),
      el('small', { class: 'muted' }, translate('learn_cat_match_hint')),
      el('div', { class: 'corr-seg' }, matchButtons.map(([, b]) => b)),
    ]),
    patternPreview,
    error,
    el('div', { class: 'popover-actions' }, [submit]),
  ]);
  void refresh();
  setTimeout(() => (strategy === 'fixed' ? fixed : name).focus(), 0);
  return form;
}

let openFor: string | null = null;

/** The text the open correction popover is for, or null. */
export function openCorrectionText(): string | null {
  return openFor;
}

/**
 * Opens the correction popover for a text next to `anchor` (keeping
 * `avoidEl` visible when given); `onDone` runs after a correction.
 */
export function openCorrection(
  anchor: HTMLElement | null,
  text: string,
  onDone: () => void | Promise<void>,
  sourceCategory?: string,
  avoidEl?: HTMLElement | null,
  placement: Pick<PopoverOptions, 'side' | 'align'> = {},
): void {
  if (!anchor || !text.trim()) return;
  // The hosts serve every text of their box: another text replaces the open panel.
  if (openFor !== null && openFor !== text) closePopover();
  openPopover(
    anchor,
    (host, close) => {
      openFor = text;
      host.append(correctionPanel(text, { onDone, sourceCategory }, close));
      return () => {
        openFor = null;
      };
    },
    { ...placement, avoidEl: avoidEl ?? null, className: 'corr-popover', autoFocus: false },
  );
}

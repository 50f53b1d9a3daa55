// The key assistant for the assisted providers (Mistral, Gemini): where to
// get a key, then paste it, test the connection with a fixed sentence and
// make the provider the active one. A pasted key is tested first and
// stored only when the test passed, so a mistyped key never replaces a
// working one. It talks to the backend with backendRequest and shows its
// own messages.
import { backendRequest } from '../core/client';
import { asList, asRecord, asText } from '../core/records';
import type { Lang } from '../i18n';
import { dialogFrame, openModalHost, trapFocus } from '../toolkit/dialogs';
import { el } from '../toolkit/dom';
import { currentLang } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { failureReason, formatDuration, linkAllowed, stepOrder } from './key_assistant_logic';
import { kaText, type KaKey } from './key_assistant_texts';

type Json = Record<string, unknown>;
type Request = (method: string, args: Json) => Promise<unknown>;

export interface KeyAssistantDeps {
  request: Request;
  openUrl: (url: string) => Promise<void>;
  lang: Lang;
  provider: 'mistral' | 'gemini';
  toast: (text: string, kind: 'ok' | 'err' | '') => void;
  close: () => void;
  providerChanged: () => Promise<void> | void;
}

interface Message {
  kind: 'ok' | 'info' | 'err';
  text: string;
}

interface Result {
  ok: boolean;
  rows: [string, string][];
  tokens?: string;
  unexpected?: boolean;
  message?: string;
}

interface AssistantState {
  guide: Json | null;
  order: string[];
  idx: number;
  hasKey: boolean;
  keyMsg: Message | null;
  model: string;
  testing: boolean;
  result: Result | null;
  usedMsg: Message | null;
  loadError: boolean;
}

async function call(request: Request, method: string, args: Json): Promise<Json> {
  try {
    return asRecord(await request(method, args));
  } catch {
    return { ok: false };
  }
}

const note = (m: Message) => el('p', { class: `note-${m.kind}`, role: m.kind === 'err' ? 'alert' : 'status' }, m.text);

/** Builds the assistant's element; it loads its guide and draws itself. */
export function keyAssistant(deps: KeyAssistantDeps): HTMLElement {
  const { provider, lang } = deps;
  const t = (key: KaKey, params?: Record<string, unknown>) => kaText(provider, lang, key, params);
  const s: AssistantState = {
    guide: null,
    order: ['hinweis', 'einfuegen'],
    idx: 0,
    hasKey: false,
    keyMsg: null,
    model: '',
    testing: false,
    result: null,
    usedMsg: null,
    loadError: false,
  };
  const body = el('div', { class: 'ka-body' });
  const root = el('div', { class: 'key-assistant', 'data-provider': provider }, body);
  let input: HTMLInputElement | null = null;

  const openLink = async (name: string) => {
    const url = asText(asRecord(s.guide?.links)[name]);
    if (!linkAllowed(provider, url)) {
      deps.toast(t('open_failed'), 'err');
      return;
    }
    try {
      await deps.openUrl(url);
    } catch {
      deps.toast(t('open_failed'), 'err');
    }
  };
  const linkButton = (name: string) =>
    el('button', { type: 'button', class: 'btn small ka-link', 'data-link': name, onclick: () => void openLink(name) }, t(`link_${name}` as KaKey));

  const stepInfo = (id: string): Json =>
    asList(s.guide?.steps)
      .map(asRecord)
      .find((step) => step.id === id) ?? { id, where: 'provider', links: [] };

  const resultBox = (r: Result): HTMLElement => {
    if (!r.ok) {
      return el('div', { class: 'note-err ka-result', role: 'alert' }, [
        el('strong', {}, t('pruefen_error_title')),
        el('p', {}, r.message ?? ''),
        r.rows.length ? el('dl', { class: 'ka-rows' }, r.rows.flatMap(([k, v]) => [el('dt', {}, k), el('dd', {}, v)])) : null,
      ]);
    }
    return el('div', { class: 'note-ok ka-result' }, [
      el('strong', {}, t('pruefen_ok_title')),
      el('dl', { class: 'ka-rows' }, r.rows.flatMap(([k, v]) => [el('dt', {}, k), el('dd', {}, v)])),
      el('p', {}, r.tokens ?? ''),
      r.unexpected ? el('p', {}, t('pruefen_reply_unexpected')) : null,
      el('p', { class: 'hint' }, t('pruefen_pricing')),
      el('div', { class: 'row-actions' }, [
        linkButton('pricing'),
        el('button', { type: 'button', class: 'btn primary', id: 'euKeyUse', onclick: () => void useProvider() }, t('pruefen_use')),
      ]),
      s.usedMsg ? note(s.usedMsg) : null,
    ]);
  };

  const buildResult = (answer: Json): Result => {
    const data = asRecord(answer.data);
    if (answer.ok === true) {
      const usage = asRecord(data.usage);
      return {
        ok: true,
        rows: [
          [t('pruefen_endpoint'), asText(data.endpoint)],
          [t('pruefen_model'), asText(data.model)],
          [t('pruefen_duration'), formatDuration(data.duration_ms, lang)],
          [t('pruefen_reply'), asText(data.reply)],
        ],
        tokens: t('pruefen_tokens', { in: Number(usage.input_tokens) || 0, out: Number(usage.output_tokens) || 0 }),
        unexpected: data.reply_is_ok === false,
      };
    }
    const rows: [string, string][] = [];
    if (asText(answer.endpoint)) rows.push([t('pruefen_endpoint'), asText(answer.endpoint)]);
    if (asText(answer.model)) rows.push([t('pruefen_model'), asText(answer.model)]);
    if (Number(answer.duration_ms) > 0) rows.push([t('pruefen_duration'), formatDuration(answer.duration_ms, lang)]);
    return { ok: false, rows, message: t(`reason_${failureReason(answer.reason)}` as KaKey) };
  };

  const testAndSave = async () => {
    if (s.testing) return;
    const key = (input?.value ?? '').trim();
    if (!key && !s.hasKey) {
      s.keyMsg = { kind: 'err', text: t('einfuegen_empty') };
      draw();
      return;
    }
    if (input) input.value = '';
    s.testing = true;
    s.result = null;
    s.usedMsg = null;
    s.keyMsg = null;
    draw();
    // The candidate is tested before it is stored: a key that fails never replaces the stored one.
    const args: Json = { provider, model: s.model };
    if (key) args.api_key = key;
    const answer = await call(deps.request, 'eu_key_test', args);
    if (key && answer.ok === true) {
      const stored = await call(deps.request, 'provider_set_key', { provider, api_key: key });
      if (stored.ok !== true) {
        s.testing = false;
        s.keyMsg = { kind: 'err', text: t('einfuegen_failed') };
        draw();
        return;
      }
      s.hasKey = true;
      s.keyMsg = { kind: 'ok', text: t('einfuegen_saved') };
    } else if (key) {
      s.keyMsg = { kind: 'info', text: t(s.hasKey ? 'einfuegen_not_saved_kept' : 'einfuegen_not_saved') };
    }
    s.testing = false;
    s.result = buildResult(answer);
    draw();
  };

  const useProvider = async () => {
    const saved = await call(deps.request, 'settings_save', { data: { [`model_${provider}`]: s.model } });
    const used = saved.ok === true ? await call(deps.request, 'provider_use', { provider }) : saved;
    if (used.ok === true) {
      s.usedMsg = { kind: 'ok', text: t('pruefen_used') };
      await deps.providerChanged();
    } else {
      s.usedMsg = { kind: 'err', text: t('pruefen_use_failed') };
    }
    draw();
  };

  const hinweis = (): HTMLElement[] => {
    const parts: HTMLElement[] = [
      el('h3', {}, t('hinweis_head')),
      el('p', {}, t('hinweis_l1')),
      el('p', {}, t('hinweis_l2')),
      el('p', {}, t('hinweis_l3')),
    ];
    if (s.guide?.data_note === true) {
      parts.push(
        el('div', { class: 'note-warn' }, [
          el('strong', {}, t('data_title')),
          el('p', {}, [t('data_pii'), t('data_free'), t('data_paid'), t('data_legal')].join(' ')),
        ]),
        el('p', { class: 'note-info' }, t('data_clinic')),
      );
    } else parts.push(el('p', { class: 'note-info' }, t('hinweis_pii')));
    return parts;
  };

  const einfuegen = (): HTMLElement[] => {
    input = el('input', {
      type: 'password',
      id: 'euKeyInput',
      class: 'input',
      autocomplete: 'off',
      spellcheck: 'false',
      placeholder: t('einfuegen_placeholder'),
    });
    const select = el('select', { id: 'euKeyModel', class: 'input' });
    for (const m of asList(s.guide?.models).map(asRecord)) select.append(el('option', { value: asText(m.id) }, asText(m.label) || asText(m.id)));
    select.value = s.model;
    select.addEventListener('change', () => (s.model = select.value));
    const run = el('button', { type: 'button', class: 'btn primary', id: 'euKeyRun', disabled: s.testing, onclick: () => void testAndSave() }, t('einfuegen_run'));
    return [
      el('h3', {}, t('einfuegen_head')),
      s.guide?.plan_note === true ? el('p', { class: 'note-info' }, t('plan_note')) : null,
      el('p', {}, t('einfuegen_p1')),
      s.hasKey ? el('p', { class: 'note-info' }, t('einfuegen_saved_hint')) : null,
      el('label', { class: 'settings-field' }, [el('span', {}, t('einfuegen_label')), input]),
      el('label', { class: 'settings-field' }, [el('span', {}, t('pruefen_model_label')), select]),
      el('p', { class: 'hint' }, t('pruefen_p1')),
      run,
      s.testing ? el('p', { class: 'note-info', role: 'status' }, t('pruefen_running')) : null,
      s.keyMsg ? note(s.keyMsg) : null,
      s.result ? resultBox(s.result) : null,
    ].filter((n): n is HTMLElement => n !== null);
  };

  function draw(): void {
    if (s.loadError) {
      body.replaceChildren(el('p', { class: 'note-err', role: 'alert' }, t('guide_failed')));
      return;
    }
    if (!s.guide) return;
    const id = s.order[s.idx];
    const step = stepInfo(id);
    const last = s.idx === s.order.length - 1;
    const content = id === 'hinweis' ? hinweis() : id === 'einfuegen' ? einfuegen() : [];
    const links = asList(step.links).map(String).filter((name) => name !== 'pricing' || id !== 'einfuegen');
    body.replaceChildren(
      el('p', { class: 'muted small ka-step' }, `${t('step_of', { n: s.idx + 1, total: s.order.length })} · ${t(step.where === 'kestravane' ? 'where_kestravane' : 'where_provider')}`),
      ...content,
      links.length ? el('div', { class: 'row-actions ka-links' }, links.map(linkButton)) : '',
      el('div', { class: 'kq-dialog-actions ka-nav' }, [
        el('button', { type: 'button', class: 'btn', disabled: s.idx === 0, onclick: () => { s.idx -= 1; draw(); } }, t('btn_back')),
        last
          ? el('button', { type: 'button', class: 'btn primary', onclick: deps.close }, t('btn_done'))
          : el('button', { type: 'button', class: 'btn primary', onclick: () => { s.idx += 1; draw(); } }, t('btn_next')),
      ]),
    );
  }

  void (async () => {
    const guide = await call(deps.request, 'eu_key_guide', { provider });
    if (guide.ok !== true) {
      s.loadError = true;
      draw();
      return;
    }
    s.guide = asRecord(guide.data);
    s.order = stepOrder(asList(s.guide.steps).map((step) => asRecord(step).id));
    const models = asList(s.guide.models).map(asRecord);
    s.model = asText(s.guide.default_model) || asText(models[0]?.id);
    const [status, settings] = await Promise.all([
      call(deps.request, 'providers_status', {}),
      call(deps.request, 'settings_get', {}),
    ]);
    if (status.ok === true) {
      s.hasKey = asList(status.data).map(asRecord).some((p) => p.id === provider && p.has_key === true);
    }
    const stored = asText(asRecord(settings.data)[`model_${provider}`]);
    if (settings.ok === true && models.some((m) => m.id === stored)) s.model = stored;
    draw();
  })();
  return root;
}

/** Opens the assistant in the modal host; closing it reopens the settings on the API-Keys tab. */
export function openKeyAssistant(
  provider: 'mistral' | 'gemini',
  hooks: { openUrl: (url: string) => Promise<void>; providerChanged: () => Promise<void> | void; reopen: () => void },
): void {
  const host = openModalHost();
  host.replaceChildren();
  const lang = currentLang();
  const frame = dialogFrame(kaText(provider, lang, 'window_title'), 640);
  frame.footer.remove();
  frame.closeButton.title = kaText(provider, lang, 'close');
  frame.closeButton.setAttribute('aria-label', kaText(provider, lang, 'close'));
  let endTrap = () => {};
  const close = () => {
    frame.backdrop.remove();
    endTrap();
    hooks.reopen();
  };
  frame.closeButton.addEventListener('click', close);
  frame.backdrop.addEventListener('click', (event) => {
    if (event.target === frame.backdrop) close();
  });
  frame.body.append(
    keyAssistant({
      request: (method, args) => backendRequest(method, args),
      openUrl: hooks.openUrl,
      lang,
      provider,
      toast: (text, kind) => showToast(text, kind),
      close,
      providerChanged: hooks.providerChanged,
    }),
  );
  host.append(frame.backdrop);
  endTrap = trapFocus(frame.backdrop, frame.dialog);
}

// @vitest-environment happy-dom
// The key assistant against a scripted backend: which calls a press of
// "Testen und speichern" makes, and what it shows for each answer.
import { describe, expect, it, vi } from 'vitest';
import { keyAssistant } from '../../src/settings/key_assistant';

type Answer = Record<string, unknown>;

const GUIDE = {
  ok: true,
  data: {
    steps: [
      { id: 'hinweis', where: 'provider', links: ['api_keys'] },
      { id: 'einfuegen', where: 'kestravane', links: ['pricing'] },
    ],
    links: { api_keys: 'https://console.mistral.ai/api-keys', pricing: 'https://evil.example.com/prices' },
    models: [
      { id: 'mistral-large-latest', label: 'Large' },
      { id: 'mistral-small-latest', label: 'Small' },
    ],
    default_model: 'mistral-large-latest',
    plan_note: true,
    data_note: false,
  },
};

function assistant(answers: Record<string, Answer | ((args: Answer) => Answer)>, hasKey = false) {
  const calls: { method: string; args: Answer }[] = [];
  const request = vi.fn(async (method: string, args: Answer) => {
    calls.push({ method, args });
    const base: Record<string, Answer> = {
      eu_key_guide: GUIDE,
      providers_status: { ok: true, data: [{ id: 'mistral', has_key: hasKey }] },
      settings_get: { ok: true, data: { model_mistral: 'mistral-small-latest' } },
    };
    const a = answers[method] ?? base[method] ?? { ok: false, error: 'unexpected' };
    return typeof a === 'function' ? a(args) : a;
  });
  const toasts: string[] = [];
  const opened: string[] = [];
  const root = keyAssistant({
    request,
    openUrl: async (url) => void opened.push(url),
    lang: 'de',
    provider: 'mistral',
    toast: (text) => void toasts.push(text),
    close: () => {},
    providerChanged: () => {},
  });
  document.body.replaceChildren(root);
  return { root, calls, toasts, opened };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
const click = async (root: HTMLElement, selector: string) => {
  (root.querySelector(selector) as HTMLElement).click();
  for (let i = 0; i < 5; i++) await settle();
};
const toStep2 = async (root: HTMLElement) => {
  await settle();
  await settle();
  await click(root, '.ka-nav .btn.primary');
};

describe('key assistant', () => {
  it('shows only its note when the guide cannot be loaded', async () => {
    const { root } = assistant({ eu_key_guide: { ok: false, error: 'nope' } });
    await settle();
    expect(root.textContent).toBe('Die Anleitung konnte nicht geladen werden.');
  });

  it('takes the stored model when the guide offers it', async () => {
    const { root } = assistant({});
    await toStep2(root);
    expect((root.querySelector('#euKeyModel') as HTMLSelectElement).value).toBe('mistral-small-latest');
  });

  it('with an empty field and a stored key tests the stored key and stores nothing', async () => {
    const { root, calls } = assistant({ eu_key_test: { ok: true, data: { duration_ms: 1500, usage: {} , reply_is_ok: false } } }, true);
    await toStep2(root);
    await click(root, '#euKeyRun');
    expect(calls.filter((c) => c.method === 'provider_set_key')).toEqual([]);
    expect(calls.find((c) => c.method === 'eu_key_test')?.args).toEqual({ provider: 'mistral', model: 'mistral-small-latest' });
    expect(root.querySelector('.ka-result')?.textContent).toContain('1,5 s');
    expect(root.querySelector('.ka-result')?.textContent).toContain('Verbrauch: 0 Token gesendet, 0 Token empfangen.');
    expect(root.querySelector('.ka-result')?.textContent).toContain('Die Antwort war nicht „OK“.');
  });

  it('with an empty field and no stored key asks for a key and calls nothing', async () => {
    const { root, calls } = assistant({});
    await toStep2(root);
    const before = calls.length;
    await click(root, '#euKeyRun');
    expect(calls.length).toBe(before);
    expect(root.querySelector('.note-err')?.textContent).toBe('Bitte zuerst einen Schlüssel einfügen.');
  });

  it('stores a pasted key only after its test passed', async () => {
    const { root, calls } = assistant({
      eu_key_test: (args) => (args.api_key === 'good' ? { ok: true, data: {} } : { ok: false, reason: 'key_rejected', endpoint: 'https://x', duration_ms: 0 }),
      provider_set_key: { ok: true },
    });
    await toStep2(root);
    const input = root.querySelector('#euKeyInput') as HTMLInputElement;
    input.value = 'bad';
    await click(root, '#euKeyRun');
    expect(calls.filter((c) => c.method === 'provider_set_key')).toEqual([]);
    expect(root.querySelector('.ka-result')?.textContent).toContain('Mistral hat den Schlüssel abgelehnt.');
    expect(root.querySelector('.ka-result')?.textContent).not.toContain('Dauer');
    (root.querySelector('#euKeyInput') as HTMLInputElement).value = ' good ';
    await click(root, '#euKeyRun');
    expect(calls.filter((c) => c.method === 'provider_set_key').map((c) => c.args)).toEqual([{ provider: 'mistral', api_key: 'good' }]);
    expect(root.querySelector('.note-ok')?.textContent).toBe('Der Schlüssel ist im Tresor gespeichert.');
  });

  it.each([
    ['something_unheard_of', 'Der Verbindungstest ist fehlgeschlagen.'],
    ['timeout', 'Zeitüberschreitung: Mistral hat nicht innerhalb von 30 Sekunden geantwortet.'],
  ])('shows reason %s as %j', async (reason, text) => {
    const { root } = assistant({ eu_key_test: { ok: false, reason } }, true);
    await toStep2(root);
    await click(root, '#euKeyRun');
    expect(root.querySelector('.ka-result p')?.textContent).toBe(text);
  });

  it('opens only links on the provider’s own https pages', async () => {
    const { root, opened, toasts } = assistant({ eu_key_test: { ok: true, data: {} } }, true);
    await settle();
    await settle();
    await click(root, '.ka-link[data-link="api_keys"]');
    expect(opened).toEqual(['https://console.mistral.ai/api-keys']);
    await click(root, '.ka-nav .btn.primary');
    await click(root, '#euKeyRun');
    await click(root, '.ka-link[data-link="pricing"]');
    expect(opened).toHaveLength(1);
    expect(toasts).toEqual(['Die Seite konnte nicht geöffnet werden.']);
  });
});

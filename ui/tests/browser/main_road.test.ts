// The main road in Chromium against the real backend and a fake AI
// provider on 127.0.0.1: the first press checks, the second sends exactly
// the previewed text with its hash, the restored answer shows the real
// values; an edit between the presses checks again; a real value caught
// by the tripwire is named by its hash, its origin and kind, shown on
// request and let pass or corrected; a correction changes the next preview.
import { createHash } from 'node:crypto';
import { rmSync } from 'node:fs';
import type { Browser, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { startFakeAi, type FakeAi } from './fake_ai';
import {
  Backend,
  closePages,
  coveredPoints,
  launchBrowser,
  openPage,
  recordApi,
  screenshot,
  startPageServer,
  tempDir,
  type PageServer,
  type TestPage,
} from './harness';

const PASSWORD = 'Brief-und-Siegel-2026';
// The second name stands after a character outside the basic multilingual
// plane: its highlight must still cover exactly the name.
const LETTER =
  'Sehr geehrter Herr Thomas Müller, wir bestätigen den Eingang Ihrer Zahlung auf das Konto ' +
  'DE89370400440532013000. 📎 Eine Kopie geht an Frau Anna Schmidt.';
const REAL_VALUES = ['Herr Thomas Müller', 'DE89370400440532013000', 'Frau Anna Schmidt'];

let server: PageServer;
let backend: Backend;
let browser: Browser;
let fake: FakeAi;
let configDir: string;
const pages: TestPage[] = [];

beforeAll(async () => {
  configDir = tempDir('kq-ui-main-');
  fake = await startFakeAi();
  server = await startPageServer();
  [backend, browser] = await Promise.all([
    Backend.start(configDir, server.origin, {
      KESTRAVANE_TEST_METHODS: '1',
      KESTRAVANE_TEST_PROVIDER_URLS: `claude=${fake.url}`,
      LANG: 'de_DE.UTF-8',
    }),
    launchBrowser(),
  ]);
  expect((await backend.call('unlock_vault', { password: PASSWORD })).body.ok).toBe(true);
  expect((await backend.call('test_store_api_key', { provider: 'claude', key: 'sk-test-claude' })).body.ok).toBe(true);
});

afterEach(() => closePages(pages));

afterAll(async () => {
  await browser?.close();
  await backend?.stop();
  await fake?.close();
  await server?.close();
  rmSync(configDir, { recursive: true, force: true });
});

async function workspace(lang = 'de'): Promise<TestPage> {
  const tp = await openPage(browser, server.origin, backend.info, { lang });
  pages.push(tp);
  await tp.page.locator('#app').waitFor({ state: 'visible' });
  await tp.page.locator('#freeText').waitFor();
  return tp;
}

async function press(page: Page): Promise<void> {
  await page.press('#freeText', 'Enter');
}

async function newChat(page: Page): Promise<void> {
  await page.click('#btnNewChat');
  await page.locator('#toastHost .toast.ok', { hasText: 'Neuer Chat begonnen.' }).waitFor();
}

/** Types the text and presses the send button once: a check. */
async function check(page: Page, text: string): Promise<void> {
  await page.fill('#freeText', text);
  await press(page);
  await page.locator('#btnSend[data-mode="send"]').waitFor();
}

/** The second press: the send, until its answer is shown. */
async function send(page: Page): Promise<void> {
  const answers = await page.locator('.turn .bubble.answer').count();
  await press(page);
  await expect.poll(() => page.locator('.turn .bubble.answer').count()).toBe(answers + 1);
}

describe('check and send', () => {
  it('previews on the first press and sends the previewed text with its hash on the second', async () => {
    const { page } = await workspace('de');
    const api = recordApi(page);
    expect(await page.textContent('#btnSend')).toBe('Prüfen');
    await screenshot(page, 'main-road-empty-de');

    await check(page, LETTER);
    const previews = await api.of('anonymize_preview');
    expect(previews).toHaveLength(1);
    expect(await api.of('send_to_ai')).toHaveLength(0);
    const preview = previews[0].answer.data;
    expect(previews[0].args).toMatchObject({ text: LETTER, profile: 'lawyer', mode: 'fake', lang: 'de' });
    expect(previews[0].args.case_id).toMatch(/^~chat~/);

    // The review column: each real value with its replacement, highlighted
    // exactly in the original (also after the emoji), the protected text.
    const rows = await page.locator('#pvChanges .change-row').allTextContents();
    for (const real of REAL_VALUES) expect(rows.some((r) => r.includes(real)), real).toBe(true);
    expect(await page.locator('#pvOrig mark.hit').allTextContents()).toEqual(REAL_VALUES);
    expect(await page.textContent('#pvAnon')).toBe(preview.anonymized);
    expect(await page.textContent('#pvTrust')).toBe(
      'Vorschau — noch nichts gesendet. Nur der Text unten würde das Gerät verlassen.',
    );
    expect(await page.textContent('#btnSend')).toBe('Senden');
    expect(await page.textContent('#composerStatus')).toContain('Genau dieser Text wird gesendet.');
    await screenshot(page, 'main-road-preview-de');

    await send(page);
    const sends = await api.of('send_to_ai');
    expect(sends).toHaveLength(1);
    expect(sends[0].args).toMatchObject({ text: LETTER, expected_hash: preview.prompt_hash, case_id: previews[0].args.case_id });
    expect(sends[0].answer.ok).toBe(true);

    // The provider saw the surrogates only; the answer shows the real values.
    const outgoing = fake.requests[fake.requests.length - 1].body;
    for (const real of REAL_VALUES) expect(outgoing).not.toContain(real);
    const answer = await page.locator('.turn .bubble.answer').last().textContent();
    for (const real of REAL_VALUES) expect(answer).toContain(real);
    expect(await page.textContent('#pvTrust')).toBe('✓ Gesendet — exakt dieser Text hat das Gerät verlassen (3 Angaben ersetzt).');
    // The check's "preview ready" no longer holds once the text is sent.
    expect(await page.locator('#toastHost .toast', { hasText: 'Vorschau erstellt' }).count()).toBe(0);
    expect(await page.inputValue('#freeText')).toBe('');
    expect(await page.textContent('#btnSend')).toBe('Prüfen');
    expect(await page.locator('.turn .bubble-origin').first().textContent()).toBe('deine Eingabe · blieb auf diesem Gerät');
    await screenshot(page, 'main-road-sent-de');
    await page.context().close();
  });

  it('shows the same road in English', async () => {
    const { page } = await workspace('en');
    expect(await page.textContent('#btnSend')).toBe('Check');
    await check(page, LETTER);
    expect(await page.textContent('#btnSend')).toBe('Send');
    expect(await page.textContent('.review-title')).toBe('Review before sending');
    await screenshot(page, 'main-road-preview-en');
    await send(page);
    expect(await page.textContent('#pvTrust')).toBe('✓ Sent — exactly this text left the device (3 details replaced).');
    expect(await page.locator('.turn .bubble-origin').first().textContent()).toBe('your input · stayed on this device');
    await screenshot(page, 'main-road-sent-en');
    await page.context().close();
  });

  it('checks again when a character was typed between the presses', async () => {
    const { page } = await workspace();
    const api = recordApi(page);
    await check(page, LETTER);
    await page.press('#freeText', 'End');
    await page.keyboard.type('!');
    expect(await page.textContent('#btnSend')).toBe('Prüfen');
    await press(page);
    await expect.poll(async () => (await api.of('anonymize_preview')).length).toBe(2);
    await page.locator('#btnSend[data-mode="send"]').waitFor();
    expect(await api.of('send_to_ai')).toHaveLength(0);
    const [, second] = await api.of('anonymize_preview');
    expect(second.args.text).toBe(`${LETTER}!`);
    await send(page);
    const [sent] = await api.of('send_to_ai');
    expect(sent.args.expected_hash).toBe(second.answer.data.prompt_hash);
    await page.context().close();
  });
});

// A real value that reaches a send from an earlier message: the account
// number first typed glued to a letter (a file reference built from it),
// which no detection takes for an account number, then named on its own,
// which makes it a real value of the case. The earlier message, sent along
// as history, still holds it: the tripwire stops the send, although the
// protected text on screen holds no real value.
const IBAN = 'DE89370400440532013000';
const GLUED_TURN = `Unser Zeichen lautet ${IBAN}X, bitte vormerken.`;
const ACCOUNT_TURN = `Bitte überweisen Sie den Betrag auf das Konto ${IBAN}.`;
const IBAN_HASH = createHash('sha256').update(IBAN).digest('hex').slice(0, 8);

/** A new chat whose earlier message holds the glued account number; the account turn is checked. */
async function blockedRoad(page: Page): Promise<void> {
  await page.click('#btnNewChat');
  await page.locator('#toastHost .toast.ok').first().waitFor();
  await check(page, GLUED_TURN);
  await send(page);
  await check(page, ACCOUNT_TURN);
  // The preview shows the account number replaced and no leak.
  expect(await page.textContent('#pvAnon')).not.toContain(IBAN);
  expect(await page.locator('#warningBar .warn-item.err').count()).toBe(0);
}

describe('values that block a send', () => {
  it('names a real value caught by the tripwire and shows it on request', async () => {
    const { page } = await workspace();
    await blockedRoad(page);
    const before = fake.requests.length;
    await press(page);
    // The refusal reads in the page's words, without hashes or method names.
    const toast = page.locator('#toastHost .toast.err', { hasText: 'Nicht gesendet' });
    await toast.waitFor();
    expect(await toast.textContent()).not.toMatch(/Hash|fail-closed|leak_lookup|name_voll|kein_pii/);
    expect(fake.requests.length).toBe(before);
    const warning = page.locator('#warningBar .warn-item.err[data-leak]');
    await warning.waitFor();
    expect(await warning.getAttribute('data-leak')).toBe(IBAN_HASH);
    // The protected prompt on screen has the value replaced: it came from the
    // earlier message sent along as history, and the bar says so and names
    // its kind.
    await expect.poll(() => warning.getAttribute('data-origin')).toBe('earlier_turn');
    const said = (await warning.locator('.warn-text').textContent()) ?? '';
    expect(said).toContain('aus einer früheren Nachricht dieses Falls');
    expect(said).toContain('Ihr aktueller Text ist nicht die Ursache');
    expect(said).toMatch(/Ein echter Wert \([^)]+\) aus/);
    expect(await warning.getByRole('button', { name: 'Korrigieren …' }).count()).toBe(1);
    // Nothing was lost: the text is back in the composer.
    expect(await page.inputValue('#freeText')).toBe(ACCOUNT_TURN);
    await screenshot(page, 'main-road-leak-de');

    await warning.getByRole('button', { name: 'Wert anzeigen …' }).click();
    const dialog = page.locator('.leak-dialog .kq-dialog');
    await dialog.waitFor();
    expect(await dialog.locator('.kq-dialog-title').textContent()).toBe('Wert, der das Senden stoppt');
    expect(await dialog.locator('.leak-value').textContent()).toBe(IBAN);
    // The toasts of the blocked send stand under the dialog, not over it.
    expect(await page.locator('#toastHost .toast').count()).toBeGreaterThan(0);
    expect(await coveredPoints(page, '.leak-dialog .kq-dialog')).toEqual([]);
    await screenshot(page, 'main-road-leak-dialog-de');
    await dialog.locator('.kq-dialog-actions').getByRole('button', { name: 'Schließen' }).click();
    await dialog.waitFor({ state: 'detached' });
    expect(await warning.count()).toBe(1);

    // Marked as unproblematic: the warning goes and the text is checked again.
    const api = recordApi(page);
    await warning.getByRole('button', { name: 'Wert anzeigen …' }).click();
    await dialog.getByRole('button', { name: 'Als unproblematisch merken' }).click();
    await page.locator('#toastHost .toast', { hasText: 'Als unproblematisch gemerkt' }).waitFor();
    expect((await api.of('leak_dismiss'))[0].args).toEqual({
      case_id: expect.stringMatching(/^~chat~/),
      hash: IBAN_HASH,
      remove_rule_ids: [],
    });
    await expect.poll(() => page.locator('#warningBar .warn-item[data-leak]').count()).toBe(0);
    await expect.poll(async () => (await api.of('anonymize_preview')).length).toBe(1);
    await page.locator('#btnSend[data-mode="send"]').waitFor();
    expect(fake.requests.length).toBe(before);
    await page.context().close();
  });
});

describe('values that block a send, the way forward', () => {
  it('in English: the block names its origin, the correction leads on, and a later send clears it', async () => {
    const { page } = await workspace('en');
    await blockedRoad(page);
    await press(page);
    const toast = page.locator('#toastHost .toast.err', { hasText: 'Not sent' });
    await toast.waitFor();
    const warning = page.locator('#warningBar .warn-item.err[data-leak]');
    await warning.waitFor();
    await expect.poll(() => warning.getAttribute('data-origin')).toBe('earlier_turn');
    const said = (await warning.locator('.warn-text').textContent()) ?? '';
    expect(said).toContain('from an earlier message of this case');
    expect(said).toContain('your current text is not the cause');
    expect(said).not.toMatch(/Senden|Wert|Hash/);
    await screenshot(page, 'main-road-blocked-en');

    // The correction: the value is released, so it may go out as it is.
    await warning.getByRole('button', { name: 'Correct …' }).click();
    const panel = warning.locator('.corr-popover, .inline-panel').first();
    await panel.waitFor();
    await panel.locator('.chip[data-category="kein_pii"]').waitFor();
    expect(await panel.textContent()).not.toMatch(/Wert|Senden|schützenswert/);
    await screenshot(page, 'main-road-blocked-correct-en');
    await panel.locator('.chip[data-category="kein_pii"]').click();
    const confirm = page.locator('.kq-dialog');
    if (await confirm.count()) await confirm.getByRole('button').last().click();
    await page.locator('#btnSend[data-mode="send"]').waitFor();
    await send(page);
    // Sent: no block stands beside the sent state.
    await expect.poll(() => page.locator('#warningBar .warn-item[data-leak]').count()).toBe(0);
    expect(await page.textContent('#pvTrust')).toMatch(/^✓ Sent/);
    await screenshot(page, 'main-road-blocked-cleared-en');
    await page.context().close();
  });
});

describe('corrections', () => {
  it('a correction in the review column changes the next preview', async () => {
    const { page } = await workspace();
    const api = recordApi(page);
    await newChat(page);
    const text = 'Bitte prüfen Sie den Vertrag mit der Firma Sonnenblick bis Freitag.';
    await check(page, text);
    const first = (await api.of('anonymize_preview'))[0].answer.data;
    expect(first.anonymized).toContain('Sonnenblick');

    // Select the word in the original and learn it as a company for this case.
    await page.evaluate(() => {
      const box = document.getElementById('pvOrig')!;
      const node = box.firstChild!;
      const at = node.textContent!.indexOf('Sonnenblick');
      const range = document.createRange();
      range.setStart(node, at);
      range.setEnd(node, at + 'Sonnenblick'.length);
      const selection = window.getSelection()!;
      selection.removeAllRanges();
      selection.addRange(range);
    });
    const panel = page.locator('.corr-popover');
    await panel.waitFor().catch(async (e) => {
      await screenshot(page, 'debug-correction');
      throw e;
    });
    expect(await panel.locator('.corr-title').textContent()).toBe('„Sonnenblick“ als schützenswert melden:');
    await panel.locator('.chip[data-category="firma"]').waitFor();
    await screenshot(page, 'main-road-correction-de');
    await panel.getByRole('button', { name: 'Firma', exact: true }).click();
    await expect.poll(async () => (await api.of('anonymize_preview')).length).toBe(2);
    const accept = (await api.of('learning_accept'))[0];
    expect(accept.args).toMatchObject({ text: 'Sonnenblick', category: 'firma', scope: 'case' });
    const second = (await api.of('anonymize_preview'))[1].answer.data;
    expect(second.anonymized).not.toContain('Sonnenblick');
    await page.locator('#pvOrig mark.hit', { hasText: 'Sonnenblick' }).waitFor();
    await page.context().close();
  });
});

// The settings panels in Chromium against the real backend: the key
// assistant against a fake Mistral (a bad key never replaces a working
// one), a CSV pseudonymised column by column, abbreviations, company
// knowledge through its encrypted file, letterhead, connectors, and the
// factory reset's dry run and cancel. Panels whose backend method is not
// served yet skip themselves.
import { existsSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import type { AddressInfo } from 'node:net';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { Backend, closePages, launchBrowser, openPage, recordApi, screenshot, serves, startPageServer, tempDir, type PageServer, type TestPage } from './harness';
import { testSlowdown } from '../slowdown';

const PASSWORD = 'Brief-und-Siegel-2026';
const GOOD_KEYS = ['mk-first-good', 'mk-second-good'];

interface FakeMistral {
  url: string;
  keys: string[];
  close: () => Promise<void>;
}

/** An OpenAI-format chat endpoint that accepts only the good keys. */
async function startFakeMistral(): Promise<FakeMistral> {
  const keys: string[] = [];
  const server = http.createServer((req, res) => {
    req.resume();
    req.on('end', () => {
      const key = String(req.headers.authorization ?? '').replace(/^Bearer /, '');
      keys.push(key);
      if (!GOOD_KEYS.includes(key)) {
        res.writeHead(401, { 'Content-Type': 'application/json' }).end(JSON.stringify({ message: 'Unauthorized' }));
        return;
      }
      res.writeHead(200, { 'Content-Type': 'application/json' }).end(
        JSON.stringify({ choices: [{ message: { role: 'assistant', content: 'OK' } }], usage: { prompt_tokens: 9, completion_tokens: 1 } }),
      );
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return { url: `http://127.0.0.1:${port}`, keys, close: () => new Promise((resolve) => server.close(() => resolve())) };
}

let server: PageServer;
let backend: Backend;
let browser: Browser;
let mistral: FakeMistral;
let configDir: string;
let workDir: string;
const pages: TestPage[] = [];

beforeAll(async () => {
  configDir = tempDir('kq-ui-panels-');
  workDir = tempDir('kq-ui-panels-files-');
  mistral = await startFakeMistral();
  server = await startPageServer();
  [backend, browser] = await Promise.all([
    Backend.start(configDir, server.origin, {
      KESTRAVANE_TEST_METHODS: '1',
      KESTRAVANE_TEST_PROVIDER_URLS: `mistral=${mistral.url}`,
      LANG: 'de_DE.UTF-8',
    }),
    launchBrowser(),
  ]);
  expect((await backend.call('unlock_vault', { password: PASSWORD })).body.ok).toBe(true);
});

afterEach(() => closePages(pages));

afterAll(async () => {
  await browser?.close();
  await backend?.stop();
  await mistral?.close();
  await server?.close();
  rmSync(configDir, { recursive: true, force: true });
  rmSync(workDir, { recursive: true, force: true });
});

async function settingsOn(tab: string, lang = 'de'): Promise<TestPage> {
  const tp = await openPage(browser, server.origin, backend.info, { lang });
  pages.push(tp);
  await tp.page.locator('#freeText').waitFor();
  await tp.page.click('#btnSettings');
  await tp.page.click(`.settings-tab[data-tab="${tab}"]`);
  await tp.page.locator(`.settings-tab[data-tab="${tab}"][aria-selected="true"]`).waitFor();
  return tp;
}

/** Waits for a toast of the kind with exactly this text. */
async function toast(page: Page, kind: string, text: string): Promise<void> {
  const cls = kind ? `.toast.${kind}` : '.toast';
  await page.locator(`#toastHost ${cls} .toast-text`, { hasText: text }).first().waitFor();
}

async function lastToast(page: Page, kind: string): Promise<string> {
  const toast = page.locator(`#toastHost .toast.${kind} .toast-text`).last();
  await toast.waitFor();
  return (await toast.textContent()) ?? '';
}

function setShell(page: Page, values: Record<string, unknown>): Promise<void> {
  return page.evaluate((v) => Object.assign((window as any).__KQ_TEST_SHELL__, v), values);
}

// The backend builds its detection engine (pattern windows, word lists) on
// the first call that detects anything, once per process: about 2 s of one
// core on an idle machine, 15 s with the machine loaded to ~20 on 8 cores,
// over 30 s (the default bound of a wait) at ~27, about 60 s at ~42.
const FIRST_DETECTION_MS = 120_000 * testSlowdown();

/**
 * Waits for the table tool's columns after a file was picked: first for the
 * drop zone to say it took the file (a lost click fails here), then for the
 * columns, which come with table_profile's answer; the first one of a
 * backend pays for the detection engine. A refusal, shown in the drop zone
 * and as a toast, fails the wait with its text; so does a wait that ends
 * without columns.
 */
async function tableColumns(page: Page): Promise<void> {
  const status = page.locator('#tableBox .dropzone-status');
  await status.filter({ hasText: /\S/ }).waitFor();
  const refused = page.locator('#tableBox .dropzone-status.err');
  try {
    await page.locator('#tableBox .table-column').or(refused).first().waitFor({ timeout: FIRST_DETECTION_MS });
  } catch (error) {
    throw new Error(`no columns; the drop zone says: ${await status.textContent()}`, { cause: error });
  }
  if (await refused.isVisible()) throw new Error(`the table tool refused the file: ${await refused.textContent()}`);
}

describe('key assistant', () => {
  it('stores a key only after its test passed: a bad key leaves the working one in place', async () => {
    const { page } = await settingsOn('providers');
    await page.click('.provider-row[data-assist="mistral"] button');
    await page.locator('.key-assistant').waitFor();
    expect(await page.textContent('.ka-step')).toBe('Schritt 1 von 2 · Beim Anbieter');
    await page.click('.ka-link[data-link="api_keys"]');
    const opened = async () =>
      page.evaluate(() => ((window as any).__KQ_TEST_SHELL__.calls as { cmd: string; args: { url?: string } }[]).filter((c) => c.cmd === 'open_url').map((c) => c.args.url));
    await expect.poll(opened).toEqual(['https://console.mistral.ai/api-keys']);
    await page.click('.ka-nav .btn.primary');
    await page.locator('#euKeyInput').waitFor();

    const run = async (key: string) => {
      await page.fill('#euKeyInput', key);
      await page.click('#euKeyRun');
      await page.locator('.ka-result').waitFor();
    };
    await run(GOOD_KEYS[0]);
    expect(await page.textContent('.ka-result strong')).toBe('Verbindung hergestellt');
    expect(await page.textContent('.key-assistant .note-ok')).toContain('Der Schlüssel ist im Tresor gespeichert.');
    expect(await page.inputValue('#euKeyInput')).toBe('');

    await run('mk-mistyped');
    expect(await page.textContent('.ka-result strong')).toBe('Verbindung nicht hergestellt');
    expect(await page.textContent('.ka-result')).toContain('Mistral hat den Schlüssel abgelehnt.');
    expect(await page.textContent('.key-assistant .note-info:last-of-type')).toBe(
      'Nicht gespeichert: Der neue Schlüssel hat den Test nicht bestanden. Der bisherige Schlüssel bleibt im Tresor.',
    );

    // An empty field tests the stored key: still the first, working one.
    await page.click('#euKeyRun');
    await expect.poll(() => page.textContent('.ka-result strong')).toBe('Verbindung hergestellt');
    expect(mistral.keys).toEqual([GOOD_KEYS[0], 'mk-mistyped', GOOD_KEYS[0]]);

    await run(GOOD_KEYS[1]);
    await page.click('#euKeyRun');
    await expect.poll(() => mistral.keys.at(-1)).toBe(GOOD_KEYS[1]);
    await page.click('#euKeyUse');
    await page.locator('.ka-result .note-ok', { hasText: 'Mistral ist jetzt der gewählte Anbieter.' }).waitFor();
    expect((await backend.call('settings_get')).body.data.provider).toBe('mistral');
    await screenshot(page, 'key-assistant-de');
    await page.click('.ka-nav .btn.primary');
    await page.locator('.settings-tab.active[data-tab="providers"]').waitFor();
    await backend.call('provider_use', { provider: 'claude' });
  });
});

describe('tools', () => {
  it('pseudonymises a CSV column by column and writes only the chosen columns', async () => {
    const csv = path.join(workDir, 'mandanten.csv');
    writeFileSync(csv, 'Name;Stadt;Betrag\nThomas Müller;Berlin;120\nAnna Schmidt;Hamburg;80\n', 'utf8');
    const { page } = await settingsOn('tools');
    await setShell(page, { dialogResult: csv });
    await page.click('#tableBox .dropzone');
    await tableColumns(page);
    expect(await page.textContent('#tableBox .table-columns > p')).toBe('3 Spalten in mandanten.csv');
    const box = (i: number) => page.locator(`#tableBox input[type="checkbox"][data-col="${i}"]`);
    expect(await box(0).isChecked()).toBe(true);
    // Untick every ticked column: nothing left to write.
    const ticked: number[] = [];
    for (let i = 0; i < 3; i++) if ((await box(i).isChecked()) && (await box(i).isEnabled())) ticked.push(i);
    for (const i of ticked) await box(i).uncheck();
    expect(await page.isDisabled('#tableWrite')).toBe(true);
    expect(await page.textContent('#tableStatus')).toBe('Keine Spalte gewählt');
    // Only the name column goes.
    await box(0).check();
    await page.click('#tableWrite');
    const out = path.join(workDir, 'mandanten_pseudonymisiert.csv');
    await expect.poll(() => page.textContent('#tableResult')).toMatch(/^Geschrieben: .*mandanten_pseudonymisiert\.csv — 2 Zeilen, 1 Spalte pseudonymisiert/);
    const written = readFileSync(out, 'utf8');
    expect(written).not.toContain('Thomas Müller');
    expect(written).not.toContain('Anna Schmidt');
    if (ticked.includes(1)) expect(written).toContain('Berlin');
    expect(readFileSync(csv, 'utf8')).toContain('Thomas Müller');
    await screenshot(page, 'settings-tools-de');
  }, 120_000 * testSlowdown() + FIRST_DETECTION_MS);
});

describe('reference data', () => {
  it('adds an abbreviation that the next preview protects', async () => {
    expect(await serves(backend, 'custom_add'), 'the backend serves custom_add').toBe(true);
    const { page } = await settingsOn('custom');
    await page.fill('#customAbbr', 'STKN.');
    await page.fill('#customDesc', 'Kürzel des Mandats');
    await page.click('#customAdd');
    await page.locator('#customList .list-row[data-abbr="STKN."]').waitFor();
    expect(await page.inputValue('#customAbbr')).toBe('');
    await page.keyboard.press('Escape');
    const api = recordApi(page);
    await page.fill('#freeText', 'Bitte prüfen Sie die Unterlagen zu STKN. 4711 bis Freitag.');
    await page.press('#freeText', 'Enter');
    await page.locator('#btnSend[data-mode="send"]').waitFor();
    const preview = (await api.of('anonymize_preview'))[0].answer.data;
    // The abbreviation with its number is one value of the custom category.
    expect(preview.anonymized).not.toContain('STKN. 4711');
    expect(JSON.stringify(preview.changes)).toContain('STKN. 4711');
  });

  it('exports company knowledge into an encrypted file and imports it back', async () => {
    const { page } = await settingsOn('brain');
    await page.fill('#brainText', 'Standardklausel: Die Haftung ist auf grobe Fahrlässigkeit beschränkt.');
    await page.fill('#brainTags', ' klausel , , haftung ');
    await page.click('#brainAdd');
    expect(await lastToast(page, 'ok')).toBe('Firmenwissen gespeichert (pseudonymisiert).');
    await page.locator('#brainList .brain-row').first().waitFor();
    expect(await page.textContent('#brainList .brain-row .muted')).toMatch(/^#klausel #haftung · /);

    // Without a password no save dialog is asked for.
    await page.click('#brainExport');
    expect(await lastToast(page, 'err')).toBe('Bitte zuerst ein Passwort für die Datei eingeben.');
    const file = path.join(workDir, 'firmenwissen.kqbrain');
    await setShell(page, { saveResults: [file] });
    await page.fill('#brainPassword', 'Ein-langes-Passwort');
    await page.click('#brainExport');
    await toast(page, 'ok', '1 Eintrag verschlüsselt exportiert.');
    expect(existsSync(file)).toBe(true);
    expect(readFileSync(file, 'utf8')).not.toContain('Fahrlässigkeit');

    await page.click('#brainList .brain-row button');
    await page.click('.kq-backdrop-top .btn.danger');
    await page.locator('#brainList p.italic').waitFor();
    await setShell(page, { dialogResult: file });
    await page.fill('#brainPassword', 'Ein-langes-Passwort');
    await page.click('#brainImport');
    await toast(page, 'ok', '1 Eintrag importiert, 0 übersprungen (schon vorhanden).');
    await page.locator('#brainList .brain-row').first().waitFor();
  });

  it('asks before leaving unsaved letterhead changes and saves them', async () => {
    const { page } = await settingsOn('branding');
    await page.locator('#lh_company_name').waitFor();
    await page.fill('#lh_company_name', 'Kanzlei Beispiel');
    await page.click('.settings-tab[data-tab="app"]');
    await page.locator('.kq-backdrop-top').waitFor();
    await page.click('.kq-backdrop-top .btn:not(.danger)');
    expect(await page.getAttribute('.settings-tab.active', 'data-tab')).toBe('branding');
    await page.click('#letterheadSave');
    expect(await lastToast(page, 'ok')).toBe('Briefkopf gespeichert.');
    expect((await backend.call('settings_get')).body.data.company_name).toBe('Kanzlei Beispiel');
    await page.click('.settings-tab[data-tab="app"]');
    await page.locator('.settings-tab.active[data-tab="app"]').waitFor();
  });

  it('without a case shows connectors switched off and says why', async () => {
    const { page } = await settingsOn('mcp');
    await page.fill('#mcpName', 'Firmenwiki');
    await page.fill('#mcpUrl', 'https://wiki.example.com/mcp');
    await page.click('#mcpAdd');
    const row = page.locator('#mcpList .list-row').first();
    await row.waitFor();
    expect(await page.textContent('.settings-panel .hint.warn')).toBe('Bitte zuerst einen Fall auswählen, um Konnektoren dafür zu aktivieren.');
    expect(await row.locator('input[type="checkbox"]').isDisabled()).toBe(true);
    expect(await row.locator('input[type="checkbox"]').isChecked()).toBe(false);
  });
});

describe('records and reset', () => {
  it('runs the factory reset as a dry run and cancels without deleting anything', async () => {
    expect(await serves(backend, 'factory_reset'), 'the backend serves factory_reset').toBe(true);
    const { page } = await settingsOn('privacy');
    const api = recordApi(page);
    await page.click('#btnResetAll');
    await page.locator('.reset-dialog').waitFor();
    expect((await api.of('factory_reset'))[0].args).toEqual({ dry_run: true });
    expect(await page.isDisabled('#resetFinal')).toBe(true);
    await page.fill('#resetConfirmInput', 'DELETE');
    expect(await page.isDisabled('#resetFinal')).toBe(true);
    await page.fill('#resetConfirmInput', '  löschen ');
    expect(await page.isDisabled('#resetFinal')).toBe(false);
    await screenshot(page, 'reset-dialog-de');
    await page.click('.reset-dialog .kq-dialog-actions .btn:not(.danger)');
    await toast(page, '', 'Abgebrochen — es wurde nichts gelöscht.');
    expect(await api.of('factory_reset')).toHaveLength(1);
    expect((await backend.call('settings_get')).body.ok).toBe(true);
  });

  it('shows the audit log and the learned rules', async () => {
    const { page } = await settingsOn('audit');
    await page.locator('#auditList > *').first().waitFor();
    expect(await serves(backend, 'learning_list'), 'the backend serves learning_list').toBe(true);
    await page.click('.settings-tab[data-tab="learning"]');
    await page.locator('#learnedList > *').first().waitFor();
    await page.locator('#learnedNames > *').first().waitFor();
  });
});

describe('Turkish', () => {
  it.each(['tools', 'brain', 'privacy'])('draws the %s tab in Turkish', async (tab) => {
    const { page } = await settingsOn(tab, 'tr');
    expect(await page.textContent('.modal-settings .kq-dialog-title')).toBe('Ayarlar');
    await page.locator('.settings-panel .settings-heading, .settings-panel .settings-box').first().waitFor();
    await screenshot(page, `settings-${tab}-tr`);
  });
});

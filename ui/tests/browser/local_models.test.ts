// The local models box of the API-Keys tab in Chromium against the real
// backend and a fake local runtime on 127.0.0.1: the tiers sized to this
// machine, a download that runs to its end with its progress shown, and a
// model too large for the machine asked about before anything is loaded.
import { rmSync } from 'node:fs';
import http from 'node:http';
import type { AddressInfo } from 'node:net';
import type { Browser, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { Backend, closePages, launchBrowser, openPage, screenshot, startPageServer, tempDir, type PageServer, type TestPage } from './harness';

const PASSWORD = 'Brief-und-Siegel-2026';

interface FakeRuntime {
  url: string;
  installed: Set<string>;
  pulls: string[];
  close: () => Promise<void>;
}

/** Answers the model list and streams a pull in three steps, after which the model is installed. */
async function startFakeRuntime(): Promise<FakeRuntime> {
  const installed = new Set<string>();
  const pulls: string[] = [];
  const server = http.createServer((req, res) => {
    let body = '';
    req.on('data', (chunk) => (body += chunk));
    req.on('end', () => {
      if (req.method === 'GET' && req.url === '/api/tags') {
        const models = [...installed].map((name) => ({ name, model: name, size: 1 }));
        res.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify({ models }));
        return;
      }
      if (req.method === 'POST' && req.url === '/api/pull') {
        const model = String(JSON.parse(body || '{}').model ?? '');
        pulls.push(model);
        installed.add(model);
        const lines = [{ status: 'pulling manifest' }, { status: 'downloading', total: 100, completed: 50 }, { status: 'success' }];
        res.writeHead(200, { 'Content-Type': 'application/x-ndjson' }).end(lines.map((l) => JSON.stringify(l)).join('\n') + '\n');
        return;
      }
      res.writeHead(404).end();
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return { url: `http://127.0.0.1:${port}`, installed, pulls, close: () => new Promise((resolve) => server.close(() => resolve())) };
}

let server: PageServer;
let backend: Backend;
let browser: Browser;
let runtime: FakeRuntime;
let configDir: string;
const pages: TestPage[] = [];

beforeAll(async () => {
  configDir = tempDir('kq-ui-models-');
  runtime = await startFakeRuntime();
  server = await startPageServer();
  [backend, browser] = await Promise.all([
    Backend.start(configDir, server.origin, { KESTRAVANE_TEST_METHODS: '1', OLLAMA_HOST: runtime.url, LANG: 'de_DE.UTF-8' }),
    launchBrowser(),
  ]);
  expect((await backend.call('unlock_vault', { password: PASSWORD })).body.ok).toBe(true);
});

afterEach(() => closePages(pages));

afterAll(async () => {
  await browser?.close();
  await backend?.stop();
  await runtime?.close();
  await server?.close();
  rmSync(configDir, { recursive: true, force: true });
});

interface Tier {
  id: string;
  label: string;
  fits: boolean;
  installed: boolean;
}

async function tiers(): Promise<Tier[]> {
  return (await backend.call('hardware_info')).body.data.models;
}

async function providersTab(): Promise<Page> {
  const tp = await openPage(browser, server.origin, backend.info, { lang: 'de' });
  pages.push(tp);
  await tp.page.locator('#freeText').waitFor();
  await tp.page.click('#btnSettings');
  await tp.page.locator('#localModelsBox .model-row').first().waitFor();
  return tp.page;
}

describe('local models', () => {
  it('lists the tiers sized to this machine and loads a fitting one with its progress', async () => {
    const page = await providersTab();
    const list = await tiers();
    expect(await page.locator('#localModelsBox .model-row').count()).toBe(list.length);
    expect(await page.textContent('#localModelsBox p.small')).toMatch(/^(Erkannt: .* GB RAM .* Kerne|Hardware nicht messbar)/);
    // A tier that fits where the machine offers one; on a machine too small
    // for every tier the download is confirmed in the question first.
    const fitting = list.find((t) => t.fits && !t.installed) ?? list.find((t) => !t.installed);
    expect(fitting, 'a tier not yet loaded').toBeDefined();
    await page.click(`#localModelsBox .model-row[data-model="${fitting!.id}"] button`);
    if (!fitting!.fits) await page.click('.kq-backdrop-top .kq-dialog-actions .btn.primary');
    await page.locator('#toastHost .toast.ok .toast-text', { hasText: `${fitting!.id} ist geladen und einsatzbereit.` }).waitFor();
    expect(runtime.pulls).toEqual([fitting!.id]);
    // The dialog was drawn again: the loaded model can now be used.
    await page.locator(`#localModelsBox .model-row[data-model="${fitting!.id}"] button`, { hasText: 'Verwenden' }).waitFor();
    await page.click(`#localModelsBox .model-row[data-model="${fitting!.id}"] button`);
    await expect.poll(async () => (await backend.call('settings_get')).body.data.model_ollama).toBe(fitting!.id);
    await page.locator(`#localModelsBox .model-row[data-model="${fitting!.id}"]`, { hasText: 'wird verwendet' }).waitFor();
    await screenshot(page, 'settings-local-models-de');
  });

  it('asks before loading a model too large for this machine, and a no loads nothing', async (ctx) => {
    const tooBig = (await tiers()).find((t) => !t.fits && !t.installed);
    if (!tooBig) ctx.skip(); // every tier fits this machine
    const page = await providersTab();
    const before = runtime.pulls.length;
    await page.click(`#localModelsBox .model-row[data-model="${tooBig!.id}"] button`);
    const question = page.locator('.kq-backdrop-top .kq-dialog-message');
    await question.waitFor();
    expect(await question.textContent()).toBe(
      `${tooBig!.label} passt nicht in den Speicher dieses Geräts. Es würde sehr langsam oder gar nicht antworten. Trotzdem laden?`,
    );
    await page.click('.kq-backdrop-top .kq-dialog-actions .btn:not(.primary)');
    expect(runtime.pulls.length).toBe(before);
  });
});

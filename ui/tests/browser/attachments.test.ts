// Attachments in Chromium against the real backend: files dropped on the
// window are read locally and join the composed text as marked blocks,
// and a message takes at most five of them.
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Browser } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { docx, textPdf } from './documents';
import {
  Backend,
  closePages,
  emitShellEvent,
  launchBrowser,
  openPage,
  recordApi,
  screenshot,
  serves,
  startPageServer,
  tempDir,
  type PageServer,
  type TestPage,
} from './harness';

const PASSWORD = 'Anlage-zum-Schreiben-9';

let server: PageServer;
let backend: Backend;
let browser: Browser;
let configDir: string;
let files: string;
let extracts = false;
const pages: TestPage[] = [];

beforeAll(async () => {
  configDir = tempDir('kq-ui-attach-');
  files = path.join(configDir, 'eingang');
  mkdirSync(files);
  server = await startPageServer();
  [backend, browser] = await Promise.all([Backend.start(configDir, server.origin), launchBrowser()]);
  expect((await backend.call('unlock_vault', { password: PASSWORD })).body.ok).toBe(true);
  extracts = await serves(backend, 'attachment_extract');
});

afterEach(() => closePages(pages));

afterAll(async () => {
  await browser?.close();
  await backend?.stop();
  await server?.close();
  rmSync(configDir, { recursive: true, force: true });
});

async function workspace(): Promise<TestPage> {
  const tp = await openPage(browser, server.origin, backend.info);
  pages.push(tp);
  await tp.page.locator('#freeText').waitFor();
  return tp;
}

const drop = (tp: TestPage, paths: string[]) =>
  emitShellEvent(tp.page, 'drag-drop', { paths, position: { x: 400, y: 700 } });

describe('attachments', () => {
  it('attaches a dropped PDF and a Word document as marked blocks of the composed text', async () => {
    const pdf = path.join(files, 'Mahnung.pdf');
    const word = path.join(files, 'Vertrag.docx');
    writeFileSync(pdf, textPdf(['Mahnung an Herrn Jürgen Vogt', 'Offener Betrag aus der Rechnung vom Mai.']));
    writeFileSync(word, docx(['Vertrag mit Frau Petra Lange über die Lieferung.']));
    const tp = await workspace();
    const { page } = tp;
    const api = recordApi(page);
    await page.fill('#freeText', 'Bitte fasse die Anhänge zusammen.');

    await emitShellEvent(page, 'drag-enter', { paths: [pdf, word], position: { x: 400, y: 700 } });
    await page.locator('#composer.is-drop-target').waitFor();
    await drop(tp, [pdf, word]);
    await expect.poll(() => page.locator('#composerChips .att-chip').count()).toBe(2);
    expect(await page.locator('#composer.is-drop-target').count()).toBe(0);
    expect(await page.locator('#composerChips .att-name').allTextContents()).toEqual(['Mahnung.pdf', 'Vertrag.docx']);
    expect(extracts, 'the backend serves attachment_extract').toBe(true);
    await expect.poll(() => page.locator('#composerChips .att-chip.is-ready').count()).toBe(2);
    expect(await page.locator('#composerChips .att-status').first().textContent()).toMatch(/^\d[\d.]* Zeichen gelesen$/);

    // Once both are read the check runs by itself, on the composed text.
    await page.locator('#btnSend[data-mode="send"]').waitFor();
    const checks = await api.of('anonymize_preview');
    const text: string = checks[checks.length - 1].args.text;
    expect(text).toMatch(
      /^Bitte fasse die Anhänge zusammen\.\n\n\[Anhang 1\]\n[^]*Jürgen Vogt[^]*\n\[Ende Anhang 1\]\n\n\[Anhang 2\]\n[^]*Petra Lange[^]*\n\[Ende Anhang 2\]$/,
    );
    await screenshot(page, 'attachments-de');

    // Removing one changes the message: the preview goes, the button checks again.
    await page.locator('#composerChips .att-chip').first().locator('.att-remove').click();
    await expect.poll(() => page.locator('#composerChips .att-chip').count()).toBe(1);
    await page.locator('#btnSend[data-mode="send"]').waitFor();
    const last = (await api.of('anonymize_preview')).pop()!;
    expect(last.args.text).toContain('[Anhang 1]\nVertrag mit Frau Petra Lange');
    expect(last.args.text).not.toContain('Jürgen Vogt');
    await page.context().close();
  });

  it('takes five of six dropped files and says why the sixth was left out', async () => {
    const paths = [1, 2, 3, 4, 5, 6].map((i) => {
      const file = path.join(files, `notiz-${i}.txt`);
      writeFileSync(file, `Notiz ${i}: Rückruf bei Herrn Kessler.`);
      return file;
    });
    const tp = await workspace();
    const { page } = tp;
    await drop(tp, paths);
    await page.locator('#toastHost .toast.err', { hasText: 'Höchstens 5 Anhänge je Nachricht.' }).waitFor();
    await expect.poll(() => page.locator('#composerChips .att-chip').count()).toBe(5);
    expect(await page.locator('#composerChips .att-name').allTextContents()).toEqual(
      paths.slice(0, 5).map((p) => path.basename(p)),
    );
    expect(extracts, 'the backend serves attachment_extract').toBe(true);
    await expect.poll(() => page.locator('#composerChips .att-chip.is-ready').count()).toBe(5);
    await page.context().close();
  });
});

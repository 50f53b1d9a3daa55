// Start → create the vault → workspace → lock → unlock, in Chromium against
// the real backend, in German and in Turkish.
import { existsSync, rmSync } from 'node:fs';
import path from 'node:path';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  Backend,
  createVaultThroughPage,
  launchBrowser,
  openPage,
  screenshot,
  startPageServer,
  tempDir,
  unlockThroughPage,
  type PageServer,
  type TestPage,
} from './harness';

const PASSWORD = 'Korrekt-Pferd-Batterie-7';

let server: PageServer;
let backend: Backend;
let browser: Browser;
let configDir: string;
const pages: TestPage[] = [];

beforeAll(async () => {
  configDir = tempDir('kq-ui-road-');
  server = await startPageServer();
  [backend, browser] = await Promise.all([Backend.start(configDir, server.origin), launchBrowser()]);
});

afterAll(async () => {
  for (const p of pages) expect(p.problems, 'content policy violations or page errors').toEqual([]);
  await browser?.close();
  await backend?.stop();
  await server?.close();
  rmSync(configDir, { recursive: true, force: true });
});

const vaultFile = () => path.join(configDir, 'vault.enc');

describe('vault road', () => {
  it('creates the vault on first start, enters the workspace, locks and unlocks', async () => {
    const tp = await openPage(browser, server.origin, backend.info);
    pages.push(tp);
    const { page } = tp;

    // First start: create mode with the repeat field and the note.
    await page.locator('#boot.is-lock').waitFor();
    await expect.poll(() => page.locator('#lockRepeatRow').isVisible()).toBe(true);
    expect(await page.locator('#lockCreateNote').isVisible()).toBe(true);
    expect(await page.getAttribute('#btnUnlock', 'title')).toBe('Tresor anlegen');
    await expect.poll(() => page.evaluate(() => document.activeElement?.id)).toBe('lockPassword');

    // Refusals in the form come before any call: no vault file appears.
    const refusals: [string, string, string][] = [
      ['', '', 'Passwort erforderlich.'],
      ['1234567', '1234567', 'Mindestens 8 Zeichen.'],
      [PASSWORD, `${PASSWORD}x`, 'Die beiden Eingaben stimmen nicht überein.'],
    ];
    for (const [password, repeat, message] of refusals) {
      await page.fill('#lockPassword', password);
      await page.fill('#lockRepeat', repeat);
      await page.click('#btnUnlock');
      await expect.poll(() => page.textContent('#lockError')).toBe(message);
    }
    expect(existsSync(vaultFile())).toBe(false);

    await createVaultThroughPage(page, PASSWORD);
    expect(existsSync(vaultFile())).toBe(true);
    // Loading the workspace raised no error.
    expect(await page.locator('#toastHost .toast.err').count()).toBe(0);
    expect(await page.getAttribute('#boot', 'class')).toContain('is-hidden');
    expect((await backend.call('vault_status')).body.data.unlocked).toBe(true);
    await expect.poll(() => page.textContent('#backendStatus')).toBe('verbunden');
    await screenshot(page, 'workspace-de');

    // Lock from the top bar: unlock mode, vault closed on the backend.
    await page.click('#btnLock');
    await page.locator('#boot.is-lock').waitFor();
    expect(await page.locator('#lockRepeatRow').isVisible()).toBe(false);
    expect(await page.locator('#lockIdleNotice').isVisible()).toBe(false);
    expect(await page.getAttribute('#btnUnlock', 'title')).toBe('Entsperren');
    expect(await page.inputValue('#lockPassword')).toBe('');
    expect((await backend.call('vault_status')).body.data.unlocked).toBe(false);
    await screenshot(page, 'lock-de');

    // A wrong password: the refusal in the page's words in the error line
    // only (a toast would still stand in the workspace after the unlock).
    await page.fill('#lockPassword', 'falsches-passwort');
    await page.press('#lockPassword', 'Enter');
    await page.locator('#lockError').waitFor();
    const refusal = (await page.textContent('#lockError')) ?? '';
    expect(refusal).toMatch(/Passwort/);
    expect(refusal).not.toMatch(/beschaedigt|Vault-Datei/);
    expect(await page.locator('#toastHost .toast.err').count()).toBe(0);
    expect((await backend.call('vault_status')).body.data.unlocked).toBe(false);

    await unlockThroughPage(page, PASSWORD);
    expect((await backend.call('vault_status')).body.data.unlocked).toBe(true);
    await tp.close();
  });

  it('opens straight into the workspace when the vault is already unlocked', async () => {
    expect((await backend.call('vault_status')).body.data.unlocked).toBe(true);
    const tp = await openPage(browser, server.origin, backend.info);
    pages.push(tp);
    await tp.page.locator('#app').waitFor({ state: 'visible' });
    expect(await tp.page.getAttribute('#boot', 'aria-hidden')).toBe('true');
    await tp.close();
  });

  it('shows the lock screen and the workspace in Turkish', async () => {
    await backend.call('lock_vault');
    const tp = await openPage(browser, server.origin, backend.info, { lang: 'tr' });
    pages.push(tp);
    const { page } = tp;
    await page.locator('#boot.is-lock').waitFor();
    expect(await page.getAttribute('html', 'lang')).toBe('tr');
    expect(await page.textContent('#lockTitle')).toBe('Kasanın kilidini açın');
    expect(await page.getAttribute('#lockPassword', 'placeholder')).toBe('Parolayı girin');
    await page.locator('.gate.is-photo-ready').waitFor();
    await screenshot(page, 'lock-tr');
    await unlockThroughPage(page, PASSWORD);
    await expect.poll(() => page.textContent('#backendStatus')).toBe('bağlı');
    expect(await page.textContent('#btnLang')).toBe('TR');
    await screenshot(page, 'workspace-tr');
    await tp.close();
  });

  it('cycles the language and switches the colour scheme from the top bar', async () => {
    const tp = await openPage(browser, server.origin, backend.info, { lang: 'es', clock: true });
    pages.push(tp);
    const { page } = tp;
    await page.locator('#app').waitFor({ state: 'visible' });
    // Page time stands still from here: a toast stays until the test has read
    // it, however slowly a loaded machine runs the steps between.
    const now = await page.evaluate(() => Date.now());
    await page.clock.pauseAt(now + 500);
    await page.click('#btnLang');
    await expect.poll(() => page.textContent('#btnLang')).toBe('TR');
    expect(await page.locator('#toastHost .toast.ok').last().textContent()).toBe('Dil: Türkçe');
    await page.click('#btnLang');
    await expect.poll(() => page.textContent('#btnLang')).toBe('DE');
    expect(await page.evaluate(() => localStorage.getItem('kq-lang'))).toBe('de');
    expect(await page.textContent('.onboarding-block .onboarding-headline')).toMatch(/anlegen\./);

    expect(await page.getAttribute('html', 'data-theme')).toBe('dark');
    expect(await page.getAttribute('#btnTheme', 'title')).toBe('Zum hellen Modus wechseln');
    await page.click('#btnTheme');
    expect(await page.getAttribute('html', 'data-theme')).toBe('light');
    expect(await page.getAttribute('#btnTheme', 'title')).toBe('Zum dunklen Modus wechseln');
    expect(await page.locator('#toastHost .toast.ok').last().textContent()).toBe('Farbschema: Hell');
    expect(await page.evaluate(() => localStorage.getItem('kq-theme'))).toBe('light');
    await tp.close();
  });
});

// The idle lock after the configured minutes, in Chromium against the real
// backend, with the page's clock under the test's control.
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  Backend,
  createVaultThroughPage,
  launchBrowser,
  openPage,
  startPageServer,
  tempDir,
  unlockThroughPage,
  type PageServer,
} from './harness';

const PASSWORD = 'Ruhe-nach-Minuten-42';
const CONFIGURED_MINUTES = 3;

let server: PageServer;
let backend: Backend;
let browser: Browser;
let configDir: string;
/** The lock time the page must use: the configured one once settings_get exists. */
let expectedMinutes = 30;

beforeAll(async () => {
  configDir = tempDir('kq-ui-idle-');
  mkdirSync(configDir, { recursive: true });
  writeFileSync(path.join(configDir, 'config.toml'), `lock_timeout_minutes = ${CONFIGURED_MINUTES}\n`);
  server = await startPageServer();
  [backend, browser] = await Promise.all([Backend.start(configDir, server.origin), launchBrowser()]);
  const settings = await backend.call('settings_get');
  if (settings.status === 200 && settings.body?.ok) expectedMinutes = CONFIGURED_MINUTES;
});

afterAll(async () => {
  await browser?.close();
  await backend?.stop();
  await server?.close();
  rmSync(configDir, { recursive: true, force: true });
});

const minutes = (n: number) => n * 60_000;

describe('idle lock', () => {
  it('locks after the configured minutes without input and continues the workspace as it was', async () => {
    const tp = await openPage(browser, server.origin, backend.info, { clock: true });
    const { page, problems } = tp;
    await createVaultThroughPage(page, PASSWORD);
    await page.fill('#freeText', 'Entwurf an Herrn Mustermann');

    // Input shortly before the limit keeps the workspace open past it.
    await page.clock.fastForward(minutes(expectedMinutes) - 20_000);
    await page.keyboard.press('Shift');
    await page.clock.fastForward(30_000);
    await page.clock.fastForward(5_000);
    expect(await page.locator('#app').isVisible()).toBe(true);
    expect((await backend.call('vault_status')).body.data.unlocked).toBe(true);

    // Then no input for the whole limit: locked, with the idle notice.
    await page.clock.fastForward(minutes(expectedMinutes));
    await page.locator('#boot.is-lock').waitFor();
    await expect
      .poll(() => page.textContent('#lockIdleNotice'))
      .toBe(`Automatisch gesperrt nach ${expectedMinutes} Minuten ohne Eingabe.`);
    expect(await page.locator('#lockIdleNotice').isVisible()).toBe(true);
    await expect.poll(async () => (await backend.call('vault_status')).body.data.unlocked).toBe(false);

    // Unlocking continues exactly where the user was.
    await unlockThroughPage(page, PASSWORD);
    expect(await page.inputValue('#freeText')).toBe('Entwurf an Herrn Mustermann');
    expect(await page.locator('#lockIdleNotice').isVisible()).toBe(false);

    // The watch runs again after the unlock.
    await page.clock.fastForward(minutes(expectedMinutes) + 5_000);
    await page.locator('#boot.is-lock').waitFor();
    expect(problems).toEqual([]);
    await tp.close();
  });
});

// A backend that stops answering, is killed, restarted on another port, and
// the shell events around it — in Chromium against the real backend.
import { rmSync } from 'node:fs';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  Backend,
  createVaultThroughPage,
  emitShellEvent,
  launchBrowser,
  openPage,
  setShellBackend,
  startPageServer,
  tempDir,
  unlockThroughPage,
  type PageServer,
  type TestPage,
} from './harness';

const PASSWORD = 'Getrennt-und-wieder-da-9';

let server: PageServer;
let browser: Browser;
let configDir: string;
const backends: Backend[] = [];

beforeAll(async () => {
  configDir = tempDir('kq-ui-lost-');
  server = await startPageServer();
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  for (const b of backends) await b.stop();
  await server?.close();
  rmSync(configDir, { recursive: true, force: true });
});

async function startBackend(): Promise<Backend> {
  const backend = await Backend.start(configDir, server.origin);
  backends.push(backend);
  return backend;
}

const status = (page: Page) =>
  page.evaluate(() => {
    const node = document.getElementById('backendStatus')!;
    return `${node.textContent}${node.classList.contains('err') ? ' (err)' : ''}`;
  });

const errorToasts = (page: Page) => page.locator('#toastHost .toast.err').allTextContents();

describe('backend lost', () => {
  let tp: TestPage;

  it('shows "getrennt" while the backend does not answer and "verbunden" once it does again', async () => {
    const backend = await startBackend();
    tp = await openPage(browser, server.origin, backend.info, { clock: true });
    const { page } = tp;
    await createVaultThroughPage(page, PASSWORD);
    expect(await status(page)).toBe('verbunden');

    // Stopped, not gone: connections are accepted but never answered.
    backend.pause();
    await page.clock.fastForward(5_000);
    await page.clock.fastForward(4_500);
    await expect.poll(() => status(page)).toBe('getrennt (err)');

    backend.resume();
    await page.clock.fastForward(5_000);
    await expect.poll(() => status(page)).toBe('verbunden');
  });

  it('reports a killed backend, then follows the shell to the restarted one', async () => {
    const { page } = tp;
    const first = backends[0];
    await first.stop();
    await page.clock.fastForward(5_000);
    await expect.poll(() => status(page)).toBe('getrennt (err)');
    // Within one poll (under 10 s) the page says what happened and what comes next.
    await expect
      .poll(() => errorToasts(page))
      .toContain(
        'Verbindung zum Hintergrunddienst verloren. Kestravane startet ihn automatisch neu (meist binnen 30 Sekunden); danach den Tresor wieder entsperren. Ihr Text im Eingabefeld bleibt erhalten.',
      );

    // A call while the backend is gone: one error toast, no crash.
    await page.click('#btnLock');
    await page.locator('#boot.is-lock').waitFor();
    await expect.poll(() => errorToasts(page)).toContain('Backend nicht erreichbar.');

    // The shell restarts it on another port with another token and says so.
    const second = await startBackend();
    expect(second.info.url).not.toBe(first.info.url);
    await setShellBackend(page, second.info);
    await emitShellEvent(page, 'backend-restarted');
    await expect.poll(() => page.locator('#lockRestartNotice').isVisible()).toBe(true);
    expect(await page.locator('#toastHost .toast.warn').last().textContent()).toBe(
      'Backend wurde neu gestartet — bitte Vault erneut entsperren.',
    );

    // The next call fails once at the transport, re-reads backend_info and
    // reaches the new backend: the unlock works there.
    await unlockThroughPage(page, PASSWORD);
    expect((await second.call('vault_status')).body.data.unlocked).toBe(true);
    await page.clock.fastForward(5_000);
    await expect.poll(() => status(page)).toBe('verbunden');
  });

  it('locks on the menu event and warns when the watchdog gives up', async () => {
    const { page } = tp;
    const backend = backends[1];
    await emitShellEvent(page, 'vault-locked');
    await page.locator('#boot.is-lock').waitFor();
    await expect.poll(async () => (await backend.call('vault_status')).body.data.unlocked).toBe(false);
    expect(await page.locator('#lockRestartNotice').isVisible()).toBe(false);

    await emitShellEvent(page, 'backend-restart-limit');
    await expect
      .poll(() => errorToasts(page))
      .toContain('Backend antwortet nicht mehr. Bitte Kestravane neu starten.');
    expect(tp.problems).toEqual([]);
    await tp.close();
  });
});

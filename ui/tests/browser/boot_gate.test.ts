// The boot gate while the backend is slow, missing or failed to start.
import { rmSync } from 'node:fs';
import type { Browser, Page } from 'playwright-core';
import { ACTION_TIMEOUT_MS } from '../slowdown';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  Backend,
  emitShellEvent,
  launchBrowser,
  openPage,
  setShellBackend,
  startPageServer,
  tempDir,
  type PageServer,
} from './harness';

let server: PageServer;
let browser: Browser;
let backend: Backend;
let configDir: string;

beforeAll(async () => {
  configDir = tempDir('kq-ui-boot-');
  server = await startPageServer();
  [backend, browser] = await Promise.all([Backend.start(configDir, server.origin), launchBrowser()]);
});

afterAll(async () => {
  await browser?.close();
  await backend?.stop();
  await server?.close();
  rmSync(configDir, { recursive: true, force: true });
});

const text = (page: Page, selector: string) => page.textContent(selector);
const barWidth = (page: Page) => page.evaluate(() => document.getElementById('bootBar')!.style.width);

/** Lets `ms` of page time pass in steps of one gate attempt. */
async function runUntil(page: Page, ms: number): Promise<void> {
  for (let t = 0; t < ms; t += 250) await page.clock.runFor(250);
}

describe('boot gate', () => {
  it('tells a slow start apart and connects when the backend appears', async () => {
    // Page time stands still between the steps, so the status lines are
    // read at exactly 2, 11 and 26 s whatever the machine's load.
    const { page, problems, close } = await openPage(browser, server.origin, null, { clock: 'paused' });
    await page.locator('#boot.is-boot').waitFor();
    await runUntil(page, 2_000);
    expect(await text(page, '#bootStatus')).toBe('Hintergrunddienst startet …');
    await runUntil(page, 9_000);
    expect(await barWidth(page)).toBe('92%');
    expect(await text(page, '#bootStatus')).toBe('Dauert etwas länger als sonst. Der Dienst packt sich noch aus …');
    await runUntil(page, 15_000);
    expect(await text(page, '#bootStatus')).toBe('Noch dabei … (26 s)');

    // Once the shell names the backend, the next attempt connects; page
    // time flows again for what follows the gate.
    await setShellBackend(page, backend.info);
    await page.clock.resume();
    await page.locator('#boot.is-lock').waitFor();
    expect(await barWidth(page)).toBe('100%');
    expect(await text(page, '#bootStatus')).toBe('Verbunden. Tresor wird geprüft …');
    expect(problems).toEqual([]);
    await close();
  });

  it('gives up after 75 s with the hint and the retry button', async () => {
    const { page, close } = await openPage(browser, server.origin, null, { clock: 'paused' });
    await page.locator('#boot.is-boot').waitFor();
    await page.clock.runFor(76_000);
    await page.locator('#boot.is-error').waitFor();
    expect(await text(page, '#bootStatus')).toBe('Start abgebrochen.');
    expect(await page.locator('#bootHint').isVisible()).toBe(true);
    expect(await page.locator('#bootError').isVisible()).toBe(false);
    expect(await page.locator('#btnBootRetry').textContent()).toBe('Erneut versuchen');
    await close();
  });

  it('stops waiting when the shell reports a spawn failure', async () => {
    const { page, close } = await openPage(browser, server.origin, null);
    await page.locator('#boot.is-boot').waitFor();
    await emitShellEvent(page, 'backend-spawn-failed', null);
    await page.locator('#boot.is-error').waitFor();
    expect(await text(page, '#bootError')).toBe('spawn failed');

    // The retry button reloads the page and starts again.
    await page.click('#btnBootRetry');
    await page.locator('#boot.is-boot').waitFor();
    await emitShellEvent(page, 'backend-spawn-failed', 'kestravane-backend: Datei nicht gefunden');
    await page.locator('#boot.is-error').waitFor();
    expect(await text(page, '#bootError')).toBe('kestravane-backend: Datei nicht gefunden');
    await close();
  });
});

describe('theme before the first paint', () => {
  it('removes a stored theme other than dark or light and shows dark', async () => {
    const { page, close } = await openPage(browser, server.origin, null, { theme: 'system' });
    expect(await page.getAttribute('html', 'data-theme')).toBe('dark');
    expect(await page.evaluate(() => localStorage.getItem('kq-theme'))).toBeNull();
    await close();
  });
});

describe('desktop shell IPC', () => {
  it('keeps a spawn failure the shell sends before the page script runs', async () => {
    // A stand-in for the web view's message handler and the shell's event,
    // sent once parsing ends and before the deferred bundle runs.
    const context = await browser.newContext();
    context.setDefaultTimeout(ACTION_TIMEOUT_MS);
    const page = await context.newPage();
    await page.addInitScript(() => {
      const asked: string[] = [];
      (window as any).__asked = asked;
      (window as any).webkit = {
        messageHandlers: {
          kestravane: {
            postMessage: async (message: { cmd: string }) => {
              asked.push(message.cmd);
              return null;
            },
          },
        },
      };
      document.addEventListener('readystatechange', () => {
        if (document.readyState !== 'interactive') return;
        window.dispatchEvent(
          new CustomEvent('kestravane:event', { detail: { event: 'backend-spawn-failed', payload: 'früh gemeldet' } }),
        );
      });
    });
    await page.goto(`${server.origin}/`);
    await page.locator('#boot.is-error').waitFor();
    expect(await text(page, '#bootError')).toBe('früh gemeldet');
    expect(await page.evaluate(() => (window as any).__asked)).toEqual([]);
    await context.close();
  });
});

// The settings dialog and the start view in Chromium against the real
// backend: the lock time is clamped and saved, profile and country switch
// (a pair the country does not offer is refused with the backend's reason,
// and nothing is saved), the start view rotates on the page's clock.
import { rmSync } from 'node:fs';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { Backend, launchBrowser, openPage, screenshot, startPageServer, tempDir, type PageServer, type TestPage } from './harness';

const PASSWORD = 'Brief-und-Siegel-2026';

let server: PageServer;
let backend: Backend;
let browser: Browser;
let configDir: string;
const pages: TestPage[] = [];

beforeAll(async () => {
  configDir = tempDir('kq-ui-settings-');
  server = await startPageServer();
  [backend, browser] = await Promise.all([
    Backend.start(configDir, server.origin, { KESTRAVANE_TEST_METHODS: '1', LANG: 'de_DE.UTF-8' }),
    launchBrowser(),
  ]);
  expect((await backend.call('unlock_vault', { password: PASSWORD })).body.ok).toBe(true);
});

afterAll(async () => {
  for (const p of pages) expect(p.problems, 'content policy violations or page errors').toEqual([]);
  await browser?.close();
  await backend?.stop();
  await server?.close();
  rmSync(configDir, { recursive: true, force: true });
});

/**
 * Opens the workspace in a new page and closes the one before it. A page
 * left open keeps its idle watch running with the lock time it last read:
 * the page of the test that saves a lock time of one minute would lock the
 * backend's vault a minute later, under whichever test runs then on a slow
 * machine.
 */
async function workspace(lang = 'de', clock = false): Promise<TestPage> {
  await pages.at(-1)?.close();
  const tp = await openPage(browser, server.origin, backend.info, { lang, clock });
  pages.push(tp);
  await tp.page.locator('#app').waitFor({ state: 'visible' });
  await tp.page.locator('#freeText').waitFor();
  return tp;
}

async function stored(key: string): Promise<unknown> {
  return (await backend.call('settings_get')).body.data[key];
}

async function saveSettings(data: Record<string, unknown>): Promise<void> {
  expect((await backend.call('settings_save', { data })).body.ok).toBe(true);
}

async function openTab(page: Page, tab: string): Promise<void> {
  await page.click(`.settings-tab[data-tab="${tab}"]`);
  await page.locator(`.settings-tab[data-tab="${tab}"][aria-selected="true"]`).waitFor();
}

/**
 * Stops page time where it stands, so that each later runFor moves it by
 * exactly its amount however slow the machine is (a running clock would add
 * the test's own real time to every step).
 */
async function holdClock(page: Page): Promise<void> {
  // The page's clock runs on while the test reads it and asks for the pause:
  // on a loaded machine the moment chosen can already have passed, so it is
  // chosen again from the page's new time.
  for (let attempt = 1; ; attempt++) {
    const now = await page.evaluate(() => Date.now());
    try {
      await page.clock.pauseAt(now + 500);
      return;
    } catch (error) {
      if (attempt >= 5 || !String(error).includes('fast-forward to the past')) throw error;
    }
  }
}

/** Holds every running scene animation at one point of its loop, for a stable picture. */
async function freezeScenes(page: Page, atMs: number): Promise<void> {
  await page.evaluate((t) => {
    for (const animation of document.getAnimations()) {
      animation.pause();
      animation.currentTime = t;
    }
  }, atMs);
}

async function lastToast(page: Page, kind: string): Promise<string> {
  const toast = page.locator(`#toastHost .toast.${kind} .toast-text`).last();
  await toast.waitFor();
  return (await toast.textContent()) ?? '';
}

describe('settings dialog', () => {
  it('opens on the API-Keys tab and closes with Escape', async () => {
    const { page } = await workspace('de');
    await page.click('#btnSettings');
    await page.locator('.modal-settings').waitFor();
    expect(await page.getAttribute('.settings-tab.active', 'data-tab')).toBe('providers');
    await page.locator('.provider-row[data-provider="claude"]').waitFor();
    expect(await page.locator('.provider-row.assisted').count()).toBe(2);
    await screenshot(page, 'settings-providers-de');
    await page.keyboard.press('Escape');
    await page.locator('.modal-settings').waitFor({ state: 'detached' });
  });

  it.each([
    ['0', 1],
    ['900', 480],
    ['abc', 30],
    ['45', 45],
  ])('saves the lock time %s as %i', async (typed, saved) => {
    await saveSettings({ lock_timeout_minutes: 77 });
    const { page } = await workspace('de');
    await page.click('#btnSettings');
    await openTab(page, 'app');
    // A number field holds no text: "abc" reaches the page as an empty value, as typed by a person.
    await page.evaluate((value) => {
      const input = document.getElementById('setLockTimeout') as HTMLInputElement;
      input.value = value;
      input.dispatchEvent(new Event('change'));
    }, typed);
    await expect.poll(() => stored('lock_timeout_minutes')).toBe(saved);
    expect(await page.inputValue('#setLockTimeout')).toBe(String(saved));
  });

  it('switches profile and country; a pair the country does not offer is refused and nothing is saved', async () => {
    await saveSettings({ profile: 'lawyer', country: 'DE' });
    const { page } = await workspace('de');
    await page.click('#btnSettings');
    await openTab(page, 'profile');
    await page.locator('#profileList .profile-row[data-profile="health"]').click();
    await expect.poll(() => stored('profile')).toBe('health');
    await page.locator('#profileList .profile-row.active[data-profile="health"]').waitFor();
    const healthLabel = (await page.textContent('.profile-row[data-profile="health"] .profile-label')) ?? '';

    await openTab(page, 'app');
    await page.selectOption('#setCountry', 'US');
    expect(await lastToast(page, 'err')).toBe(`Das Profil „${healthLabel}“ ist für US nicht verfügbar.`);
    await expect.poll(() => page.inputValue('#setCountry')).toBe('DE');
    expect(await stored('country')).toBe('DE');

    await page.selectOption('#setCountry', 'AT');
    await expect.poll(() => stored('country')).toBe('AT');

    // Back to a profile the US offer, then the US: health is drawn disabled and says why.
    await openTab(page, 'profile');
    await page.locator('#profileList .profile-row[data-profile="lawyer"]').click();
    await expect.poll(() => stored('profile')).toBe('lawyer');
    await openTab(page, 'app');
    await page.selectOption('#setCountry', 'US');
    await expect.poll(() => stored('country')).toBe('US');
    await openTab(page, 'profile');
    const health = page.locator('#profileList .profile-row[data-profile="health"]');
    await expect.poll(() => health.getAttribute('aria-disabled')).toBe('true');
    await health.click({ force: true }); // drawn disabled, still answers a click
    expect(await lastToast(page, 'err')).toBe(`Das Profil „${healthLabel}“ ist für US nicht verfügbar.`);
    expect(await stored('profile')).toBe('lawyer');
    await saveSettings({ country: 'DE' });
  });

  it('finds a word that stands only in an answer of the manual', async () => {
    const { page } = await workspace('de');
    await page.click('#btnSettings');
    await openTab(page, 'handbuch');
    await page.fill('#manualSearch', 'Löschzertifikat');
    const questions = await page.locator('.manual-entry strong').allTextContents();
    expect(questions).toContain('Was passiert beim Löschen eines Falls?');
    await page.fill('#manualSearch', 'xyzzy');
    expect(await page.textContent('.manual-list')).toBe('Keine Treffer.');
  });

  it.each(['de', 'tr'])('looks right in %s (screenshots of two tabs)', async (lang) => {
    const { page } = await workspace(lang);
    await page.click('#btnSettings');
    await page.locator('.provider-row[data-provider="claude"]').waitFor();
    await page.locator('#localModelsBox .runtime-note, #localModelsBox .model-row').first().waitFor();
    await screenshot(page, `settings-providers-${lang}`);
    await openTab(page, 'app');
    await page.locator('#appVersion', { hasText: '0.1.0' }).waitFor();
    await screenshot(page, `settings-general-${lang}`);
  });
});

describe('start view', () => {
  it('rotates its six blocks every 7 seconds and wraps around', async () => {
    await saveSettings({ country: 'DE', profile: 'lawyer' });
    const { page } = await workspace('de', true);
    const block = page.locator('.onboarding-block');
    await block.waitFor();
    expect(await block.getAttribute('data-block')).toBe('akten');
    expect(await page.textContent('.onboarding-block .hl-first')).toBe('Akte anlegen.');
    await holdClock(page);
    await freezeScenes(page, 4000);
    await screenshot(page, 'start-view-de');
    const seen: string[] = [];
    for (let i = 0; i < 6; i++) {
      await page.clock.runFor(7000);
      seen.push((await block.getAttribute('data-block')) ?? '');
    }
    expect(seen).toEqual(['dokumente', 'skills', 'pruefen', 'wissen', 'export', 'akten']);
    expect(await page.locator('.onboarding-block .scene').count()).toBe(1);
  });

  it('leaves out the skills block for Turkey and shows the hint', async () => {
    await saveSettings({ country: 'TR' });
    const { page } = await workspace('tr', true);
    const block = page.locator('.onboarding-block');
    await block.waitFor();
    expect(await page.textContent('.onboarding-hint')).toBe('Skills Türkiye için henüz kullanılamıyor.');
    const seen: string[] = [(await block.getAttribute('data-block')) ?? ''];
    await holdClock(page);
    for (let i = 0; i < 5; i++) {
      await page.clock.runFor(7000);
      seen.push((await block.getAttribute('data-block')) ?? '');
    }
    expect(seen).toEqual(['akten', 'dokumente', 'pruefen', 'wissen', 'export', 'akten']);
    await page.clock.runFor(7000 * 3);
    await freezeScenes(page, 4000);
    await screenshot(page, 'start-view-tr');
    await saveSettings({ country: 'DE' });
  });

  it('with reduced motion draws no scene and changes the text at once', async () => {
    const { page } = await workspace('de', true);
    await page.evaluate(() => localStorage.setItem('kq-motion', '0'));
    await page.reload();
    const block = page.locator('.onboarding-block');
    await block.waitFor();
    expect(await page.getAttribute('html', 'data-motion')).toBe('reduce');
    expect(await block.getAttribute('data-block')).toBe('akten');
    expect(await page.locator('.onboarding-block .scene').count()).toBe(0);
    await page.clock.runFor(7000);
    expect(await block.getAttribute('data-block')).toBe('dokumente');
    expect(await block.getAttribute('class')).not.toContain('fading');
  });
});

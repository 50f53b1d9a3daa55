// The main views in all five languages, in Chromium against the real
// backend: no text of another language is left in what the page itself
// says (the user's own text and the model's answer aside), no code or raw
// id is shown as text, no toast covers the page and no listed value is
// broken inside a group; screenshots in both themes at 1280×720 and
// 1920×1080. Also the flows around the lock screen (wrong password in the
// page's language, no stale messages, the password hidden again after a
// lock) and the open-flag question that asks only about the current text.
import { readFileSync, rmSync } from 'node:fs';
import type { Browser, Locator, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { startFakeAi, type FakeAi } from './fake_ai';
import {
  Backend,
  closePages,
  coveredPoints,
  launchBrowser,
  openPage,
  screenshot,
  startPageServer,
  tempDir,
  type PageServer,
  type TestPage,
} from './harness';

const PASSWORD = 'Sieben-Siegel-2026';
const LETTER = 'Sehr geehrter Herr Thomas Müller, Ihre Zahlung auf das Konto DE89370400440532013000 ist eingegangen.';

// Words that only German chrome carries (the fixtures' own German text is
// left out of the scan). Each is a whole word of the German tables.
const GERMAN =
  /\b(und|oder|nicht|bitte|Bitte|Senden|Prüfen|Akte|Mandant|Mandanten|Wert|Werte|Einstellungen|Sitz|lokal|Allgemeine|gemessen|standardmäßig|Seitenangabe|Rechtsanwalt|Fehler|Passwort|Tresor|Vorschau|Ersetzungen|Datenschutz)\b/;
// Codes and raw ids that must never be shown as text.
const CODES = /\b(DPO_FLAG_\d+|GEBDAT|ORT_STREET|DAT|vertrag_schriftlich_geschlossen|glaeubiger\/behoerde|fail-closed|leak_lookup|name_voll)\b/;
// Bracket plurals ("Datei(en)", "file(s)") and, on this Linux desktop,
// names of what only macOS or Windows has.
const BRACKET_PLURAL = /\p{L}\((?:n|e|s|x|en|er|es|ler|lar)\)/u;
const OTHER_SYSTEM = /\b(Mac|macOS|Spotlight|Time Machine|iCloud|Finder|OneDrive|Explorer)\b/;
// English words that must not stand in the other languages' chrome.
const ENGLISH = /\b(the|and|Settings|Send|Check|Replacements|Sending|Show value)\b/;

let server: PageServer;
let backend: Backend;
let browser: Browser;
let fake: FakeAi;
let configDir: string;
const pages: TestPage[] = [];

beforeAll(async () => {
  configDir = tempDir('kq-ui-lang-');
  fake = await startFakeAi();
  server = await startPageServer();
  [backend, browser] = await Promise.all([
    Backend.start(configDir, server.origin, {
      KESTRAVANE_TEST_METHODS: '1',
      KESTRAVANE_TEST_PROVIDER_URLS: `claude=${fake.url},mistral=${fake.url}`,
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

async function workspace(lang: string, theme = 'dark'): Promise<TestPage> {
  const tp = await openPage(browser, server.origin, backend.info, { lang, theme });
  pages.push(tp);
  await tp.page.locator('#app').waitFor({ state: 'visible' });
  await tp.page.locator('#freeText').waitFor();
  return tp;
}

/**
 * The workspace in `lang` at 1280×720 with `caseId` chosen from the quick
 * menu and the case's documents dialog open once `rows` documents show.
 */
async function caseDocuments(lang: string, caseId: string, rows: number): Promise<{ page: Page; docs: Locator }> {
  const { page } = await workspace(lang, 'light');
  await page.setViewportSize({ width: 1280, height: 720 });
  if (!(await page.locator('.quick-menu').isVisible())) await page.click('#btnQuickMenu');
  await page.selectOption('#selCase', caseId);
  await expect.poll(() => page.textContent('#brandCase')).toBe(caseId);
  await page.keyboard.press('Escape');
  await page.click('#btnAttachFolder');
  const docs = page.locator('#docsDialog');
  await docs.locator('.doc-row').nth(rows - 1).waitFor();
  return { page, docs };
}

/**
 * The text the page itself shows: visible text nodes and the titles and
 * placeholders of visible elements, without the user's text, the model's
 * answers and the values of the replacement list.
 */
function chromeText(page: Page, alsoSkip = ''): Promise<string> {
  return page.evaluate((alsoSkip) => {
    const skip = ['#freeText, #pvOrig, #pvAnon, .turn, .change-values, .leak-value, .warn-text .value', alsoSkip].filter(Boolean).join(', ');
    const out: string[] = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const parent = node.parentElement;
      if (!parent || parent.closest(skip)) continue;
      if (!parent.checkVisibility?.() && parent.offsetParent === null) continue;
      const text = node.textContent?.trim();
      if (text) out.push(text);
    }
    for (const node of document.querySelectorAll<HTMLElement>('[title], [placeholder]')) {
      if (node.closest(skip) || !node.checkVisibility?.()) continue;
      const text = [node.title, (node as HTMLInputElement).placeholder].filter(Boolean).join(' ');
      if (text) out.push(text);
    }
    return out.join('\n');
  }, alsoSkip);
}

async function expectOwnLanguage(page: Page, lang: string, where: string, alsoSkip = ''): Promise<void> {
  const text = await chromeText(page, alsoSkip);
  const lines = text.split('\n');
  if (lang !== 'de') expect(lines.filter((l) => GERMAN.test(l)), `${lang} ${where}: German left`).toEqual([]);
  if (lang !== 'en') expect(lines.filter((l) => ENGLISH.test(l)), `${lang} ${where}: English left`).toEqual([]);
  expect(lines.filter((l) => CODES.test(l)), `${lang} ${where}: codes shown`).toEqual([]);
  expect(lines.filter((l) => BRACKET_PLURAL.test(l)), `${lang} ${where}: bracket plural`).toEqual([]);
  expect(lines.filter((l) => OTHER_SYSTEM.test(l)), `${lang} ${where}: another system named`).toEqual([]);
  // Category labels, not codes, in the replacement list.
  for (const cat of await page.locator('#pvChanges .change-cat').allTextContents()) {
    expect(cat, `${lang} ${where}: category code`).not.toMatch(/^[A-Z_]{1,12}$/);
  }
}

/**
 * Toasts take their own room: none overlaps the transcript, the composer,
 * the review column or the top bar. At least one toast must be shown.
 */
async function expectToastsCoverNothing(page: Page, where: string): Promise<void> {
  const result = await page.evaluate(() => {
    const box = (e: Element) => e.getBoundingClientRect();
    const toasts = Array.from(document.querySelectorAll('#toastHost .toast')).map(box).filter((r) => r.width > 0 && r.height > 0);
    const covered: string[] = [];
    for (const selector of ['#transcript', '#chatDock', '#review', '.topbar']) {
      const area = document.querySelector(selector);
      if (!area) continue;
      const a = box(area);
      for (const t of toasts) {
        if (t.left < a.right - 0.5 && a.left < t.right - 0.5 && t.top < a.bottom - 0.5 && a.top < t.bottom - 0.5) covered.push(selector);
      }
    }
    return { shown: toasts.length, covered };
  });
  expect(result.shown, `${where}: a toast is shown`).toBeGreaterThan(0);
  expect(result.covered, `${where}: toasts cover`).toEqual([]);
}

/**
 * Every value of the replacement list stands whole: no group of letters
 * or digits (the parts between the value's own spaces) is broken over
 * two lines.
 */
async function expectValuesWhole(page: Page, where: string): Promise<void> {
  const broken = await page.evaluate(() => {
    const out: string[] = [];
    for (const value of document.querySelectorAll<HTMLElement>('#pvChanges .change-real, #pvChanges .change-fake')) {
      const text = value.firstChild;
      if (!text || text.nodeType !== Node.TEXT_NODE) continue;
      const content = text.textContent ?? '';
      for (const group of content.matchAll(/\S+/g)) {
        const range = document.createRange();
        range.setStart(text, group.index!);
        range.setEnd(text, group.index! + group[0].length);
        const lines = new Set(Array.from(range.getClientRects()).map((r) => Math.round(r.top)));
        if (lines.size > 1) out.push(`${group[0]} in “${content}”`);
      }
    }
    return out;
  });
  expect(broken, `${where}: values broken inside a group`).toEqual([]);
}

async function check(page: Page, text: string): Promise<void> {
  await page.fill('#freeText', text);
  await page.press('#freeText', 'Enter');
  await page.locator('#btnSend[data-mode="send"]').waitFor();
}

describe('main views in five languages', () => {
  for (const lang of ['de', 'en', 'fr', 'es', 'tr']) {
    it(`${lang}: workspace, review column and settings read in ${lang}`, async () => {
      const { page } = await workspace(lang, 'dark');
      await page.setViewportSize({ width: 1280, height: 720 });
      await expectOwnLanguage(page, lang, 'empty workspace');
      await check(page, LETTER);
      await page.locator('#pvChanges .change-row').first().waitFor();
      await expectOwnLanguage(page, lang, 'preview');
      await expectValuesWhole(page, `${lang} preview 1280`);
      await screenshot(page, `lang-workspace-${lang}-dark-1280`);
      await page.setViewportSize({ width: 1920, height: 1080 });
      await expectValuesWhole(page, `${lang} preview 1920`);
      await screenshot(page, `lang-workspace-${lang}-dark-1920`);

      // Sent: the turn with its count, the sent state in the review column.
      const answers = await page.locator('.turn .bubble.answer').count();
      await page.press('#freeText', 'Enter');
      await expect.poll(() => page.locator('.turn .bubble.answer').count()).toBe(answers + 1);
      await expectOwnLanguage(page, lang, 'sent');
      await expectToastsCoverNothing(page, `${lang} sent, dark 1920`);
      await screenshot(page, `lang-sent-${lang}-dark-1920`);
      await page.click('#btnTheme');
      await expectToastsCoverNothing(page, `${lang} sent, light 1920`);
      await screenshot(page, `lang-sent-${lang}-light-1920`);
      await page.setViewportSize({ width: 1280, height: 720 });
      await expectToastsCoverNothing(page, `${lang} sent, light 1280`);
      await expectValuesWhole(page, `${lang} sent 1280`);
      await screenshot(page, `lang-sent-${lang}-light-1280`);
      await page.setViewportSize({ width: 1920, height: 1080 });

      await page.click('#btnSettings');
      await page.locator('.modal-settings').waitFor();
      await page.locator('.provider-row[data-provider="claude"]').waitFor();
      await expectOwnLanguage(page, lang, 'settings, providers');
      await screenshot(page, `lang-settings-providers-${lang}-light-1920`);
      await page.click('.settings-tab[data-tab="profile"]');
      await page.locator('.settings-tab[data-tab="profile"][aria-selected="true"]').waitFor();
      await page.setViewportSize({ width: 1280, height: 720 });
      await expectOwnLanguage(page, lang, 'settings, practice area');
      await screenshot(page, `lang-settings-profile-${lang}-light-1280`);
      await page.click('.settings-tab[data-tab="app"]');
      await page.locator('.settings-tab[data-tab="app"][aria-selected="true"]').waitFor();
      await expectOwnLanguage(page, lang, 'settings, general');
      await screenshot(page, `lang-settings-general-${lang}-light-1280`);
      await page.keyboard.press('Escape');
      await page.locator('.modal-settings').waitFor({ state: 'detached' });
      await page.context().close();
    });
  }
});

// What a work product writes of its own in German: head lines, section
// titles, table heads, status words, page words of citations and reasons.
// The product also holds the case type's own labels and the documents'
// values, which are not the product's words.
const PRODUCT_GERMAN =
  /(Abweichung|verglichenen|Paar\(en\)|Dokument\(e\)|Nicht verglichen|Keine Einträge|\| Feld \||\| Befund \||\| gleich \||abweichend\*\*|nicht gefunden|Zeitraum|Zeitraeume|Fundstelle|ohne Seitenangabe|\bS\. \d|nicht vergleichbar)/;

// The tax case type's own German texts (its comparison and fields, document
// types, deadlines with their legal basis, extracted fields, products).
const CASE_TYPE_GERMAN =
  /(Bescheid gegen Erklärung|Summe der Einkünfte|Einkünfte aus|Steuernummer|Steuerbescheid|Steuererklärung|Einspruchsfrist|Bekanntgabe am|Datum des Bescheids|Zu versteuerndes|Festgesetzte Steuer|Zahlbar bis|Zahlungstermin|Fristenübersicht|Ausgelesene Werte|Bescheidprüfung|Übermittelt am|Säumniszuschläge)/;

describe('case analyses and work products in the other languages', () => {
  const CASE = 'Steuerakte Sprachen';
  beforeAll(async () => {
    expect((await backend.call('create_case', { case_id: CASE })).body.ok).toBe(true);
    expect((await backend.call('case_blueprint_set', { case_id: CASE, name: 'steuer_kanzlei' })).body.ok).toBe(true);
    // Two returns of different years: the one of 2022 cannot be compared with the notice of 2023.
    for (const file of ['steuerbescheid_2023.txt', 'erklaerung_2023.txt', 'erklaerung_2022.txt']) {
      const text = readFileSync(`../tests/fixtures/analyses/${file}`, 'utf8');
      expect((await backend.call('test_ingest_text', { case_id: CASE, file_name: file, text })).body.ok).toBe(true);
    }
  });

  for (const lang of ['en', 'fr', 'es', 'tr']) {
    it(`${lang}: the comparison and a work product read in ${lang}`, async () => {
      const { page, docs } = await caseDocuments(lang, CASE, 3);

      // The comparison: the pair of one year compared, the other refused
      // with its reason in the page's language.
      await docs.locator('.tab-btn[data-pane="compare"]').click();
      const compare = docs.locator('.analysis-pane[data-pane="compare"]');
      await compare.locator('.analysis-summary').waitFor();
      await compare.locator('.analysis-row.status-open', { hasText: 'erklaerung_2022.txt' }).waitFor();
      const compared = (await compare.textContent()) ?? '';
      expect(compared, `${lang} compare view`).not.toMatch(PRODUCT_GERMAN);
      expect(compared, `${lang} compare view: the case type's German`).not.toMatch(CASE_TYPE_GERMAN);
      await expectOwnLanguage(page, lang, 'comparison');
      await screenshot(page, `lang-compare-${lang}-light-1280`);

      // The comparison's work product, generated in the page's language.
      await docs.locator('.tab-btn[data-pane="products"]').click();
      const products = docs.locator('.analysis-pane[data-pane="products"]');
      await products.locator('#selWorkProduct option[value="bescheidpruefung"]').waitFor({ state: 'attached' });
      // A toast while the dialog is open stands in the dialog under its head:
      // the title, the close button and the pane's buttons stay in view.
      await products.locator('.wp-bar .btn:not(.primary)').first().click();
      await docs.locator('#toastHost .toast.err').waitFor();
      for (const part of ['.kq-dialog-head', '.wp-bar']) {
        expect(await coveredPoints(page, `#docsDialog ${part}`), `${lang}: toast over ${part}`).toEqual([]);
      }
      await screenshot(page, `lang-dialog-toast-${lang}-light-1280`);
      await products.locator('#selWorkProduct').selectOption('bescheidpruefung');
      await products.locator('.wp-bar .btn.primary').click();
      const output = products.locator('.wp-output');
      await expect.poll(async () => ((await output.textContent()) ?? '').startsWith('# ')).toBe(true);
      const markdown = (await output.textContent()) ?? '';
      // The request to generate first no longer holds once a product is there.
      await expect.poll(() => docs.locator('#toastHost .toast.err').count()).toBe(0);
      expect(markdown, `${lang} work product`).not.toMatch(PRODUCT_GERMAN);
      expect(markdown, `${lang} work product: the case type's German`).not.toMatch(CASE_TYPE_GERMAN);
      // Headed by the product's name in the page's language, not the case type's German one.
      expect(markdown, `${lang} work product title`).not.toMatch(/^# Bescheidprüfung/);
      await expectOwnLanguage(page, lang, 'work product', '.wp-output');
      await screenshot(page, `lang-work-product-${lang}-light-1280`);

      // The deadlines and the extracted figures: names, legal basis and
      // field labels from the case type, in the page's language too.
      for (const id of ['fristen', 'feldauszug']) {
        await products.locator('#selWorkProduct').selectOption(id);
        await output.evaluate((n) => (n.textContent = ''));
        await products.locator('.wp-bar .btn.primary').click();
        await expect.poll(async () => ((await output.textContent()) ?? '').startsWith('# ')).toBe(true);
        const text = (await output.textContent()) ?? '';
        expect(text, `${lang} ${id}`).not.toMatch(PRODUCT_GERMAN);
        expect(text, `${lang} ${id}: the case type's German`).not.toMatch(CASE_TYPE_GERMAN);
        expect(text, `${lang} ${id}: raw ids`).not.toMatch(/\b[a-z]+_[a-z_]+\b(?!\.txt)/);
        await screenshot(page, `lang-work-product-${id}-${lang}-light-1280`);
      }
      await page.context().close();
    });
  }
});

// The role ids the case types declare (the keys of the role names file).
const ROLE_IDS = Object.keys(JSON.parse(readFileSync('../kestravane/case/data/blueprints/roles.json', 'utf8')) as object).filter(
  (id) => !id.startsWith('_'),
);

describe('the parties work product in five languages', () => {
  const CASE = 'Beteiligte Sprachen';
  // Role id → the role's name in each language, for the two roles set below.
  const ROLES: Record<string, Record<string, string>> = {
    mandant: { de: 'Mandant', en: 'Client', fr: 'Client', es: 'Cliente', tr: 'Müvekkil' },
    glaeubiger: { de: 'Gläubiger', en: 'Creditor', fr: 'Créancier', es: 'Acreedor', tr: 'Alacaklı' },
  };
  beforeAll(async () => {
    expect((await backend.call('create_case', { case_id: CASE })).body.ok).toBe(true);
    expect((await backend.call('case_blueprint_set', { case_id: CASE, name: 'allgemein' })).body.ok).toBe(true);
    for (const file of ['rechnung_2024.txt', 'mahnung_und_vollmacht.txt']) {
      const text = readFileSync(`../tests/fixtures/analyses/${file}`, 'utf8');
      expect((await backend.call('test_ingest_text', { case_id: CASE, file_name: file, text })).body.ok).toBe(true);
    }
    const parties = (await backend.call('case_parties', { case_id: CASE })).body.data.parties as { party_id: string }[];
    expect(parties.length).toBeGreaterThanOrEqual(2);
    for (const [i, role] of Object.keys(ROLES).entries()) {
      const set = await backend.call('case_party_set_role', { case_id: CASE, party_id: parties[i].party_id, role });
      expect(set.body.ok, JSON.stringify(set.body)).toBe(true);
    }
  });

  for (const lang of ['de', 'en', 'fr', 'es', 'tr']) {
    it(`${lang}: the roles by their names, never their ids`, async () => {
      const { page, docs } = await caseDocuments(lang, CASE, 2);
      await docs.locator('.tab-btn[data-pane="products"]').click();
      const products = docs.locator('.analysis-pane[data-pane="products"]');
      await products.locator('#selWorkProduct option[value="beteiligte"]').waitFor({ state: 'attached' });
      await products.locator('#selWorkProduct').selectOption('beteiligte');
      await products.locator('.wp-bar .btn.primary').click();
      const output = products.locator('.wp-output');
      await expect.poll(async () => ((await output.textContent()) ?? '').startsWith('# ')).toBe(true);
      const markdown = (await output.textContent()) ?? '';
      const cells = markdown
        .split('\n')
        .filter((line) => line.startsWith('| ') && !line.startsWith('|---'))
        .slice(1)
        .map((line) => line.split(' | ')[2]?.trim() ?? '');
      expect(cells.length, markdown).toBeGreaterThanOrEqual(2);
      // The role column holds no role id (the ids are lower case; German
      // names are capitalised, so "mandant" is caught in German too).
      expect(cells.filter((cell) => ROLE_IDS.includes(cell) || /_/.test(cell.replace(/^_.*_$/, ''))), markdown).toEqual([]);
      for (const names of Object.values(ROLES)) expect(cells, markdown).toContain(names[lang]);
      if (lang !== 'de') expect(markdown, `${lang} parties product`).not.toMatch(/\| (Beteiligte\(r\)|Rolle|Nennungen|Zuerst) \||_ohne Rolle_/);
      await expectOwnLanguage(page, lang, 'parties product', '.wp-output');
      await output.evaluate((n) => n.scrollIntoView({ block: 'end' }));
      await screenshot(page, `lang-parties-product-${lang}-light-1280`);

      // The parties pane names the roles the same way.
      await docs.locator('.tab-btn[data-pane="parties"]').click();
      const pane = docs.locator('.analysis-pane[data-pane="parties"]');
      await pane.locator('.role-select').first().waitFor();
      const chosen = await pane.locator('.role-select').evaluateAll((selects) =>
        selects.map((s) => (s as HTMLSelectElement).selectedOptions[0]?.textContent ?? ''),
      );
      for (const names of Object.values(ROLES)) expect(chosen).toContain(names[lang]);
      // Why a party has its role (the select's tooltip), in the page's language too.
      const why = (await pane.locator('.role-select[title]').evaluateAll((selects) => selects.map((s) => s.getAttribute('title') ?? ''))).filter(Boolean);
      expect(why.length).toBeGreaterThanOrEqual(2);
      if (lang !== 'de') expect(why.filter((t) => /gesetzt|Nutzer|Kundendatensatz|Feld|Dokument/.test(t))).toEqual([]);
      await page.context().close();
    });
  }
});

describe('the completeness view in five languages', () => {
  const CASE = 'Vollständigkeit Sprachen';
  // The feature that leaves the contract of the general case type open, by
  // its name in each language.
  const FEATURE: Record<string, string> = {
    de: 'Schriftlicher Vertragsschluss',
    en: 'Contract concluded in writing',
    fr: 'Contrat conclu par écrit',
    es: 'Contrato celebrado por escrito',
    tr: 'Sözleşmenin yazılı olarak kurulmuş olması',
  };
  beforeAll(async () => {
    expect((await backend.call('create_case', { case_id: CASE })).body.ok).toBe(true);
    expect((await backend.call('case_blueprint_set', { case_id: CASE, name: 'allgemein' })).body.ok).toBe(true);
    const text = readFileSync('../tests/fixtures/analyses/rechnung_2024.txt', 'utf8');
    expect((await backend.call('test_ingest_text', { case_id: CASE, file_name: 'rechnung_2024.txt', text })).body.ok).toBe(true);
  });

  for (const lang of ['de', 'en', 'fr', 'es', 'tr']) {
    it(`${lang}: the feature a requirement waits for by its name, never its id`, async () => {
      const { page, docs } = await caseDocuments(lang, CASE, 1);
      await docs.locator('.tab-btn[data-pane="missing"]').click();
      const pane = docs.locator('.analysis-pane[data-pane="missing"]');
      await pane.locator('.analysis-summary').waitFor();
      const open = pane.locator('.analysis-row.status-open', { hasText: FEATURE[lang] });
      await open.waitFor();
      const text = (await pane.textContent()) ?? '';
      // No id of a feature, document type or rule ("vertrag_schriftlich_geschlossen", "aufklaerung_vor_eingriff").
      expect(text, `${lang} completeness view: raw ids`).not.toMatch(/\b[a-z]+_[a-z_]+\b/);
      await expectOwnLanguage(page, lang, 'completeness view');
      await open.scrollIntoViewIfNeeded();
      await screenshot(page, `lang-completeness-${lang}-light-1280`);
      await page.context().close();
    });
  }
});

describe('the open-flag question', () => {
  it('asks only about flags the current text raises, in the language’s plural, without ids', async () => {
    const { page } = await workspace('en');
    await page.click('#btnNewChat');
    await page.locator('#toastHost .toast.ok').first().waitFor();
    // An unknown surname is an uncertain detection of this text: asked.
    await check(page, 'Bitte schreiben Sie an Kowalczyk wegen der Rechnung.');
    await page.press('#freeText', 'Enter');
    const question = page.locator('.kq-dialog', { hasText: 'send anyway?' });
    await question.waitFor();
    expect(await question.locator('.kq-dialog-message').textContent()).toBe('1 uncertain detection open — send anyway?');
    await screenshot(page, 'lang-flag-question-en');
    await question.getByRole('button', { name: 'Send anyway' }).click();
    const answered = page.locator('.turn .bubble.answer');
    await expect.poll(() => answered.count()).toBe(1);

    // The flag stays open in the case, but a later text without its value
    // is sent without the question, and the bar names no unrelated value.
    await check(page, 'Please summarise the contract in three sentences.');
    expect(await page.locator('#warningBar').textContent()).not.toContain('Kowalczyk');
    await page.press('#freeText', 'Enter');
    await expect.poll(() => answered.count()).toBe(2);
    expect(await question.count()).toBe(0);

    // The privacy review shows the flag without its internal id, with the
    // certainty as a percentage.
    await page.click('#btnSettings');
    await page.click('.settings-tab[data-tab="dpo"]');
    const row = page.locator('.flag-list .flag-row, .flag-list > div').filter({ hasText: 'Kowalczyk' }).first();
    await row.waitFor();
    const text = (await row.textContent()) ?? '';
    expect(text).not.toMatch(/DPO_FLAG/);
    expect(text).toMatch(/\d+%/);
    await screenshot(page, 'lang-flag-review-en');
    await page.context().close();
  });
});

describe('top bar and busy label', () => {
  it('shows the active case in the top bar, and says "checking" while a check runs', async () => {
    expect((await backend.call('create_case', { case_id: 'Akte Lange' })).body.ok).toBe(true);
    const { page } = await workspace('es');
    expect(await page.textContent('#brandCase')).toBe('');
    if (!(await page.locator('.quick-menu').isVisible())) await page.click('#btnQuickMenu');
    // The top bar names the case as soon as it is chosen; the switch itself
    // ends when the composer is drawn anew for the case. The old text area
    // is marked so that the test types only into the new one.
    await page.evaluate(() => document.getElementById('freeText')?.setAttribute('data-before-switch', ''));
    await page.selectOption('#selCase', 'Akte Lange');
    await expect.poll(() => page.textContent('#brandCase')).toBe('Akte Lange');
    expect(await page.getAttribute('#brandCase', 'title')).toBe('Cliente activo: Akte Lange');
    await page.locator('#freeText:not([data-before-switch])').waitFor();
    await page.keyboard.press('Escape');

    // While the check runs, the button names the check, not a send.
    await page.fill('#freeText', LETTER);
    const labels: string[] = [];
    await page.exposeFunction('__kqLabel', (text: string) => labels.push(text));
    // The button is looked up at each change: a later redraw of the
    // composer replaces it, and an observer on the old node would then
    // hear nothing.
    await page.evaluate(() => {
      let last = '';
      new MutationObserver(() => {
        const text = document.getElementById('btnSend')?.textContent ?? '';
        if (text === last) return;
        last = text;
        (window as any).__kqLabel(text);
      }).observe(document.body, { childList: true, characterData: true, subtree: true });
    });
    await page.press('#freeText', 'Enter');
    await page
      .locator('#btnSend[data-mode="send"]')
      .waitFor()
      .catch(async (error: unknown) => {
        // Say what the page showed instead of the send button.
        const shown = {
          button: await page.getAttribute('#btnSend', 'data-mode'),
          typed: ((await page.inputValue('#freeText')) ?? '').length,
          toasts: await page.locator('#toastHost .toast').allTextContents(),
          labels,
        };
        throw new Error(`${String(error)}\nthe page showed: ${JSON.stringify(shown)}`);
      });
    // The page reports each label through an exposed function, whose calls
    // reach the test a moment later: wait for them.
    await expect.poll(() => labels).toContain('Revisando …');
    expect(labels).not.toContain('Enviando …');
    await screenshot(page, 'lang-active-case-es');
    await page.context().close();
  });
});

describe('first send without an AI set up', () => {
  it('leads to the key or the local AI before anything is sent', async () => {
    expect((await backend.call('settings_save', { data: { provider: 'mistral' } })).body.ok).toBe(true);
    try {
      const { page } = await workspace('de');
      const sends: string[] = [];
      page.on('request', (r) => {
        if (r.url().endsWith('/api/send_to_ai')) sends.push(r.url());
      });
      await check(page, LETTER);
      await page.press('#freeText', 'Enter');
      const dialog = page.locator('.ai-setup .kq-dialog');
      await dialog.waitFor();
      expect(await dialog.textContent()).toContain('Für Mistral AI (Sitz Frankreich) ist noch kein API-Schlüssel hinterlegt');
      await screenshot(page, 'lang-ai-setup-de');
      await dialog.getByRole('button', { name: 'Schlüssel eintragen' }).click();
      await page.locator('.modal-settings').waitFor();
      expect(await page.getAttribute('.settings-tab.active', 'data-tab')).toBe('providers');
      expect(sends).toEqual([]);
      await page.context().close();
    } finally {
      expect((await backend.call('settings_save', { data: { provider: 'claude' } })).body.ok).toBe(true);
    }
  });
});

describe('lock screen', () => {
  it('shows a wrong password in the page’s language, clears stale errors and hides the password after a lock', async () => {
    const { page } = await workspace('fr');
    await page.click('#btnLock');
    await page.locator('#lockScreen').waitFor({ state: 'visible' });
    await page.fill('#lockPassword', 'falsch-falsch');
    await page.click('#btnEye');
    expect(await page.getAttribute('#lockPassword', 'type')).toBe('text');
    await page.press('#lockPassword', 'Enter');
    const error = page.locator('#lockError');
    await error.waitFor({ state: 'visible' });
    const said = (await error.textContent()) ?? '';
    expect(said).not.toMatch(GERMAN);
    expect(said).toMatch(/mot de passe/i);
    await screenshot(page, 'lang-lock-wrong-fr');
    // Typing again takes the stale error away.
    await page.fill('#lockPassword', PASSWORD);
    await expect.poll(() => error.isVisible()).toBe(false);
    await page.press('#lockPassword', 'Enter');
    await page.locator('#app').waitFor({ state: 'visible' });
    // No message of the lock screen follows into the workspace.
    expect(await page.locator('#toastHost .toast.err').count()).toBe(0);
    // Locked again: the password field starts hidden and empty.
    await page.click('#btnLock');
    await page.locator('#lockScreen').waitFor({ state: 'visible' });
    expect(await page.getAttribute('#lockPassword', 'type')).toBe('password');
    expect(await page.inputValue('#lockPassword')).toBe('');
    await screenshot(page, 'lang-lock-again-fr');
    await page.fill('#lockPassword', PASSWORD);
    await page.press('#lockPassword', 'Enter');
    await page.locator('#app').waitFor({ state: 'visible' });
    await page.context().close();
  });
});

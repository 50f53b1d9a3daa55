// The case, client, document and skill dialogs beyond the main road, in
// Chromium against the real backend and a fake provider: the clients
// dialog's unsaved-changes question, editing and deleting; a client chosen
// without a case; the history opening a case; work products, parties and
// removing all documents; the English documents dialog and export warning;
// the case types' texts in all five languages; the skill gallery with an own skill taken over after its scan.
import { readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { ACTION_TIMEOUT_MS } from '../slowdown';
import { docx, textPdf } from './documents';
import { startFakeAi, type FakeAi } from './fake_ai';
import {
  Backend,
  closePages,
  launchBrowser,
  openPage,
  recordApi,
  screenshot,
  startPageServer,
  tempDir,
  type PageServer,
  type TestPage,
} from './harness';

// The documents dialog lists a case's documents once the backend has read
// them in and checked them; on a loaded machine that takes longer than one
// click's bound.
const READ_IN_MS = 3 * ACTION_TIMEOUT_MS;

const PASSWORD = 'Akte-und-Siegel-2026';

let server: PageServer;
let backend: Backend;
let browser: Browser;
let fake: FakeAi;
let configDir: string;
let work: string;
const pages: TestPage[] = [];

async function call(method: string, args: Record<string, unknown> = {}): Promise<any> {
  const { body } = await backend.call(method, args);
  expect(body.ok, `${method}: ${body.error}`).toBe(true);
  return body.data;
}

/** A claim file with an estimate and an invoice, set up through the backend. */
async function claimCase(id: string): Promise<void> {
  await call('create_case', { case_id: id });
  await call('case_blueprint_set', { case_id: id, name: 'versicherung_schaden' });
  const folder = tempDir('kq-ui-docs-');
  const pdf = path.join(folder, 'Kostenvoranschlag.pdf');
  writeFileSync(pdf, textPdf(['Kostenvoranschlag (unverbindlich)', 'Schadenjahr: 2026', 'Kunde: Herr Paul Berger', 'Nettobetrag: 800,00 EUR']));
  const word = path.join(folder, 'Rechnung.docx');
  writeFileSync(word, docx(['Reparaturrechnung', 'Schadenjahr: 2026', 'Rechnungsnummer: R-77', 'Herr Paul Berger', 'Nettobetrag: 800,00 EUR']));
  await call('ingest_paths', { case_id: id, paths: [pdf, word] });
}

beforeAll(async () => {
  configDir = tempDir('kq-ui-dialogs-');
  work = tempDir('kq-ui-dialogs-work-');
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
  await call('unlock_vault', { password: PASSWORD });
  await call('test_store_api_key', { provider: 'claude', key: 'sk-test-claude' });
  await call('settings_save', { data: { profile: 'versicherung', output_dir: work } });
});

afterEach(() => closePages(pages));

afterAll(async () => {
  await browser?.close();
  await backend?.stop();
  await fake?.close();
  await server?.close();
  rmSync(configDir, { recursive: true, force: true });
  rmSync(work, { recursive: true, force: true });
});

async function workspace(lang = 'de'): Promise<TestPage> {
  const tp = await openPage(browser, server.origin, backend.info, { lang });
  pages.push(tp);
  await tp.page.locator('#app').waitFor({ state: 'visible' });
  await tp.page.locator('#freeText').waitFor();
  return tp;
}

async function shellAnswers(page: Page, answers: { open?: string | string[] | null; save?: (string | null)[] }): Promise<void> {
  await page.evaluate((a) => {
    const record = (window as any).__KQ_TEST_SHELL__;
    if ('open' in a) record.dialogResult = a.open;
    if (a.save) record.saveResults = a.save;
  }, answers);
}

const toast = (page: Page, text: string, kind = 'ok') =>
  page.locator(`#toastHost .toast[data-kind="${kind}"]`, { hasText: text }).first();

async function quickMenu(page: Page, label: string): Promise<void> {
  if (!(await page.locator('.quick-menu').isVisible())) await page.click('#btnQuickMenu');
  await page.locator('.quick-menu .qm-tab', { hasText: label }).click();
}

/** Opens a case through the history dialog. */
async function openFromHistory(page: Page, id: string): Promise<void> {
  await page.click('#btnHistory');
  const history = page.locator('#historyDialog');
  await history.locator('.history-row', { hasText: id }).click();
  await history.waitFor({ state: 'detached' });
}

describe('clients', () => {
  it('asks before unsaved changes are lost, edits and deletes; a client needs a case first', async () => {
    const client = await call('clients_add', { data: { display_name: 'Erika Muster', company: 'Muster OHG' } });
    const { page } = await workspace();
    const api = recordApi(page);

    // A name of blanks creates nothing.
    await quickMenu(page, 'Mandant');
    await page.click('#btnNewCase');
    await page.locator('.prompt-popover input').fill('   ');
    await page.locator('.prompt-popover input').press('Enter');
    await page.locator('.prompt-popover').waitFor({ state: 'detached' });

    await quickMenu(page, 'Kunde');
    await page.selectOption('#selClient', client.id);
    await toast(page, 'Bitte zuerst einen Mandant/Fall wählen.', 'err').waitFor();

    await page.click('#btnManageClients');
    const dialog = page.locator('#clientsDialog');
    const row = dialog.locator('.client-row', { hasText: 'Erika Muster · Muster OHG' });
    await row.waitFor();
    expect(await row.locator('.muted').textContent()).toBe('—');
    await dialog.locator('input[data-field="phone"]').fill('030 1');
    await dialog.locator('.kq-dialog-close').click();
    const discard = page.locator('.kq-backdrop-top .kq-dialog');
    expect(await discard.locator('.kq-dialog-message').textContent()).toBe(
      'Nicht gespeicherte Änderungen an den Kundendaten verwerfen?',
    );
    await discard.getByRole('button', { name: 'Abbrechen' }).click();
    expect(await dialog.isVisible()).toBe(true);
    await page.keyboard.press('Escape'); // Escape asks the same question
    await discard.getByRole('button', { name: 'Verwerfen' }).click();
    await dialog.waitFor({ state: 'detached' });

    await quickMenu(page, 'Kunde');
    await page.click('#btnManageClients');
    await row.getByRole('button', { name: 'Bearbeiten' }).click();
    expect(await dialog.locator('input[data-field="company"]').inputValue()).toBe('Muster OHG');
    await dialog.locator('input[data-field="company"]').fill('Muster & Söhne OHG');
    await dialog.locator('#btnClientSave', { hasText: 'Aktualisieren' }).click();
    await toast(page, 'Kunde gespeichert.').waitFor();
    expect((await api.of('clients_update'))[0].args).toMatchObject({ client_id: client.id, data: { company: 'Muster & Söhne OHG' } });
    await dialog.locator('.client-row', { hasText: 'Muster & Söhne OHG' }).getByRole('button', { name: 'Löschen' }).click();
    expect(await discard.locator('.kq-dialog-message').textContent()).toBe('Kunde „Erika Muster“ löschen?');
    await discard.getByRole('button', { name: 'OK' }).click();
    await dialog.locator('.client-list', { hasText: 'Noch keine Kunden.' }).waitFor();

    // An import from CSV; a file of another kind is refused in the drop zone.
    const csv = path.join(work, 'kunden.csv');
    writeFileSync(csv, 'Name;Firma;Ort\nMax Probe;Probe GmbH;Kiel\nLea Test;;Jena\n');
    await shellAnswers(page, { open: path.join(work, 'kunden.txt') });
    await dialog.locator('.dropzone').click();
    await dialog.locator('.dropzone-status.err', { hasText: '„kunden.txt“' }).waitFor();
    await shellAnswers(page, { open: csv });
    await dialog.locator('.dropzone').click();
    await toast(page, '2 Kunden importiert.').waitFor();
    await dialog.locator('.client-row', { hasText: 'Max Probe · Probe GmbH' }).waitFor();
    expect(await dialog.locator('.client-row', { hasText: 'Lea Test' }).locator('.muted').textContent()).toBe('Jena');
    await dialog.locator('.kq-dialog-close').click();
    await dialog.waitFor({ state: 'detached' });

    const methods = (await api.calls()).map((c) => c.method);
    expect(methods).not.toContain('create_case');
    expect(methods).not.toContain('bind_client');
    expect(methods).toContain('clients_remove');
    expect((await api.of('clients_import_csv')).map((c) => c.args)).toEqual([{ path: csv }]);
    await page.context().close();
  });
});

describe('documents of a case', () => {
  it('opens a case from the history, makes a work product, sets a role and removes all documents', async () => {
    await claimCase('Akte Berger');
    const { page } = await workspace();
    const api = recordApi(page);
    await openFromHistory(page, 'Akte Berger');
    expect((await api.of('case_state'))[0].args).toEqual({ case_id: 'Akte Berger' });

    await page.click('#btnAttachFolder');
    const docs = page.locator('#docsDialog');
    await docs.locator('.doc-row').nth(1).waitFor({ timeout: READ_IN_MS });

    await docs.getByRole('button', { name: 'Arbeitsprodukte' }).click();
    const products = docs.locator('.analysis-pane[data-pane="products"]');
    await products.locator('#selWorkProduct').selectOption('dokumente');
    await products.getByRole('button', { name: 'PDF' }).click();
    await toast(page, 'Zuerst erzeugen.', 'err').waitFor();
    await products.getByRole('button', { name: 'Erzeugen' }).click();
    await expect.poll(() => products.locator('.wp-output').textContent()).toContain('Rechnung.docx');
    const target = path.join(work, 'dokumente-berger.pdf');
    await shellAnswers(page, { save: [target] });
    await products.getByRole('button', { name: 'PDF' }).click();
    await page.locator('#exportWarning #btnExportSave').click();
    await toast(page, 'Gespeichert:').waitFor();
    const written = (await api.of('export_pdf'))[0];
    expect(written.args).toMatchObject({ path: target, case_id: 'Akte Berger' });
    expect(readFileSync(written.answer.data.path).subarray(0, 5).toString()).toBe('%PDF-');

    await docs.getByRole('button', { name: 'Beteiligte' }).click();
    const parties = docs.locator('.analysis-pane[data-pane="parties"]');
    const berger = parties.locator('.party-row', { hasText: 'Paul Berger' });
    await berger.waitFor();
    await berger.locator('select').selectOption('geschaedigter');
    await toast(page, 'Rolle gesetzt').waitFor();
    expect((await api.of('case_party_set_role'))[0].args).toMatchObject({ case_id: 'Akte Berger', role: 'geschaedigter' });

    await docs.getByRole('button', { name: 'Alle entfernen' }).click();
    await page.locator('.kq-backdrop-top').getByRole('button', { name: 'OK' }).click();
    await docs.locator('#docList', { hasText: 'Keine Dokumente.' }).waitFor();
    expect(await docs.locator('.analysis-pane:not([hidden])').count()).toBe(0);
    expect(await docs.locator('.tab-btn.on').count()).toBe(0);
    await page.context().close();
  });
});

describe('English', () => {
  it('shows the documents dialog and the export warning; a cancelled warning writes nothing', async () => {
    await claimCase('Claim Berger');
    const { page } = await workspace('en');
    const api = recordApi(page);
    await openFromHistory(page, 'Claim Berger');
    await page.click('#btnAttachFolder');
    const docs = page.locator('#docsDialog');
    await docs.locator('.doc-row').nth(1).waitFor({ timeout: READ_IN_MS });
    expect(await docs.locator('.kq-dialog-title').textContent()).toBe('Documents — Claim Berger');
    await docs.getByRole('button', { name: 'What is missing?' }).click();
    await docs.locator('.analysis-summary').waitFor();
    expect(await docs.locator('.analysis-summary').textContent()).toMatch(/^2 documents checked · \d+ missing · /);
    // The reasons read in English, without the blueprint's ids.
    const details = (await docs.locator('.analysis-detail').allTextContents()).join('\n');
    expect(details).toContain('no document of this type in the case');
    expect(details).not.toMatch(/Merkmal|kein Dokument vom Typ|_ueber_|nicht pruefbar/);
    await screenshot(page, 'documents-dialog-en');
    await docs.locator('.kq-dialog-close').click();

    await page.fill('#freeText', 'Please draft a short reply to Mr Paul Berger about his repair invoice.');
    await page.press('#freeText', 'Enter');
    await page.locator('#btnSend[data-mode="send"]').waitFor();
    await page.press('#freeText', 'Enter');
    await page.locator('.turn .bubble.answer').waitFor();
    await shellAnswers(page, { save: [path.join(work, 'reply.pdf')] });
    await page.locator('.turn .turn-actions button', { hasText: /output|Output|Ausgeben/ }).last().click();
    await page.locator('.popover .menu-item').first().click();
    const warning = page.locator('#exportWarning');
    await warning.waitFor();
    expect(await warning.locator('.kq-dialog-title').textContent()).toBe('Plain text is leaving the vault');
    expect(await warning.locator('.kq-dialog-actions').textContent()).toBe('CancelSave');
    await screenshot(page, 'export-warning-en');
    await page.keyboard.press('Escape');
    await toast(page, 'Cancelled — nothing was written.', '').waitFor();
    expect(await api.of('export_pdf')).toHaveLength(0);
    expect((await api.of('export_precheck')).map((c) => c.args.acknowledged ?? false)).toEqual([false]);
    expect(readdirSync(work).filter((f) => f.startsWith('reply'))).toEqual([]);
    await page.context().close();
  });
});

describe('case types in the page’s language', () => {
  // The texts of every built-in case type as the backend words them
  // (German): names, document types, work products, required documents
  // with their legal basis, and the comparison of the claim case.
  let german: Set<string> | null = null;
  const caseTypes: { name: string; docType: string; product: string }[] = [];

  async function germanTexts(claim: string): Promise<Set<string>> {
    if (german) return german;
    const texts = new Set<string>();
    const add = (text: unknown) => typeof text === 'string' && text.trim() && texts.add(text.trim());
    const probe = 'Aktenarten-Probe';
    await call('create_case', { case_id: probe });
    for (const bp of await call('blueprints_list')) {
      add(bp.label);
      await call('case_blueprint_set', { case_id: probe, name: bp.name });
      const types = (await call('case_blueprint_get', { case_id: probe })).doc_types;
      const products = await call('case_work_products', { case_id: probe });
      types.forEach((t: any) => add(t.label));
      products.forEach((p: any) => add(p.label));
      for (const f of (await call('case_completeness', { case_id: probe })).findings) [f.label, f.basis].forEach(add);
      caseTypes.push({ name: bp.name, docType: types[0].id, product: products[products.length - 1].id });
    }
    for (const f of (await call('case_completeness', { case_id: claim })).findings) [f.label, f.basis].forEach(add);
    for (const r of (await call('case_compare', { case_id: claim })).results) {
      add(r.label);
      r.findings.forEach((f: any) => add(f.label));
    }
    german = texts;
    return texts;
  }

  /** The case type texts the dialog shows, one per option, label, detail part or pair. */
  const shownTexts = (docs: ReturnType<Page['locator']>) =>
    docs.evaluate((root) => {
      const out: string[] = [];
      const text = (n: Element) => (n.textContent ?? '').trim();
      for (const n of root.querySelectorAll('select option, .analysis-label, .doc-type')) out.push(text(n));
      for (const n of root.querySelectorAll('.analysis-detail')) out.push(...text(n).split(' — ').map((p) => p.trim()));
      for (const n of root.querySelectorAll('.pair-line')) out.push(text(n).split(': ')[0]);
      return out.filter(Boolean);
    });

  /** Opens a pane afresh and waits for what it loaded. */
  async function openPane(docs: ReturnType<Page['locator']>, pane: string, loaded: string): Promise<void> {
    const box = docs.locator(`.analysis-pane[data-pane="${pane}"]`);
    await box.evaluate((n) => n.replaceChildren());
    await docs.locator(`.tab-btn[data-pane="${pane}"]`).click();
    await box.locator(loaded).first().waitFor({ state: 'attached' });
  }

  for (const lang of ['en', 'fr', 'es', 'tr', 'de']) {
    it(`${lang}: document types, required documents with their legal basis, work products and comparisons`, async () => {
      const claim = `Aktenarten ${lang}`;
      await claimCase(claim);
      const texts = await germanTexts(claim);
      const { page } = await workspace(lang);
      await page.setViewportSize({ width: 1280, height: 900 });
      await openFromHistory(page, claim);
      await page.click('#btnAttachFolder');
      const docs = page.locator('#docsDialog');
      await docs.locator('.doc-row').nth(1).waitFor({ timeout: READ_IN_MS });

      const shown: string[] = [];
      // The claim case as read in: its documents' types, what is missing, the comparison.
      await openPane(docs, 'compare', '.pair-line');
      shown.push(...(await shownTexts(docs)));
      await openPane(docs, 'missing', '.analysis-row');
      shown.push(...(await shownTexts(docs)));
      await screenshot(page, `case-types-missing-${lang}`);
      await openPane(docs, 'compare', '.pair-line');
      await screenshot(page, `case-types-compare-${lang}`);
      // The claim's own case type first, then every other one in turn.
      const claimFirst = [...caseTypes].sort((a, b) => Number(b.name === 'versicherung_schaden') - Number(a.name === 'versicherung_schaden'));
      for (const type of claimFirst) {
        if (type.name !== 'versicherung_schaden') {
          await docs.locator('#docList').evaluate((n) => n.replaceChildren());
          await page.selectOption('#selBlueprint', type.name);
          await docs.locator(`.doc-type-select option[value="${type.docType}"]`).first().waitFor({ state: 'attached' });
          await openPane(docs, 'missing', '.analysis-summary, p.muted');
          shown.push(...(await shownTexts(docs)));
        }
        await openPane(docs, 'products', `#selWorkProduct option[value="${type.product}"]`);
        shown.push(...(await shownTexts(docs)));
        if (type.name === 'steuer_kanzlei') await screenshot(page, `case-types-products-${lang}`);
      }
      // Each text is checked whole, and as the start of a text that adds
      // to it (the case type's count of document types, "not yet available").
      const left = shown.filter((t) => texts.has(t) || [...texts].some((g) => t.startsWith(`${g} (`)));
      if (lang === 'de') expect(left.length).toBeGreaterThan(20);
      else expect([...new Set(left)], `${lang}: German case type texts`).toEqual([]);
      expect(shown.filter((t) => /\b[a-z]+_[a-z_]+\b/.test(t)), `${lang}: raw ids`).toEqual([]);
      await page.context().close();
    });
  }
});

describe('skills', () => {
  it('offers all skills in the gallery and takes over an own skill only as scanned', async () => {
    const { page } = await workspace();
    const api = recordApi(page);
    await page.click('#btnSkills');
    await page.locator('#skillsPopover .skills-all').click();
    const gallery = page.locator('#skillGallery');
    await gallery.locator('.skill-card').first().waitFor();
    expect(await page.inputValue('#selSkillProfile')).toBe('versicherung');
    const own = await gallery.locator('.skill-card').count();
    await page.selectOption('#selSkillProfile', '');
    await expect.poll(() => gallery.locator('.skill-card').count()).toBeGreaterThan(own);
    await gallery.locator('.skill-card[data-skill="absage-bewerber"]').getByRole('button', { name: 'Ausführen' }).click();
    await toast(page, 'Dieser Skill gilt nur für: personal, allgemein, universal.', 'err').waitFor();
    await gallery.locator('#ownSkills', { hasText: 'Noch keine eigenen Skills.' }).waitFor();

    const file = path.join(work, 'mahnung-kurz.md');
    writeFileSync(
      file,
      [
        '+++',
        'label = "Kurze Mahnung"',
        'description = "Freundliche Zahlungserinnerung."',
        'agent = "drafting"',
        'profiles = ["versicherung"]',
        '',
        '[[inputs]]',
        'id = "schuldner"',
        'label = "Schuldner"',
        'required = true',
        '+++',
        'Schreibe eine kurze Zahlungserinnerung an {{schuldner}}. Zahlung bitte auf DE89370400440532013000.',
        '',
      ].join('\n'),
    );
    await shellAnswers(page, { open: file });
    await gallery.locator('#btnSkillUserAdd').click();
    const check = page.locator('#skillCheck');
    await check.locator('.skill-check-head', { hasText: 'Kurze Mahnung' }).waitFor();
    expect(await gallery.isVisible()).toBe(true);
    await check.locator('.warn-item').first().waitFor();
    await screenshot(page, 'skill-check-de');
    await check.locator('#btnSkillMirror').click();
    await expect.poll(async () => (await api.of('skills_user_scan')).length).toBe(2);
    const rescan = (await api.of('skills_user_scan'))[1];
    expect(rescan.args.content).not.toContain('DE89370400440532013000');
    await check.locator('#btnSkillInstall').click();
    await toast(page, 'Skill „Kurze Mahnung“ übernommen.').waitFor();
    const installed = (await api.of('skills_user_install'))[0];
    expect(installed.args.content).toBe(rescan.answer.data.content);
    expect(readFileSync(installed.answer.data.path, 'utf8')).not.toContain('DE89370400440532013000');
    const ownRow = gallery.locator('.own-skill-row', { hasText: 'Kurze Mahnung' });
    await ownRow.waitFor();
    await ownRow.getByRole('button', { name: 'Entfernen' }).click();
    await page.locator('.kq-backdrop-top').getByRole('button', { name: 'OK' }).click();
    await toast(page, 'Eigener Skill entfernt.').waitFor();
    await gallery.locator('#ownSkills', { hasText: 'Noch keine eigenen Skills.' }).waitFor();
    await page.context().close();
  });
});

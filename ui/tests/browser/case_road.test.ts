// The case road in Chromium against the real backend and a fake provider:
// a case is created, a customer added and bound, three documents (PDF,
// Word, e-mail) read in with their progress shown, analysed, reviewed and
// asked about; a template goes through the ordinary check and send, a
// skill is previewed and run, the answer is exported as PDF through the
// plaintext warning and a rename, the privacy report is written, and the
// case is deleted with its certificate (a cancelled save dialog keeps it).
import { existsSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { docx, textPdf } from './documents';
import { startFakeAi, type FakeAi, type AiRequest } from './fake_ai';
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

const PASSWORD = 'Akte-und-Siegel-2026';
const CASE = 'Schaden Meier 2026';

let server: PageServer;
let backend: Backend;
let browser: Browser;
let fake: FakeAi;
let configDir: string;
let work: string;
const pages: TestPage[] = [];

/** The fake model: questions over documents get a cited answer, everything else an echo. */
function answer(request: AiRequest): string {
  const last = request.messages[request.messages.length - 1]?.content ?? '';
  const netto = /<<<QUELLE (\d+): Rechnung\.docx[^>]*>>>[\s\S]*?Nettobetrag: ([^\n]+)/.exec(last);
  if (netto) return `Der Nettobetrag der Rechnung beträgt ${netto[2].trim()} [Quelle ${netto[1]}].`;
  return `Entwurf: ${last}`;
}

function writeDocuments(folder: string): string[] {
  const pdf = path.join(folder, 'Kostenvoranschlag.pdf');
  writeFileSync(
    pdf,
    textPdf([
      'Kostenvoranschlag (unverbindlich)',
      'Schadenjahr: 2026',
      'Autohaus Berger GmbH, Hauptstrasse 5, 80331 Muenchen',
      'Kunde: Herr Jonas Meier',
      'Kennzeichen: M-JM 1234',
      'Voraussichtliche Kosten der Instandsetzung',
      'Nettobetrag: 1.200,00 EUR',
      'Umsatzsteuer 19 %: 228,00 EUR',
      'Gesamtbetrag: 1.428,00 EUR',
    ]),
  );
  const word = path.join(folder, 'Rechnung.docx');
  writeFileSync(
    word,
    docx([
      'Reparaturrechnung',
      'Schadenjahr: 2026',
      'Rechnungsnummer: R-2026-118',
      'Herr Jonas Meier, Lindenweg 7, 80333 München',
      'Kennzeichen: M-JM 1234',
      'Nettobetrag: 1.350,00 EUR',
      'Umsatzsteuer 19 %: 256,50 EUR',
      'Rechnungsbetrag: 1.606,50 EUR',
    ]),
  );
  const mail = path.join(folder, 'Schadenmeldung.eml');
  writeFileSync(
    mail,
    [
      'From: Jonas Meier <jonas.meier@example.org>',
      'To: schaden@versicherung.example',
      'Subject: Schadenmeldung Kfz',
      'Date: Mon, 2 Feb 2026 09:15:00 +0100',
      'Content-Type: text/plain; charset=utf-8',
      '',
      'Sehr geehrte Damen und Herren,',
      '',
      'hiermit melde ich einen Schaden. Schadennummer: S-2026-0042.',
      'Schadentag: 01.02.2026, Schadenort: Muenchen. Kennzeichen: M-JM 1234.',
      '',
      'Mit freundlichen Gruessen',
      'Jonas Meier',
      '',
    ].join('\r\n'),
  );
  return [pdf, word, mail];
}

beforeAll(async () => {
  configDir = tempDir('kq-ui-cases-');
  work = tempDir('kq-ui-cases-work-');
  mkdirSync(path.join(work, 'out'));
  fake = await startFakeAi(answer);
  server = await startPageServer();
  [backend, browser] = await Promise.all([
    Backend.start(configDir, server.origin, {
      KESTRAVANE_TEST_METHODS: '1',
      KESTRAVANE_TEST_PROVIDER_URLS: `claude=${fake.url}`,
      LANG: 'de_DE.UTF-8',
    }),
    launchBrowser(),
  ]);
  expect((await backend.call('unlock_vault', { password: PASSWORD })).body.ok).toBe(true);
  expect((await backend.call('test_store_api_key', { provider: 'claude', key: 'sk-test-claude' })).body.ok).toBe(true);
  // An insurer's profile (the claim file's case type needs its patterns); exports in a folder of the test.
  const saved = await backend.call('settings_save', { data: { profile: 'versicherung', output_dir: path.join(work, 'out') } });
  expect(saved.body.ok).toBe(true);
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

/** What the stand-in shell's native dialogs answer next. */
async function shellAnswers(page: Page, answers: { open?: string | string[] | null; save?: (string | null)[] }): Promise<void> {
  await page.evaluate((a) => {
    const record = (window as any).__KQ_TEST_SHELL__;
    if ('open' in a) record.dialogResult = a.open;
    if (a.save) record.saveResults = a.save;
  }, answers);
}

/** The shell commands the page ran, with their arguments. */
function shellCalls(page: Page, cmd: string): Promise<{ cmd: string; args: Record<string, any> }[]> {
  return page.evaluate((c) => ((window as any).__KQ_TEST_SHELL__.calls ?? []).filter((x: any) => x.cmd === c), cmd);
}

/** A toast of a kind ("ok", "err", "warn"; empty for a neutral one) that holds the text. */
const toast = (page: Page, text: string, kind = 'ok') =>
  page.locator(`#toastHost .toast[data-kind="${kind}"]`, { hasText: text }).first();

/** Opens the composer's quick menu (unless open) on the pane with this label. */
async function quickMenu(page: Page, label: string): Promise<void> {
  if (!(await page.locator('.quick-menu').isVisible())) await page.click('#btnQuickMenu');
  await page.locator('.quick-menu .qm-tab', { hasText: label }).click();
}

const today = () => new Date().toISOString().slice(0, 10);

describe('the case road', () => {
  it('goes from a new case to its deletion certificate', async () => {
    const { page } = await workspace('de');
    const api = recordApi(page);

    // A new case from the quick menu.
    await quickMenu(page, 'Mandant');
    await page.click('#btnNewCase');
    const prompt = page.locator('.prompt-popover');
    await prompt.locator('.popover-title', { hasText: 'Neuer Mandant' }).waitFor();
    expect(await prompt.locator('input').getAttribute('placeholder')).toBe('z.B. Müller GmbH oder Fall-2026-001');
    await prompt.locator('input').fill(`  ${CASE}  `);
    await prompt.locator('input').press('Enter');
    await toast(page, `Mandant „${CASE}“ angelegt.`).waitFor();
    expect((await api.of('create_case'))[0].args).toEqual({ case_id: `  ${CASE}  `.trim() });

    // A customer in the register, bound to the case.
    await quickMenu(page, 'Kunde');
    await page.click('#btnManageClients');
    const clients = page.locator('#clientsDialog');
    await clients.waitFor();
    expect(await clients.locator('.kq-dialog-title').textContent()).toBe('Kunden / Stammdaten');
    await clients.locator('input[data-field="display_name"]').fill('Jonas Meier');
    await clients.locator('input[data-field="street"]').fill('Lindenweg 7');
    await clients.locator('input[data-field="plz"]').fill('80333');
    await clients.locator('input[data-field="city"]').fill('München');
    await clients.locator('input[data-field="customer_no"]').fill('K-1001');
    await clients.locator('input[data-field="email"]').fill('jonas.meier@example.org');
    await clients.getByRole('button', { name: '+ Feld hinzufügen' }).click();
    await clients.locator('.extra-name').fill('Kennzeichen');
    await clients.locator('.extra-value').fill('M-JM 1234');
    await clients.locator('#btnClientSave').click();
    await toast(page, 'Kunde gespeichert.').waitFor();
    const added = (await api.of('clients_add'))[0];
    expect(added.args.data).toMatchObject({
      display_name: 'Jonas Meier',
      address: { street: 'Lindenweg 7', plz: '80333', city: 'München' },
      customer_no: 'K-1001',
      contacts: [{ email: 'jonas.meier@example.org', phone: '' }],
      custom_fields: { Kennzeichen: 'M-JM 1234' },
    });
    await clients.locator('.client-row', { hasText: 'Jonas Meier' }).waitFor();
    expect(await clients.locator('.client-row .muted').first().textContent()).toBe('Kd K-1001 · München');
    // The form is empty again: closing asks nothing.
    await clients.locator('.kq-dialog-close').click();
    await clients.waitFor({ state: 'detached' });

    await quickMenu(page, 'Kunde');
    const clientId = added.answer.data.id;
    await page.selectOption('#selClient', clientId);
    await toast(page, 'Kundenstammdaten eingesetzt.').waitFor();
    expect((await api.of('bind_client'))[0].args).toEqual({ case_id: CASE, client_id: clientId });
    await page.keyboard.press('Escape');

    // Three documents with the ingest progress shown.
    await page.click('#btnAttachFolder');
    const docs = page.locator('#docsDialog');
    await docs.waitFor();
    expect(await docs.locator('.kq-dialog-title').textContent()).toBe(`Dokumente — ${CASE}`);
    await docs.locator('#docList', { hasText: 'Keine Dokumente.' }).waitFor();
    await docs.locator('#selBlueprint option[value="versicherung_schaden"]').waitFor({ state: 'attached' });
    await page.selectOption('#selBlueprint', 'versicherung_schaden');
    await toast(page, 'Aktenart gesetzt').waitFor();

    const files = writeDocuments(work);
    await shellAnswers(page, { open: files });
    // The ingest's answer is held until the page has shown its progress.
    let release!: () => void;
    const released = new Promise<void>((resolve) => (release = resolve));
    await page.route('**/api/ingest_paths', async (route) => {
      const response = await route.fetch();
      await released;
      await route.fulfill({ response });
    });
    await docs.locator('.dropzone').click();
    const progress = docs.locator('#docsIngestProgress');
    await progress.waitFor({ state: 'visible' });
    expect(await progress.textContent()).toMatch(/Datei|Dokument|Suchindex/);
    await screenshot(page, 'case-road-ingest-progress-de');
    release();
    await toast(page, '3 Dateien, 3 Abschnitte · indexiert: 3').waitFor();
    await page.unroute('**/api/ingest_paths');
    await expect.poll(() => progress.isVisible()).toBe(false);
    expect((await api.of('ingest_paths'))[0].args).toEqual({ case_id: CASE, paths: files });
    await docs.locator('.doc-row').nth(2).waitFor();
    const names = await docs.locator('.doc-row .doc-name').allTextContents();
    expect(names.sort()).toEqual(['Kostenvoranschlag.pdf', 'Rechnung.docx', 'Schadenmeldung.eml']);
    expect(await docs.locator('.doc-row .doc-state').allTextContents()).toEqual(['ungeprüft', 'ungeprüft', 'ungeprüft']);

    // The e-mail is the claim notice: its type is corrected.
    const mailRow = docs.locator('.doc-row', { hasText: 'Schadenmeldung.eml' });
    await mailRow.locator('select').selectOption('schadenmeldung');
    await toast(page, 'Typ gesetzt').waitFor();

    // What is missing.
    await docs.getByRole('button', { name: 'Was fehlt?' }).click();
    const missing = docs.locator('.analysis-pane[data-pane="missing"]');
    await missing.locator('.analysis-summary').waitFor();
    expect(await missing.locator('.analysis-summary').textContent()).toMatch(
      /^3 Dokumente geprüft · \d+ fehlend · \d+ erfüllt · \d+ nicht prüfbar$/,
    );
    await missing.locator('.analysis-row.status-ok', { hasText: 'Schadenmeldung' }).waitFor();
    await missing.locator('.analysis-row.status-bad', { hasText: 'Versicherungsschein' }).waitFor();

    // The comparison of the estimate and the invoice.
    await docs.getByRole('button', { name: 'Dokumente abgleichen' }).click();
    const compare = docs.locator('.analysis-pane[data-pane="compare"]');
    await compare.locator('.analysis-summary').waitFor();
    expect(await missing.isVisible()).toBe(false);
    expect(await compare.locator('.analysis-summary').textContent()).toMatch(/^(1 Abweichung|(?:0|[2-9]|\d{2,}) Abweichungen) in 1 verglichenen Paar$/);
    const netto = compare.locator('.analysis-row.status-bad', { hasText: 'Nettobetrag' });
    await netto.waitFor();
    expect(await netto.textContent()).toContain('1.200,00 (Kostenvoranschlag.pdf');
    expect(await netto.textContent()).toContain('1.350,00 (Rechnung.docx');
    // A value's citation opens the document there, above the dialog.
    await netto.locator('.ref-link').last().click();
    const review = page.locator('#docReview');
    await review.waitFor();
    expect(await review.locator('.kq-dialog-title').textContent()).toBe('Dokument prüfen — Rechnung.docx');
    await review.locator('#docReviewText .pv-cite').waitFor();
    await review.locator('.kq-dialog-close').click();
    await review.waitFor({ state: 'detached' });
    expect(await docs.isVisible()).toBe(true);

    // A question over the documents, answered with its sources.
    await docs.locator('#docsQuestion').fill('Wie hoch ist der Nettobetrag der Rechnung?');
    await docs.locator('#docsQuestion').press('Enter');
    const answerBox = docs.locator('#docsAnswer');
    await answerBox.locator('.answer-text').waitFor();
    expect(await answerBox.locator('.answer-text').textContent()).toContain('1.350,00 EUR');
    const search = (await api.of('search_case'))[0];
    expect(search.args).toMatchObject({ case_id: CASE, question: 'Wie hoch ist der Nettobetrag der Rechnung?', provider: 'claude', lang: 'de' });
    expect(fake.requests[fake.requests.length - 1].body).not.toContain('Jonas Meier');
    await answerBox.locator('.answer-refs', { hasText: 'Fundstellen:' }).waitFor();
    // The answer stands below the fold of the long dialog: it is scrolled into sight, under the dialog's head.
    const inSight = await page.evaluate(() => {
      const box = document.getElementById('docsAnswer')!.getBoundingClientRect();
      const head = document.querySelector('#docsDialog .kq-dialog-head')!.getBoundingClientRect();
      return box.top >= head.bottom && box.bottom <= window.innerHeight && head.top >= 0;
    });
    expect(inSight).toBe(true);
    await screenshot(page, 'case-road-documents-de');

    // The review of a document, confirmed.
    await docs.locator('.doc-row', { hasText: 'Rechnung.docx' }).getByRole('button', { name: 'Text prüfen' }).click();
    await review.waitFor();
    await review.locator('#docReviewText mark.hit', { hasText: 'Jonas Meier' }).waitFor();
    await screenshot(page, 'case-road-review-de');
    await review.locator('#btnDocReviewConfirm').click();
    await toast(page, 'Dokument als geprüft vermerkt.').waitFor();
    expect(await api.of('document_reingest')).toHaveLength(0);
    await docs.locator('.doc-row', { hasText: 'Rechnung.docx' }).locator('.doc-state', { hasText: 'geprüft' }).waitFor();
    await docs.locator('.kq-dialog-close').click();
    await docs.waitFor({ state: 'detached' });

    // A template, filled from the bound customer, through the ordinary check and send.
    await quickMenu(page, 'Dokument');
    await page.locator('#templateList [data-template="kundenantwort"]').click();
    const form = page.locator('#templateForm');
    await form.waitFor();
    await form.locator('#f_anliegen').fill('Frage nach dem Stand der Regulierung');
    await form.locator('#f_loesung').fill('Die Reparaturrechnung wird geprüft und binnen zwei Wochen reguliert.');
    if ((await form.locator('#f_kunde').inputValue()) === '') await form.locator('#f_kunde').fill('Jonas Meier');
    await form.locator('#btnTemplateCheck').click();
    await form.waitFor({ state: 'detached' });
    await page.locator('#btnSend[data-mode="send"]').waitFor();
    const rendered = (await api.of('render_template'))[0];
    expect(rendered.args).toMatchObject({ template_group: 'business', template_id: 'kundenantwort' });
    expect(await page.inputValue('#freeText')).toBe(rendered.answer.data.prompt);
    const preview = (await api.of('anonymize_preview')).at(-1)!;
    await page.click('#btnSend');
    await page.locator('.turn .bubble.answer').first().waitFor();
    const sent = (await api.of('send_to_ai')).at(-1)!;
    expect(sent.args).toMatchObject({ text: rendered.answer.data.prompt, expected_hash: preview.answer.data.prompt_hash, case_id: CASE });

    // The answer as PDF: the plaintext warning and a file name that names the customer.
    const named = path.join(work, 'out', 'Antwort an Jonas Meier.pdf');
    await shellAnswers(page, { save: [named] });
    await page.locator('.turn').last().locator('.turn-actions button', { hasText: 'Ausgeben' }).click();
    await page.locator('.popover .menu-item', { hasText: 'PDF' }).click();
    const warning = page.locator('#exportWarning');
    await warning.waitFor();
    expect(await warning.locator('.kq-dialog-title').textContent()).toBe('Klartext verlässt den Tresor');
    expect(await warning.locator('.export-filename-box strong').textContent()).toBe('Auch der Dateiname trägt Daten');
    expect(await warning.locator('.export-filename-box').textContent()).toContain('Jonas Meier');
    expect(await page.evaluate(() => document.activeElement?.id)).toBe('btnExportCancel');
    await screenshot(page, 'case-road-export-warning-de');
    const [saveCall] = await shellCalls(page, 'dialog_save');
    expect(saveCall.args).toEqual({
      default_path: path.join(work, 'out', `dokument_${today()}.pdf`),
      filters: [{ name: 'PDF', extensions: ['pdf'] }],
    });
    await warning.locator('#btnExportRename').click();
    const saved = toast(page, 'Gespeichert:');
    await saved.waitFor();
    const exported = (await api.of('export_pdf'))[0];
    const prechecks = await api.of('export_precheck');
    expect(prechecks.map((c) => c.args.acknowledged ?? false)).toEqual([false, true]);
    expect(prechecks[1].args.path).not.toContain('Jonas');
    expect(path.dirname(prechecks[1].args.path)).toBe(path.dirname(named));
    expect(exported.args.token).toBe(prechecks[1].answer.data.token);
    expect(await saved.textContent()).toBe(`Gespeichert: ${exported.answer.data.path}`);
    expect(existsSync(exported.answer.data.path)).toBe(true);
    expect(existsSync(named)).toBe(false);

    // A skill: looked at in the popover, previewed, then run with the send button.
    await page.click('#btnSkills');
    const skills = page.locator('#skillsPopover');
    await skills.waitFor();
    const mailSkill = skills.locator('.skill-row', { has: page.locator('[data-skill="email-entwurf"]') });
    await mailSkill.locator('.skill-eye').click();
    expect(await skills.locator('.skill-desc:not([hidden])').textContent()).toContain('Benötigt: ');
    await mailSkill.locator('[data-skill="email-entwurf"]').click();
    const inputs = page.locator('#skillInputs');
    await inputs.waitFor();
    await inputs.locator('#btnSkillPreview').click();
    await toast(page, 'ausfüllen.', 'err').waitFor();
    await inputs.locator('#skill_empfaenger').fill('Herr Jonas Meier');
    await inputs.locator('#skill_anliegen').fill('Bestätigung, dass die Rechnung eingegangen ist');
    await inputs.locator('#btnSkillPreview').click();
    await inputs.waitFor({ state: 'detached' });
    await toast(page, 'erstellt — prüfen, dann senden.').waitFor();
    await page.locator('#skillChip').waitFor();
    const skillPreview = (await api.of('skills_preview')).at(-1)!;
    expect(skillPreview.args).toMatchObject({ skill_id: 'email-entwurf', profile: 'versicherung', case_id: CASE });
    const turnsBefore = await page.locator('.turn .bubble.answer').count();
    await page.click('#btnSend');
    await toast(page, 'ausgeführt').waitFor();
    const run = (await api.of('skills_run')).at(-1)!;
    expect(run.args.expected_hash).toBe(skillPreview.answer.data.prompt_hash);
    expect(run.args.inputs).toEqual(skillPreview.args.inputs);
    expect(await page.locator('.turn .bubble.answer').count()).toBe(turnsBefore + 1);
    expect(await page.locator('#skillChip').count()).toBe(0);

    // The privacy report.
    const reportPath = path.join(work, 'Datenschutzbericht.pdf');
    await shellAnswers(page, { save: [reportPath] });
    await quickMenu(page, 'Mandant');
    await page.click('#btnPrivacyReport');
    await toast(page, 'Datenschutzbericht gespeichert.').waitFor();
    const [, reportDialog] = await shellCalls(page, 'dialog_save');
    expect(reportDialog.args.default_path).toBe(path.join(work, 'out', `Datenschutzbericht_${CASE}_${today()}.pdf`));
    expect((await api.of('generate_privacy_report'))[0].args).toEqual({ case_id: CASE, path: reportPath, lang: 'de' });
    expect(existsSync(reportPath)).toBe(true);

    // Deleting: a cancelled save dialog keeps the case; then with the certificate.
    await shellAnswers(page, { save: [null] });
    await quickMenu(page, 'Mandant');
    await page.click('#btnDeleteCase');
    const confirm = page.locator('.kq-backdrop-top .kq-dialog');
    await confirm.waitFor();
    expect(await confirm.locator('.kq-dialog-message').textContent()).toBe(
      `Mandant „${CASE}“ unwiderruflich löschen?\n\nEin Löschzertifikat (Art. 17 DSGVO) wird als PDF gespeichert.`,
    );
    // An irreversible act: the question's title and button name it.
    expect(await confirm.locator('.kq-dialog-title').textContent()).toBe('Mandant löschen');
    await confirm.getByRole('button', { name: 'Endgültig löschen' }).click();
    await toast(page, 'Der Mandant wurde NICHT gelöscht.', '').waitFor();
    expect(await api.of('delete_case')).toHaveLength(0);
    expect((await backend.call('list_cases')).body.data.map((c: { id: string }) => c.id)).toContain(CASE);

    const certPath = path.join(work, 'Zertifikat.pdf');
    await shellAnswers(page, { save: [certPath] });
    await quickMenu(page, 'Mandant');
    await page.click('#btnDeleteCase');
    await confirm.getByRole('button', { name: 'Endgültig löschen' }).click();
    await toast(page, 'Mandant gelöscht. Zertifikat gespeichert.').waitFor();
    const deleteCalls = await shellCalls(page, 'dialog_save');
    expect(deleteCalls.at(-1)!.args.default_path).toBe(path.join(work, 'out', `Löschzertifikat_${CASE}_${today()}.pdf`));
    expect((await api.of('delete_case'))[0].args).toEqual({ case_id: CASE, cert_path: certPath, lang: 'de' });
    expect(existsSync(certPath)).toBe(true);
    expect((await backend.call('list_cases')).body.data.map((c: { id: string }) => c.id)).not.toContain(CASE);
    expect(await page.locator('.turn').count()).toBe(0);
    await page.context().close();
  });
});

// @vitest-environment happy-dom
// The export road's rules: proposed paths, renames that keep the folder and
// the extension, what of a turn is exported, and the warning dialog's
// buttons by what the precheck found.
import { beforeEach, describe, expect, it } from 'vitest';
import type { Turn } from '../../src/core/records';
import {
  exportContent,
  exportResult,
  proposedSavePath,
  regurgitationCount,
  renamedPath,
  utcDate,
} from '../../src/export/export_logic';
import { exportWarningDialog, readPrecheck, type PrecheckData } from '../../src/export/precheck';

describe('renamedPath', () => {
  const cases: [string, string, string, string][] = [
    ['keeps folder and extension', '/home/u/Briefe/Antwort an Jonas Meier.pdf', 'Antwort-an-Mandant', '/home/u/Briefe/Antwort-an-Mandant.pdf'],
    ['Windows separators', 'C:\\Users\\u\\Akten\\Meier.docx', 'Schreiben', 'C:\\Users\\u\\Akten\\Schreiben.docx'],
    ['mixed separators: the last one counts', 'C:\\Users\\u/out\\Meier.md', 'x', 'C:\\Users\\u/out\\x.md'],
    ['only the last dot is the extension', '/tmp/Meier.Brief.final.txt', 'neutral', '/tmp/neutral.txt'],
    ['a dot in a folder name is no extension', '/tmp/akte.2026/Meier', 'neutral', '/tmp/akte.2026/neutral'],
    ['a bare file name', 'Meier.pdf', 'neutral', 'neutral.pdf'],
  ];
  it.each(cases)('%s', (_name, path, stem, expected) => expect(renamedPath(path, stem)).toBe(expected));
});

describe('proposedSavePath and utcDate', () => {
  it('proposes the output folder and the name, or the name alone', () => {
    expect(proposedSavePath('/home/u/Kestravane-Dokumente', 'dokument_2026-03-01', 'pdf')).toBe(
      '/home/u/Kestravane-Dokumente/dokument_2026-03-01.pdf',
    );
    expect(proposedSavePath('', 'dokument_2026-03-01', 'docx')).toBe('dokument_2026-03-01.docx');
  });

  it('dates in UTC, also just before midnight elsewhere', () => {
    expect(utcDate(new Date('2026-03-01T23:30:00-05:00'))).toBe('2026-03-02');
    expect(utcDate(new Date('2026-01-01T00:00:00Z'))).toBe('2026-01-01');
  });
});

describe('what a turn exports', () => {
  const turn = (extra: Partial<Turn>): Turn => ({ id: 't1', prompt: 'Frage', answer: 'Antwort im Verlauf', ...extra });
  const sent = { deanonymized_response: 'Antwort des Modells', regurgitation_hits: [{ value: 'Meier' }] };

  const cases: [string, Turn, unknown, string][] = [
    ['the model answer of a sent turn', turn({ result: sent }), null, 'Antwort des Modells'],
    ['the edited answer wins', turn({ result: sent, editedAnswer: 'Bearbeitet' }), null, 'Bearbeitet'],
    ['an edited restored turn', turn({ restored: true, editedAnswer: 'Bearbeitet' }), sent, 'Bearbeitet'],
    ['a restored turn exports its shown answer', turn({ restored: true }), sent, 'Antwort im Verlauf'],
    ['the export text of an invoice', turn({ result: { export_text: '{"x":1}', deanonymized_response: 'nein' } }), null, '{"x":1}'],
    ['an empty export text counts', turn({ result: { export_text: '', deanonymized_response: 'nein' } }), null, ''],
    ['no result of its own: the last one', turn({}), sent, 'Antwort des Modells'],
  ];
  it.each(cases)('%s', (_name, t, last, expected) => expect(exportContent(t, exportResult(t, last))).toBe(expected));

  it('counts the places that may hold real values; a restored turn has none', () => {
    expect(regurgitationCount(exportResult(turn({ result: sent }), null))).toBe(1);
    expect(regurgitationCount(exportResult(turn({ restored: true, result: sent }), sent))).toBe(0);
    expect(exportResult(turn({}), null)).toBeNull();
  });
});

describe('readPrecheck', () => {
  it('takes a missing file-name check as clean', () => {
    expect(readPrecheck({ token: 'tok', warn_plaintext: false }).filename).toEqual({
      clean: true,
      findings: [],
      stem: '',
      suggestion: '',
    });
    const data = readPrecheck({
      warn_plaintext: true,
      warning: 'Achtung',
      token: null,
      filename: { clean: false, findings: [{ value: 'Meier', category: 'P' }], stem: 'Meier', suggestion: 'Dokument' },
    });
    expect(data).toEqual({
      token: '',
      warnPlaintext: true,
      warning: 'Achtung',
      filename: { clean: false, findings: [{ value: 'Meier' }], stem: 'Meier', suggestion: 'Dokument' },
    });
  });
});

describe('exportWarningDialog', () => {
  beforeEach(() => {
    document.body.innerHTML = '<div id="modalHost"></div>';
  });

  const data = (over: Omit<Partial<PrecheckData>, 'filename'> & { filename?: Partial<PrecheckData['filename']> }): PrecheckData => ({
    token: '',
    warnPlaintext: true,
    warning: 'Klartext!\nZweite Zeile',
    ...over,
    filename: { clean: true, findings: [], stem: '', suggestion: '', ...over.filename },
  });
  const buttons = () => Array.from(document.querySelectorAll('#exportWarning .kq-dialog-actions button')).map((b) => b.textContent);

  it('a plaintext warning without file-name findings offers cancel and save; cancel has the focus', async () => {
    const answer = exportWarningDialog(data({}));
    expect(buttons()).toEqual(['Abbrechen', 'Speichern']);
    // The page's own warning, not the backend's text.
    expect(document.querySelector('.export-warning-text')?.textContent).toMatch(/^Dieser Export enthält den Klartext/);
    expect(document.querySelector('.export-filename-box')).toBeNull();
    expect(document.activeElement?.id).toBe('btnExportCancel');
    (document.getElementById('btnExportCancel') as HTMLButtonElement).click();
    expect(await answer).toBeNull();
    expect(document.getElementById('exportWarning')).toBeNull();
  });

  it('a finding without a suggestion shows the box but no rename', async () => {
    const answer = exportWarningDialog(
      data({ warnPlaintext: false, filename: { clean: false, findings: [{ value: 'Meier' }, { value: 'Jonas' }], stem: 'Jonas Meier' } }),
    );
    expect(buttons()).toEqual(['Abbrechen', 'Speichern']);
    expect(document.querySelector('.export-warning-text')).toBeNull();
    expect(document.querySelector('.export-filename-box')?.textContent).toBe(
      'Auch der Dateiname trägt DatenGefunden: Meier, Jonasbisher: Jonas MeierVorschlag: ',
    );
    (document.getElementById('btnExportSave') as HTMLButtonElement).click();
    expect(await answer).toEqual({ rename: null });
  });

  it('a suggestion adds the rename, which answers the suggested stem; Escape cancels', async () => {
    const renamed = exportWarningDialog(data({ filename: { clean: false, findings: [{ value: 'Meier' }], stem: 'Meier', suggestion: 'Brief' } }));
    expect(buttons()).toEqual(['Abbrechen', 'Umbenennen und speichern', 'Speichern']);
    (document.getElementById('btnExportRename') as HTMLButtonElement).click();
    expect(await renamed).toEqual({ rename: 'Brief' });

    const escaped = exportWarningDialog(data({}));
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    expect(await escaped).toBeNull();
  });
});

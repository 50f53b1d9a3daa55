// @vitest-environment happy-dom
// The output routines against a scripted backend: printing asks the
// precheck for kind print without a path, copying and mailing ask none, a
// truncated mail draft puts the whole text on the clipboard, and a declined
// regurgitation question ends the road before the backend is asked.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { Turn } from '../../src/core/records';

const calls: { method: string; args: Record<string, unknown> }[] = [];
let answers: Record<string, unknown> = {};

vi.mock('../../src/core/api', () => ({
  callApi: async (method: string, args: Record<string, unknown> = {}) => {
    calls.push({ method, args });
    const answer = answers[method];
    return answer && typeof answer === 'object' && 'ok' in (answer as object) ? answer : { ok: true, data: answer ?? {} };
  },
}));

const { copyAnswer, mailDraft, printAnswer, exportToFile } = await import('../../src/export/output');
const { state } = await import('../../src/core/state');

const clipboard: string[] = [];
const turn = (result: Record<string, unknown> | null, extra: Partial<Turn> = {}): Turn => ({
  id: 't',
  prompt: 'p',
  answer: 'Antwort',
  result,
  ...extra,
});
const toasts = () => Array.from(document.querySelectorAll('.toast')).map((t) => `${(t as HTMLElement).dataset.kind}:${(t as HTMLElement).dataset.text}`);

beforeEach(() => {
  calls.length = 0;
  clipboard.length = 0;
  answers = {};
  document.body.innerHTML = '<div id="modalHost"></div><div id="toastHost"></div>';
  state.activeCase = 'Akte 1';
  state.activeTemplate = null;
  state.lastResult = null;
  Object.defineProperty(navigator, 'clipboard', {
    configurable: true,
    value: { writeText: async (text: string) => void clipboard.push(text) },
  });
});

describe('print, copy and mail', () => {
  it('printing runs the precheck for print without a path and prints with its token', async () => {
    answers.export_precheck = { warn_plaintext: false, token: 'print-token', filename: { clean: true } };
    await printAnswer(turn({ deanonymized_response: 'Brief an Frau Meier' }));
    expect(calls.map((c) => c.method)).toEqual(['export_precheck', 'print_document']);
    expect(calls[0].args).toMatchObject({ case_id: 'Akte 1', path: '', kind: 'print', lang: 'de' });
    expect(calls[1].args).toMatchObject({ content: 'Brief an Frau Meier', token: 'print-token', case_id: 'Akte 1' });
    expect(toasts()).toEqual(['ok:PDF erzeugt und im Druckdialog geöffnet.']);
  });

  it('copying asks no precheck and puts the Markdown on the clipboard', async () => {
    answers.clipboard_payload = { text: 'Klartext', markdown: '**Klartext**' };
    await copyAnswer('markdown', turn({ deanonymized_response: 'Klartext' }));
    expect(calls.map((c) => c.method)).toEqual(['clipboard_payload']);
    expect(clipboard).toEqual(['**Klartext**']);
    expect(toasts()).toEqual(['ok:Markdown in die Zwischenablage kopiert.']);
  });

  it('a clipboard that refuses is reported with its reason', async () => {
    Object.defineProperty(navigator, 'clipboard', {
      configurable: true,
      value: { writeText: async () => Promise.reject(new Error('nicht erlaubt')) },
    });
    await copyAnswer('text', turn({ deanonymized_response: 'x' }));
    expect(toasts()).toEqual(['err:Kopieren fehlgeschlagen: nicht erlaubt']);
  });

  it('a truncated draft leaves the whole text on the clipboard: the warning, then the copy confirmation', async () => {
    answers.email_draft = { url: 'mailto:?body=…', truncated: true };
    answers.clipboard_payload = { text: 'der ganze lange Text', markdown: '…' };
    await mailDraft(turn({ deanonymized_response: 'der ganze lange Text' }));
    expect(calls.map((c) => c.method)).toEqual(['email_draft', 'clipboard_payload']);
    expect(clipboard).toEqual(['der ganze lange Text']);
    expect(toasts()).toEqual([
      'warn:Der Text ist zu lang für einen E-Mail-Entwurf — er liegt vollständig in der Zwischenablage.',
      'ok:Text in die Zwischenablage kopiert.',
    ]);
  });

  it('a draft that fits opens without copying', async () => {
    answers.email_draft = { url: 'mailto:?body=x', truncated: false };
    await mailDraft(turn({ deanonymized_response: 'x' }));
    expect(calls.map((c) => c.method)).toEqual(['email_draft']);
    expect(toasts()).toEqual(['ok:Entwurf im Mailprogramm geöffnet — noch nichts versendet.']);
  });
});

describe('answers that may hold real values', () => {
  it('a declined question ends the road before anything is asked of the backend', async () => {
    const pending = exportToFile('pdf', turn({ deanonymized_response: 'x', regurgitation_hits: [{ value: 'a' }, { value: 'b' }] }));
    await vi.waitFor(() => expect(document.querySelector('.kq-backdrop-top .kq-dialog-message')).not.toBeNull(), {
      timeout: 20_000,
    });
    expect(document.querySelector('.kq-dialog-message')?.textContent).toBe(
      'Die KI-Antwort könnte an 2 Stellen echte Original-Daten enthalten. Trotzdem exportieren?',
    );
    (document.querySelector('.kq-dialog-actions .btn') as HTMLButtonElement).click();
    await pending;
    expect(calls).toEqual([]);
  });

  it('a restored turn exports without the question; no turn result and no last result is an error', async () => {
    answers.clipboard_payload = { text: 'alt', markdown: 'alt' };
    await copyAnswer('text', turn(null, { restored: true, answer: 'alt' }));
    expect(calls[0].args.content).toBe('alt');
    calls.length = 0;
    await copyAnswer('text', turn(null));
    expect(calls).toEqual([]);
    expect(toasts()).toContain('err:Keine Antwort zum Exportieren.');
  });
});

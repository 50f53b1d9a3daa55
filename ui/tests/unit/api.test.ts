// @vitest-environment happy-dom
import { beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../src/core/client', async (original) => ({
  ...(await original<typeof import('../../src/core/client')>()),
  backendRequest: vi.fn(),
}));

import { apiHooks, callApi, refusalLeakHashes } from '../../src/core/api';
import { backendRequest } from '../../src/core/client';

const request = vi.mocked(backendRequest);
const toasts = () =>
  Array.from(document.querySelectorAll('#toastHost .toast')).map((t) => `${t.className}|${t.textContent}`);

describe('refusalLeakHashes', () => {
  it.each([
    ['one digest', { params: { digests: ['1a2b3c4d'] } }, ['1a2b3c4d']],
    ['repeats and malformed items dropped', { params: { digests: ['1a2b3c4d', 'abc12', '1A2B3C4D', '0f0f0f0f9', 7, '1a2b3c4d', '0f0f0f0f'] } }, ['1a2b3c4d', '0f0f0f0f']],
    ['no params', {}, []],
    ['digests that are not a list', { params: { digests: '1a2b3c4d' } }, []],
    // The message text is not read: only the structured list counts.
    ['a hash only in the message', { error: 'Senden blockiert (Hash 1a2b3c4d).', params: {} }, []],
  ])('%s', (_name, envelope, expected) => {
    expect(refusalLeakHashes(envelope as Record<string, unknown>)).toEqual(expected);
  });
});

describe('callApi', () => {
  const lockApp = vi.fn(async () => {});
  const showLeakValue = vi.fn();
  const addLeakWarning = vi.fn();

  beforeEach(() => {
    document.body.innerHTML = '<div id="toastHost"></div>';
    request.mockReset();
    lockApp.mockClear();
    showLeakValue.mockClear();
    addLeakWarning.mockClear();
    Object.assign(apiHooks, { lockApp, showLeakValue, addLeakWarning });
  });

  it('gives a success unchanged and shows nothing', async () => {
    request.mockResolvedValue({ ok: true, data: { x: 1 } });
    expect(await callApi('ping')).toEqual({ ok: true, data: { x: 1 } });
    expect(toasts()).toEqual([]);
  });

  it('shows a refusal in the page’s words by its gate and keeps the backend’s message and extra keys', async () => {
    request.mockResolvedValue({ ok: false, error: 'Vorschau veraltet.', gate: 'preview_stale' });
    const stale = 'Der Text hat sich seit der Prüfung geändert — er wird neu geprüft. Bitte danach erneut senden.';
    expect(await callApi('send_to_ai', { case_id: 'Akte 1' })).toEqual({
      ok: false,
      error: stale,
      backend_error: 'Vorschau veraltet.',
      gate: 'preview_stale',
    });
    expect(toasts()).toEqual([`toast err|${stale}`]);
  });

  it('keeps the backend’s message for a refusal the page has no words for', async () => {
    request.mockResolvedValue({ ok: false, error: 'Datei zu groß (max. 50 MB).', code: 'file_too_large_new' });
    expect((await callApi('ingest_file', {})).error).toBe('Datei zu groß (max. 50 MB).');
    expect(toasts()).toEqual(['toast err|Datei zu groß (max. 50 MB).']);
  });

  it('says "Fehler" for a refusal without text, and nothing when silent', async () => {
    request.mockResolvedValue({ ok: false, error: '' });
    await callApi('x');
    await callApi('y', {}, { silent: true });
    expect(toasts()).toEqual(['toast err|Fehler']);
  });

  it('sends a locked vault to the lock screen, even when silent', async () => {
    request.mockResolvedValue({ ok: false, error: 'Vault ist gesperrt. Bitte entsperren.' });
    await callApi('list_cases', {}, { silent: true });
    expect(lockApp).toHaveBeenCalledTimes(1);
    expect(toasts()).toEqual(['toast err|Sitzung war inaktiv — bitte Master-Passwort erneut eingeben.']);
  });

  it('carries the leak hashes of a call with a case to the review column, in the page’s words', async () => {
    const error = 'Outbound-Payload enthaelt 2 echte Werte (Hashes 1a2b3c4d, deadbeef) — Senden blockiert (fail-closed).';
    const blocked =
      'Nicht gesendet: Der ausgehende Text enthielt noch einen echten Wert. Rechts im Prüf-Bereich steht, woher er stammt und wie es weitergeht.';
    request.mockResolvedValue({
      ok: false,
      error,
      code: 'leak_blocked',
      params: { digests: ['1a2b3c4d', 'XYZ', '1a2b3c4d', 'deadbeef'] },
    });
    const envelope = await callApi('send_to_ai', { case_id: 'Akte 1' });
    expect(envelope.backend_error).toBe(error);
    expect(toasts()).toEqual([`toast err|${blocked} — Wert anzeigen …`]);
    expect(addLeakWarning.mock.calls).toEqual([
      ['Akte 1', '1a2b3c4d', blocked],
      ['Akte 1', 'deadbeef', blocked],
    ]);
    (document.querySelector('.toast-action') as HTMLButtonElement).click();
    expect(showLeakValue).toHaveBeenCalledWith('Akte 1', '1a2b3c4d');
  });

  it('names no value for a refusal whose hash stands only in its message', async () => {
    request.mockResolvedValue({ ok: false, error: 'Blockiert (Hash 1a2b3c4d).', code: 'refused' });
    await callApi('send_to_ai', { case_id: 'Akte 1' });
    expect(toasts()).toEqual(['toast err|Blockiert (Hash 1a2b3c4d).']);
    expect(addLeakWarning).not.toHaveBeenCalled();
  });

  it('shows a leak refusal without a case as a plain toast', async () => {
    request.mockResolvedValue({ ok: false, error: 'Blockiert.', code: 'leak_blocked', params: { digests: ['1a2b3c4d'] } });
    await callApi('send_to_ai', {});
    expect(toasts()).toEqual([
      'toast err|Nicht gesendet: Der ausgehende Text enthielt noch einen echten Wert. Rechts im Prüf-Bereich steht, woher er stammt und wie es weitergeht.',
    ]);
    expect(addLeakWarning).not.toHaveBeenCalled();
  });

  it('sends a locked vault to the lock screen by its code too', async () => {
    request.mockResolvedValue({ ok: false, error: 'Tresor zu.', code: 'vault_locked' });
    await callApi('list_cases', {}, { silent: true });
    expect(lockApp).toHaveBeenCalledTimes(1);
  });

  it('turns a thrown failure into an envelope and a toast', async () => {
    request.mockRejectedValue(new Error('Backend HTTP 500'));
    expect(await callApi('ping')).toEqual({ ok: false, error: 'Backend HTTP 500' });
    expect(toasts()).toEqual(['toast err|Backend HTTP 500']);
  });

  it('gives a cancellation without a toast', async () => {
    request.mockRejectedValue(new DOMException('aborted', 'AbortError'));
    expect(await callApi('send_to_ai')).toEqual({ ok: false, aborted: true, error: 'abgebrochen' });
    expect(toasts()).toEqual([]);
  });
});

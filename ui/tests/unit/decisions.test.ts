// @vitest-environment happy-dom
// Two behaviours mended on purpose: a send pressed while the local model's
// readiness is still being asked says so; a leak lookup that is refused
// (other than for a locked vault) is an error, and its warning stays.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../src/core/client', async (original) => ({
  ...(await original<typeof import('../../src/core/client')>()),
  backendRequest: vi.fn(),
}));

import { apiHooks } from '../../src/core/api';
import { backendRequest } from '../../src/core/client';
import { state } from '../../src/core/state';
import { showLeakValue } from '../../src/corrections/leak';
import { leakHooks } from '../../src/corrections/leak_hooks';
import { askReadiness, localModelReady } from '../../src/workspace/local_ai';

const request = vi.mocked(backendRequest);
const toasts = () =>
  Array.from(document.querySelectorAll('#toastHost .toast')).map((t) => `${t.className}|${t.textContent}`);

beforeEach(() => {
  document.body.innerHTML = '<div id="toastHost"></div><div id="warningBar" hidden></div>';
  request.mockReset();
});

describe('local model readiness before a send', () => {
  beforeEach(() => {
    state.activeProvider = 'ollama';
  });

  it('answers a press during a running query with a notice, then decides on the answer', async () => {
    let answer!: (value: Record<string, unknown>) => void;
    request.mockReturnValueOnce(new Promise((resolve) => (answer = resolve)));
    const running = askReadiness();
    expect(await localModelReady()).toBe(false);
    expect(toasts()).toEqual([
      'toast warn|Noch nicht gesendet – die lokale KI wird gerade geprüft. Bitte gleich noch einmal senden.',
    ]);
    answer({ ok: true, data: { state: 'ready' } });
    await running;

    const cases: [string, boolean][] = [
      ['service_down', false],
      ['model_missing', false],
      ['ready', true],
      ['model_cloud', true],
      ['host_blocked', true],
    ];
    for (const [readiness, passes] of cases) {
      request.mockResolvedValueOnce({ ok: true, data: { state: readiness } });
      expect(await localModelReady(), readiness).toBe(passes);
    }
    expect(toasts()).toContain('toast err|Noch nicht gesendet – bitte zuerst den Hinweis zur lokalen KI beachten.');
  });

  it('asks nothing for a cloud provider', async () => {
    state.activeProvider = 'claude';
    expect(await localModelReady()).toBe(true);
    expect(request).not.toHaveBeenCalled();
  });
});

describe('leak lookup', () => {
  const removeLeakWarning = vi.fn();
  const recheck = vi.fn();
  const lockApp = vi.fn(async () => {});

  beforeEach(() => {
    removeLeakWarning.mockClear();
    recheck.mockClear();
    lockApp.mockClear();
    Object.assign(leakHooks, { removeLeakWarning, recheck });
    apiHooks.lockApp = lockApp;
  });

  // A dialog left open keeps its focus timer running past the end of the
  // file, when the page is gone: close what a test opened.
  afterEach(() => {
    document.querySelectorAll<HTMLButtonElement>('.kq-backdrop .kq-dialog-close').forEach((button) => button.click());
  });

  it('shows a refusal as an error and keeps the block', async () => {
    const refusal = 'Wert zu diesem Hash nicht (mehr) gefunden — vermutlich bereits verworfen oder aus einem anderen Fall.';
    request.mockResolvedValueOnce({ ok: false, error: refusal });
    await showLeakValue('Akte Lange', '1a2b3c4d');
    expect(request).toHaveBeenCalledWith('leak_lookup', { case_id: 'Akte Lange', hash: '1a2b3c4d' });
    expect(toasts()).toEqual([`toast err|${refusal}`]);
    expect(removeLeakWarning).not.toHaveBeenCalled();
    expect(recheck).not.toHaveBeenCalled();
    expect(document.querySelector('.kq-backdrop')).toBeNull();
  });

  it('sends a locked vault to the lock screen', async () => {
    request.mockResolvedValueOnce({ ok: false, error: 'Vault ist gesperrt. Bitte entsperren.' });
    await showLeakValue('Akte Lange', '1a2b3c4d');
    expect(toasts()).toEqual(['toast err|Sitzung war inaktiv — bitte Master-Passwort erneut eingeben.']);
    expect(lockApp).toHaveBeenCalledOnce();
  });

  it('reports an already dismissed value and lets the block go', async () => {
    request.mockResolvedValueOnce({ ok: true, data: { value: 'Lange', matching_rules: [], already_dismissed: true } });
    await showLeakValue('Akte Lange', '1a2b3c4d');
    expect(document.querySelector('.kq-dialog-body')?.textContent).toBe(
      'Dieser Wert wurde bereits als unproblematisch gemerkt — die Sendesperre dazu besteht nicht mehr.',
    );
    expect(removeLeakWarning).toHaveBeenCalledWith('1a2b3c4d');
    expect(recheck).toHaveBeenCalledOnce();
  });

  it('offers to delete the causing rules only when there are any', async () => {
    request.mockResolvedValueOnce({
      ok: true,
      data: { value: 'Lange', matching_rules: [{ id: 'cat_1', label: 'Nachnamen', kind: 'category' }], already_dismissed: false },
    });
    await showLeakValue('Akte Lange', '1a2b3c4d');
    const box = document.getElementById('leakRemoveRules') as HTMLInputElement;
    expect(box.checked).toBe(true);
    expect(box.parentElement?.textContent).toBe(' Verursachende Regel ebenfalls löschen');
    // The rule's kind reads in the page's words, not as the backend's id.
    expect(document.querySelector('.leak-rules')?.textContent).toBe('Nachnamen (eigene Kategorie)');
    expect(document.querySelector('.leak-value')?.textContent).toBe('Lange');
  });

  it('offers no rule deletion when no rule caused the value', async () => {
    request.mockResolvedValueOnce({ ok: true, data: { value: 'Lange', matching_rules: [], already_dismissed: false } });
    await showLeakValue('Akte Lange', '1a2b3c4d');
    expect(document.getElementById('leakRemoveRules')).toBeNull();
    const labels = Array.from(document.querySelectorAll('.leak-label')).map((n) => n.textContent);
    expect(labels).toEqual(['Wert:', 'Verursachende Regeln:']);
  });
});

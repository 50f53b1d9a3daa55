// callApi: the one wrapper through which the page calls the backend. It never
// throws; it shows the backend's error text as a toast, sends a locked vault
// to the lock screen, and carries leak hashes to the review column.
import { translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { backendRequest, isAbortError } from './client';

export interface Envelope {
  ok: boolean;
  data?: unknown;
  error?: string;
  aborted?: boolean;
  [extra: string]: unknown;
}

export interface CallOptions {
  /** No toast for a refusal (a locked vault is still handled). */
  silent?: boolean;
  signal?: AbortSignal;
}

/** The backend's words for a locked vault. */
export const VAULT_LOCKED_MARK = 'Vault ist gesperrt';

/**
 * What the wrapper needs from parts built above it: the lock of the app
 * (lock screen) and the review column's leak warnings. Installed at start.
 */
export const apiHooks = {
  lockApp: async (_options: { restarted?: boolean; idle?: boolean } = {}): Promise<void> => {},
  showLeakValue: (_caseId: string, _hash: string): void => {},
  addLeakWarning: (_caseId: string, _hash: string, _errorText: string): void => {},
};

/**
 * The leak hashes named in a refusal: every "(Hash …)" or "(Hashes …, …)"
 * list, items trimmed, kept when exactly 8 lower-case hexadecimal digits,
 * each once in order of first appearance.
 */
export function extractLeakHashes(text: string): string[] {
  const found: string[] = [];
  for (const match of String(text ?? '').matchAll(/\(Hash(?:es)? ([0-9a-f, ]+)\)/g)) {
    for (const item of match[1].split(',')) {
      const hash = item.trim();
      if (/^[0-9a-f]{8}$/.test(hash) && !found.includes(hash)) found.push(hash);
    }
  }
  return found;
}

function handleRefusal(envelope: Envelope, args: Record<string, unknown>, options: CallOptions): void {
  const error = typeof envelope.error === 'string' ? envelope.error : String(envelope.error ?? '');
  if (error.includes(VAULT_LOCKED_MARK)) {
    showToast(translate('err_session_inactive'), 'err');
    void apiHooks.lockApp();
    return;
  }
  if (options.silent) return;
  const text = error || translate('err_generic');
  const hashes = extractLeakHashes(error);
  const caseId = typeof args.case_id === 'string' ? args.case_id : '';
  if (hashes.length > 0 && caseId) {
    showToast(text, 'err', {
      action: { label: translate('leak_show_value'), onClick: () => apiHooks.showLeakValue(caseId, hashes[0]) },
    });
    for (const hash of hashes) apiHooks.addLeakWarning(caseId, hash, error);
    return;
  }
  showToast(text, 'err');
}

export async function callApi(
  method: string,
  args: Record<string, unknown> = {},
  options: CallOptions = {},
): Promise<Envelope> {
  let envelope: Envelope;
  try {
    const answer = await backendRequest(method, args, options.signal);
    envelope =
      answer && typeof answer === 'object' && typeof answer.ok === 'boolean'
        ? (answer as Envelope)
        : { ok: false, error: translate('err_generic') };
  } catch (error) {
    if (isAbortError(error)) return { ok: false, aborted: true, error: translate('err_aborted') };
    const text = error instanceof Error && error.message ? error.message : String(error);
    showToast(text, 'err');
    return { ok: false, error: text };
  }
  if (!envelope.ok) handleRefusal(envelope, args, options);
  return envelope;
}

// callApi: the one wrapper through which the page calls the backend. It never
// throws; it shows a refusal as a toast in the page's language (by the
// envelope's code; the backend's own message when the page has no words
// for it), sends a locked vault to the lock screen, and carries leak hashes
// to the review column.
import { errorKind, localizedError } from '../i18n/errors';
import { currentLang, translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { backendRequest, isAbortError } from './client';

export interface Envelope {
  ok: boolean;
  data?: unknown;
  error?: string;
  /** Machine-readable kind of a refusal. */
  code?: string;
  /** The backend's own message of a refusal whose `error` the page re-worded. */
  backend_error?: string;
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

/** True for the refusal of a locked vault (its code, or the backend's words for it). */
export function isVaultLocked(envelope: { error?: unknown; code?: unknown; backend_error?: unknown }): boolean {
  if (errorKind(envelope) === 'vault_locked') return true;
  const raw = typeof envelope.backend_error === 'string' ? envelope.backend_error : envelope.error;
  return typeof raw === 'string' && raw.includes(VAULT_LOCKED_MARK);
}

/**
 * The leak hashes of a refusal: its `params.digests` list (8 lower-case
 * hexadecimal digits each, each once in order). The message text is never
 * read for them.
 */
export function refusalLeakHashes(envelope: { params?: unknown; [key: string]: unknown }): string[] {
  const params = envelope.params && typeof envelope.params === 'object' ? (envelope.params as Record<string, unknown>) : {};
  const list = Array.isArray(params.digests) ? params.digests : [];
  return [...new Set(list.filter((h): h is string => typeof h === 'string' && /^[0-9a-f]{8}$/.test(h)))];
}

/**
 * Puts the page's own words for a refusal into `error` and keeps the
 * backend's message in `backend_error`. Unknown refusals keep the
 * backend's message.
 */
export function localizeRefusal(envelope: Envelope): Envelope {
  if (envelope.ok || envelope.backend_error !== undefined) return envelope;
  const raw = typeof envelope.error === 'string' ? envelope.error : String(envelope.error ?? '');
  let text = localizedError(envelope, currentLang());
  if (!text && raw.includes(VAULT_LOCKED_MARK)) text = localizedError({ code: 'vault_locked' }, currentLang());
  envelope.backend_error = raw;
  if (text) envelope.error = text;
  return envelope;
}

function handleRefusal(envelope: Envelope, args: Record<string, unknown>, options: CallOptions): void {
  const error = typeof envelope.error === 'string' ? envelope.error : String(envelope.error ?? '');
  if (isVaultLocked(envelope)) {
    showToast(translate('err_session_inactive'), 'err');
    void apiHooks.lockApp();
    return;
  }
  if (options.silent) return;
  const text = error || translate('err_generic');
  const hashes = refusalLeakHashes(envelope);
  const caseId = typeof args.case_id === 'string' ? args.case_id : '';
  if (hashes.length > 0 && caseId) {
    showToast(text, 'err', {
      action: { label: translate('leak_show_value'), onClick: () => apiHooks.showLeakValue(caseId, hashes[0]) },
    });
    for (const hash of hashes) apiHooks.addLeakWarning(caseId, hash, text);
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
  if (!envelope.ok) handleRefusal(localizeRefusal(envelope), args, options);
  return envelope;
}

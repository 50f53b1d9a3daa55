// The client that reaches the backend over loopback HTTP: the current
// connection (url and token from the shell's backend_info), POST calls with
// the token, one re-read of the connection after a transport failure, and
// the health probe.
import { shell, type BackendInfo } from '../shell';
import { translate } from '../toolkit/i18n';

/** A failure of a backend call; `status` is the HTTP status where there was one. */
export class BackendError extends Error {
  constructor(
    message: string,
    readonly status?: number,
  ) {
    super(message);
    this.name = 'BackendError';
  }
}

/** The health probe gives up after this long, so a backend that hangs counts as gone. */
export const HEALTH_TIMEOUT_MS = 4_000;

let connection: BackendInfo | null = null;
let rereading = false;

/** The record when both url and token are non-empty texts, else null. */
export function usableInfo(value: unknown): BackendInfo | null {
  if (!value || typeof value !== 'object') return null;
  const record = value as Record<string, unknown>;
  if (typeof record.url !== 'string' || typeof record.token !== 'string') return null;
  if (!record.url || !record.token) return null;
  return {
    url: record.url.replace(/\/+$/, ''),
    token: record.token,
    port: typeof record.port === 'number' ? record.port : undefined,
    pid: typeof record.pid === 'number' ? record.pid : undefined,
  };
}

export function currentConnection(): BackendInfo | null {
  return connection;
}

export function setConnection(info: BackendInfo | null): void {
  connection = info;
}

/** Asks the shell for the running backend; null when it has none or fails. */
export async function readBackendInfo(): Promise<BackendInfo | null> {
  try {
    return usableInfo(await shell().invoke('backend_info'));
  } catch {
    return null;
  }
}

export function isAbortError(error: unknown): boolean {
  return error instanceof DOMException ? error.name === 'AbortError' : (error as Error)?.name === 'AbortError';
}

function post(info: BackendInfo, method: string, args: unknown, signal?: AbortSignal): Promise<Response> {
  return fetch(`${info.url}/api/${method}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Auth-Token': info.token },
    body: JSON.stringify(args ?? {}),
    cache: 'no-store',
    signal,
  });
}

function transportFailure(error: unknown): Error {
  if (isAbortError(error)) return error as Error;
  return new BackendError(translate('err_backend_unreachable'));
}

async function sendWithReread(method: string, args: unknown, signal?: AbortSignal): Promise<Response> {
  const info = connection;
  if (!info) throw new BackendError(translate('err_backend_not_connected'));
  try {
    return await post(info, method, args, signal);
  } catch (error) {
    if (isAbortError(error) || rereading) throw transportFailure(error);
    rereading = true;
    try {
      const fresh = await readBackendInfo();
      if (!fresh || (fresh.url === info.url && fresh.token === info.token)) throw transportFailure(error);
      connection = fresh;
      try {
        return await post(fresh, method, args, signal);
      } catch (second) {
        throw transportFailure(second);
      }
    } finally {
      rereading = false;
    }
  }
}

/**
 * Calls a backend method with keyword arguments and gives its envelope.
 * Throws without a connection, on a transport failure (after one re-read of
 * the connection), on HTTP 401 and on every other status outside 2xx; a
 * cancellation is passed on as an AbortError.
 */
export async function backendRequest(
  method: string,
  args: Record<string, unknown> = {},
  signal?: AbortSignal,
): Promise<Record<string, unknown>> {
  const response = await sendWithReread(method, args, signal);
  if (response.status === 401) throw new BackendError(translate('err_backend_auth'), 401);
  if (response.status < 200 || response.status > 299) {
    throw new BackendError(translate('err_backend_http', { status: response.status }), response.status);
  }
  return (await response.json()) as Record<string, unknown>;
}

/** True when GET /health of the current connection answers 2xx in time. */
export async function checkHealth(timeoutMs = HEALTH_TIMEOUT_MS): Promise<boolean> {
  const info = connection;
  if (!info) return false;
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), timeoutMs);
  try {
    const response = await fetch(`${info.url}/health`, { cache: 'no-store', signal: controller.signal });
    return response.status >= 200 && response.status <= 299;
  } catch {
    return false;
  } finally {
    clearTimeout(timer);
  }
}

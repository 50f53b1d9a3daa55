// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { backendRequest, checkHealth, setConnection, usableInfo } from '../../src/core/client';
import { useShell } from '../../src/shell';
import { FakeShell } from './fake_shell';

const A = { url: 'http://127.0.0.1:4001', token: 'a'.repeat(64) };
const B = { url: 'http://127.0.0.1:4002', token: 'b'.repeat(64) };

type Route = (url: string, init?: RequestInit) => Promise<Response>;
let route: Route;
const seen: string[] = [];
let shell: FakeShell;

beforeEach(() => {
  seen.length = 0;
  shell = new FakeShell();
  useShell(shell);
  setConnection({ ...A });
  vi.stubGlobal('fetch', (url: string, init?: RequestInit) => {
    seen.push(`${url} ${(init?.headers as Record<string, string> | undefined)?.['X-Auth-Token']?.slice(0, 1) ?? '-'}`);
    return route(url, init);
  });
});
afterEach(() => {
  vi.unstubAllGlobals();
  localStorage.clear();
});

const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status });
const refused = () => Promise.reject(new TypeError('Failed to fetch'));

describe('usableInfo', () => {
  it.each([
    [null, null],
    [{ url: '', token: 'x' }, null],
    [{ url: 'http://127.0.0.1:1', token: '' }, null],
    [{ url: 'http://127.0.0.1:1/', token: 't', port: 1, pid: 9 }, { url: 'http://127.0.0.1:1', token: 't', port: 1, pid: 9 }],
  ])('%j', (input, expected) => {
    expect(usableInfo(input)).toEqual(expected);
  });
});

describe('backendRequest', () => {
  it('posts keyword arguments with the token and gives the envelope', async () => {
    let body = '';
    route = async (_url, init) => {
      body = String(init?.body);
      return json({ ok: true, data: { unlocked: false } });
    };
    expect(await backendRequest('vault_status', { a: 1 })).toEqual({ ok: true, data: { unlocked: false } });
    expect(seen).toEqual([`${A.url}/api/vault_status a`]);
    expect(body).toBe('{"a":1}');
  });

  it('refuses without a connection', async () => {
    setConnection(null);
    await expect(backendRequest('ping')).rejects.toThrow('Backend nicht verbunden.');
  });

  it.each([
    [401, 'Backend: Auth-Token ungültig — bitte App neu starten.'],
    [404, 'Backend HTTP 404'],
    [500, 'Backend HTTP 500'],
  ])('HTTP %i', async (status, message) => {
    route = async () => json({ ok: false, error: 'x' }, status);
    await expect(backendRequest('ping')).rejects.toThrow(message);
  });

  it('re-reads the connection once after a transport failure and repeats against a moved backend', async () => {
    shell.backendInfo = { ...B, port: 4002, pid: 2 };
    route = async (url) => (url.startsWith(A.url) ? refused() : json({ ok: true }));
    expect(await backendRequest('lock_vault')).toEqual({ ok: true });
    expect(seen).toEqual([`${A.url}/api/lock_vault a`, `${B.url}/api/lock_vault b`]);
    // The new connection is kept: the next call goes straight there.
    await backendRequest('ping');
    expect(seen[2]).toBe(`${B.url}/api/ping b`);
  });

  it('passes the first failure on when the shell names the same backend', async () => {
    shell.backendInfo = { ...A };
    route = refused;
    await expect(backendRequest('ping')).rejects.toThrow('Backend nicht erreichbar.');
    expect(seen).toHaveLength(1);
    expect(shell.backendInfoCalls).toBe(1);
  });

  it('takes the second try as final', async () => {
    shell.backendInfo = { ...B };
    route = refused;
    await expect(backendRequest('ping')).rejects.toThrow('Backend nicht erreichbar.');
    expect(seen).toHaveLength(2);
  });

  it('lets only one re-read run at a time', async () => {
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    shell.invoke = (async () => {
      shell.backendInfoCalls += 1;
      await gate;
      return { ...B };
    }) as never;
    route = async (url) => (url.startsWith(A.url) ? refused() : json({ ok: true }));
    const first = backendRequest('one');
    await new Promise((r) => setTimeout(r, 0));
    await expect(backendRequest('two')).rejects.toThrow('Backend nicht erreichbar.');
    release();
    expect(await first).toEqual({ ok: true });
    expect(shell.backendInfoCalls).toBe(1);
  });

  it('passes a cancellation on without a re-read', async () => {
    route = () => Promise.reject(new DOMException('aborted', 'AbortError'));
    await expect(backendRequest('send_to_ai')).rejects.toMatchObject({ name: 'AbortError' });
    expect(shell.backendInfoCalls).toBe(0);
  });
});

describe('checkHealth', () => {
  it.each([
    ['2xx', async () => json({ ok: true }), true],
    ['5xx', async () => json({}, 503), false],
    ['refused', refused, false],
  ] as [string, Route, boolean][])('%s', async (_name, answer, expected) => {
    route = answer;
    expect(await checkHealth()).toBe(expected);
    expect(seen).toEqual([`${A.url}/health -`]);
  });

  it('gives up on a backend that does not answer', async () => {
    vi.useFakeTimers();
    route = (_url, init) =>
      new Promise((_resolve, reject) =>
        init?.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))),
      );
    const result = checkHealth(4_000);
    await vi.advanceTimersByTimeAsync(4_000);
    expect(await result).toBe(false);
    vi.useRealTimers();
  });

  it('is false without a connection', async () => {
    setConnection(null);
    expect(await checkHealth()).toBe(false);
  });
});

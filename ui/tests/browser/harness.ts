// Test harness of the browser suites: the built page (test build) served
// from a loopback server with the production content policy, the real
// backend started with a temporary data directory, and Debian's Chromium
// driven by playwright-core.
import { spawn, type ChildProcess } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import http from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { expect } from 'vitest';
import { ACTION_TIMEOUT_MS } from '../slowdown';

const UI_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const PAGE_DIR = process.env.KV_UI_DIST ?? path.join(UI_DIR, 'dist-e2e');
export const BACKEND_PROGRAM = process.env.KV_BACKEND ?? path.resolve(UI_DIR, '../build/kestravane-backend');
export const CHROMIUM = process.env.KV_CHROMIUM ?? '/usr/bin/chromium';
export const SHOTS_DIR = process.env.KV_UI_SHOTS ?? path.join(UI_DIR, 'test-results');

export function tempDir(prefix: string): string {
  return mkdtempSync(path.join(tmpdir(), prefix));
}

// ---------------------------------------------------------------- page server

/** SHA-256 (base64) of every inline script of a page, as content-policy sources. */
export function inlineScriptHashes(html: string): string[] {
  const hashes: string[] = [];
  for (const match of html.matchAll(/<script(\s[^>]*)?>([\s\S]*?)<\/script>/g)) {
    if (/\ssrc=/.test(match[1] ?? '')) continue;
    hashes.push(`'sha256-${createHash('sha256').update(match[2], 'utf8').digest('base64')}'`);
  }
  return hashes;
}

/**
 * The desktop shell's content security policy for this page (the shell's
 * IPC is the web view's message handler, so it needs no origin of its own).
 */
export function productionPolicy(html: string): string {
  return [
    "default-src 'self'",
    "connect-src 'self' http://127.0.0.1:* ws://127.0.0.1:*",
    "style-src 'self' 'unsafe-inline'",
    `script-src 'self' 'wasm-unsafe-eval' ${inlineScriptHashes(html).join(' ')}`,
    "img-src 'self' data:",
  ].join('; ');
}

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
};

export interface PageServer {
  origin: string;
  close: () => Promise<void>;
}

/** Serves a built page folder on 127.0.0.1; index.html carries the policy header. */
export async function startPageServer(dir = PAGE_DIR): Promise<PageServer> {
  const index = readFileSync(path.join(dir, 'index.html'), 'utf8');
  const policy = productionPolicy(index);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url ?? '/', 'http://127.0.0.1');
    const rel = decodeURIComponent(url.pathname) === '/' ? '/index.html' : decodeURIComponent(url.pathname);
    const file = path.join(dir, path.normalize(rel));
    if (!file.startsWith(dir) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    const headers: Record<string, string> = {
      'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream',
      'Cache-Control': 'no-store',
    };
    if (file.endsWith('.html')) headers['Content-Security-Policy'] = policy;
    res.writeHead(200, headers).end(readFileSync(file));
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}

// -------------------------------------------------------------------- backend

export interface BackendInfo {
  port: number;
  token: string;
  pid: number;
  url: string;
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** The real kestravane-backend, started on a free port with its own data directory. */
export class Backend {
  private exited = false;

  private constructor(
    readonly configDir: string,
    readonly process: ChildProcess,
    readonly info: BackendInfo,
  ) {
    process.on('exit', () => {
      this.exited = true;
    });
  }

  static async start(configDir: string, devOrigin: string, env: Record<string, string> = {}): Promise<Backend> {
    if (!existsSync(BACKEND_PROGRAM)) throw new Error(`backend program not built: ${BACKEND_PROGRAM}`);
    const runtimeFile = path.join(configDir, 'runtime', 'server.json');
    rmSync(runtimeFile, { force: true });
    const child = spawn(BACKEND_PROGRAM, ['--quiet'], {
      env: { ...process.env, KESTRAVANE_CONFIG_DIR: configDir, KESTRAVANE_DEV_ORIGINS: devOrigin, ...env },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    let stderr = '';
    child.stderr?.on('data', (chunk) => {
      stderr += String(chunk);
    });
    for (let waited = 0; waited < 45_000; waited += 20) {
      if (child.exitCode !== null) throw new Error(`backend exited (${child.exitCode}): ${stderr}`);
      if (existsSync(runtimeFile)) {
        try {
          const record = JSON.parse(readFileSync(runtimeFile, 'utf8')) as BackendInfo;
          if (record.pid === child.pid && record.url && record.token) {
            const info = { port: record.port, token: record.token, pid: record.pid, url: record.url };
            return new Backend(configDir, child, info);
          }
        } catch {
          /* written but not complete yet */
        }
      }
      await sleep(20);
    }
    child.kill('SIGKILL');
    throw new Error(`backend did not write its runtime file: ${stderr}`);
  }

  /** Calls a method directly (not through the page). */
  async call(method: string, args: Record<string, unknown> = {}): Promise<{ status: number; body: any }> {
    const response = await fetch(`${this.info.url}/api/${method}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Auth-Token': this.info.token },
      body: JSON.stringify(args),
    });
    const text = await response.text();
    return { status: response.status, body: text ? JSON.parse(text) : null };
  }

  pause(): void {
    this.process.kill('SIGSTOP');
  }

  resume(): void {
    this.process.kill('SIGCONT');
  }

  async stop(): Promise<void> {
    if (this.exited) return;
    const gone = new Promise<void>((resolve) => this.process.once('exit', () => resolve()));
    this.process.kill('SIGCONT');
    this.process.kill('SIGKILL');
    await gone;
  }
}

// -------------------------------------------------------------------- browser

/** Chromium as root on a closed network: no sandbox, no GPU, no background traffic. */
export function launchBrowser(): Promise<Browser> {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    // playwright-core gives every launch a fresh, empty user-data folder.
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
      '--disable-quic',
    ],
  });
}

export interface OpenPageOptions {
  lang?: string;
  /**
   * Fake timers (page.clock) from the first script on. With 'paused' page
   * time stands still until the test moves it (runFor, fastForward, resume),
   * so what the page shows never depends on how fast the machine is.
   */
  clock?: boolean | 'paused';
  /** Stored as kq-theme before the page loads. */
  theme?: string;
}

export interface TestPage {
  page: Page;
  context: BrowserContext;
  /** Content-policy violations and uncaught errors seen so far. */
  problems: string[];
  close: () => Promise<void>;
}

/**
 * Opens the page with the test shell record (the backend's url and token as
 * the shell's backend_info would give them) injected before any script.
 */
export async function openPage(
  browser: Browser,
  origin: string,
  backendInfo: BackendInfo | null,
  options: OpenPageOptions = {},
): Promise<TestPage> {
  const context = await browser.newContext({ viewport: { width: 1280, height: 820 }, locale: 'de-DE' });
  context.setDefaultTimeout(ACTION_TIMEOUT_MS);
  const page = await context.newPage();
  const problems: string[] = [];
  page.on('console', (message) => {
    if (/Content Security Policy|Refused to/i.test(message.text())) problems.push(message.text());
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  await page.addInitScript(
    ({ info, lang, theme }) => {
      (window as any).__KQ_TEST_SHELL__ = { backendInfo: info, calls: [] };
      if (sessionStorage.getItem('kq-test-seeded') !== '1') {
        sessionStorage.setItem('kq-test-seeded', '1');
        localStorage.setItem('kq-appearance-v3', '1');
        if (lang) localStorage.setItem('kq-lang', lang);
        if (theme) localStorage.setItem('kq-theme', theme);
      }
    },
    { info: backendInfo, lang: options.lang ?? '', theme: options.theme ?? '' },
  );
  if (options.clock) await page.clock.install();
  // A moment ahead of the installed (current) time, where page time stops.
  if (options.clock === 'paused') await page.clock.pauseAt(Date.now() + 1_000);
  await page.goto(`${origin}/`);
  return { page, context, problems, close: () => context.close() };
}

/**
 * Closes the pages a test opened (for afterEach) and checks that none of
 * them saw a content-policy violation or a page error. A page left open
 * keeps drawing: the start view's scene animates for as long as the page
 * lives, so on a two-core machine the pages of finished tests take the CPU
 * from the test that runs, and their timers keep calling the backend.
 */
export async function closePages(pages: TestPage[]): Promise<void> {
  for (const tp of pages.splice(0)) {
    await tp.close();
    expect(tp.problems, 'content policy violations or page errors').toEqual([]);
  }
}

/** Changes what the test shell's backend_info answers. */
export function setShellBackend(page: Page, info: BackendInfo | null): Promise<void> {
  return page.evaluate((next) => {
    (window as any).__KQ_TEST_SHELL__.backendInfo = next;
  }, info);
}

/** Sends a shell event to the page. */
/**
 * Sends a shell event to the page. The page's script installs `emit` when it
 * starts; the boot screen is in the page's HTML and shows before that, so a
 * test that waited for it (after a reload, on a slow machine) waits here
 * for the script too.
 */
export async function emitShellEvent(page: Page, event: string, payload: unknown = null): Promise<void> {
  await page.waitForFunction(() => typeof (window as any).__KQ_TEST_SHELL__?.emit === 'function');
  await page.evaluate(([name, value]) => (window as any).__KQ_TEST_SHELL__.emit(name, value), [event, payload] as const);
}

/** A screenshot once every finite animation and transition has ended. */
export async function screenshot(page: Page, name: string): Promise<string> {
  await page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((a) => a.effect?.getTiming().iterations !== Infinity)
        .map((a) => a.finished.catch(() => undefined)),
    ),
  );
  const file = path.join(SHOTS_DIR, `${name}.png`);
  await page.screenshot({ path: file });
  return file;
}

/** Creates the vault through the lock screen in create mode. */
/** Points of a 10×10 grid over the element (to its edges) where something else is drawn on top of it. */
export function coveredPoints(page: Page, selector: string): Promise<string[]> {
  return page.evaluate((sel) => {
    const target = document.querySelector(sel);
    if (!target) return [`${sel} missing`];
    const r = target.getBoundingClientRect();
    const out: string[] = [];
    for (let i = 0; i < 10; i++) {
      for (let j = 0; j < 10; j++) {
        const x = r.left + (r.width * (i + 0.5)) / 10;
        const y = r.top + (r.height * (j + 0.5)) / 10;
        const hit = document.elementFromPoint(x, y);
        if (hit && !target.contains(hit)) out.push(`${Math.round(x)},${Math.round(y)}: ${hit.className || hit.tagName}`);
      }
    }
    return out;
  }, selector);
}

export async function createVaultThroughPage(page: Page, password: string): Promise<void> {
  await page.locator('#boot.is-lock').waitFor();
  await page.fill('#lockPassword', password);
  await page.fill('#lockRepeat', password);
  await page.click('#btnUnlock');
  await page.locator('#app').waitFor({ state: 'visible' });
}

export async function unlockThroughPage(page: Page, password: string): Promise<void> {
  await page.locator('#boot.is-lock').waitFor();
  await page.fill('#lockPassword', password);
  await page.press('#lockPassword', 'Enter');
  await page.locator('#app').waitFor({ state: 'visible' });
}

// ----------------------------------------------------------- calls of a page

export interface ApiCall {
  method: string;
  args: Record<string, any>;
  answer: any;
}

export interface ApiLog {
  /** The calls whose answers have arrived, in order of their requests. */
  calls: () => Promise<ApiCall[]>;
  of: (method: string) => Promise<ApiCall[]>;
}

/** Records every backend call the page makes, with its arguments and answer. */
export function recordApi(page: Page): ApiLog {
  const pending: Promise<ApiCall | null>[] = [];
  page.on('request', (request) => {
    const match = /\/api\/([a-z_]+)$/.exec(new URL(request.url()).pathname);
    if (!match || request.method() !== 'POST') return;
    pending.push(
      request
        .response()
        .then(async (response) => ({
          method: match[1],
          args: request.postDataJSON() ?? {},
          answer: response ? await response.json().catch(() => null) : null,
        }))
        .catch(() => null),
    );
  });
  const calls = async () => (await Promise.all(pending)).filter((c): c is ApiCall => c !== null);
  return { calls, of: async (method) => (await calls()).filter((c) => c.method === method) };
}

/** Whether the backend serves a method (an unknown one answers HTTP 404). */
export async function serves(backend: Backend, method: string): Promise<boolean> {
  return (await backend.call(method, {})).status !== 404;
}

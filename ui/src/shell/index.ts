// Picks the page's shell adapter once: the desktop shell's IPC when the web
// view offers it; the test stand-in only in test builds, without IPC and with
// an injected test record; otherwise none (every command fails).
import { IpcShell, type IpcHandler } from './ipc_shell';
import { TestShell, type TestShellRecord } from './test_shell';
import type { ShellAdapter } from './types';

export * from './types';

declare global {
  interface Window {
    webkit?: { messageHandlers?: { kestravane?: IpcHandler } };
    __KQ_TEST_SHELL__?: TestShellRecord;
  }
}

class NoShell implements ShellAdapter {
  readonly kind = 'none' as const;
  invoke<T>(cmd: string): Promise<T> {
    return Promise.reject(new Error(`no desktop shell for ${cmd}`));
  }
  async listen(): Promise<() => void> {
    return () => {};
  }
  openDialog(): Promise<null> {
    return Promise.reject(new Error('no desktop shell'));
  }
  saveDialog(): Promise<null> {
    return Promise.reject(new Error('no desktop shell'));
  }
  async onDragDrop(): Promise<() => void> {
    return () => {};
  }
  async checkUpdate(): Promise<null> {
    return null;
  }
}

export function createShellAdapter(): ShellAdapter {
  const handler = window.webkit?.messageHandlers?.kestravane;
  if (handler) return new IpcShell(handler);
  if (__KQ_TEST_SHELL__ && window.__KQ_TEST_SHELL__) return new TestShell(window.__KQ_TEST_SHELL__);
  return new NoShell();
}

let current: ShellAdapter | null = null;

/** The page's shell adapter. */
export function shell(): ShellAdapter {
  current ??= createShellAdapter();
  return current;
}

/** Replaces the adapter (unit tests). */
export function useShell(adapter: ShellAdapter | null): void {
  current = adapter;
}

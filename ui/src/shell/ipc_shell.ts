// The desktop shell's IPC: the web view's message handler "kestravane",
// whose postMessage({cmd, args}) gives a promise of the command's result
// (rejected with the command's error text), and the window event
// "kestravane:event" with detail {event, payload} for the shell's events.
// The page's inline head script keeps events that arrive before this
// script runs in window.__kqShellInbox; they are taken over here.
import { ShellCore, type ShellEvent } from './shell_core';

export interface IpcHandler {
  postMessage(message: unknown): Promise<unknown> | unknown;
}

declare global {
  interface Window {
    __kqShellInbox?: ShellEvent[] | null;
  }
}

export class IpcShell extends ShellCore {
  readonly kind = 'ipc' as const;

  constructor(private readonly handler: IpcHandler) {
    super();
    window.addEventListener('kestravane:event', (event) => this.deliver((event as CustomEvent<ShellEvent>).detail));
    const early = window.__kqShellInbox ?? [];
    window.__kqShellInbox = null;
    for (const message of early) this.deliver(message);
  }

  async invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
    try {
      return ((await this.handler.postMessage({ cmd, args })) ?? null) as T;
    } catch (error) {
      throw error instanceof Error ? error : new Error(String(error));
    }
  }
}

// A shell reached by messages: commands go out as {cmd, args, id}; replies
// ({id, ok, result | error}) and events ({event, payload}) come back through
// one dispatch function. Events that arrive before anyone listens to them
// are kept and handed to the first listener of that event.
import type { DragDropEvent, OpenDialogOptions, ShellAdapter, UpdateInfo, Unsubscribe } from './types';
import { SHELL_EVENTS } from './types';

export interface ShellReply {
  id: number;
  ok: boolean;
  result?: unknown;
  error?: unknown;
}
export interface ShellEvent {
  event: string;
  payload?: unknown;
}
export type ShellMessage = ShellReply | ShellEvent;

export interface OutgoingCommand {
  cmd: string;
  args: Record<string, unknown>;
  id: number;
}

export class MessageShell implements ShellAdapter {
  private nextId = 1;
  private readonly pending = new Map<number, { resolve: (v: unknown) => void; reject: (e: Error) => void }>();
  private readonly listeners = new Map<string, Set<(payload: unknown) => void>>();
  private readonly unheard = new Map<string, unknown[]>();

  constructor(
    readonly kind: 'ipc' | 'test',
    private readonly post: (message: OutgoingCommand) => void,
  ) {}

  /** Entry point for everything the shell sends to the page. */
  dispatch(message: ShellMessage): void {
    if (!message || typeof message !== 'object') return;
    if ('event' in message && typeof message.event === 'string') {
      this.deliver(message.event, message.payload ?? null);
      return;
    }
    const reply = message as ShellReply;
    const waiting = this.pending.get(reply.id);
    if (!waiting) return;
    this.pending.delete(reply.id);
    if (reply.ok) waiting.resolve(reply.result ?? null);
    else waiting.reject(new Error(String(reply.error ?? 'shell command failed')));
  }

  private deliver(event: string, payload: unknown): void {
    const handlers = this.listeners.get(event);
    if (!handlers || handlers.size === 0) {
      const kept = this.unheard.get(event) ?? [];
      kept.push(payload);
      this.unheard.set(event, kept);
      return;
    }
    for (const handler of Array.from(handlers)) {
      try {
        handler(payload);
      } catch (error) {
        console.error(error);
      }
    }
  }

  invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
    const id = this.nextId++;
    return new Promise<T>((resolve, reject) => {
      this.pending.set(id, { resolve: resolve as (v: unknown) => void, reject });
      try {
        this.post({ cmd, args, id });
      } catch (error) {
        this.pending.delete(id);
        reject(error instanceof Error ? error : new Error(String(error)));
      }
    });
  }

  async listen(event: string, handler: (payload: unknown) => void): Promise<Unsubscribe> {
    let handlers = this.listeners.get(event);
    if (!handlers) {
      handlers = new Set();
      this.listeners.set(event, handlers);
    }
    handlers.add(handler);
    const kept = this.unheard.get(event);
    if (kept) {
      this.unheard.delete(event);
      for (const payload of kept) handler(payload);
    }
    return () => {
      handlers!.delete(handler);
    };
  }

  openDialog(options: OpenDialogOptions): Promise<string | string[] | null> {
    return this.invoke<string | string[] | null>('dialog_open', { ...options });
  }

  onDragDrop(handler: (event: DragDropEvent) => void): Promise<Unsubscribe> {
    return this.listen(SHELL_EVENTS.dragDrop, (payload) => handler(payload as DragDropEvent));
  }

  async checkUpdate(): Promise<UpdateInfo | null> {
    const found = await this.invoke<{ version?: unknown } | null>('updater_check');
    if (!found || typeof found.version !== 'string' || !found.version) return null;
    return {
      version: found.version,
      install: async () => {
        await this.invoke('updater_install');
      },
    };
  }
}

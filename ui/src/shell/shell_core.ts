// What both shell adapters share: event listeners (events that arrive before
// anyone listens to them are kept for the first listener of that event),
// and the open and save dialogs, file drags and updater built on commands
// and events.
import type { DragDropEvent, OpenDialogOptions, SaveDialogOptions, ShellAdapter, UpdateInfo, Unsubscribe } from './types';

const DRAG_EVENTS: Record<string, DragDropEvent['type']> = {
  'drag-enter': 'enter',
  'drag-over': 'over',
  'drag-drop': 'drop',
  'drag-leave': 'leave',
};

/** A shell event as it reaches the page. */
export interface ShellEvent {
  event: string;
  payload?: unknown;
}

export abstract class ShellCore implements ShellAdapter {
  abstract readonly kind: 'ipc' | 'test';
  private readonly listeners = new Map<string, Set<(payload: unknown) => void>>();
  private readonly unheard = new Map<string, unknown[]>();

  abstract invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T>;

  /** Hands one event to its listeners, or keeps it until the first one comes. */
  protected deliver(message: ShellEvent): void {
    if (!message || typeof message.event !== 'string') return;
    const payload = message.payload ?? null;
    const handlers = this.listeners.get(message.event);
    if (!handlers || handlers.size === 0) {
      const kept = this.unheard.get(message.event) ?? [];
      kept.push(payload);
      this.unheard.set(message.event, kept);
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

  async saveDialog(options: SaveDialogOptions): Promise<string | null> {
    const args: Record<string, unknown> = {};
    if (options.defaultPath) args.default_path = options.defaultPath;
    if (options.filters) args.filters = options.filters;
    const answer = await this.invoke<unknown>('dialog_save', args);
    return typeof answer === 'string' && answer ? answer : null;
  }

  async onDragDrop(handler: (event: DragDropEvent) => void): Promise<Unsubscribe> {
    const stops = await Promise.all(
      Object.entries(DRAG_EVENTS).map(([name, type]) =>
        this.listen(name, (payload) => {
          const data = (payload ?? {}) as { paths?: unknown; position?: { x?: unknown; y?: unknown } };
          const x = Number(data.position?.x);
          const y = Number(data.position?.y);
          handler({
            type,
            paths: Array.isArray(data.paths) ? data.paths.map(String) : [],
            position: Number.isFinite(x) && Number.isFinite(y) ? { x, y } : null,
          });
        }),
      ),
    );
    return () => stops.forEach((stop) => stop());
  }

  async checkUpdate(): Promise<UpdateInfo | null> {
    const found = await this.invoke<{ version?: unknown } | null>('update_check');
    if (!found || typeof found.version !== 'string' || !found.version) return null;
    return {
      version: found.version,
      install: async () => {
        await this.invoke('update_install');
      },
    };
  }
}

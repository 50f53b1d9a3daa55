// A scripted shell adapter for unit tests.
import type { DragDropEvent, ShellAdapter } from '../../src/shell';

export class FakeShell implements ShellAdapter {
  readonly kind = 'test' as const;
  backendInfo: unknown = null;
  backendInfoCalls = 0;
  dialog: (() => Promise<string | string[] | null>) | null = null;
  private dropHandlers = new Set<(event: DragDropEvent) => void>();

  async invoke<T>(cmd: string): Promise<T> {
    if (cmd === 'backend_info') {
      this.backendInfoCalls += 1;
      return this.backendInfo as T;
    }
    throw new Error(`command ${cmd} not found`);
  }
  async listen(): Promise<() => void> {
    return () => {};
  }
  openDialog(): Promise<string | string[] | null> {
    return this.dialog ? this.dialog() : Promise.reject(new Error('no dialog'));
  }
  saveDialog(): Promise<string | null> {
    return Promise.reject(new Error('no dialog'));
  }
  async onDragDrop(handler: (event: DragDropEvent) => void): Promise<() => void> {
    this.dropHandlers.add(handler);
    return () => this.dropHandlers.delete(handler);
  }
  drop(event: DragDropEvent): void {
    for (const handler of Array.from(this.dropHandlers)) handler(event);
  }
  get dropListeners(): number {
    return this.dropHandlers.size;
  }
  async checkUpdate(): Promise<null> {
    return null;
  }
}

// What the page asks of the desktop shell: its named commands, its events,
// the native open dialog, dropped files and the updater.

/** The running backend as the shell reads it from the runtime file. */
export interface BackendInfo {
  port?: number;
  token: string;
  pid?: number;
  url: string;
}

/**
 * A drag of files over the window. The position is in page units (CSS
 * pixels of the window): the shell converts the platform's device pixels by
 * the display's pixel ratio before it sends the event.
 */
export interface DragDropEvent {
  type: 'enter' | 'over' | 'drop' | 'leave';
  paths: string[];
  position: { x: number; y: number } | null;
}

export interface OpenDialogOptions {
  directory: boolean;
  multiple: boolean;
  filters?: { name: string; extensions: string[] }[];
}

export interface SaveDialogOptions {
  /** The proposed path (folder and file name, or the file name alone). */
  defaultPath?: string;
  filters?: { name: string; extensions: string[] }[];
}

export interface UpdateInfo {
  version: string;
  /** Downloads and installs the update; it takes effect at the next start. */
  install: () => Promise<void>;
}

export type Unsubscribe = () => void;

export interface ShellAdapter {
  /** "ipc" inside the desktop shell, "test" in the browser tests, "none" else. */
  readonly kind: 'ipc' | 'test' | 'none';
  /** Runs a shell command; rejects with the command's error text. */
  invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T>;
  /** Subscribes to a shell event; the payload is the event's JSON value. */
  listen(event: string, handler: (payload: unknown) => void): Promise<Unsubscribe>;
  /** The native open dialog: a path, several, or null when cancelled. Rejects when there is none. */
  openDialog(options: OpenDialogOptions): Promise<string | string[] | null>;
  /** The native save dialog: the chosen path, or null when cancelled. Rejects when there is none. */
  saveDialog(options: SaveDialogOptions): Promise<string | null>;
  /** Files dragged over and dropped on the window. */
  onDragDrop(handler: (event: DragDropEvent) => void): Promise<Unsubscribe>;
  /** The update the updater finds, or null. Rejects when the check fails. */
  checkUpdate(): Promise<UpdateInfo | null>;
}

/** Shell event names (kebab case) the page listens to. */
export const SHELL_EVENTS = {
  spawnFailed: 'backend-spawn-failed',
  restarted: 'backend-restarted',
  restartLimit: 'backend-restart-limit',
  vaultLocked: 'vault-locked',
  newCase: 'menu-new-case',
  settings: 'menu-settings',
  privacyReport: 'menu-privacy-report',
} as const;

// Picking files through the shell's native open dialog (with the backend's
// dialog as fall-back), and drop zones for files dropped on the window.
import { callApi } from '../core/api';
import { shell, type DragDropEvent } from '../shell';
import { el } from './dom';
import { translate, translatePlural } from './i18n';

/** The extension of a path's file name: lower case, after its last dot ("" without one). */
export function fileExtension(path: string): string {
  const name = fileName(path);
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

/** The last segment of a path, with either separator. */
export function fileName(path: string): string {
  const parts = String(path).split(/[\\/]/);
  return parts[parts.length - 1] ?? '';
}

/** Paths that are folders or have an accepted extension, and those skipped. */
export function splitByAccept(
  paths: string[],
  accept: string[] | undefined,
  kinds: Record<string, string>,
): { accepted: string[]; skipped: string[] } {
  if (!accept || accept.length === 0) return { accepted: [...paths], skipped: [] };
  const wanted = new Set(accept.map((e) => e.replace(/^\./, '').toLowerCase()));
  const accepted: string[] = [];
  const skipped: string[] = [];
  for (const path of paths) {
    if (kinds[path] === 'dir' || wanted.has(fileExtension(path))) accepted.push(path);
    else skipped.push(path);
  }
  return { accepted, skipped };
}

/** Whether a drop position lies inside a rectangle (both in page units). */
export function dropHits(
  position: { x: number; y: number } | null,
  rect: { left: number; top: number; right: number; bottom: number },
): boolean {
  if (!position) return false;
  return position.x >= rect.left && position.x <= rect.right && position.y >= rect.top && position.y <= rect.bottom;
}

/**
 * The native open dialog: folders when `folder` is set, several files when
 * `multiple` is set (never for folders), files filtered by `extensions`.
 * Gives the chosen paths, an empty list when cancelled. Without a native
 * dialog the backend's pick_paths is asked instead.
 */
export async function pickFiles(folder: boolean, extensions: string[] = [], multiple = false): Promise<string[]> {
  let answer: string | string[] | null;
  try {
    answer = await shell().openDialog({
      directory: folder,
      multiple: folder ? false : multiple,
      filters: folder || extensions.length === 0 ? undefined : [{ name: translate('files_filter_name'), extensions }],
    });
  } catch {
    const envelope = await callApi('pick_paths', { folder });
    const paths = (envelope.ok && (envelope.data as { paths?: unknown })?.paths) || [];
    return Array.isArray(paths) ? paths.map(String) : [];
  }
  if (answer === null || answer === undefined) return [];
  return (Array.isArray(answer) ? answer : [answer]).map(String);
}

export interface DropZoneOptions {
  accept?: string[];
  multiple?: boolean;
  onFiles: (paths: string[]) => Promise<void> | void;
  label?: string;
}

const UP_ARROW =
  '<svg viewBox="0 0 24 24" width="28" height="28" aria-hidden="true"><path d="M12 19V5M5 12l7-7 7 7" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/></svg>';

async function pathKinds(paths: string[]): Promise<Record<string, string>> {
  const envelope = await callApi('path_kinds', { paths }, { silent: true });
  return envelope.ok && envelope.data && typeof envelope.data === 'object'
    ? (envelope.data as Record<string, string>)
    : {};
}

/** A focusable area that takes files by click, Enter, Space or a drop on it. */
export function dropZone(options: DropZoneOptions): HTMLElement {
  const status = el('div', { class: 'dropzone-status', 'aria-live': 'polite' });
  const zone = el('div', { class: 'dropzone', tabindex: '0', role: 'button' }, [
    el('span', { class: 'dropzone-icon', html: UP_ARROW }),
    el('span', { class: 'dropzone-label' }, options.label ?? translate('drop_label')),
    status,
  ]);
  const setStatus = (text: string, kind: '' | 'ok' | 'err') => {
    status.textContent = text;
    status.className = `dropzone-status${kind ? ` ${kind}` : ''}`;
  };

  const handle = async (input: string[]) => {
    if (input.length === 0) return;
    let paths = options.multiple ? input : input.slice(0, 1);
    if (options.accept && options.accept.length > 0) {
      const { accepted, skipped } = splitByAccept(paths, options.accept, await pathKinds(paths));
      for (const path of skipped) setStatus(translate('drop_unsupported', { name: fileName(path) }), 'err');
      paths = accepted;
    }
    if (paths.length === 0) return;
    setStatus(translate('drop_processing', { n: paths.length }), '');
    try {
      await options.onFiles(paths);
      setStatus(translatePlural('drop_done', paths.length), 'ok');
    } catch (error) {
      setStatus(error instanceof Error ? error.message : String(error), 'err');
    }
  };

  const pick = async () => handle(await pickFiles(false, options.accept ?? [], Boolean(options.multiple)));
  zone.addEventListener('click', () => void pick());
  zone.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      void pick();
    }
  });

  // The caller puts the zone into the page in the same task; shell events
  // come later, so a zone that is not in the page has left it.
  let unsubscribe: (() => void) | null = null;
  let gone = false;
  const onDrag = (event: DragDropEvent) => {
    if (!zone.isConnected) {
      gone = true;
      unsubscribe?.();
      return;
    }
    const inside = dropHits(event.position, zone.getBoundingClientRect());
    zone.classList.toggle('is-over', inside && (event.type === 'enter' || event.type === 'over'));
    if (event.type === 'drop' && inside) void handle(event.paths ?? []);
  };
  void shell()
    .onDragDrop(onDrag)
    .then((stop) => {
      unsubscribe = stop;
      if (gone) stop();
    })
    .catch(() => {});
  return zone;
}

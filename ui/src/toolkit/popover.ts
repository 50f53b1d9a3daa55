// The one popover of the page: a panel next to an anchor (or around an
// element to keep visible), placed again on every scroll and resize, closed
// by a press outside, Escape, or opening it again for the same anchor.
import { byId, el, focusables } from './dom';
import { placeAround, placeNextTo, type Box, type Placement } from './placement';

export interface PopoverOptions {
  side?: 'above' | 'below';
  align?: 'start' | 'end';
  className?: string;
  onClose?: () => void;
  autoFocus?: boolean;
  key?: string;
  avoidEl?: HTMLElement | null;
}

export interface PopoverHandle {
  panel: HTMLElement;
  close: () => void;
}

/** Fills the panel; may return a clean-up that runs when it closes. */
export type PopoverBuilder = (panel: HTMLElement, close: () => void) => void | (() => void);

interface OpenPopover {
  anchor: HTMLElement;
  key: string | undefined;
  panel: HTMLElement;
  options: PopoverOptions;
  cleanup: (() => void) | void;
  detach: () => void;
}

let open: OpenPopover | null = null;

function selectionCentreX(): number | null {
  const selection = window.getSelection();
  if (!selection || selection.rangeCount === 0 || selection.isCollapsed) return null;
  const rect = selection.getRangeAt(0).getBoundingClientRect();
  if (rect.width === 0 && rect.height === 0) return null;
  return rect.left + rect.width / 2;
}

function place(current: OpenPopover): void {
  const { panel, anchor, options } = current;
  panel.style.maxHeight = '';
  panel.style.overflowY = '';
  const size = { width: panel.offsetWidth, height: panel.offsetHeight };
  const viewport = { width: window.innerWidth, height: window.innerHeight };
  let placement: Placement;
  if (options.avoidEl) {
    const topBar = byId('topbar')?.getBoundingClientRect().bottom ?? 0;
    placement = placeAround(options.avoidEl.getBoundingClientRect() as Box, size, viewport, topBar, selectionCentreX());
  } else {
    placement = placeNextTo(anchor.getBoundingClientRect() as Box, size, viewport, options.side, options.align);
  }
  panel.style.left = `${Math.round(placement.left)}px`;
  panel.style.top = `${Math.round(placement.top)}px`;
  if (placement.maxHeight !== null) {
    panel.style.maxHeight = `${Math.floor(placement.maxHeight)}px`;
    panel.style.overflowY = 'auto';
  }
}

export function reflowPopover(): void {
  if (open) place(open);
}

export function closePopover(): void {
  const current = open;
  if (!current) return;
  open = null;
  current.detach();
  try {
    if (typeof current.cleanup === 'function') current.cleanup();
  } finally {
    current.panel.remove();
    current.anchor.setAttribute('aria-expanded', 'false');
    current.options.onClose?.();
  }
}

export function isPopoverOpen(): boolean {
  return open !== null;
}

export function openPopover(
  anchor: HTMLElement,
  builder: PopoverBuilder,
  options: PopoverOptions = {},
): PopoverHandle | null {
  if (open && (open.anchor === anchor || (options.key !== undefined && open.key === options.key))) {
    closePopover();
    return null;
  }
  closePopover();
  const panel = el('div', { class: `popover${options.className ? ` ${options.className}` : ''}`, role: 'menu' });
  document.body.append(panel);
  const current: OpenPopover = { anchor, key: options.key, panel, options, cleanup: undefined, detach: () => {} };
  open = current;
  const close = () => {
    if (open === current) closePopover();
  };
  current.cleanup = builder(panel, close);
  anchor.setAttribute('aria-expanded', 'true');
  place(current);

  const onScroll = () => place(current);
  const onPress = (event: MouseEvent) => {
    const target = event.target as Node | null;
    if (target && (panel.contains(target) || anchor.contains(target))) return;
    close();
  };
  const onKey = (event: KeyboardEvent) => {
    if (event.key !== 'Escape') return;
    event.stopPropagation();
    close();
    anchor.focus();
  };
  window.addEventListener('scroll', onScroll, true);
  window.addEventListener('resize', onScroll);
  document.addEventListener('keydown', onKey, true);
  // From the next tick on, so the press that opened it does not close it.
  const pressTimer = setTimeout(() => document.addEventListener('mousedown', onPress, true), 0);
  current.detach = () => {
    clearTimeout(pressTimer);
    window.removeEventListener('scroll', onScroll, true);
    window.removeEventListener('resize', onScroll);
    document.removeEventListener('keydown', onKey, true);
    document.removeEventListener('mousedown', onPress, true);
  };
  if (options.autoFocus !== false) focusables(panel)[0]?.focus();
  return { panel, close };
}

// Text selections in the review boxes (and the composer): a selection of 1
// to 300 characters (trimmed) made inside the box is handed on.
export const MAX_SELECTION = 300;

/** The trimmed selection when it counts (1 to 300 characters), else null. */
export function selectionWorth(text: string | null | undefined): string | null {
  const trimmed = String(text ?? '').trim();
  const length = Array.from(trimmed).length;
  return length >= 1 && length <= MAX_SELECTION ? trimmed : null;
}

function selectionInside(box: HTMLElement): string | null {
  const selection = window.getSelection();
  if (!selection || selection.rangeCount === 0 || selection.isCollapsed) return null;
  const range = selection.getRangeAt(0);
  if (!box.contains(range.commonAncestorContainer)) return null;
  return selectionWorth(selection.toString());
}

/**
 * Calls `onSelect` for a selection made inside `box`: on the release of a
 * press that began in the box, or on a selection change while no press is
 * under way (keyboard selection; taken once it rests for a moment). The
 * returned function ends the watch.
 */
export function watchSelection(box: HTMLElement, onSelect: (text: string) => void): () => void {
  let pressing = false;
  let timer: ReturnType<typeof setTimeout> | null = null;
  box.addEventListener('mousedown', () => {
    pressing = true;
  });
  const onMouseUp = () => {
    if (!pressing) return;
    pressing = false;
    // After the browser has settled the selection of this release.
    setTimeout(() => {
      const text = selectionInside(box);
      if (text) onSelect(text);
    }, 0);
  };
  const onSelectionChange = () => {
    if (pressing) return;
    if (timer) clearTimeout(timer);
    timer = setTimeout(() => {
      timer = null;
      if (pressing) return;
      const text = selectionInside(box);
      if (text) onSelect(text);
    }, 400);
  };
  document.addEventListener('mouseup', onMouseUp);
  document.addEventListener('selectionchange', onSelectionChange);
  // Ends the watch (for boxes that leave the page).
  return () => {
    if (timer) clearTimeout(timer);
    document.removeEventListener('mouseup', onMouseUp);
    document.removeEventListener('selectionchange', onSelectionChange);
  };
}

// Where a popover panel goes: next to its anchor, or around an element that
// must stay visible. Pure functions over rectangles in window coordinates.

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}
export interface Size {
  width: number;
  height: number;
}
export interface Placement {
  left: number;
  top: number;
  /** Set when the panel is higher than its room: it then scrolls. */
  maxHeight: number | null;
}

export const EDGE_MARGIN = 8;
export const ANCHOR_GAP = 6;
const MIN_ROOM = 120;
const AVOID_MIN_ROOM = 160;

function clampLeft(left: number, width: number, viewport: Size): number {
  return Math.max(EDGE_MARGIN, Math.min(left, viewport.width - width - EDGE_MARGIN));
}

/**
 * Next to an anchor: starting at its left edge (align "start") or ending at
 * its right edge ("end"); above or below by the preferred side and the room
 * there. A panel higher than its room gets the room (at least 120 px) as
 * maximum height and is pinned to the window margin on that side.
 */
export function placeNextTo(
  anchor: Box,
  panel: Size,
  viewport: Size,
  side: 'above' | 'below' = 'above',
  align: 'start' | 'end' = 'start',
): Placement {
  const left = clampLeft(align === 'end' ? anchor.right - panel.width : anchor.left, panel.width, viewport);
  const roomAbove = anchor.top - ANCHOR_GAP - EDGE_MARGIN;
  const roomBelow = viewport.height - anchor.bottom - ANCHOR_GAP - EDGE_MARGIN;
  const above =
    side === 'above'
      ? panel.height <= roomAbove || roomAbove >= roomBelow
      : !(panel.height <= roomBelow || roomBelow >= roomAbove);
  const room = Math.max(MIN_ROOM, above ? roomAbove : roomBelow);
  if (panel.height > room) {
    return { left, top: above ? EDGE_MARGIN : viewport.height - EDGE_MARGIN - room, maxHeight: room };
  }
  return { left, top: above ? anchor.top - ANCHOR_GAP - panel.height : anchor.bottom + ANCHOR_GAP, maxHeight: null };
}

/**
 * Around an element that must stay visible (its top counted from no higher
 * than the bottom of the top bar): below it when 160 px are free there, else
 * above it, else at the window edge away from the text selection (whose
 * centre, or the window's centre, decides the side).
 */
export function placeAround(
  avoid: Box,
  panel: Size,
  viewport: Size,
  topBarBottom: number,
  selectionCentreX: number | null,
): Placement {
  const top = Math.max(avoid.top, topBarBottom);
  const roomBelow = viewport.height - avoid.bottom - ANCHOR_GAP - EDGE_MARGIN;
  const roomAbove = top - ANCHOR_GAP - EDGE_MARGIN;
  const left = clampLeft(avoid.left, panel.width, viewport);
  if (roomBelow >= AVOID_MIN_ROOM) {
    return { left, top: avoid.bottom + ANCHOR_GAP, maxHeight: panel.height > roomBelow ? roomBelow : null };
  }
  if (roomAbove >= AVOID_MIN_ROOM) {
    if (panel.height > roomAbove) return { left, top: EDGE_MARGIN, maxHeight: roomAbove };
    return { left, top: top - ANCHOR_GAP - panel.height, maxHeight: null };
  }
  const centre = selectionCentreX ?? viewport.width / 2;
  const sideLeft =
    centre < viewport.width / 2 ? Math.max(EDGE_MARGIN, viewport.width - EDGE_MARGIN - panel.width) : EDGE_MARGIN;
  const full = viewport.height - 2 * EDGE_MARGIN;
  return { left: sideLeft, top: EDGE_MARGIN, maxHeight: panel.height > full ? full : null };
}

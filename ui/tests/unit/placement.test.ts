import { describe, expect, it } from 'vitest';
import { placeAround, placeNextTo } from '../../src/toolkit/placement';

const viewport = { width: 1000, height: 800 };
const box = (left: number, top: number, width: number, height: number) => ({
  left,
  top,
  right: left + width,
  bottom: top + height,
});

describe('placeNextTo', () => {
  it.each([
    // name, anchor, panel, side, align, expected
    ['above when it fits', box(100, 500, 80, 30), { width: 200, height: 100 }, 'above', 'start', { left: 100, top: 394, maxHeight: null }],
    ['below when above is short and below roomier', box(100, 50, 80, 30), { width: 200, height: 100 }, 'above', 'start', { left: 100, top: 86, maxHeight: null }],
    ['below by preference', box(100, 500, 80, 30), { width: 200, height: 100 }, 'below', 'start', { left: 100, top: 536, maxHeight: null }],
    ['end-aligned', box(500, 500, 80, 30), { width: 200, height: 100 }, 'above', 'end', { left: 380, top: 394, maxHeight: null }],
    ['kept off the right edge', box(950, 500, 40, 30), { width: 200, height: 100 }, 'above', 'start', { left: 792, top: 394, maxHeight: null }],
    ['kept off the left edge', box(20, 500, 40, 30), { width: 200, height: 100 }, 'above', 'end', { left: 8, top: 394, maxHeight: null }],
    ['too high: room as maximum, pinned to the top margin', box(100, 500, 80, 30), { width: 200, height: 600 }, 'above', 'start', { left: 100, top: 8, maxHeight: 486 }],
    ['too high below: pinned to the bottom margin', box(100, 200, 80, 30), { width: 200, height: 700 }, 'below', 'start', { left: 100, top: 236, maxHeight: 556 }],
    ['room taken as at least 120', box(100, 40, 80, 720), { width: 200, height: 300 }, 'above', 'start', { left: 100, top: 8, maxHeight: 120 }],
  ] as const)('%s', (_name, anchor, panel, side, align, expected) => {
    expect(placeNextTo(anchor, panel, viewport, side, align)).toEqual(expected);
  });
});

describe('placeAround', () => {
  it.each([
    ['below when 160 px are free', box(100, 200, 300, 40), { width: 320, height: 200 }, 60, null, { left: 100, top: 246, maxHeight: null }],
    ['below with the room as maximum', box(100, 400, 300, 40), { width: 320, height: 500 }, 60, null, { left: 100, top: 446, maxHeight: 346 }],
    ['above when below is short', box(100, 500, 300, 200), { width: 320, height: 200 }, 60, null, { left: 100, top: 294, maxHeight: null }],
    ['above, pinned, counted from the top bar', box(100, 20, 300, 700), { width: 320, height: 300 }, 200, null, { left: 100, top: 8, maxHeight: 186 }],
    ['beside: selection on the left, panel on the right edge', box(100, 100, 300, 620), { width: 320, height: 300 }, 60, 200, { left: 672, top: 8, maxHeight: null }],
    ['beside: selection on the right, panel on the left edge', box(100, 100, 300, 620), { width: 320, height: 300 }, 60, 800, { left: 8, top: 8, maxHeight: null }],
    ['beside without a selection: window centre counts as right', box(100, 100, 300, 620), { width: 320, height: 900 }, 60, null, { left: 8, top: 8, maxHeight: 784 }],
    ['left kept inside the window', box(900, 200, 90, 40), { width: 320, height: 200 }, 60, null, { left: 672, top: 246, maxHeight: null }],
  ] as const)('%s', (_name, avoid, panel, topBar, selection, expected) => {
    expect(placeAround(avoid, panel, viewport, topBar, selection)).toEqual(expected);
  });
});

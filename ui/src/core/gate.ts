// The start gate's look: its state class, the overlays placed over the
// background picture with cover scaling, and the animated word mark whose
// drawing follows the progress bar.
import { readStored, STORAGE_KEYS } from './storage';
import { byId, el } from '../toolkit/dom';

export type GateState = 'is-boot' | 'is-error' | 'is-lock' | 'is-hidden';
const GATE_STATES: GateState[] = ['is-boot', 'is-error', 'is-lock', 'is-hidden'];

/** Natural size of the gate picture; the overlay boxes are given in it. */
export const GATE_PICTURE = { width: 1264, height: 843 };
export const GATE_BOXES = {
  logo: { x: 392, y: 289, width: 480, height: 78 },
  subtitle: { x: 232, y: 389, width: 800, height: 0, fontSize: 15 },
  card: { x: 410, y: 500, width: 440, height: 68 },
};

export interface CoverMap {
  scale: number;
  x: (ref: number) => number;
  y: (ref: number) => number;
}

/** Cover scaling of the gate picture into a window of this size, centred. */
export function coverMap(width: number, height: number): CoverMap {
  const scale = Math.max(width / GATE_PICTURE.width, height / GATE_PICTURE.height);
  const offsetX = (width - GATE_PICTURE.width * scale) / 2;
  const offsetY = (height - GATE_PICTURE.height * scale) / 2;
  return { scale, x: (ref) => offsetX + ref * scale, y: (ref) => offsetY + ref * scale };
}

export function gateState(): GateState | null {
  const gate = byId('boot');
  return gate ? (GATE_STATES.find((s) => gate.classList.contains(s)) ?? null) : null;
}

export function setGateState(next: GateState): void {
  const gate = byId('boot');
  if (!gate) return;
  gate.classList.remove(...GATE_STATES);
  gate.classList.add(next);
  if (next === 'is-hidden') gate.setAttribute('aria-hidden', 'true');
  else gate.removeAttribute('aria-hidden');
  if (next === 'is-lock' || next === 'is-hidden') setSplashProgress(1);
  if (next === 'is-hidden' && gate.classList.contains('kqs-on')) gate.classList.add('kqs-played');
}

/** Places logo, subtitle and card over the picture for the window's size. */
export function positionGate(): void {
  const gate = byId('boot');
  if (!gate) return;
  const map = coverMap(window.innerWidth, window.innerHeight);
  const put = (id: string, box: { x: number; y: number; width: number; height: number }) => {
    const node = byId(id);
    if (!node) return;
    node.style.left = `${map.x(box.x)}px`;
    node.style.top = `${map.y(box.y)}px`;
    node.style.width = `${box.width * map.scale}px`;
    if (box.height) node.style.minHeight = `${box.height * map.scale}px`;
  };
  put('gateLogo', GATE_BOXES.logo);
  put('gateSubtitle', GATE_BOXES.subtitle);
  put('gateCard', GATE_BOXES.card);
  // The card never runs past the window's bottom edge; its content scrolls.
  const card = byId('gateCard');
  if (card) card.style.maxHeight = `${Math.max(120, window.innerHeight - map.y(GATE_BOXES.card.y) - 16)}px`;
  gate.style.setProperty('--gate-scale', String(map.scale));
  gate.classList.add('is-photo-ready');
}

/** Positions the overlays once the picture has loaded and on every resize. */
export function wireGateLayout(): void {
  const picture = byId<HTMLImageElement>('gateImage');
  if (picture && !picture.complete) picture.addEventListener('load', positionGate, { once: true });
  else positionGate();
  window.addEventListener('resize', positionGate);
}

const WORD_MARK_DRAWING =
  '<svg class="kqs-drawing" viewBox="0 0 480 78" aria-hidden="true">' +
  '<path class="kqs-stroke" pathLength="1" d="M39 6 L72 39 L39 72 L6 39 Z"/>' +
  '<path class="kqs-stroke" pathLength="1" d="M39 6 L39 72 M6 39 L39 28 L72 39"/>' +
  '<path class="kqs-stroke kqs-rule" pathLength="1" d="M96 70 H470"/>' +
  '</svg>';

/** Adds the animated word mark unless the stored switch turns it off. */
export function setupSplash(): void {
  const gate = byId('boot');
  const logo = byId('gateLogo');
  if (!gate || !logo || readStored(STORAGE_KEYS.splash) === '0') return;
  if (gate.classList.contains('kqs-on') || gate.classList.contains('kqs-played')) return;
  logo.append(el('span', { class: 'kqs-layer', html: WORD_MARK_DRAWING }));
  gate.classList.add('kqs-on');
  setSplashProgress(0);
}

/** The drawing's progress from 0 to 1; it stops following once played. */
export function setSplashProgress(progress: number): void {
  const gate = byId('boot');
  if (!gate || gate.classList.contains('kqs-played')) return;
  gate.style.setProperty('--kqs-progress', String(Math.max(0, Math.min(1, progress))));
}

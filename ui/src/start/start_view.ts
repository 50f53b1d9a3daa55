// The start view of an empty transcript: six short blocks that explain the
// product, rotating every 7 seconds, each over a small animated scene, and
// a call to action for the local runtime when no cloud key is stored.
import { asList, asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { el } from '../toolkit/dom';
import './start.css';
import { blockIds, sceneProfile, SCENE_PARTS, splitHeadline, textProfile, type BlockId } from './start_model';
import { blockText, ctaText, sceneText } from './start_texts';
import { scenesDe } from './start_texts_de';

export interface CallToAction {
  chip?: string;
  headline: string;
  sub?: string;
  buttonLabel: string;
  onClick: () => void;
}

export interface StartOptions {
  country?: string;
  hint?: string;
  ollamaCta?: CallToAction | null;
}

export const CYCLE_MS = 7000;
export const FADE_MS = 150;

let stopRunning: (() => void) | null = null;

export function reducedMotion(): boolean {
  if (document.documentElement.dataset.motion === 'reduce') return true;
  try {
    return window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  } catch {
    return false;
  }
}

/** The rotation interval: the scene's cycle time when it can be read, else 7000 ms. */
function cycleMs(): number {
  const raw = getComputedStyle(document.documentElement).getPropertyValue('--kq-scene-cycle').trim();
  const seconds = /^([\d.]+)s$/.exec(raw);
  const ms = seconds ? Number(seconds[1]) * 1000 : Number.parseFloat(raw);
  return Number.isFinite(ms) && ms > 0 ? ms : CYCLE_MS;
}

function sceneBody(block: BlockId, t: Record<string, string>): HTMLElement {
  const span = (cls: string, text: string) => el('span', { class: cls }, text);
  switch (block) {
    case 'pruefen': {
      const value = (real: string, fake: string, n: number) =>
        el('span', { class: `sc-swap sc-swap-${n}` }, [span('sc-real', real), span('sc-fake', fake), span('sc-bar', '')]);
      return el('div', { class: 'sc-sentence' }, [
        `${t.lead} `,
        value(t.real1, t.fake1, 1),
        ` ${t.mid} `,
        value(t.real2, t.fake2, 2),
        ` ${t.tail}`,
        span('sc-sweep', ''),
      ]);
    }
    case 'dokumente':
      return el('div', { class: 'sc-sheets' }, [
        el('div', { class: 'sc-sheet sc-sheet-3' }, t.doc3),
        el('div', { class: 'sc-sheet sc-sheet-2' }, t.doc2),
        el('div', { class: 'sc-sheet sc-sheet-1' }, [t.doc1, span('sc-pill', t.cite)]),
      ]);
    case 'akten':
      return el('div', { class: 'sc-card' }, [
        el('div', { class: 'sc-card-title' }, t.title),
        el('div', { class: 'sc-kv sc-kv-1' }, [span('sc-k', t.k1), span('sc-v', t.v1)]),
        el('div', { class: 'sc-kv sc-kv-2' }, [span('sc-k', t.k2), span('sc-v', t.v2)]),
      ]);
    case 'skills':
      return el('div', { class: 'sc-command' }, [
        el('div', { class: 'sc-trigger' }, t.trigger),
        el('div', { class: 'sc-opt sc-opt-1' }, t.opt1),
        el('div', { class: 'sc-opt sc-opt-2' }, t.opt2),
        el('div', { class: 'sc-opt sc-opt-3' }, t.opt3),
      ]);
    case 'wissen':
      return el('div', { class: 'sc-tree' }, [
        el('div', { class: 'sc-entry' }, [span('sc-marker', ''), t.entry]),
        span('sc-line', ''),
        ...[t.c1, t.c2, t.c3].map((c, i) => el('div', { class: `sc-case sc-case-${i + 1}` }, [c, span('sc-tag', '#')])),
      ]);
    case 'export':
      return el('div', { class: 'sc-export' }, [
        el('div', { class: 'sc-slot' }),
        el('div', { class: 'sc-out' }, t.title),
        el('div', { class: 'sc-formats' }, [span('sc-fmt sc-fmt-1', t.fmt1), span('sc-fmt sc-fmt-2', t.fmt2)]),
      ]);
  }
}

/** The scene of a block, or an empty placeholder of its size when a text is missing. */
export function buildScene(profile: string, block: BlockId): HTMLElement {
  const texts: Record<string, string> = {};
  for (const part of SCENE_PARTS[block]) {
    const text = sceneText(profile, block, part);
    if (text === null || text === '') return el('div', { class: 'scene scene-empty', 'data-scene': block, 'aria-hidden': 'true' });
    texts[part] = text;
  }
  return el('div', { class: `scene scene-${block}`, 'data-scene': block, role: 'img', 'aria-label': texts.foot }, [
    el('div', { class: 'scene-body' }, sceneBody(block, texts)),
    el('div', { class: 'scene-foot' }, texts.foot),
  ]);
}

function drawBlock(area: HTMLElement, profile: string, block: BlockId): void {
  const [first, rest] = splitHeadline(blockText(profile, block, 'headline'));
  const sceneOf = scenesDe[sceneProfile(profile)] ? sceneProfile(profile) : 'base';
  area.replaceChildren(
    reducedMotion() ? '' : buildScene(sceneOf, block),
    el('span', { class: 'onboarding-chip' }, blockText(profile, block, 'chip')),
    el('h2', { class: 'onboarding-headline' }, [
      el('span', { class: 'hl-first' }, first),
      rest ? ' ' : '',
      rest ? el('span', { class: 'hl-rest' }, rest) : '',
    ]),
    el('p', { class: 'onboarding-sub' }, blockText(profile, block, 'sub')),
  );
  area.dataset.block = block;
}

function ctaBox(cta: CallToAction): HTMLElement {
  return el('div', { class: 'onboarding-cta' }, [
    cta.chip ? el('span', { class: 'onboarding-chip' }, cta.chip) : null,
    el('strong', { class: 'cta-headline' }, cta.headline),
    cta.sub ? el('p', { class: 'onboarding-sub' }, cta.sub) : null,
    el('button', { type: 'button', class: 'btn primary', onclick: cta.onClick }, cta.buttonLabel),
  ]);
}

export function unmountStartView(): void {
  const stop = stopRunning;
  stopRunning = null;
  stop?.();
}

export function mountStartView(container: HTMLElement | null, activeProfile: string, options: StartOptions = {}): void {
  unmountStartView();
  if (!container) return;
  const profile = textProfile(activeProfile);
  const blocks = blockIds(options.country ?? '');
  if (blocks.length === 0) return;
  const area = el('div', { class: 'onboarding-block', role: 'status', 'aria-live': 'polite' });
  const cta = options.ollamaCta;
  const view = el('div', { class: 'onboarding' }, [
    cta && cta.headline && cta.buttonLabel ? ctaBox(cta) : null,
    area,
    options.hint ? el('p', { class: 'onboarding-hint' }, options.hint) : null,
  ]);
  container.append(view);
  let index = 0;
  drawBlock(area, profile, blocks[0]);
  let timer: ReturnType<typeof setInterval> | null = null;
  let fade: ReturnType<typeof setTimeout> | null = null;
  if (blocks.length > 1) {
    timer = setInterval(() => {
      if (!view.isConnected) {
        if (stopRunning === stop) unmountStartView();
        return;
      }
      index = (index + 1) % blocks.length;
      const next = blocks[index];
      if (reducedMotion()) {
        drawBlock(area, profile, next);
        return;
      }
      area.classList.add('fading');
      fade = setTimeout(() => {
        fade = null;
        drawBlock(area, profile, next);
        area.classList.remove('fading');
      }, FADE_MS);
    }, cycleMs());
  }
  const stop = () => {
    if (timer) clearInterval(timer);
    if (fade) clearTimeout(fade);
    view.remove();
  };
  stopRunning = stop;
}

/** The call to action for the local runtime, or null (a cloud key exists, or no usable runtime). */
export function localAiCta(chooseOllama: () => void): CallToAction | null {
  const providers = asList(state.providers).map(asRecord);
  if (providers.some((p) => asText(p.id) !== 'ollama' && p.has_key === true)) return null;
  const status = state.ollamaStatus ? asRecord(state.ollamaStatus) : null;
  if (!status || status.host_allowed === false) return null;
  const installed = status.binary === true || (typeof status.binary === 'string' && status.binary !== '');
  if (!installed && status.running !== true) return null;
  return {
    chip: ctaText('chip'),
    headline: ctaText('headline'),
    sub: ctaText('sub'),
    buttonLabel: ctaText('button'),
    onClick: chooseOllama,
  };
}

/** The hint under the blocks for a country. */
export function countryHint(country: string): string {
  return country.toUpperCase() === 'TR' ? ctaText('hint_tr') : '';
}

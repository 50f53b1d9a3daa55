// @vitest-environment happy-dom
// The start view on a page: its blocks, the call to action for the local
// runtime, the placeholder for a scene whose texts are missing, and that
// mounting again stops the view before.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { state } from '../../src/core/state';
import { buildScene, localAiCta, mountStartView, unmountStartView } from '../../src/start/start_view';

afterEach(() => {
  unmountStartView();
  vi.useRealTimers();
});

describe('start view', () => {
  it.each([
    [[{ id: 'claude', has_key: true }], { running: true, binary: true, host_allowed: true }, false],
    [[{ id: 'ollama', has_key: true }], { running: true, binary: true, host_allowed: true }, true],
    [[], { running: false, binary: true, host_allowed: true }, true],
    [[], { running: false, binary: false, host_allowed: true }, false],
    [[], { running: true, binary: true, host_allowed: false }, false],
    [[], undefined, false],
  ])('providers %j and runtime %j offer the local start: %s', (providers, status, offered) => {
    state.providers = providers;
    state.ollamaStatus = status;
    expect(localAiCta(() => {}) !== null).toBe(offered);
  });

  it('draws a placeholder for a scene without its texts', () => {
    expect(buildScene('base', 'pruefen').classList.contains('scene-empty')).toBe(false);
    expect(buildScene('no-such-profile', 'pruefen').classList.contains('scene-empty')).toBe(true);
  });

  it('puts the call to action first and the hint last, and a second mount replaces the first', () => {
    vi.useFakeTimers();
    const host = document.createElement('div');
    document.body.replaceChildren(host);
    mountStartView(host, 'universal', {
      country: 'TR',
      hint: 'Hinweis',
      ollamaCta: { headline: 'Los', buttonLabel: 'Start', onClick: () => {} },
    });
    expect(Array.from(host.querySelector('.onboarding')!.children).map((c) => c.className)).toEqual([
      'onboarding-cta',
      'onboarding-block',
      'onboarding-hint',
    ]);
    mountStartView(host, 'lawyer', {});
    expect(host.querySelectorAll('.onboarding')).toHaveLength(1);
    expect(host.querySelector('.onboarding-chip')?.textContent).toBe('Akten');
    vi.advanceTimersByTime(7000 + 150);
    expect(host.querySelector('.onboarding-block')?.getAttribute('data-block')).toBe('dokumente');
  });
});

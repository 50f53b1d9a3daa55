// @vitest-environment happy-dom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { el } from '../../src/toolkit/dom';
import { applyTheme, motionPreference, normaliseTheme, toggleTheme } from '../../src/toolkit/theme';

describe('el', () => {
  it('sets plain attributes, skips false and absent ones, and appends non-elements as text', () => {
    const onClick = vi.fn();
    const node = el('button', { class: 'btn', title: 'Senden', disabled: false, hidden: null, 'data-x': 0, onclick: onClick }, [
      '<b>kein Markup</b>',
      7,
      null,
      el('span', {}, 'Kind'),
    ]);
    expect(node.className).toBe('btn');
    expect(node.getAttribute('title')).toBe('Senden');
    expect(node.hasAttribute('disabled')).toBe(false);
    expect(node.hasAttribute('hidden')).toBe(false);
    expect(node.getAttribute('data-x')).toBe('0');
    expect(node.querySelector('b')).toBeNull();
    expect(node.textContent).toBe('<b>kein Markup</b>7Kind');
    node.click();
    expect(onClick).toHaveBeenCalledTimes(1);
  });
});

describe('theme and motion', () => {
  beforeEach(() => {
    document.body.innerHTML = '<div id="toastHost"></div><button id="btnTheme"></button>';
    localStorage.removeItem('kq-theme');
  });

  it.each([
    ['light', 'light'],
    ['dark', 'dark'],
    ['system', 'dark'],
    [undefined, 'dark'],
  ])('theme %s counts as %s', (value, theme) => {
    expect(normaliseTheme(value)).toBe(theme);
  });

  it.each([
    ['0', false, 'reduce'],
    ['1', true, 'reduce'],
    ['1', false, 'full'],
    [null, false, 'full'],
  ] as const)('motion switch %s, system reduce %s: %s', (stored, system, expected) => {
    expect(motionPreference(stored, system)).toBe(expected);
  });

  it('names the target of a click on the theme button and stores only when asked', () => {
    applyTheme('light', false);
    expect(document.documentElement.dataset.theme).toBe('light');
    expect(document.getElementById('btnTheme')!.title).toBe('Zum dunklen Modus wechseln');
    expect(localStorage.getItem('kq-theme')).toBeNull();
    toggleTheme();
    expect(document.documentElement.dataset.theme).toBe('dark');
    expect(localStorage.getItem('kq-theme')).toBe('dark');
    expect(document.getElementById('btnTheme')!.getAttribute('aria-label')).toBe('Zum hellen Modus wechseln');
    expect(document.querySelector('.toast.ok')!.textContent).toBe('Farbschema: Dunkel');
  });
});

// Colour scheme ("dark" or "light"; the system preference is not followed)
// and motion ("full" or "reduce", from the stored switch and the system).
import { readStored, STORAGE_KEYS, writeStored } from '../core/storage';
import { byId } from './dom';
import { translate } from './i18n';
import { showToast } from './toast';

export type Theme = 'dark' | 'light';

/** Any value other than "light" counts as "dark". */
export function normaliseTheme(value: unknown): Theme {
  return value === 'light' ? 'light' : 'dark';
}

export function currentTheme(): Theme {
  return normaliseTheme(document.documentElement.dataset.theme);
}

/** Sets the theme; the theme button names the theme a click switches to. */
export function applyTheme(theme: string, persist: boolean): void {
  const value = normaliseTheme(theme);
  document.documentElement.dataset.theme = value;
  if (persist) writeStored(STORAGE_KEYS.theme, value);
  refreshThemeButton();
}

export function refreshThemeButton(): void {
  const button = byId('btnTheme');
  if (!button) return;
  const label = translate(currentTheme() === 'dark' ? 'title_theme_to_light' : 'title_theme_to_dark');
  button.title = label;
  button.setAttribute('aria-label', label);
}

/** The theme button: the other theme, stored, announced. */
export function toggleTheme(): void {
  const next: Theme = currentTheme() === 'dark' ? 'light' : 'dark';
  applyTheme(next, true);
  showToast(translate('toast_theme', { label: translate(next === 'light' ? 'theme_light' : 'theme_dark') }), 'ok');
}

function systemWantsReducedMotion(): boolean {
  try {
    return window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  } catch {
    return false;
  }
}

export function motionPreference(stored: string | null, systemReduce: boolean): 'full' | 'reduce' {
  return stored === '0' || systemReduce ? 'reduce' : 'full';
}

export function applyMotionPreference(): void {
  document.documentElement.dataset.motion = motionPreference(readStored(STORAGE_KEYS.motion), systemWantsReducedMotion());
}

/** Re-applies the motion attribute whenever the system setting changes. */
export function watchSystemMotion(): void {
  try {
    window.matchMedia('(prefers-reduced-motion: reduce)').addEventListener('change', applyMotionPreference);
  } catch {
    /* no media queries: the stored switch alone decides */
  }
}

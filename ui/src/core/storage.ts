// The page's local storage keys. Every access is guarded: a web view whose
// storage fails (disabled, full, private mode) keeps working on defaults.

export const STORAGE_KEYS = {
  theme: 'kq-theme',
  lang: 'kq-lang',
  motion: 'kq-motion',
  useLetterhead: 'kq_use_letterhead',
  splash: 'kq-splash',
  appearanceV2: 'kq-appearance-v2',
  appearanceV3: 'kq-appearance-v3',
  skin: 'kq-skin',
} as const;

export function readStored(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeStored(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    /* storage unavailable: the value lives for this page only */
  }
}

export function removeStored(key: string): void {
  try {
    window.localStorage.removeItem(key);
  } catch {
    /* storage unavailable */
  }
}

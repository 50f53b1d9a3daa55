// Pure decisions of the key assistant: its step order, the links it may
// open, how a test's duration reads, and which failure message a reason gets.

/** The domains each assisted provider's links may point to (or lie below). */
export const LINK_DOMAINS: Record<string, readonly string[]> = {
  mistral: ['mistral.ai'],
  gemini: ['aistudio.google.com', 'ai.google.dev'],
};

/**
 * Whether a guide link may be opened: https, no backslash or "@", and a host
 * that is one of the provider's domains or lies below one (for an unknown
 * provider the domains of both count).
 */
export function linkAllowed(provider: string, url: string): boolean {
  if (url.includes('\\') || url.includes('@')) return false;
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return false;
  }
  if (parsed.protocol !== 'https:') return false;
  const host = parsed.hostname.toLowerCase();
  const domains = LINK_DOMAINS[provider] ?? Object.values(LINK_DOMAINS).flat();
  return domains.some((d) => host === d || host.endsWith(`.${d}`));
}

/** The guide's step ids when they are exactly hinweis and einfuegen, else the standard two. */
export function stepOrder(ids: readonly unknown[]): string[] {
  const standard = ['hinweis', 'einfuegen'];
  const given = ids.map(String);
  const exact = given.length === 2 && standard.every((s) => given.includes(s));
  return exact ? given : standard;
}

/** A test's duration: "" for no number or a negative one, ms below a second, else seconds with one decimal. */
export function formatDuration(ms: unknown, lang: string): string {
  if (typeof ms !== 'number' || !Number.isFinite(ms) || ms < 0) return '';
  if (ms < 1000) return `${Math.round(ms)} ms`;
  const seconds = (ms / 1000).toFixed(1);
  return `${lang === 'en' ? seconds : seconds.replace('.', ',')} s`;
}

export const FAILURE_REASONS = ['key_rejected', 'timeout', 'no_network', 'local_mode', 'no_key', 'rate_limited', 'model_unknown', 'other'];

/** The reason a failure is shown with: a known one, else "other". */
export function failureReason(reason: unknown): string {
  return typeof reason === 'string' && FAILURE_REASONS.includes(reason) ? reason : 'other';
}

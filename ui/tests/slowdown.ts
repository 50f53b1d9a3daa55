// How much slower than usual the programs under test run: 1 normally, more
// in the sanitizer build (KV_TEST_SLOWDOWN, set by its test registration),
// where the instrumented backend answers several times slower. Every wait
// bound of the browser suites is scaled by it.
export function testSlowdown(): number {
  const factor = Number(process.env.KV_TEST_SLOWDOWN ?? '1');
  return Number.isFinite(factor) && factor >= 1 ? factor : 1;
}

// Playwright's bound for one action or wait (its own default is 30 s).
export const ACTION_TIMEOUT_MS = 30_000 * testSlowdown();

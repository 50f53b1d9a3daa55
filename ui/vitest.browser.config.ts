// The browser suites: each file starts its own backend, page server and
// Chromium, so files run in separate workers and may run side by side.
import { defineConfig } from 'vitest/config';
import { testSlowdown } from './tests/slowdown';

const slow = testSlowdown();

export default defineConfig({
  define: { __KQ_TEST_SHELL__: 'true' },
  test: {
    include: ['tests/browser/**/*.test.ts'],
    environment: 'node',
    testTimeout: 120_000 * slow,
    hookTimeout: 60_000 * slow,
    // expect.poll waits for a state; its default bound of one second is
    // shorter than a single round trip to Chromium can take under load.
    expect: { poll: { timeout: 20_000 * slow } },
    fileParallelism: true,
    maxWorkers: 2,
  },
});

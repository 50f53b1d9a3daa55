// The browser suites: each file starts its own backend, page server and
// Chromium, so files run in separate workers and may run side by side.
import { defineConfig } from 'vitest/config';

export default defineConfig({
  define: { __KQ_TEST_SHELL__: 'true' },
  test: {
    include: ['tests/browser/**/*.test.ts'],
    environment: 'node',
    testTimeout: 30_000,
    hookTimeout: 30_000,
    fileParallelism: true,
    maxWorkers: 2,
  },
});

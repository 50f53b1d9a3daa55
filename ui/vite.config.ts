// Builds the page into dist/ (shipped, embedded into the desktop shell) and,
// with --mode e2e, into dist-e2e/ (the same page with the test shell adapter,
// used only by the browser tests). The dev server listens where the shell's
// development configuration expects it.
import { defineConfig } from 'vite';

export default defineConfig(({ mode }) => ({
  base: '/',
  define: {
    // The test shell adapter exists only in the dev server and the e2e build;
    // in the shipped build this is false and the adapter is dropped.
    __KQ_TEST_SHELL__: JSON.stringify(mode !== 'production'),
  },
  // The page bundles the case types' texts from the backend's data folder
  // (kestravane/case/data/blueprints/texts.json), so the dev server may
  // read the checkout's kestravane/ folder too.
  server: { port: 1420, strictPort: true, host: '127.0.0.1', fs: { allow: ['.', '../kestravane/case/data'] } },
  build: {
    outDir: mode === 'e2e' ? 'dist-e2e' : 'dist',
    emptyOutDir: true,
    target: 'es2022',
    // One script and one style sheet; nothing is inlined as data: script.
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    cssCodeSplit: false,
    sourcemap: false,
    reportCompressedSize: false,
  },
  test: {
    include: ['tests/unit/**/*.test.ts'],
    environment: 'node',
    // Each file still runs in a fresh context of its own (its own globals,
    // page and module instances), but inside a reused worker thread instead
    // of a new process: with one process per file the run spent most of its
    // time starting workers and pages (about 45 CPU-seconds against 11).
    pool: 'vmThreads',
    setupFiles: ['tests/unit/setup.ts'],
    // Bounds for a loaded two-core machine (the default five seconds can
    // pass while a test waits for the CPU): every test waits for a state.
    testTimeout: 30_000,
    hookTimeout: 30_000,
    expect: { poll: { timeout: 20_000 } },
  },
}));

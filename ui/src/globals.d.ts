// Build-time constant: true in the dev server and the e2e build, false in the
// shipped build (see vite.config.ts).
declare const __KQ_TEST_SHELL__: boolean;

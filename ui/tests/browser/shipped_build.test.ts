// The shipped build: one page with its one inline script, one script
// bundle, one style sheet, and no trace of the test shell.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { inlineScriptHashes } from './harness';

const dist = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../dist');

describe('shipped build', () => {
  it('is one page, one script, one style sheet', () => {
    expect(existsSync(path.join(dist, 'index.html')), 'run scripts/build first').toBe(true);
    const html = readFileSync(path.join(dist, 'index.html'), 'utf8');
    expect(inlineScriptHashes(html)).toHaveLength(1);
    expect(html).not.toMatch(/\son[a-z]+=/i);
    const assets = readdirSync(path.join(dist, 'assets'));
    expect(assets.filter((f) => f.endsWith('.js'))).toHaveLength(1);
    expect(assets.filter((f) => f.endsWith('.css'))).toHaveLength(1);
  });

  it('leaves the test shell out', () => {
    const assets = path.join(dist, 'assets');
    for (const file of readdirSync(assets).filter((f) => f.endsWith('.js'))) {
      const code = readFileSync(path.join(assets, file), 'utf8');
      expect(code).not.toContain('__KQ_TEST_SHELL__');
      expect(code).not.toContain('dialog unavailable');
    }
  });
});

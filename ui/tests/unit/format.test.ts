import { describe, expect, it } from 'vitest';
import { formatElapsed } from '../../src/toolkit/busy';
import { formatCount, formatSize } from '../../src/toolkit/format';

describe('formatSize', () => {
  it.each([
    [0, 'de', '0 B'],
    [1023, 'de', '1023 B'],
    [1024, 'de', '1,0 KB'],
    [3584, 'en', '3.5 KB'],
    [1024 * 1024 - 1, 'tr', '1024,0 KB'],
    [1024 * 1024, 'de', '1,0 MB'],
    [5.25 * 1024 * 1024, 'fr', '5,3 MB'],
    [5.25 * 1024 * 1024, 'en', '5.3 MB'],
  ] as const)('%i bytes in %s', (bytes, lang, expected) => {
    expect(formatSize(bytes, lang)).toBe(expected);
  });
});

describe('formatCount', () => {
  it.each([
    [0, 'de', '0'],
    [999, 'de', '999'],
    [1000, 'de', '1.000'],
    [1234567, 'es', '1.234.567'],
    [1234567, 'en', '1,234,567'],
  ] as const)('%i in %s', (n, lang, expected) => {
    expect(formatCount(n, lang)).toBe(expected);
  });
});

describe('formatElapsed', () => {
  it.each([
    [0, '0,0s'],
    [3_400, '3,4s'],
    [3_499, '3,4s'],
    [59_999, '59,9s'],
    [60_000, '1m 0,0s'],
    [65_000, '1m 5,0s'],
    [3_725_300, '62m 5,3s'],
  ])('%i ms', (ms, expected) => {
    expect(formatElapsed(ms)).toBe(expected);
  });
});

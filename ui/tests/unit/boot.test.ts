import { describe, expect, it } from 'vitest';
import { bootProgress, bootStatus } from '../../src/core/boot';
import { coverMap } from '../../src/core/gate';

describe('boot gate progress and status', () => {
  it.each([
    [0, 0, 'boot_status_starting', undefined],
    [3_000, 46, 'boot_status_starting', undefined],
    [6_000, 92, 'boot_status_starting', undefined],
    [7_400, 92, 'boot_status_starting', undefined],
    [7_500, 92, 'boot_status_slow', undefined],
    [24_400, 92, 'boot_status_slow', undefined],
    [25_000, 92, 'boot_status_still', { n: 25 }],
    [74_900, 92, 'boot_status_still', { n: 75 }],
  ])('after %i ms: %i %%, %s', (elapsed, progress, key, params) => {
    expect(bootProgress(elapsed)).toBeCloseTo(progress, 6);
    expect(bootStatus(elapsed)).toEqual(params ? { key, params } : { key });
  });
});

describe('coverMap', () => {
  it.each([
    // window, scale, where the reference point (392, 289) lands
    [1264, 843, 1, 392, 289],
    [2528, 843, 2, 784, 289 * 2 - 843 / 2],
    [1264, 1686, 2, 784 - 1264 / 2, 578],
    [1080, 680, 1080 / 1264, 392 * (1080 / 1264), 289 * (1080 / 1264) + (680 - 843 * (1080 / 1264)) / 2],
  ])('%i × %i', (width, height, scale, x, y) => {
    const map = coverMap(width, height);
    expect(map.scale).toBeCloseTo(scale, 9);
    expect(map.x(392)).toBeCloseTo(x, 6);
    expect(map.y(289)).toBeCloseTo(y, 6);
  });
});

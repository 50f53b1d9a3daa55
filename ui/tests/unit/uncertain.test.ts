// The uncertain names of the warning bar.
import { describe, expect, it } from 'vitest';
import type { DpoFlag } from '../../src/core/records';
import { uncertainNames } from '../../src/review/uncertain';

let n = 0;
const flag = (value: string, extra: Partial<DpoFlag> = {}): DpoFlag => ({ id: `DPO_FLAG_${++n}`, value, ...extra });
const long = 'Maximilian Alexander von Hohenstein';

describe('uncertainNames', () => {
  const cases: [string, DpoFlag[], ReturnType<typeof uncertainNames>][] = [
    [
      'four replaced (one repeated) and one candidate: the long one cut, the rest counted',
      [flag(long), flag('Anna Weber'), flag('Anna Weber'), flag('Otto Brenner'), flag('Gerda', { replaced: false, source: 'candidate' })],
      { names: [`${long.slice(0, 29)}…`, 'Anna Weber', 'Otto Brenner'], more: 1 },
    ],
    ['no replaced flag: no names', [flag('Kessler', { replaced: false }), flag('Ida', { source: 'regurgitation' })], null],
    ['resolved and empty values do not count', [flag('Anna', { resolved: true }), flag('   '), flag('Otto')], { names: ['Otto'], more: 0 }],
    [
      'more than three replaced values',
      [flag('A1'), flag('B2'), flag('C3'), flag('D4'), flag('E5')],
      { names: ['A1', 'B2', 'C3'], more: 2 },
    ],
    [
      'a value of both lists counts once, in the first',
      [flag('Lange'), flag('Lange', { replaced: false })],
      { names: ['Lange'], more: 0 },
    ],
    ['30 characters stay whole', [flag('x'.repeat(30))], { names: ['x'.repeat(30)], more: 0 }],
    ['31 characters are cut to 29', [flag('x'.repeat(31))], { names: [`${'x'.repeat(29)}…`], more: 0 }],
    ['values are trimmed', [flag('  Lange  ')], { names: ['Lange'], more: 0 }],
  ];
  it.each(cases)('%s', (_name, flags, expected) => expect(uncertainNames(flags)).toEqual(expected));
});

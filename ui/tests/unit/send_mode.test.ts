// The send button: check or send, by the setting, the last preview, the
// approval and an armed skill; its label; the model button's text.
import { describe, expect, it } from 'vitest';
import type { Approval, ReviewResult } from '../../src/core/records';
import { isAssisted, modelButtonText, previewRequired, sendButtonLabelKey, sendButtonMode } from '../../src/workspace/send_mode';

const approval = (prompt: string, skill = false): Approval => ({ prompt, hash: 'h', skill, unreviewed: [] });

describe('sendButtonMode', () => {
  const cases: [string, Parameters<typeof sendButtonMode>[0], string][] = [
    ['busy wins over everything', { busy: true, previewRequired: false, approval: approval('x'), skillArmed: false, composed: 'x' }, 'busy'],
    ['no preview required: send', { busy: false, previewRequired: false, approval: null, skillArmed: false, composed: 'x' }, 'send'],
    ['required, no approval: check', { busy: false, previewRequired: true, approval: null, skillArmed: false, composed: 'x' }, 'check'],
    ['approval of exactly this text: send', { busy: false, previewRequired: true, approval: approval('Hallo'), skillArmed: false, composed: 'Hallo' }, 'send'],
    ['one character more: check', { busy: false, previewRequired: true, approval: approval('Hallo'), skillArmed: false, composed: 'Hallo!' }, 'check'],
    ['approval of a skill preview, no skill armed: check', { busy: false, previewRequired: true, approval: approval('Hallo', true), skillArmed: false, composed: 'Hallo' }, 'check'],
    ['skill armed with its own approval: send', { busy: false, previewRequired: true, approval: approval('', true), skillArmed: true, composed: 'anything' }, 'send'],
    ['skill armed, approval of a text preview: check', { busy: false, previewRequired: true, approval: approval('x'), skillArmed: true, composed: 'x' }, 'check'],
  ];
  it.each(cases)('%s', (_name, input, mode) => expect(sendButtonMode(input)).toBe(mode));
});

describe('previewRequired', () => {
  const cases: [string, ReviewResult | null, Record<string, unknown> | undefined, boolean][] = [
    ['default settings', null, undefined, true],
    ['setting on', null, { require_preview_before_send: true }, true],
    ['setting off, Latin text', { text_lang: 'de' }, { require_preview_before_send: false }, false],
    ['setting off, last preview in another script', { text_lang: 'other' }, { require_preview_before_send: false }, true],
  ];
  it.each(cases)('%s', (_name, last, settings, required) => expect(previewRequired(last, settings)).toBe(required));
});

describe('labels', () => {
  it.each([
    ['busy', false, 'send_btn_busy'],
    ['send', false, 'send_btn_send'],
    ['send', true, 'send_btn_send_assisted'],
    ['check', true, 'send_btn_check'],
  ] as const)('%s (assisted %s) → %s', (mode, assisted, key) => expect(sendButtonLabelKey(mode, assisted)).toBe(key));

  it.each([
    ['send', 'send_btn_busy'],
    ['preview', 'send_btn_busy_check'],
    ['ingest', 'send_btn_busy_ingest'],
    ['none', 'send_btn_busy_wait'],
  ] as const)('busy with %s work says %s: only a send says it sends', (kind, key) =>
    expect(sendButtonLabelKey('busy', false, kind)).toBe(key),
  );

  it('marks a preview as assisted for another script or a case that ever was', () => {
    expect([isAssisted(null), isAssisted({ text_lang: 'other' }), isAssisted({ text_lang: 'de', assisted_ever: true })]).toEqual([
      false,
      true,
      true,
    ]);
  });

  it.each([
    ['', 'Claude', 'Claude'],
    ['a'.repeat(22), 'Claude', 'a'.repeat(22)],
    ['a'.repeat(23), 'Claude', `${'a'.repeat(21)}…`],
  ])('model button for "%s"', (model, label, shown) => expect(modelButtonText(model, label)).toBe(shown));
});

// The composed text with attachment blocks, the conversation rebuilt from
// the stored history, the hints before sending, and the personal-data tile.
import { describe, expect, it } from 'vitest';
import { buildHints } from '../../src/review/hints';
import { piiTileState } from '../../src/review/rail';
import { composeMessage } from '../../src/workspace/attachments';
import { rebuildFromStored } from '../../src/workspace/history';

describe('composeMessage', () => {
  const cases: [string, string, string[], string][] = [
    ['typed text only, trimmed', '  Hallo  ', [], 'Hallo'],
    ['text and two files', 'Bitte prüfen.', ['A', 'B'], 'Bitte prüfen.\n\n[Anhang 1]\nA\n[Ende Anhang 1]\n\n[Anhang 2]\nB\n[Ende Anhang 2]'],
    ['files without typed text', '   ', ['A'], '[Anhang 1]\nA\n[Ende Anhang 1]'],
    ['nothing', '', [], ''],
  ];
  it.each(cases)('%s', (_name, typed, texts, composed) =>
    expect(composeMessage(typed, texts.map((text) => ({ text })), 'Anhang', 'Ende Anhang')).toBe(composed),
  );
});

describe('rebuildFromStored', () => {
  const message = (role: string, display: string, ts: number) => ({
    role,
    content_display: display,
    content_anon: `anon:${display}`,
    ts,
    intent: 'draft',
  });

  it('rebuilds three answered turns from six messages, each remembering the answer before it', () => {
    const stored = [1, 2, 3].flatMap((i) => [message('user', `Frage ${i}`, i * 10), message('assistant', `Antwort ${i}`, i * 10 + 1)]);
    const rebuilt = rebuildFromStored(stored);
    expect(rebuilt.answered).toBe(3);
    expect(rebuilt.history).toEqual(stored.map((m) => ({ role: m.role, content: m.content_anon })));
    expect(rebuilt.turns.map((t) => [t.id, t.prompt, t.answer, t.prevAnswer, t.anonymized])).toEqual([
      ['restored_0_10', 'Frage 1', 'Antwort 1', null, 'anon:Frage 1'],
      ['restored_2_20', 'Frage 2', 'Antwort 2', 'Antwort 1', 'anon:Frage 2'],
      ['restored_4_30', 'Frage 3', 'Antwort 3', 'Antwort 2', 'anon:Frage 3'],
    ]);
  });

  it('keeps the last 40 turns and counts only answered ones', () => {
    const stored = Array.from({ length: 45 }, (_, i) => message('user', `F${i}`, i));
    stored.push(message('assistant', 'A', 99));
    const rebuilt = rebuildFromStored(stored);
    expect(rebuilt.turns).toHaveLength(40);
    expect(rebuilt.turns[0].prompt).toBe('F5');
    expect(rebuilt.answered).toBe(1);
    expect(rebuilt.turns[39].answer).toBe('A');
  });
});

describe('buildHints', () => {
  it('names unresolved values once and context passages by their code-point offsets', () => {
    const original = '🙂 Der 104-jährige Patient mit Morbus Fabry, Umsatz 4,2 Mio. EUR';
    const hints = buildHints({
      original,
      unresolved_candidates: [{ value: 'Kessler' }, { value: 'Kessler' }, { value: '' }],
      context_hints: [
        { kind: 'age', start: 6, end: 17 },
        { kind: 'diagnosis', start: 30, end: 42 },
        { kind: 'diagnosis', start: 30, end: 42 },
        { kind: 'business_figure', start: 51, end: 63 },
        { kind: 'unknown', start: 0, end: 3 },
        { kind: 'place', start: 60, end: 99 },
        { kind: 'place', start: 1.5, end: 3 },
      ],
      provider_local: false,
    });
    expect(hints).toEqual([
      '„Kessler“ wurde nicht ersetzt. Falls das ein Name ist, markiere ihn.',
      '„104-jährige“: ein sehr hohes Alter kann einen Menschen erkennbar machen.',
      '„Morbus Fabry“: seltene Diagnosen können einen Menschen erkennbar machen.',
      '„4,2 Mio. EUR“: Geschäftszahl, wird nicht ersetzt. Sie kann ein Geschäftsgeheimnis sein. Für vertrauliche Zahlen kann das lokale Modell die bessere Wahl sein.',
    ]);
  });
});

describe('piiTileState', () => {
  const cases: [string, Parameters<typeof piiTileState>, string, string][] = [
    ['no result yet', [null, null, 0], '', 'rail_pii_none_yet'],
    ['a leak comes first', [{ leaks: [{ part: 'zusatz', hash: 'abcd1234' }], changes: [] }, { residual_fakes: [{}] }, 2], 'bad', 'rail_pii_leak'],
    ['a critical echo', [{ regurgitation_hits: [{ value: 'x', severity: 'critical' }] }, null, 0], 'bad', 'rail_pii_regurgitation'],
    ['a surrogate left in the last answer', [{ changes: [] }, { residual_fakes: [{ value: 'Jan Roth' }] }, 0], 'bad', 'rail_pii_residual'],
    ['open flags', [{ changes: [{ real: 'a', fake: 'b', category: 'P' }] }, null, 2], 'attn', 'rail_pii_uncertain'],
    ['replacements', [{ changes: [{ real: 'a', fake: 'b', category: 'P' }] }, null, 0], '', 'rail_pii_replaced'],
    ['nothing found', [{ changes: [] }, null, 0], '', 'rail_pii_clean'],
  ];
  it.each(cases)('%s', (_name, args, tile, key) => expect(piiTileState(...args)).toMatchObject({ state: tile, key }));

  it('counts the echoes as uncertain when no flag is open', () => {
    expect(piiTileState({ changes: [], regurgitation_hits: [{ value: 'x' }, { value: 'y' }] }, null, 0).params).toEqual({ n: 0, f: 2 });
  });
});

// Templates and skills: first field values from the bound client, the
// required check, and the invoice result as text.
import { describe, expect, it } from 'vitest';
import { firstMissing, initialFieldValues, invoiceText, skillInputs, templateFields } from '../../src/skills/skill_logic';

const template = {
  id: 'kundenantwort',
  fields: [
    { id: 'kunde', label: 'Kunde', type: 'text', required: true, default: 'Damen und Herren' },
    { id: 'ton', label: 'Ton', type: 'select', required: false, default: 'sachlich', options: ['sachlich', 'herzlich'] },
    { id: 'anliegen', label: 'Anliegen', type: 'textarea', required: true },
    { id: 'betrag', label: 'Betrag', type: 'number', required: false, default: 0 },
    { label: 'ohne Kennung' },
  ],
};

describe('initialFieldValues', () => {
  const fields = templateFields(template);
  const client = new Map([
    ['kunde', 'Jonas Meier'],
    ['ton', ''],
  ]);

  it('takes the bound client value over the default, the default over empty', () => {
    expect(Object.fromEntries(initialFieldValues(fields, client, true))).toEqual({
      kunde: 'Jonas Meier',
      ton: 'sachlich',
      anliegen: '',
      betrag: '0',
    });
  });

  it('uses the defaults while no client is bound', () => {
    expect(initialFieldValues(fields, client, false).get('kunde')).toBe('Damen und Herren');
  });

  it('drops fields without an id', () => expect(fields.map((f) => f.id)).toEqual(['kunde', 'ton', 'anliegen', 'betrag']));
});

describe('firstMissing', () => {
  const fields = templateFields(template);
  it.each([
    ['spaces only count as empty', { kunde: '   ', anliegen: 'x' }, 'kunde'],
    ['the first of several', { kunde: '', anliegen: '' }, 'kunde'],
    ['a later one', { kunde: 'A', anliegen: '\n' }, 'anliegen'],
    ['optional fields never', { kunde: 'A', anliegen: 'B' }, null],
  ])('%s', (_name, values, missing) =>
    expect(firstMissing(fields, (id) => (values as Record<string, string>)[id])?.id ?? null).toBe(missing),
  );

  it('works for skill inputs too', () => {
    const inputs = skillInputs({ inputs: [{ id: 'empfaenger', label: 'Empfänger', required: true }, { id: 'bitte', required: false }] });
    expect(firstMissing(inputs, () => undefined)?.label).toBe('Empfänger');
  });
});

describe('invoiceText', () => {
  it('is the invoice and the validation as indented JSON with a blank line between', () => {
    expect(invoiceText({ nummer: 'R-1', netto: 100 }, { ok: false, fehler: ['USt fehlt'] })).toBe(
      '{\n  "nummer": "R-1",\n  "netto": 100\n}\n\n{\n  "ok": false,\n  "fehler": [\n    "USt fehlt"\n  ]\n}',
    );
    expect(invoiceText(undefined, null)).toBe('{}\n\n{}');
  });
});

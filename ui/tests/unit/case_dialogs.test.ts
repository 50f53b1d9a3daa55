// The rules of the case and client dialogs: the certificate's file name, the
// export files offered after a deletion, history times by language, and the
// client form (record sent, values loaded back, dirty check).
import { describe, expect, it } from 'vitest';
import { certificateStem, exportsOffer, historyTime } from '../../src/cases/case_logic';
import {
  clientFormDirty,
  clientFormOf,
  clientRecord,
  clientRowDetail,
  emptyClientForm,
  type ClientFormValues,
} from '../../src/cases/client_form';

describe('certificateStem', () => {
  const day = new Date('2026-05-04T22:10:00Z');
  it.each([
    ['a case by its id', 'Müller GmbH', 'Löschzertifikat_Müller GmbH_2026-05-04'],
    ['a chat container by the word Chat', '~chat~1746396600000~a1b2c3d4', 'Löschzertifikat_Chat_2026-05-04'],
  ])('%s', (_name, id, stem) => expect(certificateStem('Löschzertifikat', id, day)).toBe(stem));
});

describe('exportsOffer', () => {
  const files = (n: number) =>
    Array.from({ length: n }, (_, i) => ({ path: `/out/akte/f${i + 1}.pdf`, name: `f${i + 1}.pdf` }));

  it('lists exactly eight names without a rest', () => {
    const offer = exportsOffer({ dir: '/out/akte', files: files(8) }, '/elsewhere/cert.pdf')!;
    expect(offer.names).toHaveLength(8);
    expect(offer.more).toBe(0);
    expect(offer.paths).toHaveLength(8);
  });

  it('with nine files shows eight names, counts one more and offers all nine', () => {
    const offer = exportsOffer({ dir: '/out/akte', files: files(9) }, '')!;
    expect(offer.names).toEqual(files(8).map((f) => f.name));
    expect(offer.more).toBe(1);
    expect(offer.paths).toHaveLength(9);
  });

  it('never offers the certificate; nothing left means no offer', () => {
    const cert = '/out/akte/f1.pdf';
    expect(exportsOffer({ dir: '/out/akte', files: files(2) }, cert)!.paths).toEqual(['/out/akte/f2.pdf']);
    expect(exportsOffer({ dir: '/out/akte', files: files(1) }, cert)).toBeNull();
    expect(exportsOffer({ dir: '/out/akte', files: [] }, '')).toBeNull();
    expect(exportsOffer(undefined, '')).toBeNull();
  });
});

describe('historyTime', () => {
  // 2026-03-05 14:07 UTC; the tests run with the machine's zone, so the
  // expectation is built the same way only for the order of the parts.
  const seconds = Date.UTC(2026, 2, 5, 14, 7) / 1000;
  const parts = new Date(seconds * 1000);
  const pad = (n: number) => String(n).padStart(2, '0');
  const day = pad(parts.getDate());
  const month = pad(parts.getMonth() + 1);
  const clock = `${pad(parts.getHours())}:${pad(parts.getMinutes())}`;

  it.each(['de', 'fr', 'es', 'tr'])('%s shows day.month.year', (lang) =>
    expect(historyTime(seconds, lang)).toBe(`${day}.${month}.2026, ${clock}`),
  );

  it('English shows the US order', () => {
    const text = historyTime(seconds, 'en');
    expect(text.startsWith(`${month}/${day}/2026, `)).toBe(true);
  });

  it.each([0, null, undefined, 'x', -5])('no time (%s) shows a dash', (value) => expect(historyTime(value, 'de')).toBe('—'));
});

describe('client form', () => {
  const filled = (): ClientFormValues => {
    const form = emptyClientForm();
    Object.assign(form.inputs, {
      display_name: '  Anna Beispiel ',
      company: 'Beispiel KG',
      street: 'Ringstraße 3',
      plz: '10115',
      city: ' Berlin',
      customer_no: 'K-7',
      iban: 'DE89370400440532013000',
      email: 'anna@example.org ',
      phone: '030 123',
    });
    form.extra = [
      ['Aktenzeichen', 'A-1'],
      ['  ', 'ohne Namen'],
      ['Aktenzeichen', ' A-2 '],
      ['Branche', 'Handel'],
    ];
    return form;
  };

  it('sends trimmed texts; an unnamed row is dropped and a later row of the same name wins', () => {
    expect(clientRecord(filled())).toEqual({
      display_name: 'Anna Beispiel',
      company: 'Beispiel KG',
      address: { street: 'Ringstraße 3', plz: '10115', city: 'Berlin' },
      customer_no: 'K-7',
      tax_id: '',
      vat_id: '',
      iban: 'DE89370400440532013000',
      contacts: [{ email: 'anna@example.org', phone: '030 123' }],
      custom_fields: { Aktenzeichen: 'A-2', Branche: 'Handel' },
    });
  });

  it('loads a stored client back into the form (first contact, address parts, further fields)', () => {
    const stored = {
      id: 'anna-beispiel',
      ...clientRecord(filled()),
      contacts: [
        { email: 'anna@example.org', phone: '030 123' },
        { email: 'zweite@example.org', phone: '' },
      ],
    };
    const form = clientFormOf(stored);
    expect(form.inputs).toMatchObject({ display_name: 'Anna Beispiel', city: 'Berlin', email: 'anna@example.org', phone: '030 123' });
    expect(form.extra).toEqual([
      ['Aktenzeichen', 'A-2'],
      ['Branche', 'Handel'],
    ]);
    expect(clientFormDirty(form, clientFormOf(stored))).toBe(false);
  });

  it('is dirty when an input or the rows differ from what was loaded', () => {
    const loaded = emptyClientForm();
    expect(clientFormDirty(loaded, emptyClientForm())).toBe(false);
    const typed = emptyClientForm();
    typed.inputs.phone = '1';
    expect(clientFormDirty(loaded, typed)).toBe(true);
    const row = emptyClientForm();
    row.extra = [['', '']];
    expect(clientFormDirty(loaded, row)).toBe(true);
    const withRows = clientFormOf({ custom_fields: { a: '1', b: '2' } });
    expect(clientFormDirty(withRows, { ...withRows, extra: [['b', '2'], ['a', '1']] })).toBe(true);
  });

  it('shows customer number, IBAN and city in the row, or a dash', () => {
    const prefix = (no: string) => `Kd ${no}`;
    expect(clientRowDetail({ customer_no: 'K-7', iban: 'DE89', address: { city: 'Berlin' } }, prefix)).toBe('Kd K-7 · DE89 · Berlin');
    expect(clientRowDetail({ address: { city: 'Berlin' } }, prefix)).toBe('Berlin');
    expect(clientRowDetail({ display_name: 'X' }, prefix)).toBe('—');
  });
});

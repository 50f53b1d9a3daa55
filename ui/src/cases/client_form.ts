// The client form's data: its eleven inputs and the rows of further fields,
// as loaded from a stored client and as sent to the backend, and whether
// the shown form differs from what it was loaded with.
import { asList, asRecord, asText } from '../core/records';

/** The eleven inputs in the order they are shown. */
export const CLIENT_INPUTS = [
  'display_name',
  'company',
  'street',
  'plz',
  'city',
  'customer_no',
  'tax_id',
  'vat_id',
  'iban',
  'email',
  'phone',
] as const;

export type ClientInput = (typeof CLIENT_INPUTS)[number];

export interface ClientFormValues {
  inputs: Record<ClientInput, string>;
  /** The rows of "Weitere Felder", in order. */
  extra: [name: string, value: string][];
}

export function emptyClientForm(): ClientFormValues {
  const inputs = Object.fromEntries(CLIENT_INPUTS.map((k) => [k, ''])) as Record<ClientInput, string>;
  return { inputs, extra: [] };
}

/** The form filled from a stored client record. */
export function clientFormOf(client: unknown): ClientFormValues {
  const c = asRecord(client);
  const address = asRecord(c.address);
  const contact = asRecord(asList(c.contacts)[0]);
  const form = emptyClientForm();
  form.inputs.display_name = asText(c.display_name);
  form.inputs.company = asText(c.company);
  form.inputs.street = asText(address.street);
  form.inputs.plz = asText(address.plz);
  form.inputs.city = asText(address.city);
  form.inputs.customer_no = asText(c.customer_no);
  form.inputs.tax_id = asText(c.tax_id);
  form.inputs.vat_id = asText(c.vat_id);
  form.inputs.iban = asText(c.iban);
  form.inputs.email = asText(contact.email);
  form.inputs.phone = asText(contact.phone);
  form.extra = Object.entries(asRecord(c.custom_fields)).map(([name, value]) => [name, asText(value)]);
  return form;
}

/**
 * The record sent to clients_add / clients_update, every text trimmed;
 * extra rows with an empty name are dropped and a later row of the same
 * name wins.
 */
export function clientRecord(form: ClientFormValues): Record<string, unknown> {
  const v = (key: ClientInput) => form.inputs[key].trim();
  const custom: Record<string, string> = {};
  for (const [name, value] of form.extra) {
    const key = name.trim();
    if (key) custom[key] = value.trim();
  }
  return {
    display_name: v('display_name'),
    company: v('company'),
    address: { street: v('street'), plz: v('plz'), city: v('city') },
    customer_no: v('customer_no'),
    tax_id: v('tax_id'),
    vat_id: v('vat_id'),
    iban: v('iban'),
    contacts: [{ email: v('email'), phone: v('phone') }],
    custom_fields: custom,
  };
}

/** Whether the shown form differs from the values it was loaded with (texts as typed). */
export function clientFormDirty(loaded: ClientFormValues, shown: ClientFormValues): boolean {
  if (CLIENT_INPUTS.some((key) => loaded.inputs[key] !== shown.inputs[key])) return true;
  if (loaded.extra.length !== shown.extra.length) return true;
  return loaded.extra.some(([name, value], i) => shown.extra[i][0] !== name || shown.extra[i][1] !== value);
}

/** The second line of a client row: "Kd {no}", IBAN and city, or "—". */
export function clientRowDetail(client: unknown, customerNo: (no: string) => string): string {
  const c = asRecord(client);
  const parts = [
    asText(c.customer_no) ? customerNo(asText(c.customer_no)) : '',
    asText(c.iban),
    asText(asRecord(c.address).city),
  ].filter(Boolean);
  return parts.length ? parts.join(' · ') : '—';
}

// Pure rules of templates and skills: the first values of a template's
// fields, the first required field or input left empty, and the text of an
// invoice extraction.
import { asList, asRecord, asText } from '../core/records';

export interface TemplateField {
  id: string;
  label: string;
  type: string;
  required: boolean;
  placeholder: string;
  default: string;
  options: string[];
}

export function templateFields(template: unknown): TemplateField[] {
  return asList(asRecord(template).fields)
    .map(asRecord)
    .map((f) => ({
      id: asText(f.id),
      label: asText(f.label),
      type: asText(f.type),
      required: f.required === true,
      placeholder: asText(f.placeholder),
      default: f.default === undefined || f.default === null ? '' : String(f.default),
      options: asList(f.options).map(String),
    }))
    .filter((f) => f.id);
}

/**
 * Each field's first value: the bound client's value for that field (only
 * while a client is bound) when not empty, else the field's default, else
 * empty text.
 */
export function initialFieldValues(
  fields: readonly TemplateField[],
  clientFields: ReadonlyMap<string, string>,
  clientBound: boolean,
): Map<string, string> {
  const values = new Map<string, string>();
  for (const field of fields) {
    const fromClient = clientBound ? (clientFields.get(field.id) ?? '') : '';
    values.set(field.id, fromClient || field.default || '');
  }
  return values;
}

/** The first required entry whose value is empty after trimming, or null. */
export function firstMissing<T extends { id: string; required: boolean }>(
  entries: readonly T[],
  value: (id: string) => string | undefined,
): T | null {
  return entries.find((e) => e.required && !(value(e.id) ?? '').trim()) ?? null;
}

/** An invoice extraction as text: the invoice and the validation as indented JSON, a blank line between. */
export function invoiceText(invoice: unknown, validation: unknown): string {
  return `${JSON.stringify(invoice ?? {}, null, 2)}\n\n${JSON.stringify(validation ?? {}, null, 2)}`;
}

export interface SkillInput {
  id: string;
  label: string;
  type: string;
  required: boolean;
  placeholder: string;
  hint: string;
}

export function skillInputs(skill: unknown): SkillInput[] {
  return asList(asRecord(skill).inputs)
    .map(asRecord)
    .map((i) => ({
      id: asText(i.id),
      label: asText(i.label),
      type: asText(i.type),
      required: i.required === true,
      placeholder: asText(i.placeholder),
      hint: asText(i.hint),
    }))
    .filter((i) => i.id);
}

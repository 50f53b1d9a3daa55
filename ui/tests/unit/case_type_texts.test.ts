// The texts of the built-in case types in the other four languages: every
// document type, required document (name and legal basis), work product,
// comparison and compared field of every case type file has its text in
// each language, none is the German text left standing, every statute
// citation of a German legal basis is kept as cited, and the inheritance
// table is the shipped file the backend reads. Also the lookup's rules.
import { readdirSync, readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { CASE_TYPE_TEXTS, caseTypeText, docTypeFromAnyCaseType, requiredDocumentText, type CaseTypeTextKind, type CaseTypeTexts, type Row } from '../../src/i18n/case_type_texts';
import type { Lang } from '../../src/i18n';

const FOLDER = new URL('../../../kestravane/case/data/blueprints/', import.meta.url);
const OTHERS: Exclude<Lang, 'de'>[] = ['en', 'fr', 'es', 'tr'];

interface Entry {
  kind: CaseTypeTextKind | 'required';
  id: string;
  label: string;
  basis?: string;
}
interface CaseTypeFile {
  name: string;
  extends?: string;
  entries: Entry[];
}

const quoted = (line: string, key: string) => new RegExp(`^\\s*${key}\\s*=\\s*"([^"]*)"`).exec(line)?.[1];
const inlineTables = (line: string) => [...line.matchAll(/\{\s*id = "([^"]+)"(?:, label = "([^"]+)")?/g)].map((m) => ({ id: m[1], label: m[2] ?? '' }));

/**
 * The texts of a case type file the page shows: enough of TOML for these
 * files (top-level keys, the arrays of tables and the inline tables of
 * the work products and the compared fields, one per line).
 */
function readCaseType(text: string): CaseTypeFile {
  const file: CaseTypeFile = { name: '', entries: [] };
  let section = '';
  let list = '';
  let current: Entry | null = null;
  for (const line of text.split('\n')) {
    const header = /^\[\[(\w+)\]\]/.exec(line);
    if (header) {
      section = header[1];
      list = '';
      const kind = ({ doc_types: 'docTypes', required_documents: 'required', compare: 'comparisons' } as const)[section as 'doc_types'];
      current = kind ? { kind, id: '', label: '' } : null;
      if (current) file.entries.push(current);
      continue;
    }
    const opened = /^\s*(\w+)\s*=\s*\[\s*$/.exec(line);
    if (opened) {
      list = opened[1];
      continue;
    }
    if (/^\s*\]/.test(line)) {
      list = '';
      continue;
    }
    if (list === 'work_products' && !section) {
      for (const t of inlineTables(line)) file.entries.push({ kind: 'workProducts', ...t });
      continue;
    }
    if (list === 'fields' && section === 'compare') {
      for (const t of inlineTables(line)) file.entries.push({ kind: 'fields', ...t });
      continue;
    }
    if (!section) {
      file.name = quoted(line, 'name') ?? file.name;
      file.extends = quoted(line, 'extends') ?? file.extends;
    } else if (current) {
      current.id = quoted(line, 'id') ?? current.id;
      current.label = quoted(line, 'label') ?? current.label;
      current.basis = quoted(line, 'basis') ?? current.basis;
    }
  }
  return file;
}

const files = readdirSync(FOLDER)
  .filter((f) => f.endsWith('.toml'))
  .sort()
  .map((f) => readCaseType(readFileSync(new URL(f, FOLDER), 'utf8')));

const byName = new Map(files.map((f) => [f.name, f]));

/** A case type and the ones it extends, nearest first, as the files say; an unknown one alone. */
function lineageOf(name: string): string[] {
  const out: string[] = [];
  for (let n: string | undefined = name; n && byName.has(n) && out.length < 8; n = byName.get(n)?.extends) out.push(n);
  return out.length ? out : [name];
}

/** A case type's own row of an entry (not an inherited one). */
function ownRow(texts: CaseTypeTexts | undefined, e: Entry): Row | { label: Row } | undefined {
  if (!texts) return undefined;
  switch (e.kind) {
    case 'required':
      return texts.required_documents?.[e.id];
    case 'docTypes':
      return texts.doc_types?.[e.id];
    case 'workProducts':
      return texts.work_products?.[e.id];
    case 'comparisons':
      return texts.compare?.[e.id]?.label;
    case 'fields':
      return Object.values(texts.compare ?? {}).find((pair) => pair.fields?.[e.id])?.fields?.[e.id];
  }
}

// Statute citations: "§ 80 ZPO", "§ 630h Abs. 2 BGB", "§ 39 Abs. 1a SGB V", "§ 3a Abs. 1 Nr. 1 PflVG".
const citations = (text: string) =>
  [...text.matchAll(/§\s*\d+[a-z]?(?:\s+Abs\.\s*\d+[a-z]?)?(?:\s+Nr\.\s*\d+)?\s+[A-ZÄÖÜ][A-Za-zÄÖÜäöü-]*(?:\s+[IVX]+\b)?/g)].map((m) => m[0]);

describe('case type texts', () => {
  it('reads every built-in case type with its texts', () => {
    expect(files.map((f) => f.name)).toEqual(['allgemein', 'arzt_basis', 'arzt_hausarzt', 'basis', 'steuer_kanzlei', 'versicherung_schaden']);
    for (const file of files) {
      expect(file.entries.length, file.name).toBeGreaterThan(0);
      expect(file.entries.filter((e) => !e.id || !e.label), file.name).toEqual([]);
    }
  });

  it('is the shipped file with every built-in case type', () => {
    expect(Object.keys(CASE_TYPE_TEXTS).sort()).toEqual(files.map((f) => f.name).sort());
    expect(JSON.parse(readFileSync(new URL('texts.json', FOLDER), 'utf8')).allgemein).toEqual(CASE_TYPE_TEXTS.allgemein);
  });

  it.each(OTHERS)('%s: every text of every case type, none left German, citations kept', (lang) => {
    const missing: string[] = [];
    const german: string[] = [];
    const citationLost: string[] = [];
    for (const file of files) {
      for (const e of file.entries) {
        const where = `${file.name}/${e.kind}/${e.id}`;
        const lineage = lineageOf(file.name);
        const shown =
          e.kind === 'required'
            ? requiredDocumentText(lang, lineage, e.id, 'label', e.label)
            : caseTypeText(lang, lineage, e.kind, e.id, e.label);
        // Its own row, not an inherited one: a case type may name the same id otherwise.
        const own = ownRow(CASE_TYPE_TEXTS[file.name], e);
        if (!own) missing.push(where);
        else if (shown === e.label || !shown.trim()) german.push(`${where}: ${shown}`);
        if (e.kind === 'required' && e.basis) {
          const basis = requiredDocumentText(lang, lineage, e.id, 'basis', e.basis);
          if (basis === e.basis) german.push(`${where} basis: ${basis}`);
          for (const cited of citations(e.basis)) if (!basis.includes(cited)) citationLost.push(`${where}: ${cited}`);
        }
      }
    }
    expect(missing).toEqual([]);
    expect(german).toEqual([]);
    expect(citationLost).toEqual([]);
  });

  it('has no row for an id no case type file holds', () => {
    const known = new Set(files.flatMap((f) => f.entries.map((e) => `${f.name}/${e.kind}/${e.id}`)));
    const stray: string[] = [];
    for (const [name, texts] of Object.entries(CASE_TYPE_TEXTS)) {
      const ids: [Entry['kind'], string[]][] = [
        ['docTypes', Object.keys(texts.doc_types ?? {})],
        ['required', Object.keys(texts.required_documents ?? {})],
        ['workProducts', Object.keys(texts.work_products ?? {})],
        ['comparisons', Object.keys(texts.compare ?? {})],
        ['fields', Object.values(texts.compare ?? {}).flatMap((pair) => Object.keys(pair.fields ?? {}))],
      ];
      for (const [kind, list] of ids) for (const id of list) if (!known.has(`${name}/${kind}/${id}`)) stray.push(`${name}/${kind}/${id}`);
    }
    expect(stray).toEqual([]);
  });

  it.each([
    ['a German page keeps the backend text', 'de', 'allgemein', 'docTypes', 'vertrag', 'Vertrag', 'Vertrag'],
    ['own row', 'en', 'allgemein', 'docTypes', 'vertrag', 'Vertrag', 'Contract'],
    ['inherited from the extended type', 'fr', 'arzt_hausarzt', 'docTypes', 'arztbrief', 'Arztbrief / Entlassungsbrief', 'Courrier médical / compte rendu de sortie'],
    ['inherited over two steps', 'es', 'arzt_hausarzt', 'workProducts', 'chronologie', 'Chronologie', 'Cronología'],
    ['the nearer type wins', 'en', 'steuer_kanzlei', 'docTypes', 'rechnung', 'Rechnung / Beleg', 'Invoice / receipt'],
    ['an unknown id keeps the backend text', 'tr', 'allgemein', 'docTypes', 'eigener_typ', 'Eigener Typ', 'Eigener Typ'],
    ['a user case type keeps the backend text', 'en', 'meine_akte', 'docTypes', 'vertrag', 'Mein Vertrag', 'Mein Vertrag'],
    ['no text at all shows the id', 'en', 'meine_akte', 'docTypes', 'x_typ', '', 'x_typ'],
  ] as const)('%s', (_name, lang, caseType, kind, id, germanText, expected) => {
    expect(caseTypeText(lang, lineageOf(caseType), kind, id, germanText)).toBe(expected);
  });

  it.each([
    ['de', 'steuer_kanzlei', 'basis', '§ 80 AO; Vollmacht oder Eintrag in der Vollmachtsdatenbank'],
    ['en', 'steuer_kanzlei', 'basis', '§ 80 AO; power of attorney or entry in the power-of-attorney database'],
    ['en', 'allgemein', 'basis', '§ 80 ZPO; proof of authority to act towards the opposing party, authorities and the court'],
    ['tr', 'allgemein', 'label', 'Müvekkilin vekâletnamesi'],
    ['en', 'meine_akte', 'basis', '§ 80 AO; Vollmacht oder Eintrag in der Vollmachtsdatenbank'],
  ] as const)('required document "vollmacht" in %s of %s: %s', (lang, caseType, part, expected) => {
    const german = part === 'label' ? 'Vollmacht des Mandanten' : '§ 80 AO; Vollmacht oder Eintrag in der Vollmachtsdatenbank';
    expect(requiredDocumentText(lang, lineageOf(caseType), 'vollmacht', part, german)).toBe(expected);
  });
});

describe('a document typed under an earlier case type', () => {
  it.each([
    ['de', 'kostenvoranschlag', 'Kostenvoranschlag', 'Kostenvoranschlag'],
    ['fr', 'kostenvoranschlag', 'Kostenvoranschlag', 'Devis'],
    ['tr', 'arztbrief', 'Arztbrief / Entlassungsbrief', 'Hekim mektubu / taburcu raporu'],
    ['en', 'eigener_typ', 'Eigener Typ', 'Eigener Typ'],
  ] as const)('%s %s', (lang, id, german, expected) => {
    expect(docTypeFromAnyCaseType(lang, id, german)).toBe(expected);
  });
});

describe('a user’s own case type that extends a built-in one', () => {
  it.each([
    ['its inherited texts come from the nearest built-in one', ['eigene_akte', 'steuer_kanzlei', 'basis'], 'Invoice / receipt'],
    ['a built-in one is its own', ['allgemein', 'basis'], 'Invoice'],
    ['one that extends nothing known keeps the backend text', ['eigene_akte'], 'Rechnung'],
    ['no case type keeps the backend text', [], 'Rechnung'],
  ])('%s', (_name, lineage, expected) => {
    expect(caseTypeText('en', lineage, 'docTypes', 'rechnung', 'Rechnung')).toBe(expected);
  });

  it('names an inherited document type in the page’s language', () => {
    const lineage = ['eigene_akte', 'allgemein', 'basis'];
    expect(caseTypeText('en', lineage, 'docTypes', 'rechnung', 'Rechnung')).toBe('Invoice');
    expect(caseTypeText('fr', lineage, 'workProducts', 'dokumente', 'Dokumentenübersicht')).toBe('Liste des documents');
  });
});

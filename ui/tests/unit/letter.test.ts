// The letter view's split of an answer into body, closing and signature.
import { describe, expect, it } from 'vitest';
import { emphasisRuns } from '../../src/transcript/emphasis';
import { splitLetter } from '../../src/transcript/letter';

describe('splitLetter', () => {
  const cases: [string, string, ReturnType<typeof splitLetter>][] = [
    [
      'closing, signer and a further line',
      'Sehr geehrte Frau Lange,\n\nbitte zahlen Sie bis Freitag.\n\nMit freundlichen Grüßen\n\nKanzlei Sonnberg\n\nRechtsanwältin',
      {
        body: ['Sehr geehrte Frau Lange,', 'bitte zahlen Sie bis Freitag.'],
        closing: 'Mit freundlichen Grüßen',
        signer: 'Kanzlei Sonnberg',
        more: ['Rechtsanwältin'],
      },
    ],
    ['"ss" and no "n", any case', 'Text.\n\nMIT FREUNDLICHE GRÜSSE\n\nX', { body: ['Text.'], closing: 'MIT FREUNDLICHE GRÜSSE', signer: 'X', more: [] }],
    ['a transliterated "ue" is no closing', 'Text.\n\nMit freundlichen Gruessen', { body: ['Text.', 'Mit freundlichen Gruessen'], closing: null, signer: null, more: [] }],
    ['"Mit freundlichem Gruß" written with ss', 'Text.\n\nmit freundlichen grüsse\nTeam\n\nA. Berg', { body: ['Text.'], closing: 'mit freundlichen grüsse\nTeam', signer: 'A. Berg', more: [] }],
    ['"Hochachtungsvoll"', 'Text.\n\nHochachtungsvoll\n\nDr. Kern', { body: ['Text.'], closing: 'Hochachtungsvoll', signer: 'Dr. Kern', more: [] }],
    ['"Beste Grüße" with the signer in the same paragraph', 'A\n\nBeste Grüße,\nIda', { body: ['A'], closing: 'Beste Grüße,\nIda', signer: null, more: [] }],
    ['"Freundliche Grüsse"', 'A\n\nFreundliche Grüsse\n\nB', { body: ['A'], closing: 'Freundliche Grüsse', signer: 'B', more: [] }],
    ['"Beste Grüß" without the e is no closing', 'A\n\nBeste Grüß\n\nB', { body: ['A', 'Beste Grüß', 'B'], closing: null, signer: null, more: [] }],
    ['the first closing starts the signature', 'A\n\nMit freundlichen Grüßen\n\nB\n\nHochachtungsvoll', { body: ['A'], closing: 'Mit freundlichen Grüßen', signer: 'B', more: ['Hochachtungsvoll'] }],
    ['no closing: all body', 'Nur eine Antwort.', { body: ['Nur eine Antwort.'], closing: null, signer: null, more: [] }],
  ];
  it.each(cases)('%s', (_name, text, parts) => expect(splitLetter(text)).toEqual(parts));
});

describe('emphasisRuns', () => {
  it.each([
    ['**fett** und *kursiv*', 'bold:fett|text: und |italic:kursiv'],
    ['** nicht fett **', 'text:** nicht fett **'],
    ['3 * 4 * 5', 'text:3 * 4 * 5'],
    ['*a*', 'italic:a'],
  ])('%s', (text, runs) => expect(emphasisRuns(text).map((r) => `${r.kind}:${r.text}`).join('|')).toBe(runs));
});

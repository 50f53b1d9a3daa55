// @vitest-environment happy-dom
// The documents dialog's rules: the list with ignored documents, the chunk a
// citation points into, the marking of the cited place, the per-file ingest
// errors, the completeness detail and the ingest progress line.
import { describe, expect, it } from 'vitest';
import { baseName, citationChunk, documentRows, errorsLine, findingDetail, progressLine, withTitle } from '../../src/documents/doc_logic';
import { markCitation } from '../../src/documents/mark_citation';
import { translate } from '../../src/toolkit/i18n';

describe('documentRows', () => {
  const listed = [
    { source: '/akte/Rechnung.docx', chunks: 2 },
    { source: '/akte/Unbekannt.txt', chunks: 1 },
  ];
  const known = {
    documents: [
      { source_path: '/akte/Rechnung.docx', doc_sha: 'a', doc_type: 'rechnung', pii_review: 'bestaetigt' },
      { source_path: '/akte/Werbung.pdf', doc_sha: 'b', ignored: true, doc_type_label: 'Werbung' },
      { source_path: '/akte/Offen.pdf', doc_sha: 'c', ignored: false },
    ],
  };

  it('joins the records and appends the ignored documents without sections', () => {
    const rows = documentRows(listed, known);
    expect(rows.map((r) => [baseName(r.source), r.chunks, r.record?.doc_sha ?? null])).toEqual([
      ['Rechnung.docx', 2, 'a'],
      ['Unbekannt.txt', 1, null],
      ['Werbung.pdf', 0, 'b'],
    ]);
  });

  it('without the case records lists what is indexed', () => {
    expect(documentRows(listed, null).map((r) => r.record)).toEqual([null, null]);
    expect(documentRows([], null)).toEqual([]);
  });
});

describe('citationChunk', () => {
  const chunks = [
    { doc_start: 0, doc_end: 100, page: 1, view_start: 0, view_end: 100 },
    { doc_start: 100, doc_end: 180, page: 2, view_start: 102, view_end: 182 },
    { doc_start: 180, doc_end: 260, page: 2, view_start: 184, view_end: 264 },
    { doc_start: 0, doc_end: 0, page: 3, view_start: 266, view_end: 300 },
  ];
  const cases: [string, { char_start?: unknown; page?: unknown }, number | null][] = [
    ['the chunk holding the offset', { char_start: 150, page: 1 }, 102],
    ['a range start belongs to its chunk', { char_start: 100 }, 102],
    ['an offset in no chunk: the first chunk of its page', { char_start: 999, page: 2 }, 102],
    ['a chunk without a range is found by its page', { char_start: 5000, page: 3 }, 266],
    ['neither offset nor page: nothing', { char_start: 999, page: 0 }, null],
    ['no offset at all: by page', { page: 1 }, 0],
  ];
  it.each(cases)('%s', (_name, citation, viewStart) => expect(citationChunk(chunks, citation)?.view_start ?? null).toBe(viewStart));
});

describe('markCitation', () => {
  const box = (html: string) => {
    const node = document.createElement('div');
    node.innerHTML = html;
    document.body.replaceChildren(node);
    return node;
  };

  it('wraps the cited piece of a text node in a marked span', () => {
    const node = box('Der Nettobetrag beträgt 1.350,00 EUR.');
    const marked = markCitation(node, 4, 15)!;
    expect(marked.className).toBe('pv-cite');
    expect(marked.textContent).toBe('Nettobetrag');
    expect(node.textContent).toBe('Der Nettobetrag beträgt 1.350,00 EUR.');
  });

  it('marks only the first node, cut at its end, and at least one character', () => {
    const node = box('Herr <mark class="hit">Jonas Meier</mark>, Lindenweg 7');
    expect(markCitation(node, 2, 40)!.textContent).toBe('rr ');
    expect(node.querySelectorAll('.pv-cite')).toHaveLength(1);
    expect(markCitation(box('abc'), 1, 1)!.textContent).toBe('b');
  });

  it('marks an element node found at the offset as a whole', () => {
    const node = box('Herr <mark class="hit">Jonas Meier</mark>, Lindenweg 7');
    const marked = markCitation(node, 7, 9)!;
    expect(marked.tagName).toBe('MARK');
    expect(marked.classList.contains('pv-cite')).toBe(true);
  });

  it('counts characters outside the basic plane as one', () => {
    const node = box('📎 Anlage: Gutachten');
    expect(markCitation(node, 2, 8)!.textContent).toBe('Anlage');
  });

  it('finds nothing beyond the text', () => {
    expect(markCitation(box('kurz'), 10, 12)).toBeNull();
  });
});

describe('errorsLine', () => {
  const more = (n: number) => translate('and_more_suffix', { n });
  it.each([
    [['a.pdf: leer'], 'a.pdf: leer'],
    [['a', 'b', 'c'], 'a · b · c'],
    [['a', 'b', 'c', 'd'], 'a · b · c (und 1 weitere)'],
    [['a', 'b', 'c', 'd', 'e', 'f'], 'a · b · c (und 3 weitere)'],
  ])('%j', (errors, line) => expect(errorsLine(errors, more)).toBe(line));
});

describe('findingDetail', () => {
  it.each([
    [
      'a fulfilled item names its documents',
      { status: 'erfuellt', refs: [{ label: 'Meldung.eml' }, { label: 'Police.pdf, S. 2' }], reason: 'x', basis: '§ 30 VVG' },
      'Meldung.eml · Police.pdf, S. 2 — § 30 VVG',
    ],
    ['a missing item gives its reason', { status: 'fehlt', reason: 'kein Dokument', basis: '§ 30 VVG' }, 'kein Dokument — § 30 VVG'],
    ['only what is present', { status: 'nicht_pruefbar', reason: '', basis: 'Vertrag' }, 'Vertrag'],
    ['nothing', { status: 'erfuellt', refs: [] }, ''],
  ])('%s', (_name, finding, detail) => expect(findingDetail(finding)).toBe(detail));

  it('says a reason in the page’s words where it has them, and keeps the backend’s otherwise', () => {
    const own = (status: string) => (status === 'fehlt' ? 'no document of this type in the case' : null);
    expect(findingDetail({ status: 'fehlt', reason: 'kein Dokument vom Typ police in der Akte', basis: '§ 30 VVG' }, undefined, own)).toBe(
      'no document of this type in the case — § 30 VVG',
    );
    expect(findingDetail({ status: 'nicht_pruefbar', reason: 'Merkmal offen' }, undefined, own)).toBe('Merkmal offen');
    expect(findingDetail({ status: 'fehlt', reason: '', basis: 'Vertrag' }, undefined, own)).toBe('Vertrag');
  });
});

describe('progressLine', () => {
  const cases: [string, Record<string, unknown>, string][] = [
    ['nothing known yet', { active: true, phase: 'lesen', files_total: 0 }, ''],
    ['reading', { phase: 'lesen', files_total: 3, files_done: 1, file_name: 'Rechnung.docx' }, 'Lese Datei 1 von 3 · Rechnung.docx'],
    [
      'pseudonymising with sections',
      { phase: 'pseudonymisieren', files_total: 3, files_done: 2, file_name: 'Gutachten.pdf', chunks_total: 40, chunks_done: 12 },
      'Pseudonymisiere Dokument 2 von 3 · Abschnitt 12 von 40 · Gutachten.pdf',
    ],
    ['indexing', { phase: 'indexieren', files_total: 3, files_done: 3 }, 'Baue den Suchindex über 3 Dateien …'],
    ['indexing one file', { phase: 'indexieren', files_total: 1, files_done: 1 }, 'Baue den Suchindex über 1 Datei …'],
    ['done, the answer on its way', { active: false, phase: 'fertig', files_total: 3, files_done: 3 }, '3 Dateien gelesen — Ergebnis folgt …'],
    ['an aborted ingest says nothing', { active: false, phase: 'abgebrochen', files_total: 3 }, ''],
    ['counts beyond the total are cut', { phase: 'lesen', files_total: 2, files_done: 5 }, 'Lese Datei 2 von 2'],
  ];
  it.each(cases)('%s', (_name, snapshot, line) => expect(progressLine(snapshot, translate)).toBe(line));
});

describe('withTitle', () => {
  it.each([
    ['the heading renamed', '# Fristenübersicht\n\n1 deadline computed.', 'Fristenübersicht', 'Deadline overview', '# Deadline overview\n\n1 deadline computed.'],
    ['the same name: unchanged', '# Eigene\n\nx', 'Eigene', 'Eigene', '# Eigene\n\nx'],
    ['only the first line, only as a whole heading', '# Fristen\n# Fristenübersicht', 'Fristenübersicht', 'Deadlines', '# Fristen\n# Fristenübersicht'],
    ['a title that is only a prefix of the heading', '# Frist A\n', 'Frist', 'Deadline', '# Frist A\n'],
  ])('%s', (_name, markdown, backendTitle, title, expected) => {
    expect(withTitle(markdown, backendTitle, title)).toBe(expected);
  });
});

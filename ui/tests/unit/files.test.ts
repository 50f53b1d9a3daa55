// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useShell } from '../../src/shell';
import { dropHits, dropZone, fileExtension, pickFiles, splitByAccept } from '../../src/toolkit/files';
import { FakeShell } from './fake_shell';

vi.mock('../../src/core/api', () => ({
  callApi: vi.fn(async (method: string, args: { paths?: string[] }) =>
    method === 'path_kinds'
      ? { ok: true, data: Object.fromEntries((args.paths ?? []).map((p) => [p, p.endsWith('/akte') ? 'dir' : 'file'])) }
      : { ok: false, error: 'Kein UI-Fenster verbunden (GUI nicht gestartet?).' },
  ),
}));

describe('fileExtension', () => {
  it.each([
    ['/home/a/Brief.PDF', 'pdf'],
    ['C:\\Akten\\vertrag.final.docx', 'docx'],
    ['/home/a.b/README', ''],
    ['/home/a/.hidden', 'hidden'],
    ['/home/a/name.', ''],
  ])('%s', (path, ext) => {
    expect(fileExtension(path)).toBe(ext);
  });
});

describe('splitByAccept', () => {
  it('keeps folders and accepted extensions', () => {
    const kinds = { '/x/akte': 'dir', '/x/a.pdf': 'file', '/x/b.docx': 'file' };
    expect(splitByAccept(['/x/akte', '/x/a.pdf', '/x/b.docx'], ['pdf'], kinds)).toEqual({
      accepted: ['/x/akte', '/x/a.pdf'],
      skipped: ['/x/b.docx'],
    });
    expect(splitByAccept(['/x/b.docx'], [], {})).toEqual({ accepted: ['/x/b.docx'], skipped: [] });
  });
});

describe('dropHits', () => {
  const rect = { left: 100, top: 100, right: 300, bottom: 200 };
  it.each([
    [{ x: 200, y: 150 }, true],
    [{ x: 400, y: 300 }, false],
    [{ x: 100, y: 200 }, true],
    [{ x: 99.5, y: 150 }, false],
    [null, false],
  ])('%j', (position, hit) => {
    expect(dropHits(position, rect)).toBe(hit);
  });
});

describe('pickFiles', () => {
  let shell: FakeShell;
  beforeEach(() => {
    shell = new FakeShell();
    useShell(shell);
  });

  const answers: [string, () => Promise<string | string[] | null>, string[]][] = [
    ['one path', async () => '/x/a.pdf', ['/x/a.pdf']],
    ['several', async () => ['/x/a.pdf', '/x/b.pdf'], ['/x/a.pdf', '/x/b.pdf']],
    ['cancelled', async () => null, []],
  ];
  it.each(answers)('%s', async (_name, answer, expected) => {
    shell.dialog = answer;
    expect(await pickFiles(false, ['pdf'], true)).toEqual(expected);
  });

  it('falls back to the backend without a native dialog', async () => {
    shell.dialog = null;
    expect(await pickFiles(true)).toEqual([]);
  });
});

describe('dropZone', () => {
  let shell: FakeShell;
  beforeEach(() => {
    shell = new FakeShell();
    useShell(shell);
    document.body.innerHTML = '';
  });
  afterEach(() => vi.restoreAllMocks());

  async function mountedZone(options: Parameters<typeof dropZone>[0]) {
    const zone = dropZone(options);
    document.body.append(zone);
    zone.getBoundingClientRect = () => ({ left: 0, top: 0, right: 500, bottom: 500, width: 500, height: 500 }) as DOMRect;
    await new Promise((r) => setTimeout(r, 0));
    return zone;
  }
  const flush = () => new Promise((r) => setTimeout(r, 0));
  const status = (zone: HTMLElement) => zone.querySelector('.dropzone-status')!;

  it('skips a file of another format and hands nothing on', async () => {
    const onFiles = vi.fn();
    const zone = await mountedZone({ accept: ['pdf'], onFiles });
    shell.drop({ type: 'drop', paths: ['/home/a/brief.docx'], position: { x: 10, y: 10 } });
    await flush();
    expect(status(zone).textContent).toBe('„brief.docx“ hat ein nicht unterstütztes Format.');
    expect(status(zone).className).toContain('err');
    expect(onFiles).not.toHaveBeenCalled();
  });

  it('hands accepted files on and reports them', async () => {
    const onFiles = vi.fn(async () => {});
    const zone = await mountedZone({ accept: ['pdf'], multiple: true, onFiles });
    shell.drop({ type: 'drop', paths: ['/x/a.pdf', '/x/akte', '/x/b.txt'], position: { x: 10, y: 10 } });
    await flush();
    await flush();
    expect(onFiles).toHaveBeenCalledWith(['/x/a.pdf', '/x/akte']);
    expect(status(zone).textContent).toBe('2 Dateien übernommen.');
  });

  it('takes only the first path unless multiple, and shows a failure of onFiles', async () => {
    const onFiles = vi.fn(async () => {
      throw new Error('Datei ist leer.');
    });
    const zone = await mountedZone({ onFiles });
    shell.drop({ type: 'drop', paths: ['/x/a.pdf', '/x/b.pdf'], position: { x: 10, y: 10 } });
    await flush();
    expect(onFiles).toHaveBeenCalledWith(['/x/a.pdf']);
    expect(status(zone).textContent).toBe('Datei ist leer.');
  });

  it('ignores drops outside it and ends its subscription once it has left the page', async () => {
    const onFiles = vi.fn();
    const zone = await mountedZone({ onFiles });
    shell.drop({ type: 'drop', paths: ['/x/a.pdf'], position: { x: 900, y: 900 } });
    await flush();
    expect(onFiles).not.toHaveBeenCalled();
    zone.remove();
    shell.drop({ type: 'over', paths: [], position: null });
    expect(shell.dropListeners).toBe(0);
  });
});

// @vitest-environment happy-dom
import { beforeEach, describe, expect, it } from 'vitest';
import { IpcShell } from '../../src/shell/ipc_shell';
import { TestShell, type TestShellRecord } from '../../src/shell/test_shell';

const shellEvent = (event: string, payload: unknown = null) =>
  window.dispatchEvent(new CustomEvent('kestravane:event', { detail: { event, payload } }));

function ipcWith(answers: Record<string, unknown>) {
  const sent: unknown[] = [];
  const handler = {
    postMessage: async (message: { cmd: string }) => {
      sent.push(message);
      const answer = answers[message.cmd];
      if (answer instanceof Error) throw answer;
      return answer;
    },
  };
  return { shell: new IpcShell(handler), sent };
}

describe('IpcShell', () => {
  beforeEach(() => {
    window.__kqShellInbox = [];
  });

  it('posts {cmd, args} and gives the answer or the command error', async () => {
    const { shell, sent } = ipcWith({
      backend_info: { url: 'http://127.0.0.1:1', token: 't' },
      set_autostart: new Error('Autostart nicht möglich'),
      lock_vault: undefined,
    });
    expect(await shell.invoke('backend_info')).toEqual({ url: 'http://127.0.0.1:1', token: 't' });
    await expect(shell.invoke('set_autostart', { enable: true })).rejects.toThrow('Autostart nicht möglich');
    expect(await shell.invoke('lock_vault')).toBeNull();
    expect(sent).toEqual([
      { cmd: 'backend_info', args: {} },
      { cmd: 'set_autostart', args: { enable: true } },
      { cmd: 'lock_vault', args: {} },
    ]);
  });

  it('takes over the events kept before it and keeps unheard ones for the first listener', async () => {
    window.__kqShellInbox = [{ event: 'backend-spawn-failed', payload: 'nicht gefunden' }];
    const { shell } = ipcWith({});
    expect(window.__kqShellInbox).toBeNull();
    shellEvent('backend-spawn-failed');
    const seen: unknown[] = [];
    await shell.listen('backend-spawn-failed', (p) => seen.push(p));
    shellEvent('backend-spawn-failed', 'zweimal');
    expect(seen).toEqual(['nicht gefunden', null, 'zweimal']);
  });

  it('stops delivering after unsubscribe, and a failing listener does not stop others', async () => {
    const { shell } = ipcWith({});
    const seen: string[] = [];
    const stop = await shell.listen('vault-locked', () => seen.push('a'));
    await shell.listen('vault-locked', () => {
      throw new Error('kaputt');
    });
    await shell.listen('vault-locked', () => seen.push('c'));
    shellEvent('vault-locked');
    stop();
    shellEvent('vault-locked');
    expect(seen).toEqual(['a', 'c', 'c']);
  });

  it('turns the four drag events into one stream', async () => {
    const { shell } = ipcWith({});
    const seen: unknown[] = [];
    const stop = await shell.onDragDrop((e) => seen.push(e));
    shellEvent('drag-enter', { paths: ['/a.pdf'], position: { x: 10, y: 20 } });
    shellEvent('drag-over', { position: { x: 11, y: 21 } });
    shellEvent('drag-drop', { paths: ['/a.pdf'], position: { x: 12, y: 22 } });
    shellEvent('drag-leave', null);
    stop();
    shellEvent('drag-drop', { paths: ['/b.pdf'], position: { x: 1, y: 1 } });
    expect(seen).toEqual([
      { type: 'enter', paths: ['/a.pdf'], position: { x: 10, y: 20 } },
      { type: 'over', paths: [], position: { x: 11, y: 21 } },
      { type: 'drop', paths: ['/a.pdf'], position: { x: 12, y: 22 } },
      { type: 'leave', paths: [], position: null },
    ]);
  });

  it('asks dialog_save with the proposed path and filters; a cancel or an empty answer gives null', async () => {
    const chosen = ipcWith({ dialog_save: '/home/u/Bericht.pdf' });
    const filters = [{ name: 'PDF', extensions: ['pdf'] }];
    expect(await chosen.shell.saveDialog({ defaultPath: '/home/u/out/Bericht.pdf', filters })).toBe('/home/u/Bericht.pdf');
    expect(chosen.sent).toEqual([{ cmd: 'dialog_save', args: { default_path: '/home/u/out/Bericht.pdf', filters } }]);
    for (const answer of [null, '', undefined]) {
      expect(await ipcWith({ dialog_save: answer }).shell.saveDialog({ defaultPath: 'a.pdf' })).toBeNull();
    }
    await expect(ipcWith({ dialog_save: new Error('kein Fenster') }).shell.saveDialog({})).rejects.toThrow('kein Fenster');
  });

  it('reads the updater answer', async () => {
    const none = ipcWith({ update_check: null });
    expect(await none.shell.checkUpdate()).toBeNull();
    const some = ipcWith({ update_check: { version: '0.2.0', current_version: '0.1.0' }, update_install: { version: '0.2.0' } });
    const update = await some.shell.checkUpdate();
    expect(update?.version).toBe('0.2.0');
    await update!.install();
    expect(some.sent).toEqual([
      { cmd: 'update_check', args: {} },
      { cmd: 'update_install', args: {} },
    ]);
  });
});

describe('TestShell', () => {
  it('answers from the injected record, which the runner may change', async () => {
    const record: TestShellRecord = { backendInfo: null };
    const shell = new TestShell(record);
    expect(await shell.invoke('backend_info')).toBeNull();
    record.backendInfo = { url: 'http://127.0.0.1:2', token: 'x' };
    expect(await shell.invoke('backend_info')).toEqual({ url: 'http://127.0.0.1:2', token: 'x' });
    await expect(shell.invoke('nope')).rejects.toThrow('command nope not found');
    await expect(shell.openDialog({ directory: false, multiple: false })).rejects.toThrow('dialog unavailable');
    const seen: unknown[] = [];
    await shell.listen('menu-settings', (p) => seen.push(p));
    record.emit!('menu-settings');
    expect(seen).toEqual([null]);
    expect(record.calls!.map((c) => c.cmd)).toEqual(['backend_info', 'backend_info', 'nope', 'dialog_open']);
  });

  it('answers the save dialog from its queue, one answer per call', async () => {
    const record: TestShellRecord = { backendInfo: null, saveResults: ['/tmp/a.pdf', null] };
    const shell = new TestShell(record);
    expect(await shell.saveDialog({ defaultPath: 'a.pdf' })).toBe('/tmp/a.pdf');
    expect(await shell.saveDialog({ defaultPath: 'b.pdf' })).toBeNull();
    await expect(shell.saveDialog({ defaultPath: 'c.pdf' })).rejects.toThrow('dialog unavailable');
  });
});

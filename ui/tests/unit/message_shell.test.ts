import { describe, expect, it } from 'vitest';
import { MessageShell, type OutgoingCommand } from '../../src/shell/message_shell';

function shellWithOutbox() {
  const outbox: OutgoingCommand[] = [];
  const shell = new MessageShell('ipc', (m) => outbox.push(m));
  return { shell, outbox };
}

describe('MessageShell', () => {
  it('matches replies to commands by id', async () => {
    const { shell, outbox } = shellWithOutbox();
    const first = shell.invoke('backend_info');
    const second = shell.invoke('set_autostart', { enable: true });
    expect(outbox).toEqual([
      { cmd: 'backend_info', args: {}, id: 1 },
      { cmd: 'set_autostart', args: { enable: true }, id: 2 },
    ]);
    shell.dispatch({ id: 2, ok: false, error: 'Autostart nicht möglich' });
    shell.dispatch({ id: 1, ok: true, result: { url: 'http://127.0.0.1:1', token: 't' } });
    shell.dispatch({ id: 1, ok: true, result: 'late duplicate' });
    await expect(first).resolves.toEqual({ url: 'http://127.0.0.1:1', token: 't' });
    await expect(second).rejects.toThrow('Autostart nicht möglich');
  });

  it('keeps events nobody listens to yet for the first listener', async () => {
    const { shell } = shellWithOutbox();
    shell.dispatch({ event: 'backend-spawn-failed', payload: 'nicht gefunden' });
    const seen: unknown[] = [];
    await shell.listen('backend-spawn-failed', (p) => seen.push(p));
    shell.dispatch({ event: 'backend-spawn-failed' });
    expect(seen).toEqual(['nicht gefunden', null]);
  });

  it('stops delivering after unsubscribe, and a failing listener does not stop others', async () => {
    const { shell } = shellWithOutbox();
    const seen: string[] = [];
    const stop = await shell.listen('vault-locked', () => seen.push('a'));
    await shell.listen('vault-locked', () => {
      throw new Error('kaputt');
    });
    await shell.listen('vault-locked', () => seen.push('c'));
    shell.dispatch({ event: 'vault-locked' });
    stop();
    shell.dispatch({ event: 'vault-locked' });
    expect(seen).toEqual(['a', 'c', 'c']);
  });

  it('reads the updater answer', async () => {
    const { shell, outbox } = shellWithOutbox();
    const none = shell.checkUpdate();
    shell.dispatch({ id: 1, ok: true, result: null });
    expect(await none).toBeNull();
    const found = shell.checkUpdate();
    shell.dispatch({ id: 2, ok: true, result: { version: '0.2.0' } });
    const update = await found;
    expect(update?.version).toBe('0.2.0');
    const installed = update!.install();
    expect(outbox[2].cmd).toBe('updater_install');
    shell.dispatch({ id: 3, ok: true, result: null });
    await installed;
  });
});

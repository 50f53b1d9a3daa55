// The stand-in shell of the browser tests. It exists only in builds where
// __KQ_TEST_SHELL__ is true (the dev server and the e2e build) and is used
// only when the page has no shell IPC and the test runner injected a record
// as window.__KQ_TEST_SHELL__ before the page loaded. The runner changes the
// record to move the backend and calls record.emit() to send shell events.
import { MessageShell, type OutgoingCommand } from './message_shell';
import type { BackendInfo } from './types';

export interface TestShellRecord {
  backendInfo: BackendInfo | null;
  autostart?: boolean;
  /** The open dialog's answer; left undefined, the dialog cannot be called. */
  dialogResult?: string | string[] | null;
  update?: { version: string } | null;
  updateFails?: boolean;
  installed?: string[];
  calls?: { cmd: string; args: Record<string, unknown> }[];
  emit?: (event: string, payload?: unknown) => void;
}

function answer(record: TestShellRecord, shell: MessageShell, command: OutgoingCommand): unknown {
  const { cmd, args } = command;
  switch (cmd) {
    case 'backend_info':
      return record.backendInfo ?? null;
    case 'set_autostart':
      record.autostart = Boolean(args.enable);
      return null;
    case 'is_autostart_enabled':
      return Boolean(record.autostart);
    case 'lock_vault':
      shell.dispatch({ event: 'vault-locked', payload: null });
      return null;
    case 'set_dock_badge':
      return null;
    case 'dialog_open':
      if (record.dialogResult === undefined) throw new Error('dialog unavailable');
      return record.dialogResult;
    case 'updater_check':
      if (record.updateFails) throw new Error('update check failed');
      return record.update ?? null;
    case 'updater_install':
      (record.installed ??= []).push(record.update?.version ?? '');
      return null;
    default:
      throw new Error(`command ${cmd} not found`);
  }
}

export function createTestShell(record: TestShellRecord): MessageShell {
  const shell: MessageShell = new MessageShell('test', (command) => {
    (record.calls ??= []).push({ cmd: command.cmd, args: command.args });
    setTimeout(() => {
      try {
        shell.dispatch({ id: command.id, ok: true, result: answer(record, shell, command) });
      } catch (error) {
        shell.dispatch({ id: command.id, ok: false, error: (error as Error).message });
      }
    }, 0);
  });
  record.emit = (event, payload = null) => shell.dispatch({ event, payload });
  return shell;
}

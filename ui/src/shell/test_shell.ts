// The stand-in shell of the browser tests. It exists only in builds where
// __KQ_TEST_SHELL__ is true (the dev server and the e2e build) and is used
// only when the page has no shell IPC and the test runner injected a record
// as window.__KQ_TEST_SHELL__ before the page loaded. The runner changes the
// record to move the backend and calls record.emit() to send shell events.
import type { BackendInfo } from './types';
import { ShellCore } from './shell_core';

export interface TestShellRecord {
  backendInfo: BackendInfo | null;
  autostart?: boolean;
  /** The open dialog's answer; left undefined, the dialog cannot be called. */
  dialogResult?: string | string[] | null;
  /**
   * The save dialog's answers, taken one per call (null: cancelled). With
   * none left the dialog cannot be called.
   */
  saveResults?: (string | null)[];
  update?: { version: string } | null;
  updateFails?: boolean;
  installed?: string[];
  calls?: { cmd: string; args: Record<string, unknown> }[];
  emit?: (event: string, payload?: unknown) => void;
}

export class TestShell extends ShellCore {
  readonly kind = 'test' as const;

  constructor(private readonly record: TestShellRecord) {
    super();
    record.emit = (event, payload = null) => this.deliver({ event, payload });
  }

  private answer(cmd: string, args: Record<string, unknown>): unknown {
    const record = this.record;
    switch (cmd) {
      case 'backend_info':
        return record.backendInfo ?? null;
      case 'set_autostart':
        record.autostart = Boolean(args.enable);
        return null;
      case 'is_autostart_enabled':
        return Boolean(record.autostart);
      case 'lock_vault':
        this.deliver({ event: 'vault-locked', payload: null });
        return null;
      case 'set_dock_badge':
        return null;
      case 'open_url':
        return null;
      case 'app_version':
        return '0.1.0';
      case 'dialog_open':
        if (record.dialogResult === undefined) throw new Error('dialog unavailable');
        return record.dialogResult;
      case 'dialog_save':
        if (!record.saveResults || record.saveResults.length === 0) throw new Error('dialog unavailable');
        return record.saveResults.shift() ?? null;
      case 'update_check':
        if (record.updateFails) throw new Error('update check failed');
        return record.update ?? null;
      case 'update_install':
        (record.installed ??= []).push(record.update?.version ?? '');
        return { version: record.update?.version ?? '' };
      default:
        throw new Error(`command ${cmd} not found`);
    }
  }

  async invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
    (this.record.calls ??= []).push({ cmd, args });
    // Answer on a later task, as a real shell would.
    await new Promise((resolve) => setTimeout(resolve, 0));
    return this.answer(cmd, args) as T;
  }
}

// @vitest-environment happy-dom
// The letterhead panel shows before its stored values arrive: typing in
// that moment would be overwritten by them and the change forgotten, so the
// fields take input only once the values are in.
import { beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../src/core/client', async (original) => ({
  ...(await original<typeof import('../../src/core/client')>()),
  backendRequest: vi.fn(),
}));

import { backendRequest } from '../../src/core/client';
import { letterheadPanel } from '../../src/settings/reference_panels';
import { useShell } from '../../src/shell';
import { FakeShell } from './fake_shell';

const request = vi.mocked(backendRequest);

beforeEach(() => {
  document.body.innerHTML = '<div id="toastHost"></div>';
  request.mockReset();
  useShell(new FakeShell());
});

describe('letterhead panel', () => {
  it.each([
    ['the stored values', { ok: true, data: { company_name: 'Kanzlei Alt', company_logo_height_mm: 20 } }, 'Kanzlei Alt'],
    ['a refusal', { ok: false, error: 'kaputt' }, ''],
  ])('takes input only after %s arrived', async (_, answer, shown) => {
    let reply!: (value: Record<string, unknown>) => void;
    request.mockReturnValueOnce(new Promise((resolve) => (reply = resolve)));
    document.body.append(letterheadPanel());
    const name = document.getElementById('lh_company_name') as HTMLInputElement;
    const save = document.getElementById('letterheadSave') as HTMLButtonElement;
    expect([name.readOnly, save.disabled]).toEqual([true, true]);
    reply(answer);
    await vi.waitFor(() => expect(name.readOnly).toBe(false));
    expect([name.value, save.disabled]).toEqual([shown, false]);
  });
});

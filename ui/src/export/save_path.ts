// Where an export, report or certificate goes: the shell's native save
// dialog, proposed in the configured output folder; only when the native
// dialog cannot be used, the backend's own dialog (save_as).
import { callApi } from '../core/api';
import { asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { shell } from '../shell';
import { proposedSavePath } from './export_logic';

/** The families the backend registers a folder chosen in its own dialog for. */
export type PathFamily = 'document' | 'report' | 'certificate' | 'data';

/** The chosen path, or null (cancelled, or no dialog at all). */
export async function pickSavePath(stem: string, extension: string, family: PathFamily = 'document'): Promise<string | null> {
  const outputDir = asText(asRecord(state.settings).output_dir);
  let chosen: string | null;
  try {
    chosen = await shell().saveDialog({
      defaultPath: proposedSavePath(outputDir, stem, extension),
      filters: [{ name: extension.toUpperCase(), extensions: [extension] }],
    });
  } catch {
    const envelope = await callApi('save_as', { suggested_name: stem, file_type: extension, family });
    return envelope.ok ? asText(asRecord(envelope.data).path) || null : null;
  }
  return chosen || null;
}

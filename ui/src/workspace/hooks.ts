// What the workspace reaches in parts built beside it (case and client
// dialogs, settings, the output road, documents, skills and templates, the
// start view). Those parts install their functions here; until they do,
// the defaults below keep the workspace working without them.
import type { Turn } from '../core/records';
import { el } from '../toolkit/dom';
import { translate } from '../toolkit/i18n';

export type OutputKind = 'pdf' | 'docx' | 'md' | 'txt' | 'print' | 'clipboard_md' | 'email';

export const dialogHooks = {
  /** The history dialog; it opens a case through selectCase. */
  openHistoryDialog: (): void => {},
  /** The documents dialog of the active case. */
  openDocumentsDialog: (): void => {},
  /** Deletes the active case after asking. */
  deleteActiveCase: (): void => {},
  /** Binds a client (empty: none) to the active case. */
  selectClient: (_clientId: string): void => {},
  openClientsDialog: (): void => {},
  /** Opens the settings dialog, on a tab when one is named. */
  openSettings: (_tab?: string): void => {},
  /** Hands a DATEV file to the table tool of the settings as its preset. */
  presetTableTool: (_path: string): void => {},
  /** Starts the output road for a turn. */
  outputMenu: (_turn: Turn, _kind: OutputKind): void => {},
  /** Draws the start view into the empty transcript. */
  mountStartView: (host: HTMLElement): void => {
    host.append(
      el('div', { id: 'transcriptEmpty', class: 'empty-hint' }, [
        el('img', { class: 'empty-mark', src: '/brand-mark.svg', alt: '' }),
        el('p', {}, translate('ws_transcript_empty')),
      ]),
    );
  },
};

/** Skills, guides' templates and the template offer. */
export const skillHooks = {
  /** Draws an armed skill into the composer's skill host; false when none is armed. */
  renderSkillChip: (_host: HTMLElement): boolean => false,
  /** Disarms the armed skill. */
  disarmSkill: (): void => {},
  openSkillsPopover: (_anchor: HTMLElement): void => {},
  /** The preview of the armed skill (sets an approval marked as a skill's). */
  rerunSkillPreview: async (): Promise<void> => {},
  /** Runs the armed skill with the approval's hash. */
  runSkill: async (_hash: string): Promise<void> => {},
  /** Loads the templates of the active profile. */
  loadTemplates: async (): Promise<void> => {},
  /** Fills the "Dokument" pane of the quick menu. */
  templatePane: (host: HTMLElement): void => {
    host.append(el('p', { class: 'muted' }, translate('qm_templates_none')));
  },
  /** Puts the template offer into the warning bar after a similar draft. */
  showTemplateSuggestion: (_result: Record<string, unknown>): void => {},
};

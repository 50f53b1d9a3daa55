// Plugs the case, client, document, template, skill and export dialogs into
// the hooks of the core and the workspace. Called once at start.
import './dialogs.css';
import { coreHooks } from '../core/hooks';
import { promptNewCase, deleteActiveCase } from '../cases/case_dialogs';
import { selectClient } from '../cases/client_binding';
import { openClientsDialog } from '../cases/clients_dialog';
import { openHistoryDialog } from '../cases/history_dialog';
import { openDocumentsDialog } from '../documents/documents_dialog';
import { runOutput } from '../export/output';
import { createPrivacyReport } from '../export/privacy_report';
import '../skills/skill_gallery'; // installs the gallery behind the skills popover's link
import { clearPendingSkill, renderSkillChip, rerunSkillPreview, runSkill } from '../skills/skill_run';
import { openSkillsPopover } from '../skills/skills_popover';
import { loadTemplates, showTemplateSuggestion, templatePane } from '../skills/templates';
import { dialogHooks, skillHooks } from '../workspace/hooks';

let installed = false;

export function installDialogs(): void {
  if (installed) return;
  installed = true;
  coreHooks.promptNewCase = (anchor) => void promptNewCase(anchor);
  coreHooks.createPrivacyReport = () => void createPrivacyReport();

  dialogHooks.openHistoryDialog = () => void openHistoryDialog();
  dialogHooks.openDocumentsDialog = openDocumentsDialog;
  dialogHooks.deleteActiveCase = () => void deleteActiveCase();
  dialogHooks.selectClient = (clientId) => void selectClient(clientId);
  dialogHooks.openClientsDialog = openClientsDialog;
  dialogHooks.outputMenu = runOutput;

  skillHooks.renderSkillChip = renderSkillChip;
  skillHooks.disarmSkill = clearPendingSkill;
  skillHooks.openSkillsPopover = (anchor) => void openSkillsPopover(anchor);
  skillHooks.rerunSkillPreview = rerunSkillPreview;
  skillHooks.runSkill = runSkill;
  skillHooks.loadTemplates = loadTemplates;
  skillHooks.templatePane = templatePane;
  skillHooks.showTemplateSuggestion = () => showTemplateSuggestion();
}

// The tab list of the settings dialog, in its order, and each tab's panel.
import { flagReviewPanel } from '../corrections/flags';
import { generalPanel } from './general_panel';
import { manualPanel } from './manual_panel';
import { profilePanel } from './profile_panel';
import { providersPanel } from './providers_panel';
import { auditPanel, incidentsPanel, learnedPanel, privacyPanel } from './record_panels';
import { abbreviationsPanel, connectorsPanel, knowledgePanel, letterheadPanel } from './reference_panels';
import { toolsPanel } from './tools_panel';

export interface TabSpec {
  id: string;
  key: string;
}

export const PANELS: Record<string, () => HTMLElement> = {
  profile: profilePanel,
  providers: providersPanel,
  tools: toolsPanel,
  branding: letterheadPanel,
  custom: abbreviationsPanel,
  brain: knowledgePanel,
  audit: auditPanel,
  incidents: incidentsPanel,
  dpo: flagReviewPanel,
  privacy: privacyPanel,
  learning: learnedPanel,
  mcp: connectorsPanel,
  app: generalPanel,
  handbuch: manualPanel,
};

const ALL_TABS: TabSpec[] = [
  { id: 'profile', key: 'sidebar_branche' },
  { id: 'providers', key: 'tab_providers' },
  { id: 'tools', key: 'tab_tools' },
  { id: 'branding', key: 'tab_branding' },
  { id: 'custom', key: 'tab_custom' },
  { id: 'brain', key: 'tab_brain' },
  { id: 'audit', key: 'tab_audit' },
  { id: 'incidents', key: 'tab_incidents' },
  { id: 'dpo', key: 'tab_dpo' },
  { id: 'privacy', key: 'tab_privacy' },
  { id: 'learning', key: 'tab_learning' },
  { id: 'mcp', key: 'tab_mcp' },
  { id: 'app', key: 'tab_app' },
  { id: 'handbuch', key: 'tab_handbuch' },
];

/** The tabs whose panel this build has. */
export const TABS: TabSpec[] = ALL_TABS.filter((t) => PANELS[t.id]);

/** Older names callers use for a tab. */
export function tabAlias(tab: string): string {
  return tab === 'privacy_review' ? 'dpo' : tab;
}

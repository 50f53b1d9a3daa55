// The one in-memory state record of the page, read and changed by every part
// of the user interface. Nothing of it is written to disk.
import type { Approval, Attachment, HistoryMessage, ReviewResult, Turn } from './records';
import { readStored, STORAGE_KEYS } from './storage';

export type AnonymizationMode = 'fake' | 'token' | 'noise';
export type BusyKind = 'preview' | 'send' | 'ingest' | 'none';
export type Json = Record<string, unknown>;

/** A drafting guide as the preview suggests it. */
export interface GuideRef {
  id: string;
  label: string;
}

export interface State {
  settings: Json | undefined;
  profiles: unknown[];
  cases: unknown[];
  clients: unknown[];
  providers: unknown[];
  templates: unknown[];
  ollamaStatus: unknown;
  activeProfile: string;
  activeProvider: string;
  activeModel: string;
  aiMode: 'local' | 'cloud';
  activeCase: string;
  activeClient: string;
  clientFields: Map<string, string>;
  anonymizationMode: AnonymizationMode;
  agent: 'auto' | 'chat' | 'draft' | 'ask' | 'invoice';
  quickMenuCat: string;
  lastResult: unknown;
  lastPreview: ReviewResult | null;
  pendingApproval: Approval | null;
  pendingSkill: unknown;
  suggestedSkill: GuideRef | null;
  acceptedGuide: GuideRef | null;
  dismissedGuides: Set<string>;
  activeTemplate: unknown;
  fieldValues: Map<string, string>;
  attachments: Attachment[];
  busy: boolean;
  busyKind: BusyKind;
  loadingBubbleText: string;
  idleLocked: boolean;
  vaultSetup: boolean;
  useCompanyBrain: boolean;
  useLetterhead: boolean;
  thinking: boolean;
  backendOk: boolean;
  dpoOpen: number;
  localAiReadiness: unknown;
  historyByCase: Map<string, HistoryMessage[]>;
  turnsByCase: Map<string, Turn[]>;
  activeTurnId: string | null;
}

export function initialState(): State {
  return {
    settings: undefined,
    profiles: [],
    cases: [],
    clients: [],
    providers: [],
    templates: [],
    ollamaStatus: undefined,
    activeProfile: 'lawyer',
    activeProvider: 'claude',
    activeModel: '',
    aiMode: 'cloud',
    activeCase: '',
    activeClient: '',
    clientFields: new Map(),
    anonymizationMode: 'fake',
    agent: 'auto',
    quickMenuCat: 'case',
    lastResult: null,
    lastPreview: null,
    pendingApproval: null,
    pendingSkill: null,
    suggestedSkill: null,
    acceptedGuide: null,
    dismissedGuides: new Set(),
    activeTemplate: null,
    fieldValues: new Map(),
    attachments: [],
    busy: false,
    busyKind: 'none',
    loadingBubbleText: '',
    idleLocked: false,
    vaultSetup: false,
    useCompanyBrain: false,
    useLetterhead: readStored(STORAGE_KEYS.useLetterhead) !== '0',
    thinking: false,
    backendOk: true,
    dpoOpen: 0,
    localAiReadiness: null,
    historyByCase: new Map(),
    turnsByCase: new Map(),
    activeTurnId: null,
  };
}

export const state: State = initialState();

/** The idle-lock time in minutes: the setting, or 30 while it is unset. */
export function lockTimeoutMinutes(): number {
  return Number(state.settings?.lock_timeout_minutes) || 30;
}

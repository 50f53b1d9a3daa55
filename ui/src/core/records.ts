// The records the workspace, the review column and the transcript share:
// what the backend answers for a preview or a send (read defensively, since
// every field may be missing), the approval of a preview, the conversation
// history, the turns shown and the attachments of a message.

/** One replacement of a preview or send. */
export interface ChangeRecord {
  real: string;
  fake: string;
  category: string;
  source?: string;
  confidence?: number;
  confidence_reason?: string;
  reason?: string;
  reminted_reason?: string;
  flagged?: boolean;
}

/** A highlight over the NFC form of the composed text; offsets count code points. */
export interface HighlightSpan {
  start: number;
  end: number;
  category?: string;
  real?: string;
  fake?: string;
  source?: string;
  confidence?: number;
  flagged?: boolean;
  flag_id?: string;
  confidence_reason?: string;
  reason?: string;
  generalized?: boolean;
  rule?: string;
}

/** A detection the backend was unsure about, or an echo of a real value. */
export interface DpoFlag {
  id: string;
  value: string;
  category_guess?: string;
  confidence?: number;
  resolved?: boolean;
  resolution?: string | null;
  replaced?: boolean;
  source?: string;
}

export interface LeakFinding {
  part: string;
  part_label?: string;
  hash: string;
}

export interface RegurgitationHit {
  value: string;
  severity?: string;
  type?: string;
  flag_id?: string;
}

export interface InventedValue {
  value: string;
  category: string;
  self_confirmed?: boolean;
}

export interface ResidualFake {
  value: string;
  kind?: string;
  context?: string;
}

export interface SelfReport {
  missing?: string[];
  confirmed?: string[];
  unconfirmed?: string[];
  in_sources?: string[];
}

/**
 * What the review column shows: a preview answer, or the part of a send
 * answer the send road hands over, with the composed text as `original`.
 */
export interface ReviewResult {
  original?: string;
  anonymized?: string;
  changes?: ChangeRecord[];
  spans?: HighlightSpan[];
  prompt_hash?: string;
  unreviewed_documents?: { file_name?: string; source?: string }[];
  text_lang?: string;
  has_mappings?: boolean;
  assisted_ever?: boolean;
  skill_suggestion?: { id?: string; label?: string } | null;
  unresolved_candidates?: { id?: string; value?: string; category_guess?: string }[];
  context_hints?: { kind?: string; start?: unknown; end?: unknown }[];
  provider_local?: boolean;
  leak?: LeakFinding | null;
  leaks?: LeakFinding[];
  combination_risks?: { rule?: string; categories?: string[] }[];
  regurgitation_hits?: RegurgitationHit[];
  dpo_flags?: DpoFlag[];
  mcp_tool_calls?: { server_name?: string; tool_name?: string }[];
  invented?: InventedValue[];
  citations?: { value: string; self_confirmed?: boolean }[];
  residual_fakes?: ResidualFake[];
}

/** The confirmed preview that the next send consumes. */
export interface Approval {
  prompt: string;
  hash: string;
  skill: boolean;
  unreviewed: { file_name?: string }[];
}

/** One message of the pseudonymised conversation sent as history. */
export interface HistoryMessage {
  role: 'user' | 'assistant';
  content: string;
}

export interface AttachmentNote {
  name: string;
  size: number;
  chars: number;
}

/** One exchange shown in the transcript. */
export interface Turn {
  id: string;
  prompt: string;
  typed?: string;
  attachments?: AttachmentNote[];
  answer: string;
  editedAnswer?: string | null;
  plainText?: boolean;
  intent?: string;
  provider?: string;
  anonymized?: string;
  changes?: ChangeRecord[];
  spans?: HighlightSpan[];
  combination_risks?: ReviewResult['combination_risks'];
  regurgitation_hits?: RegurgitationHit[];
  invented?: InventedValue[];
  citations?: ReviewResult['citations'];
  residual_fakes?: ResidualFake[];
  dpo_flags?: DpoFlag[];
  mcp_tool_calls?: ReviewResult['mcp_tool_calls'];
  self_report?: SelfReport | null;
  quality_notice?: string;
  result?: Record<string, unknown> | null;
  prevAnswer?: string | null;
  restored?: boolean;
}

export type AttachmentState = 'reading' | 'ready' | 'error';

export interface DatevInfo {
  supported?: boolean;
  formatname?: string;
  kategorie?: string | number;
}

/** One file of the message being composed. */
export interface Attachment {
  id: string;
  path: string;
  name: string;
  state: AttachmentState;
  text: string;
  chars: number;
  size: number;
  pages: number;
  source: string;
  error: string;
  datev: DatevInfo | null;
  hintDismissed: boolean;
}

// Small readers for answers of the backend, whose fields may be missing.
export const asList = <T = unknown>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);
export const asText = (value: unknown): string => (typeof value === 'string' ? value : '');
export const asRecord = (value: unknown): Record<string, unknown> =>
  value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};

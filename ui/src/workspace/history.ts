// Rebuilding a case's conversation from the backend's stored history: the
// pseudonymised messages become the history sent with the next turn, and
// the restored texts become the turns shown.
import type { HistoryMessage, Turn } from '../core/records';
import { asText } from '../core/records';

export const TURNS_KEPT = 40;

export interface StoredMessage {
  role?: unknown;
  content_anon?: unknown;
  content_display?: unknown;
  ts?: unknown;
  intent?: unknown;
}

export interface Rebuilt {
  history: HistoryMessage[];
  turns: Turn[];
  /** Rebuilt turns that have an answer. */
  answered: number;
}

export function rebuildFromStored(messages: readonly StoredMessage[]): Rebuilt {
  const history: HistoryMessage[] = messages.map((m) => ({
    role: m.role === 'assistant' ? 'assistant' : 'user',
    content: asText(m.content_anon),
  }));
  const turns: Turn[] = [];
  messages.forEach((m, index) => {
    if (m.role === 'assistant') {
      for (let k = turns.length - 1; k >= 0; k--) {
        if (!turns[k].answer) {
          turns[k].answer = asText(m.content_display);
          break;
        }
      }
      return;
    }
    const earlier = [...turns].reverse().find((t) => t.answer);
    turns.push({
      id: `restored_${index}_${typeof m.ts === 'number' || typeof m.ts === 'string' ? m.ts : 0}`,
      prompt: asText(m.content_display),
      anonymized: asText(m.content_anon),
      intent: asText(m.intent),
      answer: '',
      prevAnswer: earlier ? earlier.answer : null,
      restored: true,
      changes: [],
    });
  });
  const kept = turns.slice(-TURNS_KEPT);
  return { history, turns: kept, answered: kept.filter((t) => t.answer).length };
}

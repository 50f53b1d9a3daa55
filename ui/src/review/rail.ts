// The protection rail: five tiles that mirror the real state of the
// backend, the vault, the mode, the personal data of the last result and
// the local AI detection stage. Each shows an icon and a state; its words
// are the tooltip.
import { callApi } from '../core/api';
import { reloadIfBackendLost } from '../core/health';
import { asList, asRecord, type LeakFinding, type RegurgitationHit, type ReviewResult } from '../core/records';
import { state } from '../core/state';
import { byId } from '../toolkit/dom';
import { translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { dialogHooks } from '../workspace/hooks';
import { reviewHooks } from './review_hooks';
import { flashWarningBar } from './warnings';

export type TileState = '' | 'attn' | 'bad' | 'off';

export interface TileView {
  state: TileState;
  status: string;
  /** Extra class (the local AI stage that only the command line uses). */
  extra?: string;
}

export const MODE_KEYS: Record<string, string> = {
  fake: 'mode_fake',
  token: 'mode_token',
  noise: 'mode_noise',
};

export type PiiState = { state: TileState; key: string; params?: Record<string, unknown> };

/** The personal-data tile, by the last result, the last turn and the open flags, in this order. */
export function piiTileState(result: ReviewResult | null, lastTurn: { residual_fakes?: unknown[] } | null, dpoOpen: number): PiiState {
  const leaks = asList<LeakFinding>(result?.leaks);
  if (result && (leaks.length > 0 || (result.leak && result.leak.hash))) return { state: 'bad', key: 'rail_pii_leak' };
  const hits = asList<RegurgitationHit>(result?.regurgitation_hits);
  if (hits.some((h) => h && h.severity === 'critical')) return { state: 'bad', key: 'rail_pii_regurgitation' };
  if (asList(lastTurn?.residual_fakes).length > 0) return { state: 'bad', key: 'rail_pii_residual' };
  const changes = asList(result?.changes).length;
  if (dpoOpen > 0 || hits.length > 0) {
    return { state: 'attn', key: 'rail_pii_uncertain', params: { n: changes, f: dpoOpen > 0 ? dpoOpen : hits.length } };
  }
  if (!result) return { state: '', key: 'rail_pii_none_yet' };
  if (changes > 0) return { state: '', key: 'rail_pii_replaced', params: { n: changes } };
  return { state: '', key: 'rail_pii_clean' };
}

/** The model of the local detection stage, and whether it is on. */
function localAiStage(): { on: boolean; model: string; inactive: boolean } {
  const s = asRecord(state.settings);
  const model = String(s.classifier_model || s.ner_model || 'qwen2.5:7b');
  const on = s.ner_enabled === true || s.classifier_enabled === true;
  return { on, model, inactive: s.detection_active_in_app === false };
}

function tiles(): Record<string, { title: string; view: TileView }> {
  const pii = piiTileState(state.lastPreview, reviewHooks.lastTurn(), state.dpoOpen);
  const ai = localAiStage();
  const aiView: TileView = !ai.on
    ? { state: 'off', status: translate('rail_ai_off', { model: ai.model }) }
    : ai.inactive
      ? { state: 'off', status: translate('rail_ai_cli', { model: ai.model }), extra: 'cli' }
      : { state: '', status: translate('rail_ai_on', { model: ai.model }) };
  return {
    protBackend: {
      title: translate('rail_backend_title'),
      view: state.backendOk
        ? { state: '', status: translate('rail_backend_ok') }
        : { state: 'bad', status: translate('rail_backend_lost') },
    },
    protVault: { title: translate('rail_vault_title'), view: { state: '', status: translate('rail_vault_ok') } },
    protMode: {
      title: translate('rail_mode_title'),
      view: {
        state: '',
        status: translate('rail_mode_active', { mode: translate(MODE_KEYS[state.anonymizationMode] ?? 'mode_fake') }),
      },
    },
    protPii: { title: translate('rail_pii_title'), view: { state: pii.state, status: translate(pii.key, pii.params) } },
    protAi: { title: translate('rail_ai_title'), view: aiView },
  };
}

export function renderProtectionRail(): void {
  const strip = byId('protectionStrip');
  if (!strip) return;
  strip.setAttribute('aria-label', translate('rail_label'));
  for (const [id, { title, view }] of Object.entries(tiles())) {
    const tile = byId(id);
    if (!tile) continue;
    tile.classList.remove('attn', 'bad', 'off', 'cli');
    if (view.state) tile.classList.add(view.state);
    if (view.extra) tile.classList.add(view.extra);
    const text = `${title} — ${view.status}`;
    tile.title = text;
    tile.setAttribute('aria-label', text);
  }
}

function onPiiClick(): void {
  const pii = piiTileState(state.lastPreview, reviewHooks.lastTurn(), state.dpoOpen);
  if (pii.key === 'rail_pii_residual') reviewHooks.scrollTranscriptToEnd();
  else if (pii.state === 'bad') flashWarningBar();
  else dialogHooks.openSettings('privacy_review');
}

/** Switches the local detection stage (both detectors) on or off. */
export async function toggleLocalAi(): Promise<void> {
  const ai = localAiStage();
  const next = !ai.on;
  const data: Record<string, unknown> = { ner_enabled: next, classifier_enabled: next };
  if (next) Object.assign(data, { ner_model: ai.model, classifier_model: ai.model });
  const envelope = await callApi('settings_save', { data });
  if (!envelope.ok) return;
  state.settings = { ...asRecord(state.settings), ...data };
  renderProtectionRail();
  showToast(tiles().protAi.view.status, 'ok');
}

export function wireProtectionRail(): void {
  byId('protBackend')?.addEventListener('click', reloadIfBackendLost);
  byId('protPii')?.addEventListener('click', onPiiClick);
  byId('protAi')?.addEventListener('click', () => void toggleLocalAi());
}

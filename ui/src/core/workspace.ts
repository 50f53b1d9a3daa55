// Loading the workspace after an unlock: the AI mode, the settings and the
// lists the workspace draws, then the workspace's own drawing.
import { setActiveCountry } from '../toolkit/i18n';
import { backendRequest } from './client';
import { coreHooks } from './hooks';
import { state, type Json } from './state';

/**
 * The data of a call, or null when it fails for any reason. The lists are
 * read without toasts: while the workspace methods are not all served by
 * the backend yet, a missing one must not greet every unlock with an error.
 */
async function quietData(method: string): Promise<unknown> {
  try {
    const envelope = await backendRequest(method);
    return envelope.ok ? (envelope.data ?? null) : null;
  } catch {
    return null;
  }
}

const asList = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

export async function loadWorkspace(): Promise<void> {
  await quietData('get_ai_mode');
  const [settings, profiles, cases, clients, providers, ollama] = await Promise.all(
    ['settings_get', 'list_profiles', 'list_cases', 'clients_list', 'providers_status', 'ollama_status'].map(
      quietData,
    ),
  );
  if (settings && typeof settings === 'object' && !Array.isArray(settings)) {
    const s = settings as Json;
    state.settings = s;
    setActiveCountry(typeof s.country === 'string' ? s.country : '');
    state.activeProfile = typeof s.profile === 'string' && s.profile ? s.profile : 'lawyer';
    state.activeProvider = typeof s.provider === 'string' && s.provider ? s.provider : 'claude';
    state.activeModel = typeof s.model === 'string' ? s.model : '';
    state.aiMode = s.ai_mode === 'local' ? 'local' : 'cloud';
  }
  state.profiles = asList(profiles);
  state.cases = asList(cases);
  state.clients = asList(clients);
  state.providers = asList(providers);
  state.ollamaStatus = ollama ?? undefined;
  coreHooks.renderWorkspace();
}

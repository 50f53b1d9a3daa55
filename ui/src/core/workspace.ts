// Loading the workspace after an unlock: the AI mode, the settings and the
// lists the workspace draws, then the workspace's own drawing.
import { setActiveCountry } from '../toolkit/i18n';
import { setCategories } from './categories';
import { callApi } from './api';
import { backendRequest } from './client';
import { coreHooks } from './hooks';
import { state, type Json } from './state';

/**
 * Methods the backend does not serve yet. They are read without toasts, so a
 * missing one does not greet every unlock with an error; each moves to the
 * normal call (with the wrapper's error toast) once the backend has it.
 */
export const NOT_YET_SERVED = new Set<string>();

/** The data of a call, or null when it fails. */
async function loadData(method: string): Promise<unknown> {
  if (!NOT_YET_SERVED.has(method)) {
    const envelope = await callApi(method);
    return envelope.ok ? (envelope.data ?? null) : null;
  }
  try {
    const envelope = await backendRequest(method);
    return envelope.ok ? (envelope.data ?? null) : null;
  } catch {
    return null;
  }
}

const asList = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

export async function loadWorkspace(): Promise<void> {
  await loadData('get_ai_mode');
  const [settings, profiles, cases, clients, providers, ollama, categories] = await Promise.all(
    ['settings_get', 'list_profiles', 'list_cases', 'clients_list', 'providers_status', 'ollama_status', 'list_categories'].map(
      loadData,
    ),
  );
  setCategories(categories);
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

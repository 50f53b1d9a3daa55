// Start-up of the page: gate wiring, boot gate, top bar, vault check, shell
// events, health poll, update check — in this order.
import './style.css';
import { apiHooks } from './core/api';
import { runBootGate } from './core/boot';
import { setupSplash, wireGateLayout } from './core/gate';
import { subscribeShellEvents } from './core/glue';
import { startHealthPoll } from './core/health';
import { checkVault, lockApp, wireLockScreen } from './core/lock';
import { checkForUpdate } from './core/update';
import { shell } from './shell';
import { installWorkspace } from './workspace/install';
import { installDialogs } from './dialogs/install';
import { installSettings } from './settings/install_settings';
import { byId } from './toolkit/dom';
import { applyI18n, currentLang, cycleLanguage, onLanguageChange } from './toolkit/i18n';
import { applyMotionPreference, applyTheme, currentTheme, refreshThemeButton, toggleTheme, watchSystemMotion } from './toolkit/theme';

function drawLanguageButton(): void {
  const button = byId('btnLang');
  if (button) button.textContent = currentLang().toUpperCase();
}

function wireTopBar(): void {
  byId('btnLock')?.addEventListener('click', () => void lockApp());
  byId('btnTheme')?.addEventListener('click', toggleTheme);
  byId('btnLang')?.addEventListener('click', cycleLanguage);
  onLanguageChange(drawLanguageButton);
  onLanguageChange(refreshThemeButton);
  applyI18n();
  drawLanguageButton();
  applyTheme(currentTheme(), false);
  applyMotionPreference();
  watchSystemMotion();
}

async function start(): Promise<void> {
  shell(); // takes over the shell events kept by the head script
  apiHooks.lockApp = lockApp;
  installWorkspace();
  installDialogs();
  installSettings();
  setupSplash();
  wireGateLayout();
  byId('btnBootRetry')?.addEventListener('click', () => window.location.reload());
  wireLockScreen();
  applyI18n();
  if (!(await runBootGate())) return;
  // The top bar is wired before the vault check shows the workspace, so its
  // buttons work from the moment it is visible (loadWorkspace still runs).
  wireTopBar();
  await checkVault();
  await subscribeShellEvents();
  startHealthPoll();
  void checkForUpdate(true);
}

void start();

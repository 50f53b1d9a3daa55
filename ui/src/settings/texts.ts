// The settings dialog's texts: one table per language, looked up in the
// current language, then German, then the key itself.
import type { Lang } from '../i18n';
import { featureText, type FeatureTable, type Params } from '../toolkit/i18n';
import { settingsDe, type SettingsKey } from './texts_de';
import { settingsEn } from './texts_en';
import { settingsEs } from './texts_es';
import { settingsFr } from './texts_fr';
import { settingsTr } from './texts_tr';

export type { SettingsKey };

export const SETTINGS_TEXTS: Record<Lang, Partial<Record<SettingsKey, string>>> = {
  de: settingsDe,
  en: settingsEn,
  fr: settingsFr,
  es: settingsEs,
  tr: settingsTr,
};

/** A settings text in the current language with its placeholders filled. */
export function st(key: SettingsKey, params?: Params): string {
  return featureText(SETTINGS_TEXTS as FeatureTable, key, params);
}

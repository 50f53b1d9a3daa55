// Lookup of the start view's texts: the current language, then German;
// nothing when neither has the text.
import type { Lang } from '../i18n';
import { currentLang } from '../toolkit/i18n';
import type { BlockId, BlockTexts, SceneTexts } from './start_model';
import { scenesDe, startDe } from './start_texts_de';
import { scenesEn, startEn } from './start_texts_en';
import { scenesEs, startEs } from './start_texts_es';
import { scenesFr, startFr } from './start_texts_fr';
import { scenesTr, startTr } from './start_texts_tr';

type Texts = Record<string, Record<string, Partial<BlockTexts>>>;
export const BLOCKS: Record<Lang, Texts> = { de: startDe, en: startEn, fr: startFr, es: startEs, tr: startTr };
export const SCENES: Record<Lang, Record<string, SceneTexts>> = { de: scenesDe, en: scenesEn, fr: scenesFr, es: scenesEs, tr: scenesTr };

export const ctaTexts: Partial<Record<Lang, Record<'chip' | 'headline' | 'sub' | 'button' | 'hint_tr', string>>> = {
  de: {
    chip: 'Lokale KI',
    headline: 'Sofort loslegen, kostenlos, mit einer KI, die auf diesem Gerät läuft.',
    sub: 'Keine Cloud, kein API-Key, keine Kosten — Ihre Texte verlassen das Gerät nie.',
    button: 'Jetzt mit Ollama starten',
    hint_tr: 'Skills sind für die Türkei noch nicht verfügbar.',
  },
  en: {
    chip: 'Local AI',
    headline: 'Start right away, free of charge, with an AI that runs on this device.',
    sub: 'No cloud, no API key, no costs — your texts never leave the device.',
    button: 'Start now with Ollama',
    hint_tr: 'Skills are not yet available for Turkey.',
  },
  fr: {
    chip: 'IA locale',
    headline: 'Commencez tout de suite, gratuitement, avec une IA qui tourne sur cet appareil.',
    sub: 'Pas de cloud, pas de clé API, pas de frais — vos textes ne quittent jamais l’appareil.',
    button: 'Commencer avec Ollama',
    hint_tr: 'Les skills ne sont pas encore disponibles pour la Turquie.',
  },
  es: {
    chip: 'IA local',
    headline: 'Empiece ahora mismo, gratis, con una IA que funciona en este dispositivo.',
    sub: 'Sin nube, sin clave API, sin costes — sus textos nunca salen del dispositivo.',
    button: 'Empezar ahora con Ollama',
    hint_tr: 'Los skills aún no están disponibles para Turquía.',
  },
  tr: {
    chip: 'Yerel yapay zekâ',
    headline: 'Hemen, ücretsiz ve bu cihazda çalışan bir yapay zekâyla başlayın.',
    sub: 'Bulut yok, API anahtarı yok, maliyet yok — metinleriniz cihazdan asla çıkmaz.',
    button: 'Şimdi Ollama ile başla',
    hint_tr: 'Skills Türkiye için henüz kullanılamıyor.',
  },
};

export function ctaText(key: 'chip' | 'headline' | 'sub' | 'button' | 'hint_tr'): string {
  return ctaTexts[currentLang()]?.[key] ?? ctaTexts.de?.[key] ?? '';
}

export function blockText(profile: string, block: BlockId, part: keyof BlockTexts, lang: Lang = currentLang()): string {
  return BLOCKS[lang]?.[profile]?.[block]?.[part] ?? startDe[profile]?.[block]?.[part] ?? '';
}

/** A scene's part, or null when neither the language nor German has it. */
export function sceneText(profile: string, block: BlockId, part: string, lang: Lang = currentLang()): string | null {
  return SCENES[lang]?.[profile]?.[block]?.[part] ?? scenesDe[profile]?.[block]?.[part] ?? null;
}

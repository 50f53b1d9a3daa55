// Texts that name what the user's own desktop system has: where Tesseract
// comes from, where the system keeps its login items and how Ollama is
// started (an app on macOS and Windows, a service on Linux). A Linux user is
// not sent to Homebrew or macOS settings, a Mac user not to apt.
import type { Lang } from '.';

export type Platform = 'mac' | 'windows' | 'linux';

/** The desktop system the page runs on, from the web view's user agent. */
export function detectPlatform(userAgent: string): Platform {
  if (/Mac OS X|Macintosh/i.test(userAgent)) return 'mac';
  if (/Windows/i.test(userAgent)) return 'windows';
  return 'linux';
}

/** The platform of this page (Linux when there is no user agent to read). */
export function currentPlatform(): Platform {
  return detectPlatform(typeof navigator === 'undefined' ? '' : navigator.userAgent);
}

export type PlatformKey = 'ocr_install' | 'autostart_where' | 'ollama_start';

export const PLATFORM_TEXTS: Record<Lang, Record<PlatformKey, Record<Platform, string>>> = {
  de: {
    ocr_install: {
      linux: "unter Linux das Paket 'tesseract-ocr' mit den Sprachpaketen, z. B. 'tesseract-ocr-deu'",
      mac: "unter macOS z. B. mit 'brew install tesseract tesseract-lang'",
      windows: 'unter Windows mit dem Tesseract-Installationsprogramm, dabei die deutschen Sprachdaten auswählen',
    },
    autostart_where: {
      linux: 'in den Autostart-Einstellungen Ihrer Arbeitsumgebung',
      mac: 'in den Systemeinstellungen unter „Anmeldeobjekte“',
      windows: 'in den Windows-Einstellungen unter „Apps > Autostart“',
    },
    ollama_start: {
      linux: "Starten Sie den Ollama-Dienst (z. B. mit 'systemctl start ollama' oder 'ollama serve')",
      mac: 'Öffnen Sie die Ollama-App',
      windows: 'Öffnen Sie die Ollama-App',
    },
  },
  en: {
    ocr_install: {
      linux: "on Linux the package 'tesseract-ocr' with its language packs, e.g. 'tesseract-ocr-eng'",
      mac: "on macOS e.g. with 'brew install tesseract tesseract-lang'",
      windows: 'on Windows with the Tesseract installer, choosing the language data you need',
    },
    autostart_where: {
      linux: 'in your desktop’s autostart settings',
      mac: 'in System Settings under “Login Items”',
      windows: 'in Windows Settings under “Apps > Startup”',
    },
    ollama_start: {
      linux: "Start the Ollama service (e.g. with 'systemctl start ollama' or 'ollama serve')",
      mac: 'Open the Ollama app',
      windows: 'Open the Ollama app',
    },
  },
  fr: {
    ocr_install: {
      linux: "sous Linux le paquet 'tesseract-ocr' avec ses paquets de langue, p. ex. 'tesseract-ocr-fra'",
      mac: "sous macOS p. ex. avec 'brew install tesseract tesseract-lang'",
      windows: 'sous Windows avec le programme d’installation de Tesseract, en choisissant les données de langue utiles',
    },
    autostart_where: {
      linux: 'dans les réglages de démarrage automatique de votre environnement de bureau',
      mac: 'dans les Réglages Système, sous « Ouverture »',
      windows: 'dans les Paramètres de Windows, sous « Applications > Démarrage »',
    },
    ollama_start: {
      linux: "Démarrez le service Ollama (p. ex. avec 'systemctl start ollama' ou 'ollama serve')",
      mac: 'Ouvrez l’application Ollama',
      windows: 'Ouvrez l’application Ollama',
    },
  },
  es: {
    ocr_install: {
      linux: "en Linux el paquete 'tesseract-ocr' con sus paquetes de idioma, p. ej. 'tesseract-ocr-spa'",
      mac: "en macOS, p. ej., con 'brew install tesseract tesseract-lang'",
      windows: 'en Windows con el instalador de Tesseract, eligiendo los datos de idioma necesarios',
    },
    autostart_where: {
      linux: 'en los ajustes de inicio automático de su entorno de escritorio',
      mac: 'en Ajustes del Sistema, en «Ítems de inicio»',
      windows: 'en Configuración de Windows, en «Aplicaciones > Inicio»',
    },
    ollama_start: {
      linux: "Inicie el servicio Ollama (p. ej., con 'systemctl start ollama' u 'ollama serve')",
      mac: 'Abra la aplicación Ollama',
      windows: 'Abra la aplicación Ollama',
    },
  },
  tr: {
    ocr_install: {
      linux: "Linux’ta 'tesseract-ocr' paketi ve dil paketleri, ör. 'tesseract-ocr-tur'",
      mac: "macOS’ta ör. 'brew install tesseract tesseract-lang' ile",
      windows: 'Windows’ta Tesseract kurulum programıyla, gereken dil verilerini seçerek',
    },
    autostart_where: {
      linux: 'masaüstü ortamınızın otomatik başlatma ayarlarında',
      mac: 'Sistem Ayarları’nda “Giriş Öğeleri” altında',
      windows: 'Windows Ayarları’nda “Uygulamalar > Başlangıç” altında',
    },
    ollama_start: {
      linux: "Ollama hizmetini başlatın (ör. 'systemctl start ollama' ya da 'ollama serve' ile)",
      mac: 'Ollama uygulamasını açın',
      windows: 'Ollama uygulamasını açın',
    },
  },
};

/** A platform text in a language, for this page's platform unless one is given. */
export function platformText(key: PlatformKey, lang: Lang, platform: Platform = currentPlatform()): string {
  return PLATFORM_TEXTS[lang][key][platform];
}

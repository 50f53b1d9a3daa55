// The warning before plain text leaves the vault, in the page's language
// and with the names of what the user's own system does with a new file
// (desktop search, backups, synced folders), so that a Linux or Windows
// user is not told about Spotlight and Time Machine.
import type { Lang } from '../i18n';
import { detectPlatform, type Platform } from '../i18n/platform_texts';

export { detectPlatform, type Platform };

const PLACES: Record<Lang, Record<Platform, string>> = {
  de: {
    linux: 'von Dateiindexern der Desktop-Suche erfasst, von Sicherungsprogrammen mitgenommen, in synchronisierte Ordner übertragen',
    mac: 'von Spotlight indexiert, von Backups (Time Machine, iCloud) mitgenommen',
    windows: 'von der Windows-Suche indexiert, von Sicherungen (Dateiversionsverlauf, OneDrive) mitgenommen',
  },
  en: {
    linux: 'indexed by desktop search, picked up by backup tools and carried into synced folders',
    mac: 'indexed by Spotlight, picked up by backups (Time Machine, iCloud)',
    windows: 'indexed by Windows Search, picked up by backups (File History, OneDrive)',
  },
  fr: {
    linux: 'indexé par la recherche du bureau, repris par les outils de sauvegarde et copié dans les dossiers synchronisés',
    mac: 'indexé par Spotlight, repris par les sauvegardes (Time Machine, iCloud)',
    windows: 'indexé par Windows Search, repris par les sauvegardes (historique des fichiers, OneDrive)',
  },
  es: {
    linux: 'indexado por la búsqueda del escritorio, incluido por las herramientas de copia de seguridad y copiado en las carpetas sincronizadas',
    mac: 'indexado por Spotlight, incluido en las copias de seguridad (Time Machine, iCloud)',
    windows: 'indexado por Windows Search, incluido en las copias de seguridad (Historial de archivos, OneDrive)',
  },
  tr: {
    linux: 'masaüstü araması tarafından dizinlenir, yedekleme araçlarına ve eşitlenen klasörlere dahil edilir',
    mac: 'Spotlight tarafından dizinlenir, yedeklere (Time Machine, iCloud) dahil edilir',
    windows: 'Windows Arama tarafından dizinlenir, yedeklere (Dosya Geçmişi, OneDrive) dahil edilir',
  },
};

const WARNING: Record<Lang, string> = {
  de:
    'Dieser Export enthält den Klartext mit den echten Werten — also die echten Namen, Adressen und Nummern dieses Mandanten.\n\n' +
    'Die Datei verlässt damit den Schutz des Tresors: Sie ist unverschlüsselt, wird {places} und wandert mit jedem Kopieren weiter. ' +
    'Wird der Fall später gelöscht, wird diese Datei NICHT mitgelöscht.\n\n' +
    'Speichern Sie sie dort, wo Mandantenakten hingehören.',
  en:
    'This export contains the plain text with the real values — the real names, addresses and numbers of this client.\n\n' +
    'The file therefore leaves the vault’s protection: it is unencrypted, {places}, and it travels with every copy. ' +
    'Deleting the case later does NOT delete this file.\n\n' +
    'Save it where client files belong.',
  fr:
    'Cet export contient le texte en clair avec les valeurs réelles — les vrais noms, adresses et numéros de ce client.\n\n' +
    'Le fichier échappe donc à la protection du coffre-fort : il n’est pas chiffré, il est {places}, et il se propage à chaque copie. ' +
    'Supprimer le dossier plus tard ne supprime PAS ce fichier.\n\n' +
    'Enregistrez-le là où sont conservés les dossiers clients.',
  es:
    'Esta exportación contiene el texto en claro con los valores reales: los nombres, direcciones y números reales de este cliente.\n\n' +
    'Por tanto, el archivo sale de la protección de la caja fuerte: no está cifrado, es {places}, y se propaga con cada copia. ' +
    'Eliminar el expediente más adelante NO elimina este archivo.\n\n' +
    'Guárdelo donde se conservan los expedientes de clientes.',
  tr:
    'Bu dışa aktarım, gerçek değerleri içeren açık metni içerir; yani bu müvekkile ait gerçek adları, adresleri ve numaraları.\n\n' +
    'Dosya bu nedenle kasanın korumasından çıkar: şifrelenmemiştir, {places} ve her kopyalamayla birlikte yayılır. ' +
    'Kestravane’deki dosyayı daha sonra silmek, dışa aktarılan bu dosyayı SİLMEZ.\n\n' +
    'Dosyayı müvekkil dosyalarının saklanması gereken yere kaydedin.',
};

/** The plaintext warning for a language and platform. */
export function plaintextWarning(lang: Lang, platform: Platform): string {
  return WARNING[lang].replace('{places}', PLACES[lang][platform]);
}

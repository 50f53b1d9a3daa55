/*
 * Holds the interface texts in a table built at compile time and works out which language to use.
 * Enum values serve directly as indexes: ShellText picks the row, UiLanguage picks the column and
 * the entry in CODES, so the enums and tables have to change together. ui_language_from_locale()
 * shortens a locale name and passes it to parse_ui_language(), which compares it with the codes.
 * Both forms of shell_text() read the same table, one returning a view into it and the other a
 * filled-in copy.
 */
#include "src/lib/shell_texts.h"

#include <array>
#include <cctype>
#include <cstddef>

namespace kestravane::desktop {
namespace {

using Row = std::array<std::string_view, 5>;  // de, en, fr, es, tr

// The key takes no part in lookups, which go by position; it is there so that rows_in_key_order()
// can compare it with the row's index.
struct Entry {
  ShellText key;
  Row texts;
};

// Every text of the shell. Menu items follow each platform's usual wording
// and capitalisation (title case in English and Turkish menus); within one
// menu no two items share a mnemonic letter (checked by the tests).
constexpr Entry TEXTS[] = {
    {ShellText::MenuFile, {"Ablage", "File", "Fichier", "Archivo", "Dosya"}},
    {ShellText::MenuEdit, {"Bearbeiten", "Edit", "\u00c9dition", "Editar", "D\u00fczen"}},
    {ShellText::MenuView, {"Ansicht", "View", "Affichage", "Ver", "G\u00f6r\u00fcn\u00fcm"}},
    {ShellText::MenuWindow, {"Fenster", "Window", "Fen\u00eatre", "Ventana", "Pencere"}},
    {ShellText::MenuHelp, {"Hilfe", "Help", "Aide", "Ayuda", "Yard\u0131m"}},

    {ShellText::NewCase,
     {"Neuer Fall\u2026", "New Case\u2026", "Nouveau dossier\u2026", "Nuevo caso\u2026", "Yeni Dosya\u2026"}},
    {ShellText::LockVault,
     {"Vault sperren", "Lock Vault", "Verrouiller le coffre-fort", "Bloquear la caja fuerte", "Kasay\u0131 Kilitle"}},
    {ShellText::Settings,
     {"Einstellungen\u2026", "Settings\u2026", "Param\u00e8tres\u2026", "Ajustes\u2026", "Ayarlar\u2026"}},
    {ShellText::Quit,
     {"Kestravane beenden", "Quit Kestravane", "Quitter Kestravane", "Salir de Kestravane",
      "Kestravane\u2019den \u00c7\u0131k"}},
    {ShellText::Undo, {"&R\u00fcckg\u00e4ngig", "&Undo", "&Annuler", "&Deshacer", "&Geri Al"}},
    {ShellText::Redo, {"&Wiederholen", "&Redo", "&R\u00e9tablir", "&Rehacer", "&Yinele"}},
    {ShellText::Cut, {"&Ausschneiden", "Cu&t", "Co&uper", "Cor&tar", "&Kes"}},
    {ShellText::Copy, {"&Kopieren", "&Copy", "Co&pier", "&Copiar", "K&opyala"}},
    {ShellText::Paste, {"&Einf\u00fcgen", "&Paste", "C&oller", "&Pegar", "Y&ap\u0131\u015ft\u0131r"}},
    {ShellText::SelectAll,
     {"A&lles ausw\u00e4hlen", "Select &All", "&Tout s\u00e9lectionner", "&Seleccionar todo", "&T\u00fcm\u00fcn\u00fc Se\u00e7"}},
    {ShellText::FullScreen, {"&Vollbild", "&Full Screen", "&Plein \u00e9cran", "&Pantalla completa", "&Tam Ekran"}},
    {ShellText::Minimize, {"&Minimieren", "&Minimize", "&R\u00e9duire", "&Minimizar", "&K\u00fc\u00e7\u00fclt"}},
    {ShellText::Maximize, {"Ma&ximieren", "Ma&ximize", "A&grandir", "Ma&ximizar", "&B\u00fcy\u00fct"}},
    {ShellText::CloseWindow, {"&Schlie\u00dfen", "&Close", "&Fermer", "&Cerrar", "K&apat"}},
    {ShellText::PrivacyReport,
     {"Datenschutzbericht erstellen\u2026", "Create Privacy Report\u2026",
      "Cr\u00e9er le rapport de protection des donn\u00e9es\u2026", "Crear informe de protecci\u00f3n de datos\u2026",
      "Veri Koruma Raporu Olu\u015ftur\u2026"}},
    {ShellText::About,
     {"\u00dcber Kestravane", "About Kestravane", "\u00c0 propos de Kestravane", "Acerca de Kestravane",
      "Kestravane Hakk\u0131nda"}},

    {ShellText::AboutTagline,
     {"Schutz personenbezogener Daten vor der KI-Nutzung", "Protecting personal data before it reaches AI",
      "Protection des donn\u00e9es personnelles avant tout recours \u00e0 l\u2019IA",
      "Protecci\u00f3n de los datos personales antes de usar la IA",
      "Yapay zek\u00e2 kullan\u0131m\u0131ndan \u00f6nce ki\u015fisel verilerin korunmas\u0131"}},
    {ShellText::AboutVersion,
     {"Version {version}", "Version {version}", "Version {version}", "Versi\u00f3n {version}", "S\u00fcr\u00fcm {version}"}},
    {ShellText::AboutLicenceHeading, {"Lizenz", "Licence", "Licence", "Licencia", "Lisans"}},
    {ShellText::AboutLicence,
     {"Propriet\u00e4re Software. \u00a9 2026 Kestravane. Alle Rechte vorbehalten.",
      "Proprietary software. \u00a9 2026 Kestravane. All rights reserved.",
      "Logiciel propri\u00e9taire. \u00a9 2026 Kestravane. Tous droits r\u00e9serv\u00e9s.",
      "Software propietario. \u00a9 2026 Kestravane. Todos los derechos reservados.",
      "Tescilli yaz\u0131l\u0131m. \u00a9 2026 Kestravane. T\u00fcm haklar\u0131 sakl\u0131d\u0131r."}},
    {ShellText::AboutThirdParty,
     {"Enth\u00e4lt die Schriften Noto Sans und Liberation Sans (SIL Open Font License 1.1) und verwendet GTK "
      "und WebKitGTK (GNU LGPL).",
      "Includes the Noto Sans and Liberation Sans fonts (SIL Open Font License 1.1) and uses GTK and WebKitGTK "
      "(GNU LGPL).",
      "Contient les polices Noto Sans et Liberation Sans (SIL Open Font License 1.1) et utilise GTK et WebKitGTK "
      "(GNU LGPL).",
      "Incluye las fuentes Noto Sans y Liberation Sans (SIL Open Font License 1.1) y utiliza GTK y WebKitGTK "
      "(GNU LGPL).",
      "Noto Sans ve Liberation Sans yaz\u0131 tiplerini (SIL Open Font License 1.1) i\u00e7erir; GTK ve "
      "WebKitGTK\u2019y\u0131 (GNU LGPL) kullan\u0131r."}},
    {ShellText::AboutClose, {"Schlie\u00dfen", "Close", "Fermer", "Cerrar", "Kapat"}},

    {ShellText::DialogOpenTitle, {"\u00d6ffnen", "Open", "Ouvrir", "Abrir", "A\u00e7"}},
    {ShellText::DialogSaveTitle, {"Speichern", "Save", "Enregistrer", "Guardar", "Kaydet"}},
    {ShellText::DialogFolderTitle,
     {"Ordner ausw\u00e4hlen", "Select Folder", "Choisir un dossier", "Seleccionar carpeta", "Klas\u00f6r Se\u00e7"}},
    {ShellText::DialogOpenButton, {"&\u00d6ffnen", "&Open", "&Ouvrir", "&Abrir", "&A\u00e7"}},
    {ShellText::DialogSaveButton, {"&Speichern", "&Save", "&Enregistrer", "&Guardar", "&Kaydet"}},
    {ShellText::DialogFolderButton, {"&Ausw\u00e4hlen", "&Select", "&Choisir", "&Seleccionar", "&Se\u00e7"}},
    {ShellText::DialogCancelButton, {"&Abbrechen", "&Cancel", "&Annuler", "&Cancelar", "&\u0130ptal"}},
};

// Count_ stands last in ShellText, so its value equals the number of keys before it. A new key
// goes before Count_ and needs its row at the same position in TEXTS.
constexpr std::size_t KEY_COUNT = static_cast<std::size_t>(ShellText::Count_);
static_assert(std::size(TEXTS) == KEY_COUNT, "every key has one row");

// The rows in the order of the keys, checked once at compile time.
constexpr bool rows_in_key_order() {
  // Were the rows of Undo (9) and Redo (10) swapped, the check at i = 9 would find key 10 and the
  // build would stop, instead of the menu showing the two labels exchanged.
  for (std::size_t i = 0; i < KEY_COUNT; ++i) {
    if (static_cast<std::size_t>(TEXTS[i].key) != i) return false;
    // A row with too few texts still compiles, because the array fills the remaining places with
    // empty views; this loop turns such a gap into a build error.
    for (std::string_view text : TEXTS[i].texts) {
      if (text.empty()) return false;
    }
  }
  return true;
}
static_assert(rows_in_key_order(), "rows follow the order of ShellText and no text is empty");

// In the order of UiLanguage, whose value is the index: Tr is 4 and gives "tr". A further language
// needs an entry here, one in ALL_UI_LANGUAGES and a fifth-index column in Row and in every row of
// TEXTS.
constexpr std::string_view CODES[] = {"de", "en", "fr", "es", "tr"};

}  // namespace

std::string_view ui_language_code(UiLanguage language) { return CODES[static_cast<std::size_t>(language)]; }

std::optional<UiLanguage> parse_ui_language(std::string_view tag) {
  // Without a separator this is npos, and substr() then takes the whole tag. "en-GB" and "en_GB"
  // both give end = 2 and so "en".
  const std::size_t end = tag.find_first_of("-_");
  const std::string_view primary = tag.substr(0, end);
  // The codes all have two letters, so an empty tag, "C" or "eng" cannot match and is turned away
  // here.
  if (primary.size() != 2) return std::nullopt;
  std::string lower;
  // Only the copy is lowered, so "FR" matches "fr"; the codes themselves must stay in lower case.
  for (char c : primary) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (UiLanguage language : ALL_UI_LANGUAGES) {
    if (ui_language_code(language) == lower) return language;
  }
  return std::nullopt;
}

UiLanguage ui_language_from_locale(std::string_view locale_name) {
  // WebKit: no locale, "C" or "POSIX" is "en-US"; any other name is cut at
  // its encoding ("C.UTF-8" becomes "C", which the page reads as German).
  if (locale_name.empty() || locale_name == "C" || locale_name == "POSIX") return UiLanguage::En;
  // Cuts the encoding and the modifier: "en_GB.UTF-8" becomes "en_GB", from which
  // parse_ui_language() takes "en".
  auto language = parse_ui_language(locale_name.substr(0, locale_name.find_first_of(".@")));
  // Turkish is left out on purpose of the rule below: "tr_TR.UTF-8" parses as Tr, matches none of
  // the three and ends as German. An empty optional equals none of them either, so the dereference
  // happens only when there is a value.
  if (language == UiLanguage::En || language == UiLanguage::Fr || language == UiLanguage::Es) return *language;
  return UiLanguage::De;  // the page detects no other language and starts in German
}

// Neither index is checked, so Count_ must not be passed as a key: it would point one row past the
// table. The view refers to static storage and stays valid for the whole run.
std::string_view shell_text(UiLanguage language, ShellText key) {
  return TEXTS[static_cast<std::size_t>(key)].texts[static_cast<std::size_t>(language)];
}

std::string shell_text(UiLanguage language, ShellText key, std::string_view name, std::string_view value) {
  std::string text(shell_text(language, key));
  // The braces keep the search text at least two characters long even for an empty name, so find()
  // cannot match an empty string over and over.
  const std::string placeholder = "{" + std::string(name) + "}";
  // The search goes on behind the inserted value, so a value that itself contains the placeholder
  // is not expanded again and the loop ends. With "Version {version}" and "0.1.0" the match is at
  // 8, the text becomes "Version 0.1.0" and the search resumes at 13, its end.
  for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
  return text;
}

}  // namespace kestravane::desktop

// The shell's own texts (menus, the About box, the file dialogs' titles and
// buttons) in the five languages of the user interface, in one table, and
// the language the shell shows them in.
//
// The shell follows the page: the page writes its language into the lang
// attribute of its <html> element on start and on every change, and the
// shell relabels its menus from that (src/ui_language.h). Until the page has
// said it, the shell starts in the language the page would choose from the
// same environment (ui_language_from_locale).
//
// Labels use "&" before the mnemonic letter ("&&" is a literal ampersand),
// as the menu table does (src/lib/menu_model.h).
//
// Thread-safety: immutable tables and pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestravane::desktop {

enum class UiLanguage { De, En, Fr, Es, Tr };

inline constexpr UiLanguage ALL_UI_LANGUAGES[] = {UiLanguage::De, UiLanguage::En, UiLanguage::Fr, UiLanguage::Es,
                                                  UiLanguage::Tr};

// "de", "en", "fr", "es", "tr".
std::string_view ui_language_code(UiLanguage language);

// The language of a language tag as the page writes it ("en", "en-GB",
// "FR"); none for any other language or text.
std::optional<UiLanguage> parse_ui_language(std::string_view tag);

// The language the page picks on its first start from the web view's
// preferred language, which WebKit takes from the process locale of
// character types (setlocale(LC_CTYPE)): no locale, "C" and "POSIX" read
// as American English; otherwise English, French or Spanish when the
// locale names it, else German (the page detects no other language).
UiLanguage ui_language_from_locale(std::string_view locale_name);

enum class ShellText {
  // Menu titles.
  MenuFile,
  MenuEdit,
  MenuView,
  MenuWindow,
  MenuHelp,
  // Menu items.
  NewCase,
  LockVault,
  Settings,
  Quit,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  SelectAll,
  FullScreen,
  Minimize,
  Maximize,
  CloseWindow,
  PrivacyReport,
  About,  // also the About box's title
  // The About box.
  AboutTagline,
  AboutVersion,  // "{version}" is the version number
  AboutLicenceHeading,
  AboutLicence,
  AboutThirdParty,
  AboutClose,
  // The file dialogs.
  DialogOpenTitle,
  DialogSaveTitle,
  DialogFolderTitle,
  DialogOpenButton,
  DialogSaveButton,
  DialogFolderButton,
  DialogCancelButton,
  Count_,
};

// The text in the language; never empty.
std::string_view shell_text(UiLanguage language, ShellText key);

// The text with every "{name}" replaced by `value`.
std::string shell_text(UiLanguage language, ShellText key, std::string_view name, std::string_view value);

}  // namespace kestravane::desktop

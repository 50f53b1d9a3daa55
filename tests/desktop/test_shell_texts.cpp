// The shell's own texts: the language tags the page writes, the language
// the shell starts in before the page has said one, and the filled texts.
#include <gtest/gtest.h>

#include "src/lib/shell_texts.h"

namespace kestravane::desktop {
namespace {

TEST(ShellTexts, LanguageTagsOfThePage) {
  struct Case {
    const char* tag;
    std::optional<UiLanguage> language;
  } cases[] = {
      {"de", UiLanguage::De},   {"en", UiLanguage::En},    {"fr", UiLanguage::Fr}, {"es", UiLanguage::Es},
      {"tr", UiLanguage::Tr},   {"en-GB", UiLanguage::En}, {"FR", UiLanguage::Fr}, {"es_MX", UiLanguage::Es},
      {"", std::nullopt},       {"it", std::nullopt},      {"deu", std::nullopt},  {"d", std::nullopt},
      {"-de", std::nullopt},    {"de DE", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_ui_language(c.tag), c.language) << c.tag;
  for (UiLanguage language : ALL_UI_LANGUAGES) EXPECT_EQ(parse_ui_language(ui_language_code(language)), language);
}

// The page starts in the language WebKit reports for the process locale:
// no locale, C and POSIX are American English; C.UTF-8 is cut to "C",
// which the page reads as German; Turkish is never detected.
TEST(ShellTexts, FirstLanguageFromTheLocale) {
  struct Case {
    const char* locale;
    UiLanguage language;
  } cases[] = {
      {"", UiLanguage::En},           {"C", UiLanguage::En},          {"POSIX", UiLanguage::En},
      {"C.UTF-8", UiLanguage::De},    {"de_DE.UTF-8", UiLanguage::De}, {"de_AT", UiLanguage::De},
      {"en_GB.UTF-8", UiLanguage::En}, {"en_US", UiLanguage::En},      {"fr_CA.utf8", UiLanguage::Fr},
      {"es_ES@euro", UiLanguage::Es}, {"tr_TR.UTF-8", UiLanguage::De}, {"it_IT.UTF-8", UiLanguage::De},
      {"sr_RS@latin", UiLanguage::De},
  };
  for (const auto& c : cases) EXPECT_EQ(ui_language_from_locale(c.locale), c.language) << c.locale;
}

TEST(ShellTexts, VersionAndCloseButtonInEachLanguage) {
  struct Case {
    UiLanguage language;
    const char* version;
    const char* close;
  } cases[] = {
      {UiLanguage::De, "Version 0.1.0", "Schlie\u00dfen"}, {UiLanguage::En, "Version 0.1.0", "Close"},
      {UiLanguage::Fr, "Version 0.1.0", "Fermer"},         {UiLanguage::Es, "Versi\u00f3n 0.1.0", "Cerrar"},
      {UiLanguage::Tr, "S\u00fcr\u00fcm 0.1.0", "Kapat"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell_text(c.language, ShellText::AboutVersion, "version", "0.1.0"), c.version);
    EXPECT_EQ(shell_text(c.language, ShellText::AboutClose), c.close);
  }
  // Only the named placeholder is filled.
  EXPECT_EQ(shell_text(UiLanguage::De, ShellText::AboutVersion, "other", "1"), "Version {version}");
}

}  // namespace
}  // namespace kestravane::desktop

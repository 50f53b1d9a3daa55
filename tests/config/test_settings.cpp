/*
 * Exercises the settings file in both directions: save writes config.toml into the data directory,
 * and load reads it back, migrates old fields, normalises values and publishes the country as the
 * process-wide default. Tests either save a Settings object and compare what load returns, or
 * write raw TOML and look at what load makes of it. The default country, the incident sink and the
 * model recommender outlive a single call, so tests set them to a known value first or clear them
 * afterwards. The tests at the end cover the language tables and the paths of the data directory.
 */
#include "kestravane/config/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kestravane/config/incident_sink.h"
#include "kestravane/config/local_runtime.h"
#include "kestravane/config/paths.h"
#include "kestravane/countries/country.h"
#include "settings_fixture.h"

namespace kestravane::config {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::DataDirTest;

class SettingsTest : public DataDirTest {};

// Every field away from its default, in values that load keeps as they are.
Settings all_fields_changed(const std::filesystem::path& root) {
  Settings s;
  // A real key could not take part in the round trip: save masks it and load returns "****", which
  // would break the comparison.
  s.api_key = "";
  s.output_dir = (root / "out dir").string();
  s.profile = "steuerberater";
  s.provider = "mistral";
  // Stays where it is on load because the model_* fields below are filled; otherwise load would
  // move it into the field of the current provider.
  s.model = "legacy-model";
  s.model_claude = "claude-x";
  s.model_openai = "gpt-x";
  s.model_gemini = "gemini-x";
  s.model_mistral = "mistral-x";
  s.model_ollama = "llama3:8b";
  s.max_tokens = 1234;
  s.vault_file = (root / "elsewhere" / "my.enc").string();
  s.auto_export_pdf = false;
  s.auto_export_docx = false;
  s.lock_timeout_minutes = 7;
  s.language = "en-US";
  // Has to be the base of language, since load derives it again: "fr" next to "en-US" would read
  // back as "en".
  s.export_language = "en";
  s.require_preview_before_send = false;
  s.ner_enabled = true;
  s.ner_model = "ner-model";
  s.context_boost_enabled = false;
  s.classifier_enabled = true;
  s.classifier_model = "cls-model";
  s.arbitration_enabled = true;
  s.anon_corpus_enabled = true;
  s.self_report_enabled = false;
  s.self_report_trusted_models = "[\"openai/gpt-4o-mini\"]";
  s.reply_language_retry_enabled = false;
  s.history_persist_enabled = false;
  s.ollama_num_ctx = 16384;
  s.company_name = "Kanzlei \"Nord\" & Partner";
  s.company_address = "Hauptstraße 1\n20095 Hamburg";
  s.company_logo = "/logos/logo.png";
  s.company_logo_height_mm = 12.5;
  s.accent_color = "#ff0000";
  s.footer_text = "Grüße \\ Tab\there";
  s.company_phone = "+49 40 123";
  s.company_email = "info@example.org";
  s.branding_custom_fields = "{\"USt-IdNr\": \"DE123\"}";
  s.auto_update_enabled = false;
  s.bundle_update_url = "https://bundles.example.org";
  s.bundle_public_key = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=";
  s.country = "FR";
  s.ai_mode = "local";
  s.last_cloud_provider = "openai";
  return s;
}

TEST_F(SettingsTest, EveryFieldSurvivesSaveAndReload) {
  Settings s = all_fields_changed(root_);
  save(s);
  Settings back = load();
  // save can change the object it is given (see the vault path in a temp folder), so this compares
  // with s as it stands after the save.
  EXPECT_EQ(back, s);
  // Equals the number of assignments in all_fields_changed. A new field must raise both: left at
  // its default there, it would pass the comparison above even if it were never written.
  EXPECT_EQ(settings_field_names().size(), 45u);
  EXPECT_EQ(countries::default_country(), "FR");
}

TEST_F(SettingsTest, DefaultsSurviveSaveAndReload) {
  Settings s;
  save(s);
  Settings back = load();
  // The legacy model moves into the current provider's field on load.
  s.model_claude = s.model;
  EXPECT_EQ(back, s);
}

TEST_F(SettingsTest, WriterEmitsEveryFieldInTableOrderAsAscii) {
  Settings s;
  s.footer_text = "Grüße 😀";
  save(s);
  std::string text = read(data() / "config.toml");
  std::size_t pos = 0;
  for (const std::string& name : settings_field_names()) {
    // pos is the start of the previous name, so the search begins at the newline before it. A
    // field written ahead of its table position is then not found, and the assertion below fails.
    std::size_t at = text.find("\n" + name + " = ", pos == 0 ? 0 : pos - 1);
    // api_key opens the file and has no newline before it, so it is accepted at offset 0 and
    // nowhere else.
    if (name == "api_key") at = text.rfind("api_key = ", 0) == 0 ? 0 : std::string::npos;
    ASSERT_NE(at, std::string::npos) << name;
    EXPECT_GE(at + 1, pos) << name;
    pos = at + 1;
  }
  // The unsigned type matters: where char is signed, UTF-8 bytes are negative and would pass as
  // less than 0x80.
  for (unsigned char c : text) EXPECT_LT(c, 0x80);
  EXPECT_THAT(text, HasSubstr("footer_text = \"Gr\\u00FC\\u00DFe \\U0001F600\"\n"));
  // The fraction is written even for a whole number, because TOML would read a bare 14 as an
  // integer.
  EXPECT_THAT(text, HasSubstr("company_logo_height_mm = 14.0\n"));
  EXPECT_THAT(text, HasSubstr("max_tokens = 4096\n"));
  EXPECT_THAT(text, HasSubstr("auto_export_pdf = true\n"));
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(load().footer_text, "Grüße 😀");
}

TEST_F(SettingsTest, ControlCharactersAreEscaped) {
  Settings s;
  // The literals are split because a hex escape takes every hex digit that follows: "\x01b" would
  // be the single character 0x1B.
  s.company_name = std::string("a\x01" "b\x7f") + "c\"d\\e\r\f\b";
  save(s);
  EXPECT_THAT(read(data() / "config.toml"), HasSubstr("company_name = \"a\\u0001b\\u007Fc\\\"d\\\\e\\r\\f\\b\"\n"));
  EXPECT_EQ(load().company_name, s.company_name);
}

TEST_F(SettingsTest, ApiKeyIsWrittenMaskedAndReadsBackAsAsterisks) {
  Settings s;
  s.api_key = "sk-secret-123";
  save(s);
  std::string text = read(data() / "config.toml");
  EXPECT_THAT(text, HasSubstr("api_key = \"****\"  # stored in vault for security\n"));
  EXPECT_THAT(text, Not(HasSubstr("sk-secret")));
  EXPECT_EQ(load().api_key, "****");
}

struct LocaleCase {
  std::map<std::string, std::string> env;
  std::string country, language, export_language;
};

TEST_F(SettingsTest, FirstStartTakesCountryFromLocale) {
  // LC_ALL wins over LC_MESSAGES, and that over LANG. The region decides, not the language: en_IE
  // gives country IE with en-GB texts. Encoding and @modifier are cut off, and a locale without a
  // region, or with one that is not taken over (pt_BR, tr_TR), gives DE.
  const LocaleCase cases[] = {
      {{{"LANG", "en_GB.UTF-8"}}, "GB", "en-GB", "en"},
      {{{"LANG", "tr_TR.UTF-8"}}, "DE", "de", "de"},
      {{{"LANG", "fr_FR.ISO-8859-15@euro"}}, "FR", "fr", "fr"},
      {{{"LANG", "de_CH.UTF-8"}}, "CH", "de", "de"},
      {{{"LANG", "en_US"}}, "US", "en-US", "en"},
      {{{"LANG", "en_IE.UTF-8"}}, "IE", "en-GB", "en"},
      {{{"LANG", "es_ES.UTF-8"}}, "ES", "es", "es"},
      {{{"LANG", "de_AT@euro"}}, "AT", "de", "de"},
      {{{"LANG", "pt_BR.UTF-8"}}, "DE", "de", "de"},
      {{{"LANG", "C.UTF-8"}}, "DE", "de", "de"},
      {{{"LANG", "POSIX"}}, "DE", "de", "de"},
      {{}, "DE", "de", "de"},
      {{{"LC_ALL", "es_ES.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "en_GB.UTF-8"}}, "ES", "es", "es"},
      {{{"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "en_GB.UTF-8"}}, "FR", "fr", "fr"},
      {{{"LC_ALL", ""}, {"LANG", "en_GB.UTF-8"}}, "GB", "en-GB", "en"},
  };
  for (const LocaleCase& c : cases) {
    install(c.env);
    // Starting from AT shows up a load that does not publish its country, in each row that expects
    // another one.
    countries::set_default("AT");
    Settings s = load();
    EXPECT_EQ(s.country, c.country) << ::testing::PrintToString(c.env);
    EXPECT_EQ(s.language, c.language) << ::testing::PrintToString(c.env);
    EXPECT_EQ(s.export_language, c.export_language);
    EXPECT_EQ(countries::default_country(), c.country);
  }
  EXPECT_FALSE(std::filesystem::exists(data() / "config.toml"));  // first start writes nothing
}

TEST_F(SettingsTest, StoredCountryIsNormalisedOrFallsBackToDeWithWarning) {
  write_config("country = \"fr\"\n");
  EXPECT_EQ(load().country, "FR");
  EXPECT_EQ(countries::default_country(), "FR");

  write_config("country = \"xx\"\n");
  ::testing::internal::CaptureStderr();
  // The code is upper-cased before it is looked up, which is why the warning names 'XX' for a
  // stored "xx".
  Settings s = load();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(s.country, "DE");
  EXPECT_EQ(countries::default_country(), "DE");
  EXPECT_THAT(err, HasSubstr("WARNUNG: Das eingestellte Land 'XX' wird von dieser Version nicht unterstuetzt "
                             "(verfuegbar: DE, AT, CH, GB, IE, US, FR, ES, TR). Kestravane arbeitet weiter mit DE"));
}

TEST_F(SettingsTest, LegacyMigrationsAndNormalisation) {
  // A file with just the old model field: its value belongs to the provider set in the same file,
  // so it lands in model_openai and model_claude stays empty.
  write_config("model = \"gpt-4-legacy\"\nprovider = \"openai\"\n");
  Settings s = load();
  EXPECT_EQ(s.model_openai, "gpt-4-legacy");
  EXPECT_EQ(s.model_claude, "");

  // One filled model_* field, even that of another provider, marks the file as already migrated,
  // so "m" is not copied into model_openai.
  write_config("model = \"m\"\nprovider = \"openai\"\nmodel_claude = \"c\"\n");
  EXPECT_EQ(load().model_openai, "");

  // Without a language key, the language is taken from export_language.
  write_config("export_language = \"en\"\n");
  s = load();
  EXPECT_EQ(s.language, "en");
  EXPECT_EQ(s.export_language, "en");

  write_config("export_language = \"\"\n");
  EXPECT_EQ(load().language, "de");

  // When both are present, language wins and export_language is recomputed from it.
  write_config("language = \"en-US\"\nexport_language = \"fr\"\n");
  s = load();
  EXPECT_EQ(s.language, "en-US");
  EXPECT_EQ(s.export_language, "en");

  write_config("language = \"klingon\"\nai_mode = \"hybrid\"\n");
  s = load();
  EXPECT_EQ(s.language, "de");
  EXPECT_EQ(s.ai_mode, "cloud");

  write_config("vault_file = \"/tmp/x/vault.enc\"\n");
  EXPECT_EQ(load().vault_file, (data() / "vault.enc").string());
  // A cleared publisher key reads back as the built-in one, not as "no key".
  write_config("bundle_public_key = \"  \"\n");
  EXPECT_EQ(load().bundle_public_key, BUNDLE_PUBLIC_KEY_B64);
  // On macOS /var is a link to /private/var, so a resolved temp path has this form and must be
  // recognised as well.
  write_config("vault_file = \"/private/var/folders/ab/vault.enc\"\n");
  EXPECT_EQ(load().vault_file, (data() / "vault.enc").string());
}

TEST_F(SettingsTest, WrongTypesAndUnknownKeysAreIgnored) {
  // A value of the wrong type counts as absent and leaves the default: "no" must not switch the
  // preview off. The one conversion expected here is from integer to float, 20 to 20.0.
  write_config(
      "max_tokens = \"lots\"\nrequire_preview_before_send = \"no\"\ncountry = 5\nunknown_key = 1\n"
      "company_logo_height_mm = 20\n");
  Settings s = load();
  EXPECT_EQ(s.max_tokens, 4096);
  EXPECT_TRUE(s.require_preview_before_send);
  EXPECT_EQ(s.country, "DE");
  EXPECT_EQ(s.company_logo_height_mm, 20.0);
}

TEST_F(SettingsTest, SaveKeepsBackupAndReplacesVaultPathInTempFolder) {
  Settings s;
  s.company_name = "first";
  save(s);
  s.company_name = "second";
  s.vault_file = "/tmp/test/vault.enc";
  save(s);
  // save corrects the path in the caller's object too, so memory and file agree afterwards.
  EXPECT_EQ(s.vault_file, (data() / "vault.enc").string());
  // The backup is the file as it was before the latest save, so after the second save it holds the
  // first name.
  EXPECT_THAT(read(data() / "config.toml.bak"), HasSubstr("company_name = \"first\""));
  EXPECT_EQ(core::file_mode(data() / "config.toml.bak"), 0600u);
  EXPECT_EQ(core::file_mode(data() / "config.toml"), 0600u);
  EXPECT_EQ(load().company_name, "second");
}

TEST_F(SettingsTest, UnreadableFileIsKeptAndReportedBeforeDefaultsAreUsed) {
  std::vector<core::Json> incidents;
  set_incident_sink([&](const core::Json& r) { incidents.push_back(r); });
  // An unterminated string followed by an unclosed array, so the parser has to give up on the
  // whole file.
  const std::string broken = "company_name = \"Kanzlei\ncountry = [\n";
  write_config(broken);
  countries::set_default("AT");
  Settings s = load();
  set_incident_sink(nullptr);

  // Nothing is taken over in part: one syntax error means defaults for every field, which is why
  // the file's bytes are kept beside it.
  EXPECT_EQ(s, Settings());
  EXPECT_EQ(countries::default_country(), "AT");  // nothing published
  EXPECT_EQ(read(data() / "config.toml.unreadable"), broken);
  EXPECT_EQ(core::file_mode(data() / "config.toml.unreadable"), 0600u);
  ASSERT_EQ(incidents.size(), 1u);
  EXPECT_EQ(incidents[0]["id"].get<std::string>().size(), 8u);
  EXPECT_EQ(incidents[0]["origin"], "kestravane.config.settings.load");
  // The incident record may say where loading failed, but must not carry any of the file's
  // content.
  EXPECT_THAT(incidents[0].dump(), Not(HasSubstr("Kanzlei")));

  save(s);  // the next save leaves the kept copy alone
  EXPECT_EQ(read(data() / "config.toml.unreadable"), broken);
}

TEST_F(SettingsTest, LegacyClearTextKeyStaysOutOfBackupAndRecordUntilRemoved) {
  write_config("api_key = \"sk-legacy-42\"\ncompany_name = \"A\"\n");
  Settings s = load();
  EXPECT_EQ(s.api_key, "****");
  // load shows just the mask even for a clear-text key; this function is the way to the stored
  // value.
  EXPECT_EQ(read_legacy_api_key(), "sk-legacy-42");

  s.company_name = "B";
  save(s);
  // The save strips the key from the backup but leaves it in config.toml, so there is one copy to
  // remove later.
  EXPECT_THAT(read(data() / "config.toml.bak"), Not(HasSubstr("sk-legacy")));
  EXPECT_THAT(read(data() / "config.toml.bak"), HasSubstr("company_name = \"A\""));
  EXPECT_EQ(read_legacy_api_key(), "sk-legacy-42");  // not lost before the vault took it
  EXPECT_EQ(load().company_name, "B");

  EXPECT_TRUE(remove_legacy_api_key());
  EXPECT_EQ(read_legacy_api_key(), std::nullopt);
  EXPECT_THAT(read(data() / "config.toml"), Not(HasSubstr("sk-legacy")));
  EXPECT_THAT(read(data() / "config.toml"), HasSubstr("api_key = \"****\"  # stored in vault for security"));
  EXPECT_EQ(load().company_name, "B");
  // The first removal left the mask in the file, and a mask does not count as a legacy key, so
  // there is nothing more to remove.
  EXPECT_FALSE(remove_legacy_api_key());
}

TEST_F(SettingsTest, CompanyProfileFromSettings) {
  Settings s;
  s.company_logo_height_mm = 0;
  s.accent_color = "";
  s.branding_custom_fields = "[1, 2]";
  CompanyProfile p = s.company_profile();
  // A height of 0 stands for "not set" and becomes the default of 14 mm.
  EXPECT_EQ(p.logo_height_mm, 14.0);
  EXPECT_EQ(p.accent_color, "#1a3a5c");
  // Valid JSON that is not an object gives an empty object, so users of the profile can iterate
  // over it without a type check.
  EXPECT_TRUE(p.custom_fields.is_object());
  EXPECT_TRUE(p.custom_fields.empty());
  EXPECT_FALSE(p.is_active());

  s.company_logo = "/x/logo.png";
  s.company_address = "Weg 1";
  s.branding_custom_fields = "{\"b\": \"1\", \"a\": \"2\"}";
  s.company_logo_height_mm = 9.5;
  p = s.company_profile();
  EXPECT_TRUE(p.is_active());
  EXPECT_EQ(p.address, "Weg 1");
  EXPECT_EQ(p.logo_height_mm, 9.5);
  // The fields keep the order in which they were entered; a sorted map would put "a" first.
  EXPECT_EQ(p.custom_fields.begin().key(), "b");

  s.branding_custom_fields = "not json";
  EXPECT_TRUE(s.company_profile().custom_fields.empty());
}

TEST_F(SettingsTest, ModelPerProvider) {
  Settings s;
  s.model = "legacy";
  // A known provider with no model of its own gets its table default. The old model field answers
  // just for providers that are not in the table.
  EXPECT_EQ(s.model_for("mistral"), "mistral-large-latest");
  EXPECT_EQ(s.model_for("unknown"), "legacy");
  s.set_model_for("mistral", "mistral-small");
  s.set_model_for("unknown", "ignored");
  EXPECT_EQ(s.model_for("mistral"), "mistral-small");
  EXPECT_EQ(s.model_for("unknown"), "legacy");

  set_model_recommender(nullptr);
  EXPECT_EQ(s.model_for("ollama"), "gemma3:4b");
  int calls = 0;
  set_model_recommender([&] {
    ++calls;
    return std::string("qwen2.5:14b");
  });
  EXPECT_EQ(s.model_for("ollama"), "qwen2.5:14b");
  EXPECT_EQ(default_model_for("ollama"), "qwen2.5:14b");
  // Two lookups, one call: the answer is kept. Installing another recommender below drops it, or
  // the next lookup would still return "qwen2.5:14b".
  EXPECT_EQ(calls, 1);  // asked once per process
  // A recommender that throws must not break the lookup; the table default is used instead.
  set_model_recommender([]() -> std::string { throw std::runtime_error("no hardware facts"); });
  EXPECT_EQ(default_model_for("ollama"), "gemma3:4b");
  set_model_recommender(nullptr);
  EXPECT_EQ(default_model_for("nobody"), "");
}

TEST(SettingsTables, LanguageRules) {
  const std::pair<const char*, const char*> base[] = {
      {"", "de"}, {"  EN-gb ", "en"}, {"en-US", "en"}, {"fr", "fr"}, {"es-MX", "es"},
      {"tr", "tr"}, {"de", "de"}, {"it", "de"}, {"  ", "de"},
  };
  // The tag is trimmed, lower-cased and cut at the hyphen: "  EN-gb " becomes "en". Languages
  // outside the table give "de".
  for (auto [tag, want] : base) EXPECT_EQ(base_language(tag), want) << tag;
  const std::pair<const char*, const char*> by_country[] = {
      {"DE", "de"}, {"at", "de"}, {"CH", "de"}, {"GB", "en-GB"}, {"IE", "en-GB"}, {"US", "en-US"},
      {"FR", "fr"}, {"ES", "es"}, {"TR", "tr"}, {"", "de"}, {"IT", "de"},
  };
  for (auto [cc, want] : by_country) EXPECT_EQ(default_language_for(cc), want) << cc;
  EXPECT_EQ(valid_languages().size(), 7u);
  EXPECT_TRUE(is_temp_path("/tmp/a"));
  EXPECT_TRUE(is_temp_path("/var/folders/x"));
  EXPECT_FALSE(is_temp_path("/home/u/tmp/vault.enc"));
  // The prefix has to end at a path separator, so /tmpx is no temp folder, and neither is a tmp
  // further down the path.
  EXPECT_FALSE(is_temp_path("/tmpx/vault.enc"));
}

class PathsTest : public DataDirTest {};

TEST_F(PathsTest, DataDirectoryFromEnvironmentOrHome) {
  EXPECT_EQ(config_dir(), data());
  EXPECT_EQ(vault_path(), data() / "vault.enc");
  EXPECT_EQ(runtime_file(), data() / "runtime" / "server.json");
  EXPECT_EQ(default_output_dir(), root_ / "home" / "Kestravane-Dokumente");
  core::set_environment(std::make_shared<core::MapEnvironment>(
      std::map<std::string, std::string>{{"HOME", (root_ / "home").string()}, {"KESTRAVANE_CONFIG_DIR", ""}}));
  // With no usable KESTRAVANE_CONFIG_DIR, the directory falls back to .kestravane under HOME.
  EXPECT_EQ(config_dir(), root_ / "home" / ".kestravane");
}

TEST_F(PathsTest, EnsureDataDirCreatesFoldersWithModes) {
  ensure_data_dir();
  EXPECT_EQ(core::file_mode(data()), 0700u);
  for (const char* name : {"runtime", "branding", "blueprints", "profiles", "skills", "templates", "bundles", "keys"}) {
    EXPECT_EQ(core::file_mode(data() / name), 0700u) << name;
  }
  Settings s;
  // Beyond the data directory, this also creates the folder for the user's documents.
  ensure_dirs(s);
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "home" / "Kestravane-Dokumente"));
}

}  // namespace
}  // namespace kestravane::config

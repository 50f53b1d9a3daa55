// A settings_save request applied to a copy of the settings: per-key rules,
// refusals that change nothing, ignored values.
#include <gtest/gtest.h>

#include <set>

#include "kestravane/api/provider.h"
#include "kestravane/app/facade_tables.h"
#include "kestravane/app/system/settings_change.h"
#include "kestravane/config/local_runtime.h"

namespace kestravane::app {
namespace {

using core::Json;

// Only the two paths are set. The tests below also rely on the defaults of config::Settings, such
// as a lock timeout of 30 minutes and a logo height of 14.0 mm, so changing a default changes
// their expected values.
config::Settings base() {
  config::Settings s;
  s.output_dir = "/tmp/kv-out";
  s.vault_file = "/tmp/kv-vault/vault.enc";
  return s;
}

// For requests that must succeed. If one is refused, the check prints the refusal, and value_or
// hands back the unchanged settings so that the test can go on without reading an empty optional.
config::Settings applied(const Json& data, const config::Settings& current = base()) {
  SettingsChange c = apply_settings_change(current, data);
  EXPECT_TRUE(c.settings) << c.refusal;
  return c.settings.value_or(current);
}

// For requests that must fail. A refusal comes with no settings at all, so a half-applied copy
// cannot reach the caller.
std::string refused(const Json& data, const config::Settings& current = base()) {
  SettingsChange c = apply_settings_change(current, data);
  EXPECT_FALSE(c.settings);
  return c.refusal;
}

TEST(SettingsChange, KeySetHasNoDuplicatesAndNoSecretsLeak) {
  // The set collapses repeated keys, so 38 counts distinct ones. Whoever adds or removes a key
  // that can be saved must change this number too.
  std::set<std::string_view> keys(SETTINGS_SAVE_KEYS.begin(), SETTINGS_SAVE_KEYS.end());
  EXPECT_EQ(keys.size(), 38u);
  EXPECT_FALSE(keys.count("ai_mode"));
  EXPECT_FALSE(keys.count("vault_file"));
  // A key outside the set is ignored.
  EXPECT_EQ(applied({{"vault_file", "/elsewhere"}, {"ai_mode", "local"}}), base());
}

TEST(SettingsChange, ClampsAndIgnoredValues) {
  // Each row sends one key but checks both fields, so the field that was not sent must keep its
  // default. The lock timeout is held within 1 to 480 and the logo height within 10 to 70. Numbers
  // given as text are read first and then clamped, so "80.5" becomes 70.0, while 12.9 minutes is
  // cut to 12, not rounded to 13.
  struct Case {
    Json data;
    std::int64_t lock;
    double logo;
  } cases[] = {
      {{{"lock_timeout_minutes", 0}}, 1, 14.0},
      {{{"lock_timeout_minutes", 1000}}, 480, 14.0},
      {{{"lock_timeout_minutes", "45"}}, 45, 14.0},
      {{{"lock_timeout_minutes", 12.9}}, 12, 14.0},
      {{{"lock_timeout_minutes", "bald"}}, 30, 14.0},  // non-numeric: unchanged
      {{{"company_logo_height_mm", 5}}, 30, 10.0},
      {{{"company_logo_height_mm", "80.5"}}, 30, 70.0},
      {{{"company_logo_height_mm", "gross"}}, 30, 14.0},
  };
  for (const auto& c : cases) {
    config::Settings s = applied(c.data);
    EXPECT_EQ(s.lock_timeout_minutes, c.lock) << c.data.dump();
    EXPECT_DOUBLE_EQ(s.company_logo_height_mm, c.logo) << c.data.dump();
  }
}

TEST(SettingsChange, PreviewRequirementOffOnlyForFalse) {
  // Only the JSON value false switches the requirement off. Values that merely look false, such as
  // 0, null or the text "false", must leave it on.
  for (const Json& v : {Json(0), Json("false"), Json(nullptr), Json(true)})
    EXPECT_TRUE(applied({{"require_preview_before_send", v}}).require_preview_before_send) << v.dump();
  EXPECT_FALSE(applied({{"require_preview_before_send", false}}).require_preview_before_send);
}

TEST(SettingsChange, LanguageSetsExportLanguage) {
  // The language keeps its region, while the export language is cut down to "en". The unsupported
  // "it" further down ends with German in both fields.
  config::Settings s = applied({{"language", "en-GB"}});
  EXPECT_EQ(s.language, "en-GB");
  EXPECT_EQ(s.export_language, "en");
  s = applied({{"language", "it"}});
  EXPECT_EQ(s.language, "de");
  EXPECT_EQ(s.export_language, "de");
}

TEST(SettingsChange, JsonTextFieldsAndModelOfTheProviderActiveAtThatKey) {
  // Both fields hold JSON as text inside a string setting. An object is written out with its
  // umlauts unescaped; a value of the wrong kind becomes an empty container of the right kind,
  // "[]" here and "{}" for the array below.
  config::Settings s = applied({{"branding_custom_fields", {{"Büro", "Köln"}}}, {"self_report_trusted_models", "x"}});
  EXPECT_EQ(s.branding_custom_fields, R"({"Büro": "Köln"})");
  EXPECT_EQ(s.self_report_trusted_models, "[]");
  EXPECT_EQ(applied({{"branding_custom_fields", Json::array({1})}}).branding_custom_fields, "{}");

  // Keys are applied in the order of the request. With provider first, openai is already active
  // when model is reached, so the name lands in model_openai and model_claude stays empty.
  Json ordered = Json::object();
  ordered["provider"] = "openai";
  ordered["model"] = "gpt-4o";
  s = applied(ordered);
  EXPECT_EQ(s.model_openai, "gpt-4o");
  EXPECT_EQ(s.model_claude, "");
  // No provider is sent, so the model goes to the one active in base(), which is claude.
  s = applied({{"model", "claude-x"}});
  EXPECT_EQ(s.model_claude, "claude-x");
}

TEST(SettingsChange, RefusalsChangeNothing) {
  // ai_mode decides which providers a request may choose: ollama is refused under base() and
  // claude under this copy.
  config::Settings local = base();
  local.ai_mode = "local";
  // Each row pairs a request with the settings it meets and the exact refusal. Country and profile
  // are checked as a pair whichever comes first, and the message shows "us" as US. A cloud model
  // name is refused for ner_model even under base(), whereas model is refused only in the row
  // where ollama is the provider.
  struct Case {
    Json data;
    config::Settings current;
    std::string refusal;
  } cases[] = {
      // the good key before the bad country is not applied either
      {{{"company_name", "Neu"}, {"country", "XX"}}, base(), config::country_rejection_message("XX")},
      {{{"country", "TR"}, {"profile", "banking"}}, base(), "Das Profil 'banking' ist fuer TR nicht verfuegbar."},
      {{{"profile", "health"}, {"country", "us"}}, base(), "Das Profil 'health' ist fuer US nicht verfuegbar."},
      {{{"provider", "ollama"}, {"model", "gpt-oss:120b-cloud"}}, local,
       config::cloud_model_message("gpt-oss:120b-cloud")},
      {{{"ner_model", "x:cloud"}}, base(), config::cloud_model_message("x:cloud")},
      {{{"provider", "ollama"}}, base(), std::string(CLOUD_MODE_REFUSAL)},
      {{{"provider", "claude"}}, local, std::string(api::LOCAL_MODE_MESSAGE)},
      {{{"max_tokens", "viele"}}, base(), "Ungültiger Wert für die Einstellung 'max_tokens'."},
      {{{"auto_export_pdf", "ja"}}, base(), "Ungültiger Wert für die Einstellung 'auto_export_pdf'."},
      {{{"company_name", Json::array()}}, base(), "Ungültiger Wert für die Einstellung 'company_name'."},
  };
  for (const auto& c : cases) EXPECT_EQ(refused(c.data, c.current), c.refusal) << c.data.dump();
  // A cloud model name under a cloud provider is no local-runtime model.
  EXPECT_EQ(applied({{"model", "foo:cloud"}}).model_claude, "foo:cloud");
}

}  // namespace
}  // namespace kestravane::app

// The settings and list methods over HTTP against the real backend:
// settings_get, settings_save (round trip, all-or-nothing, concurrent
// changes), preview_logo_data_uri, list_categories, list_profiles and the
// profile suggestion with its dismissal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "tests/app/backend_process.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;

// The process id in the name keeps test binaries that run at the same time apart. Since ids come
// round again, leftovers of an earlier run are removed first. A second call with the same name in
// one process wipes the first call's directory.
fs::path fresh_dir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("kv-itest-settings-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A missing file reads as empty text, so a check on config.toml fails as a comparison.
std::string file_text(const fs::path& p) { return fs::exists(p) ? BackendProcess::read_all(p) : std::string(); }

// Returns the whole answer unchecked, with "ok" and either "data" or "error", so tests that expect
// a refusal use this one and not data_of.
Json call(BackendProcess& b, const std::string& method, const Json& args = Json::object()) {
  return b.call(method, args.dump());
}

// For calls that must succeed. EXPECT is used because a gtest ASSERT only compiles in a function
// returning void; after a failure the test goes on, with a null Json when the answer has no data.
Json data_of(BackendProcess& b, const std::string& method, const Json& args = Json::object()) {
  Json r = call(b, method, args);
  EXPECT_EQ(r["ok"], true) << method << ": " << r.dump();
  return r.contains("data") ? r["data"] : Json();
}

// gtest builds a new fixture object for each TEST_F, so every test has its own directory and
// backend process, and no saved setting reaches another test.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fresh_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // LC_ALL and LC_MESSAGES rank above LANG in the POSIX locale order, so they are set as well;
    // otherwise the locale of the developer's shell could decide in place of de_DE.
    backend_.start(dir_, {}, {"LANG=de_DE.UTF-8", "LC_ALL=", "LC_MESSAGES="});
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  BackendProcess backend_;
};

TEST_F(Settings, GetHasEveryKeyButTheApiKey) {
  Json s = data_of(backend_, "settings_get");
  // An exact count: a key added to or dropped from the answer has to change this number too.
  EXPECT_EQ(s.size(), 42u);
  EXPECT_FALSE(s.contains("api_key"));
  // accent_color is also among the keys and would sort before this one, so the check pins the
  // order in which the backend writes them, not an alphabetical one.
  EXPECT_EQ(s.begin().key(), "company_logo_data_uri");
  EXPECT_EQ(s["profile"], "lawyer");
  EXPECT_EQ(s["secrecy_profile"], true);
  EXPECT_EQ(s["secrecy_external_provider"], true);
  EXPECT_EQ(s["model"], "claude-sonnet-4-6");
  EXPECT_EQ(s["require_preview_before_send"], true);
  EXPECT_EQ(s["detection_active_in_app"], false);
  EXPECT_EQ(s["branding_custom_fields"], Json::object());
  EXPECT_EQ(s["country"], "DE");
}

TEST_F(Settings, RoundTripKeepsEveryKeyAcrossARestart) {
  // Not created here: the save has to make the directory, which is checked after it.
  const fs::path out = dir_ / "Ausgabe";
  Json change = {
      {"accent_color", "#224466"},
      {"anon_corpus_enabled", true},
      {"arbitration_enabled", true},
      {"auto_export_docx", false},
      {"auto_export_pdf", false},
      {"auto_update_enabled", false},
      {"branding_custom_fields", {{"Büro", "Köln"}, {"HRB", "123"}}},
      {"bundle_update_url", "https://bundles.example/kv"},
      {"classifier_enabled", true},
      {"classifier_model", "llama3:8b"},
      {"company_address", "Allee 1\n10115 Berlin"},
      {"company_email", "info@sonnberg.example"},
      {"company_logo", ""},
      {"company_logo_height_mm", 22.5},
      {"company_name", "Kanzlei Sonnberg"},
      {"company_phone", "030 123456"},
      {"country", "at"},
      {"footer_text", "Fußzeile"},
      {"language", "en-GB"},
      {"lock_timeout_minutes", 45},
      {"max_tokens", 8000},
      {"model_claude", "claude-x"},
      {"model_gemini", "gemini-x"},
      {"model_mistral", "mistral-x"},
      {"model_ollama", "qwen2.5:14b"},
      {"model_openai", "gpt-x"},
      {"ner_enabled", true},
      {"ner_model", "llama3:8b"},
      {"output_dir", out.string()},
      {"profile", "steuerberater"},
      {"provider", "openai"},
      {"reply_language_retry_enabled", false},
      {"require_preview_before_send", false},
      {"self_report_enabled", false},
      {"self_report_trusted_models", Json::array({"openai/gpt-4o-mini"})},
  };
  // The full text is compared, so the answer to a save may carry nothing besides "ok".
  EXPECT_EQ(call(backend_, "settings_save", {{"data", change}}).dump(), R"({"ok":true})");
  EXPECT_TRUE(fs::is_directory(out));
  Json got = data_of(backend_, "settings_get");
  // The two skipped keys come back in another form than they were sent: "at" as "AT", and the
  // array of models as a string holding JSON text. Both are compared on their own below.
  for (auto it = change.begin(); it != change.end(); ++it) {
    if (it.key() == "country") continue;
    if (it.key() == "self_report_trusted_models") continue;
    EXPECT_EQ(got[it.key()], it.value()) << it.key();
  }
  EXPECT_EQ(got["country"], "AT");
  EXPECT_EQ(got["export_language"], "en");
  EXPECT_EQ(got["self_report_trusted_models"], R"(["openai/gpt-4o-mini"])");
  // "model" was not sent. With provider "openai" it reads as the value of model_openai, "gpt-x".
  EXPECT_EQ(got["model"], "gpt-x");
  EXPECT_EQ(got["secrecy_profile"], true);

  // Saving what settings_get answered changes nothing.
  Json again = Json::object();
  for (auto it = got.begin(); it != got.end(); ++it)
    if (it.key() != "company_logo_data_uri" && it.key() != "model") again[it.key()] = it.value();
  // settings_get gives this list as text, so it is parsed back into the array form the first save
  // used.
  again["self_report_trusted_models"] = Json::parse(got["self_report_trusted_models"].get<std::string>());
  EXPECT_EQ(call(backend_, "settings_save", {{"data", again}})["ok"], true);
  EXPECT_EQ(data_of(backend_, "settings_get"), got);

  // A new backend reads the same settings from config.toml.
  backend_.signal(SIGTERM);
  // Both backends work on the same directory, so the first must have ended before the second
  // starts.
  backend_.wait_exit();
  BackendProcess second;
  second.start(dir_);
  EXPECT_EQ(data_of(second, "settings_get"), got);
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  EXPECT_EQ(file_text(dir_ / "config.toml").rfind("api_key = \"\"\n", 0), 0u);
}

// Every case pairs a valid company_name with a value that must be refused. If keys were applied
// one at a time, "Nachher" would show up in the file or in the answer of settings_get.
TEST_F(Settings, OneBadKeyChangesNothing) {
  // This save puts a known name in place first, so the later comparisons have a real state to hold
  // on to.
  ASSERT_EQ(call(backend_, "settings_save", {{"data", {{"company_name", "Vorher"}}}})["ok"], true);
  const std::string file_before = file_text(dir_ / "config.toml");
  const Json before = data_of(backend_, "settings_get");
  struct Case {
    Json data;
    std::string error_start;
  } cases[] = {
      {{{"company_name", "Nachher"}, {"country", "XX"}}, "Das eingestellte Land "},
      {{{"company_name", "Nachher"}, {"country", "TR"}, {"profile", "banking"}},
       "Das Profil 'banking' ist fuer TR nicht verfuegbar."},
      {{{"company_name", "Nachher"}, {"provider", "ollama"}}, "Cloud-Modus aktiv"},
      {{{"company_name", "Nachher"}, {"max_tokens", "viele"}}, "Ungültiger Wert"},
  };
  for (const auto& c : cases) {
    Json r = call(backend_, "settings_save", {{"data", c.data}});
    EXPECT_EQ(r["ok"], false) << c.data.dump();
    EXPECT_EQ(r["error"].get<std::string>().rfind(c.error_start, 0), 0u) << r.dump();
    // File and running settings are checked separately, since a refused save could alter one
    // without the other. All cases share one backend and the same "before", so a leaked change
    // would also fail the cases after it.
    EXPECT_EQ(file_text(dir_ / "config.toml"), file_before) << c.data.dump();
    EXPECT_EQ(data_of(backend_, "settings_get"), before) << c.data.dump();
  }
}

// Each thread saves one key of its own. A save that wrote back a complete set read before another
// thread's change would undo that change, and the final comparison would miss it.
TEST_F(Settings, ConcurrentChangesAreAllKept) {
  const std::vector<std::pair<std::string, Json>> keys = {
      {"company_name", "A"},        {"company_phone", "B"},     {"company_email", "c@d.example"},
      {"footer_text", "F"},         {"accent_color", "#000000"}, {"max_tokens", 1234},
      {"lock_timeout_minutes", 99}, {"model_openai", "gpt-z"},
  };
  std::vector<std::thread> threads;
  for (const auto& [k, v] : keys) {
    // k and v are copied by init-captures: structured bindings can't be captured by plain name
    // before C++20, and each thread then owns its values.
    threads.emplace_back([&, k = k, v = v] {
      Json r = call(backend_, "settings_save", {{"data", {{k, v}}}});
      EXPECT_EQ(r["ok"], true) << r.dump();
    });
  }
  for (auto& t : threads) t.join();
  Json got = data_of(backend_, "settings_get");
  for (const auto& [k, v] : keys) EXPECT_EQ(got[k], v) << k;
}

TEST_F(Settings, LogoPreview) {
  const fs::path small = dir_ / "Logo.PNG";
  // The temporary stream is closed at the end of the statement, so the bytes are on file before
  // the backend reads them. The four bytes 89 50 4E 47 give "iVBORw==" in base64: three bytes make
  // "iVBO", the last one "Rw" plus padding.
  std::ofstream(small, std::ios::binary) << "\x89PNG";
  const fs::path big = dir_ / "big.png";
  std::ofstream(big, std::ios::binary) << std::string(3 * 1024 * 1024, 'x');
  const fs::path bmp = dir_ / "logo.bmp";
  std::ofstream(bmp, std::ios::binary) << "BM";
  // Too large (3 MiB), wrong type and missing file all give an empty uri in a successful answer,
  // as data_of also checks "ok". The upper-case ending of Logo.PNG is accepted.
  struct Case {
    fs::path path;
    std::string uri;
  } cases[] = {
      {small, "data:image/png;base64,iVBORw=="},
      {big, ""},
      {bmp, ""},
      {dir_ / "missing.png", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(data_of(backend_, "preview_logo_data_uri", {{"path", c.path.string()}})["data_uri"], c.uri) << c.path;
  ASSERT_EQ(call(backend_, "settings_save", {{"data", {{"company_logo", small.string()}}}})["ok"], true);
  EXPECT_EQ(data_of(backend_, "settings_get")["company_logo_data_uri"], "data:image/png;base64,iVBORw==");
}

TEST_F(Settings, CategoriesFollowTheCountry) {
  // Asks the backend anew on each call, so de and tr are snapshots from before and after the
  // change of country.
  auto ids = [&] {
    std::set<std::string> out;
    for (const Json& c : data_of(backend_, "list_categories")) out.insert(c["id"].get<std::string>());
    return out;
  };
  Json first = data_of(backend_, "list_categories")[0];
  EXPECT_EQ(first.size(), 7u);
  EXPECT_TRUE(first.contains("label_tr"));
  std::set<std::string> de = ids();
  EXPECT_TRUE(de.count("IBAN"));
  EXPECT_FALSE(de.count("TCKN"));
  ASSERT_EQ(call(backend_, "settings_save", {{"data", {{"country", "TR"}, {"profile", "lawyer"}}}})["ok"], true);
  std::set<std::string> tr = ids();
  EXPECT_TRUE(tr.count("TCKN"));
  // Relative to the German set, so a category added for both countries leaves the check valid,
  // while one added for TR alone changes the 8.
  EXPECT_EQ(tr.size(), de.size() + 8);
}

TEST_F(Settings, ProfilesFollowTheCountry) {
  // An unavailable profile stays in the list with its reason. Were it missing, the null Json
  // returned here would make the comparisons fail.
  auto health = [&] {
    for (const Json& p : data_of(backend_, "list_profiles"))
      if (p["id"] == "health") return p;
    return Json();
  };
  EXPECT_EQ(health()["available"], true);
  EXPECT_EQ(health()["template_group"], "business");
  ASSERT_EQ(call(backend_, "settings_save", {{"data", {{"country", "US"}}}})["ok"], true);
  EXPECT_EQ(health()["available"], false);
  EXPECT_EQ(health()["unavailable_reason"], "Fuer US nicht verfuegbar.");
}

TEST_F(Settings, ProfileSuggestionAndItsDismissal) {
  const std::string text = "Der Patient kam mit Befund vom Labor; die Diagnose und die Therapie stehen fest.";
  Json s = data_of(backend_, "profile_suggest", {{"text", text}});
  EXPECT_EQ(s["profile"], "health");
  EXPECT_EQ(s["label"], "Gesundheit");
  EXPECT_EQ(s["reasons"][0], "word:Patient");
  EXPECT_EQ(s["dismissed"], false);
  // Text without a hit is no error: the answer succeeds with an empty profile.
  EXPECT_EQ(data_of(backend_, "profile_suggest", {{"text", "Guten Tag."}})["profile"], "");

  // A dismissal for one case leaves the others; a stored case keeps it
  // across a restart as its case flag.
  ASSERT_EQ(call(backend_, "unlock_vault", {{"password", "richtig-und-lang"}})["ok"], true);
  ASSERT_EQ(call(backend_, "anonymize_preview", {{"text", "Herr Thomas Müller"}, {"profile", "lawyer"},
                                                 {"case_id", "Akte P"}})["ok"],
            true);
  // The extra parentheses are needed because the preprocessor would split the macro's arguments at
  // the comma inside the braces.
  EXPECT_EQ(data_of(backend_, "profile_suggest_dismiss", {{"case_id", "Akte P"}}), (Json{{"dismissed", true}}));
  EXPECT_EQ(data_of(backend_, "profile_suggest", {{"text", text}, {"case_id", "Akte P"}})["dismissed"], true);
  EXPECT_EQ(data_of(backend_, "profile_suggest", {{"text", text}})["dismissed"], false);
  EXPECT_EQ(data_of(backend_, "profile_suggest_dismiss"), (Json{{"dismissed", true}}));
  // After a dismissal without a case_id the suggestion itself is emptied too, even for text that
  // matched "health" before.
  EXPECT_EQ(data_of(backend_, "profile_suggest", {{"text", text}}),
            (Json{{"profile", ""}, {"label", ""}, {"reasons", Json::array()}, {"dismissed", true}}));

  backend_.signal(SIGTERM);
  backend_.wait_exit();
  BackendProcess second;
  second.start(dir_);
  // The dismissal without a case lasted only as long as the first process. The one for "Akte P" is
  // asked for after the vault is unlocked again.
  EXPECT_EQ(data_of(second, "profile_suggest", {{"text", text}})["dismissed"], false);
  ASSERT_EQ(call(second, "unlock_vault", {{"password", "richtig-und-lang"}})["ok"], true);
  EXPECT_EQ(data_of(second, "profile_suggest", {{"text", text}, {"case_id", "Akte P"}})["dismissed"], true);
}

}  // namespace
}  // namespace kestravane::testing

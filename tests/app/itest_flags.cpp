// Review flags, leaks, review hints and the answer checks over HTTP against
// the real backend and a fake AI provider on 127.0.0.1: an answer that
// repeats a real value raises a critical flag; resolving it as a false
// positive retires the mapping and teaches the case; a leak named by its
// hash in a blocked send is looked up and dismissed; the preview shows
// hints for a diagnosis left in clear and none once it is replaced; a
// drafted answer's invented values and citations come back checked.
#include <gtest/gtest.h>

#include <filesystem>

#include "kestravane/core/crypto.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"
#include "tests/app/backend_process.h"
#include "tests/app/fake_ai_server.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;

const std::string LETTER =
    "Sehr geehrter Herr Thomas Müller, wir bestätigen den Eingang Ihrer Zahlung auf das Konto "
    "DE89370400440532013000. Bitte rufen Sie uns unter 030 1234567 an.";

// The leak hash of a value: the first 8 hex digits of its SHA-256.
std::string leak_hash(const std::string& value) { return core::sha256_hex(value).substr(0, 8); }

class Flags : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fake_ = std::make_unique<FakeAiServer>("claude");
    dir_ = fs::temp_directory_path() / ("kv-itest-flags-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    backend_ = std::make_unique<BackendProcess>();
    backend_->start(dir_, {},
                    {"KESTRAVANE_TEST_PROVIDER_URLS=claude=" + fake_->base_url(), "LANG=de_DE.UTF-8", "LC_ALL="});
    ASSERT_EQ(call("unlock_vault", {{"password", "richtig-und-lang"}})["ok"], true);
    ASSERT_EQ(call("test_store_api_key", {{"provider", "claude"}, {"key", "sk-test"}})["ok"], true);
  }
  static void TearDownTestSuite() {
    backend_.reset();
    fake_.reset();
    fs::remove_all(dir_);
  }
  void SetUp() override {
    fake_->clear();
    fake_->respond([](const AiRequest& r) { return "Entwurf: " + r.last_user(); });
    ASSERT_EQ(call("test_store_learning", {{"kind", "patterns"}, {"entries", Json::array()}})["ok"], true);
    ASSERT_EQ(call("test_store_learning", {{"kind", "categories"}, {"entries", Json::array()}})["ok"], true);
  }

  static Json call(const std::string& method, const Json& args = Json::object()) {
    return backend_->call(method, dump_utf8(args));
  }
  static Json preview(const std::string& text, const std::string& case_id) {
    const Json r = call("anonymize_preview", {{"text", text}, {"profile", "lawyer"}, {"case_id", case_id}});
    EXPECT_EQ(r["ok"], true) << r.dump();
    return r["data"];
  }
  static Json send(const std::string& text, const std::string& case_id, Json extra = Json::object()) {
    extra["text"] = text;
    extra["profile"] = "lawyer";
    extra["case_id"] = case_id;
    extra["provider"] = "claude";
    if (!extra.contains("agent")) extra["agent"] = "draft";
    return call("send_to_ai", extra);
  }
  static Json session_of(const std::string& case_id) { return call("test_case_session", {{"case_id", case_id}})["data"]; }
  // The real value the preview replaced under the category.
  static std::string real_of(const Json& preview, const std::string& category) {
    for (const Json& c : preview["changes"])
      if (c["category"] == category) return c["real"];
    ADD_FAILURE() << "no " << category << " in " << preview["changes"].dump();
    return "";
  }
  static Json flag_by_id(const Json& flags, const std::string& id) {
    for (const Json& f : flags)
      if (f["id"] == id) return f;
    return nullptr;
  }

  static inline std::unique_ptr<FakeAiServer> fake_;
  static inline fs::path dir_;
  static inline std::unique_ptr<BackendProcess> backend_;
};

TEST_F(Flags, ARepeatedRealValueRaisesACriticalFlagThatResolvesAsFalsePositive) {
  const std::string case_id = "Akte Echo";
  const Json p = preview(LETTER, case_id);
  const std::string name = real_of(p, "P");
  ASSERT_GE(name.size(), 8u);
  fake_->respond([name](const AiRequest&) { return "Entwurf an " + name + " zur Zahlung."; });
  const Json r = send(LETTER, case_id, {{"expected_hash", p["prompt_hash"]}});
  ASSERT_EQ(r["ok"], true) << r.dump();
  ASSERT_EQ(r["data"]["regurgitation_hits"].size(), 1u) << r["data"].dump();
  const Json hit = r["data"]["regurgitation_hits"][0];
  EXPECT_EQ(hit["severity"], "critical");
  EXPECT_EQ(hit["value"], name);
  const std::string flag_id = hit["flag_id"];
  EXPECT_EQ(r["data"]["dpo_flags_dropped"], 0);

  // The flag list of the case (a preview of an empty text) holds it open.
  const Json flags = preview("", case_id)["dpo_flags"];
  const Json flag = flag_by_id(flags, flag_id);
  ASSERT_FALSE(flag.is_null()) << flags.dump();
  EXPECT_EQ(flag["source"], "regurgitation");
  EXPECT_EQ(flag["category_guess"], "name_voll");  // the kind a correction would propose
  EXPECT_EQ(flag["value"], name);
  EXPECT_EQ(flag["resolved"], false);
  EXPECT_EQ(flag["confidence"], 1.0);

  // Refusals: the case is read first, then the resolution, then the flag.
  EXPECT_EQ(call("resolve_dpo_flag", {{"case_id", "Akte Fehlt"}, {"flag_id", flag_id}, {"resolution", "egal"}})["error"],
            "Mandant 'Akte Fehlt' nicht gefunden.");
  EXPECT_EQ(call("resolve_dpo_flag", {{"case_id", case_id}, {"flag_id", flag_id}, {"resolution", "egal"}})["error"],
            "resolution muss 'confirmed_pii', 'false_positive' oder 'learned' sein.");
  EXPECT_EQ(
      call("resolve_dpo_flag", {{"case_id", case_id}, {"flag_id", "DPO_FLAG_999"}, {"resolution", "learned"}})["error"],
      "Flag 'DPO_FLAG_999' nicht gefunden.");

  const std::string fake_name = session_of(case_id)["real_to_fake"][name];
  const Json resolved =
      call("resolve_dpo_flag", {{"case_id", case_id}, {"flag_id", flag_id}, {"resolution", "false_positive"}});
  ASSERT_EQ(resolved["ok"], true) << resolved.dump();
  EXPECT_EQ(resolved["data"], Json({{"flag_id", flag_id}, {"resolution", "false_positive"}}));

  // The mapping is retired as dismissed, and the case learned its words as no names.
  const Json s = session_of(case_id);
  EXPECT_FALSE(s["real_to_fake"].contains(name));
  EXPECT_EQ(s["retired"][fake_name], name);
  EXPECT_EQ(s["retired_by"][fake_name], "dismiss");
  std::vector<std::string> suppressed;
  const Json learned = call("test_case_learning", {{"case_id", case_id}})["data"];
  for (const Json& e : learned) {
    EXPECT_EQ(e["category"], "SUPPRESS_NAME");
    EXPECT_EQ(e["case_id"], case_id);
    EXPECT_TRUE(core::Regex::compile(std::string_view("cl_[0-9a-f]{8}"))->fullmatch(core::to_u32(e["id"].get<std::string>())));
    suppressed.push_back(e["value"]);
  }
  EXPECT_FALSE(suppressed.empty()) << learned.dump();
  for (const auto& word : suppressed) EXPECT_NE(name.find(word), std::string::npos) << word;

  // A second resolution answers the first one and changes nothing.
  const Json again =
      call("resolve_dpo_flag", {{"case_id", case_id}, {"flag_id", flag_id}, {"resolution", "confirmed_pii"}});
  EXPECT_EQ(again["data"]["resolution"], "false_positive");
  EXPECT_EQ(call("test_case_learning", {{"case_id", case_id}})["data"].size(), suppressed.size());

  // The value's leak hash now names a dismissed value.
  const Json lookup = call("leak_lookup", {{"case_id", case_id}, {"hash", leak_hash(name)}});
  ASSERT_EQ(lookup["ok"], true) << lookup.dump();
  EXPECT_EQ(lookup["data"]["already_dismissed"], true);
}

// Confirming a flag or marking it as learned (the user corrected it
// separately) closes the flag only: the mapping stays, the case learns
// nothing, and the flag list shows the resolution.
TEST_F(Flags, ConfirmedAndLearnedResolutionsCloseTheFlagOnly) {
  for (const std::string resolution : {"confirmed_pii", "learned"}) {
    const std::string case_id = "Akte " + resolution;
    const Json p = preview(LETTER, case_id);
    const std::string name = real_of(p, "P");
    fake_->respond([name](const AiRequest&) { return "Entwurf an " + name + "."; });
    const Json r = send(LETTER, case_id, {{"expected_hash", p["prompt_hash"]}});
    ASSERT_EQ(r["ok"], true) << r.dump();
    ASSERT_EQ(r["data"]["regurgitation_hits"].size(), 1u) << r["data"].dump();
    const std::string flag_id = r["data"]["regurgitation_hits"][0]["flag_id"];
    const Json before = session_of(case_id);

    const Json resolved = call("resolve_dpo_flag", {{"case_id", case_id}, {"flag_id", flag_id}, {"resolution", resolution}});
    ASSERT_EQ(resolved["ok"], true) << resolved.dump();
    const Json after = session_of(case_id);
    EXPECT_EQ(after["real_to_fake"], before["real_to_fake"]) << resolution;
    EXPECT_EQ(after["statistics"], before["statistics"]) << resolution;
    EXPECT_TRUE(after["retired"].empty()) << resolution;
    EXPECT_TRUE(call("test_case_learning", {{"case_id", case_id}})["data"].empty()) << resolution;
    const Json flag = flag_by_id(preview("", case_id)["dpo_flags"], flag_id);
    ASSERT_FALSE(flag.is_null()) << resolution;
    EXPECT_EQ(flag["resolved"], true);
    EXPECT_EQ(flag["resolution"], resolution);
  }
}

TEST_F(Flags, ALeakFromABlockedSendIsLookedUpAndDismissed) {
  const std::string case_id = "Akte Sperre";
  const Json p = preview(LETTER, case_id);
  const std::string iban = real_of(p, "IBAN");
  const std::string extra = "Prüfe die Zahlung auf " + iban + ".";
  const Json blocked = send(LETTER, case_id, {{"expected_hash", p["prompt_hash"]}, {"system_prompt", extra}});
  ASSERT_EQ(blocked["ok"], false);
  const std::string error = blocked["error"];
  const std::u32string error32 = core::to_u32(error);  // the match points into it
  const auto m = core::Regex::compile(std::string_view(R"(\(Hash ([0-9a-f]{8})\))"))->search(error32);
  ASSERT_TRUE(m) << error;
  const std::string hash = core::to_utf8(m->group(1));
  EXPECT_EQ(hash, leak_hash(iban));
  EXPECT_EQ(fake_->count(), 0u);

  // A learned pattern and a user category that produce the value, and one that does not.
  const Json patterns = Json::array({{{"id", "lp_0000aaaa"}, {"category", "NUMMER"}, {"match", "pattern"},
                                      {"value", iban}, {"pattern", "de\\d{20}"}},
                                     {{"id", "lp_0000bbbb"}, {"category", "P"}, {"match", "exact"}, {"value", "Weber"}}});
  const Json categories = Json::array({{{"id", "cat_0000cccc"}, {"label", "Konten"}, {"match", "exact"},
                                        {"pattern", ""}, {"examples", Json::array({" " + iban + " "})}}});
  ASSERT_EQ(call("test_store_learning", {{"kind", "patterns"}, {"entries", patterns}})["ok"], true);
  ASSERT_EQ(call("test_store_learning", {{"kind", "categories"}, {"entries", categories}})["ok"], true);

  const Json lookup = call("leak_lookup", {{"case_id", case_id}, {"hash", hash}});
  ASSERT_EQ(lookup["ok"], true) << lookup.dump();
  EXPECT_EQ(lookup["data"]["value"], iban);
  EXPECT_EQ(lookup["data"]["already_dismissed"], false);
  EXPECT_EQ(lookup["data"]["matching_rules"],
            Json::parse(R"([{"id":"cat_0000cccc","kind":"category","label":"Konten"},
                            {"id":"lp_0000aaaa","kind":"pattern","label":")" + iban + R"("}])"));

  // Refusals: an unknown case, a hash in upper case, a hash of no value.
  EXPECT_EQ(call("leak_lookup", {{"case_id", "Akte Fehlt"}, {"hash", hash}})["error"], "Mandant 'Akte Fehlt' nicht gefunden.");
  std::string upper = hash;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper != hash) {
    EXPECT_EQ(call("leak_lookup", {{"case_id", case_id}, {"hash", upper}})["error"],
              "Wert zu diesem Hash nicht (mehr) gefunden — vermutlich bereits verworfen oder aus einem anderen Fall.");
  }
  EXPECT_EQ(call("leak_dismiss", {{"case_id", case_id}, {"hash", "00000000"}})["error"],
            "Wert zu diesem Hash nicht (mehr) gefunden — vermutlich bereits verworfen.");

  // Dismissing with one of the two rules removed: the other one still finds the value.
  const Json dismissed =
      call("leak_dismiss", {{"case_id", case_id}, {"hash", hash}, {"remove_rule_ids", {"lp_0000aaaa", "lp_fehlt"}}});
  ASSERT_EQ(dismissed["ok"], true) << dismissed.dump();
  EXPECT_EQ(dismissed["data"], Json({{"removed", true},
                                     {"already_dismissed", false},
                                     {"removed_rule_ids", {"lp_0000aaaa"}},
                                     {"will_repoison", true}}));
  const Json s = session_of(case_id);
  EXPECT_FALSE(s["real_to_fake"].contains(iban));
  bool retired = false;
  for (const auto& [fake, real] : s["retired"].items())
    if (real == iban) retired = s["retired_by"][fake] == "dismiss";
  EXPECT_TRUE(retired) << s["retired"].dump();

  // Looked up or dismissed again: already dismissed, the remaining rules stay.
  EXPECT_EQ(call("leak_lookup", {{"case_id", case_id}, {"hash", hash}})["data"]["already_dismissed"], true);
  const Json twice = call("leak_dismiss", {{"case_id", case_id}, {"hash", hash}, {"remove_rule_ids", {"cat_0000cccc"}}});
  EXPECT_EQ(twice["data"], Json({{"removed", false},
                                 {"already_dismissed", true},
                                 {"removed_rule_ids", Json::array()},
                                 {"will_repoison", false}}));
  const Json lookup_again = call("leak_lookup", {{"case_id", case_id}, {"hash", hash}});
  EXPECT_EQ(lookup_again["data"]["matching_rules"].size(), 1u);
}

// A surname standing alone is a confirmed name part, not a mapped value:
// its leak is found among the name parts and dismissing it removes the part
// while the full name keeps its mapping.
TEST_F(Flags, ALeakedNamePartIsDismissedFromTheNameParts) {
  const std::string case_id = "Akte Namensteil";
  const Json p = preview(LETTER, case_id);
  const std::string name = real_of(p, "P");
  Json parts = session_of(case_id)["confirmed_name_parts"];
  ASSERT_NE(std::find(parts.begin(), parts.end(), Json("Müller")), parts.end()) << parts.dump();

  const Json blocked = send(LETTER, case_id, {{"expected_hash", p["prompt_hash"]}, {"system_prompt", "Frag Müller."}});
  ASSERT_EQ(blocked["ok"], false) << blocked.dump();
  const std::string hash = leak_hash("Müller");
  EXPECT_NE(blocked["error"].get<std::string>().find(hash), std::string::npos) << blocked["error"];

  const Json lookup = call("leak_lookup", {{"case_id", case_id}, {"hash", hash}});
  ASSERT_EQ(lookup["ok"], true) << lookup.dump();
  EXPECT_EQ(lookup["data"]["value"], "Müller");
  EXPECT_EQ(lookup["data"]["already_dismissed"], false);
  const Json dismissed = call("leak_dismiss", {{"case_id", case_id}, {"hash", hash}});
  ASSERT_EQ(dismissed["ok"], true) << dismissed.dump();
  EXPECT_EQ(dismissed["data"]["removed"], true);
  EXPECT_EQ(dismissed["data"]["will_repoison"], false);

  const Json s = session_of(case_id);
  parts = s["confirmed_name_parts"];
  EXPECT_EQ(std::find(parts.begin(), parts.end(), Json("Müller")), parts.end()) << parts.dump();
  EXPECT_TRUE(s["real_to_fake"].contains(name));
  EXPECT_EQ(call("leak_lookup", {{"case_id", case_id}, {"hash", hash}})["error"],
            "Wert zu diesem Hash nicht (mehr) gefunden — vermutlich bereits verworfen oder aus einem anderen Fall.");
}

TEST_F(Flags, TheVaultMustBeOpen) {
  ASSERT_EQ(call("lock_vault")["ok"], true);
  for (const char* method : {"resolve_dpo_flag", "leak_lookup", "leak_dismiss"}) {
    const Json args = std::string(method) == "resolve_dpo_flag"
                          ? Json{{"case_id", "x"}, {"flag_id", "y"}, {"resolution", "learned"}}
                          : Json{{"case_id", "x"}, {"hash", "12345678"}};
    EXPECT_EQ(call(method, args)["error"], "Vault ist gesperrt. Bitte entsperren.") << method;
  }
  ASSERT_EQ(call("unlock_vault", {{"password", "richtig-und-lang"}})["ok"], true);
}

TEST_F(Flags, ThePreviewHintsADiagnosisLeftInClearUntilItIsReplaced) {
  const std::string case_id = "Akte Befund";
  const std::string text = "Der Mandant leidet an Morbus Bechterew und ist seit 3.4. arbeitsunfähig.";
  Json p = preview(text, case_id);
  ASSERT_FALSE(p["context_hints"].empty()) << p.dump();
  const Json first = p["context_hints"][0];
  EXPECT_EQ(first["kind"], "diagnosis");
  const std::u32string u32 = core::to_u32(text);
  EXPECT_EQ(core::to_utf8(u32.substr(first["start"].get<std::size_t>(),
                                     first["end"].get<std::size_t>() - first["start"].get<std::size_t>())),
            "Morbus Bechterew");

  // A learned rule replaces the diagnosis (as the user's correction would);
  // its hint goes.
  const Json patterns = Json::array({{{"id", "lp_0000dddd"}, {"category", "NUMMER"}, {"match", "exact"},
                                      {"value", "Morbus Bechterew"}, {"pattern", ""}, {"profile", ""},
                                      {"created_at", 1.0}}});
  ASSERT_EQ(call("test_store_learning", {{"kind", "patterns"}, {"entries", patterns}})["ok"], true);
  p = preview(text, case_id);
  EXPECT_EQ(p["anonymized"].get<std::string>().find("Bechterew"), std::string::npos) << p["anonymized"];
  for (const Json& h : p["context_hints"]) EXPECT_NE(h["kind"], "diagnosis") << p["context_hints"].dump();
}

// A birth date near a post code and place: in token and noise mode both go
// out coarsened and the case records the rule; in fake mode nothing is.
TEST_F(Flags, ThePreviewCoarsensABirthDateNearAPlaceOutsideFakeMode) {
  const std::string text = "Geburtsdatum: 12.03.1985, wohnhaft 10115 Berlin.";
  struct Row {
    std::string mode;
    bool coarsened;
  } rows[] = {{"token", true}, {"noise", true}, {"fake", false}};
  for (const auto& row : rows) {
    const std::string case_id = "Akte Kombination " + row.mode;
    const Json r = call("anonymize_preview", {{"text", text}, {"profile", "lawyer"}, {"case_id", case_id}, {"mode", row.mode}});
    ASSERT_EQ(r["ok"], true) << r.dump();
    const std::string out = r["data"]["anonymized"];
    EXPECT_EQ(out.find("12.03.1985"), std::string::npos) << row.mode << ": " << out;
    EXPECT_EQ(out.find("10115"), std::string::npos) << row.mode << ": " << out;
    if (!row.coarsened) {
      EXPECT_TRUE(r["data"]["combination_risks"].empty()) << row.mode;
      EXPECT_TRUE(session_of(case_id)["combination_risks"].empty()) << row.mode;
      continue;
    }
    EXPECT_NE(out.find("1985"), std::string::npos) << row.mode << ": " << out;
    EXPECT_NE(out.find("***15 Berlin"), std::string::npos) << row.mode << ": " << out;
    ASSERT_EQ(r["data"]["combination_risks"].size(), 1u) << row.mode;
    EXPECT_EQ(r["data"]["combination_risks"][0]["rule"], "CNIL_REGEL_01");
    const Json stored = session_of(case_id)["combination_risks"];
    ASSERT_EQ(stored.size(), 1u) << row.mode;
    EXPECT_EQ(stored[0]["actions"].size(), 2u);
  }
}

TEST_F(Flags, ADraftsInventedValuesAndSelfReportAreChecked) {
  const std::string case_id = "Akte Entwurf";
  const std::string text = "Bitte entwerfen Sie eine Mahnung über 500 € an Herrn Thomas Müller.";
  const Json p = preview(text, case_id);
  fake_->respond([](const AiRequest&) {
    return std::string(
        "Mahnung\n\nBitte zahlen Sie 500 € bis zum 01.02.2020 auf DE44 5001 0517 5407 3249 31 gemäß § 286 BGB und "
        "§ 9999 BGB.\n\nKQ-FEHLT: Rechnungsnummer\nKQ-ERGAENZT: IBAN DE44 5001 0517 5407 3249 31; 500 €; Frist");
  });
  const Json r = send(text, case_id, {{"expected_hash", p["prompt_hash"]}});
  ASSERT_EQ(r["ok"], true) << r.dump();
  const Json& d = r["data"];
  EXPECT_EQ(d["deanonymized_response"].get<std::string>().find("KQ-"), std::string::npos);
  EXPECT_EQ(d["anonymized_response"].get<std::string>().find("KQ-"), std::string::npos);
  std::map<std::string, Json> invented;
  for (const Json& v : d["invented"]) invented[v["category"]] = v;
  ASSERT_TRUE(invented.count("iban")) << d["invented"].dump();
  EXPECT_EQ(invented["iban"]["value"], "DE44 5001 0517 5407 3249 31");
  ASSERT_TRUE(invented.count("datum"));
  EXPECT_EQ(invented["datum"]["value"], "01.02.2020");
  EXPECT_EQ(invented["datum"]["self_confirmed"], false);
  ASSERT_TRUE(invented.count("paragraph"));
  EXPECT_EQ(invented["paragraph"]["value"], "§ 9999 BGB");
  ASSERT_EQ(d["citations"].size(), 1u);
  EXPECT_EQ(d["citations"][0]["value"], "§ 286 BGB");
  // Whether the report counts depends on the provider's self-report support;
  // split off it always is.
  EXPECT_TRUE(d["self_report"].is_null() || d["self_report"]["missing"] == Json::array({"Rechnungsnummer"}));
}

}  // namespace
}  // namespace kestravane::testing

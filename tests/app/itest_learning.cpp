// Learning over HTTP against the real backend: learned names, releases for
// one case and for all, undo, custom abbreviations, learned categories, the
// opt-in corpus, refusals while the vault is locked, and concurrent
// learning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "tests/app/backend_process.h"
#include "tests/app/fake_ai_server.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;

// Compared as the complete error text, so rewording the backend's refusal fails the locked-vault
// test even when the refusal itself still works.
const std::string LOCKED = "Vault ist gesperrt. Bitte entsperren.";
// Used for the first unlock in the suite setup and again when the locked-vault test reopens the
// vault. Both calls must use the same value, or the tests after that one would meet a locked
// vault.
const std::string PASSWORD = "richtig-und-lang";

// An entry's field, or null when the entry has none (reading a missing key
// of a const object with [] is undefined: entries of different kinds carry
// different fields).
const Json& field(const Json& entry, const char* key) {
  // The function returns a reference, so the null value needs to outlive the call. A static
  // constant does, where a local would dangle.
  static const Json none;
  const auto it = entry.find(key);
  return it == entry.end() ? none : *it;
}

// The value must be a JSON string. Callers looping over mixed entries therefore test the category
// or kind first and rely on && to skip entries without the text field.
bool contains(const Json& text, const std::string& part) {
  return text.get<std::string>().find(part) != std::string::npos;
}

// Compares whole elements and minds upper and lower case. The backend lists learned words in lower
// case, so callers pass "quaxelbrink" for a word that was learned as "Quaxelbrink".
bool listed(const Json& list, const std::string& word) {
  return std::find(list.begin(), list.end(), Json(word)) != list.end();
}

// One backend, one vault and one fake provider serve the whole suite, so whatever a test learns
// stays there for the tests after it. That is why the tests use their own invented words and case
// names and mostly undo what they stored. A new test that reuses a word or case name can change
// the result of another one.
class Learning : public ::testing::Test {
 protected:
  // The order matters: the fake server must exist first because its address goes into the
  // backend's environment, and the vault must be open before the API key is stored in it.
  static void SetUpTestSuite() {
    fake_ = std::make_unique<FakeAiServer>("claude");
    // The process id keeps two test runs on one machine out of each other's directory, and the
    // remove_all below clears leftovers of an earlier run that had the same id.
    dir_ = fs::temp_directory_path() / ("kv-itest-learning-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    backend_ = std::make_unique<BackendProcess>();
    // The tests compare German messages, hence the German LANG. LC_ALL would take precedence over
    // LANG, and an empty LC_ALL counts as unset.
    backend_->start(dir_, {}, {"KESTRAVANE_TEST_PROVIDER_URLS=claude=" + fake_->base_url(), "LANG=de_DE.UTF-8", "LC_ALL="});
    ASSERT_EQ(call("unlock_vault", {{"password", PASSWORD}})["ok"], true);
    ASSERT_EQ(call("test_store_api_key", {{"provider", "claude"}, {"key", "sk-test"}})["ok"], true);
  }
  // The backend goes first, since it was started with the fake server's address and works in dir_.
  // The directory is deleted last.
  static void TearDownTestSuite() {
    backend_.reset();
    fake_.reset();
    fs::remove_all(dir_);
  }
  // Only the fake provider is reset between tests, not the vault or the learned entries. The
  // default answer echoes the last user message, so a text sent as "abc" comes back as "Entwurf:
  // abc".
  void SetUp() override {
    fake_->clear();
    fake_->respond([](const AiRequest& r) { return "Entwurf: " + r.last_user(); });
  }

  // Returns the whole reply with "ok", "error" and "data" and expects nothing of it, so that tests
  // of refusals can use it as well.
  static Json call(const std::string& method, const Json& args = Json::object()) {
    return backend_->call(method, dump_utf8(args));
  }
  // Uses EXPECT because ASSERT returns without a value and cannot stand in a function that returns
  // Json. After a failed call the test therefore goes on, with null if the reply has no "data".
  static Json ok_data(const std::string& method, const Json& args = Json::object()) {
    const Json r = call(method, args);
    EXPECT_EQ(r["ok"], true) << method << ": " << r.dump();
    return r.value("data", Json());
  }
  // An empty case_id previews the text outside a case. Tests about surrogates that must come back,
  // or about released mappings, pass a case name.
  static Json preview(const std::string& text, const std::string& case_id) {
    return ok_data("anonymize_preview", {{"text", text}, {"profile", "lawyer"}, {"case_id", case_id}});
  }
  // Hands back the raw reply because many callers check its error. With no scope given the backend
  // chooses: a name learned without a case becomes "global", while "kein_pii" without a case is
  // refused.
  static Json accept(const std::string& text, const std::string& category, const std::string& case_id = "",
                     const std::string& scope = "") {
    return call("learning_accept", {{"text", text}, {"category", category}, {"case_id", case_id}, {"scope", scope}});
  }
  // Turns a preview's changes into a set of "category:real value", for example "P:Quaxelbrink". A
  // set forgets order and duplicates, so a test that cares about the number of changes must also
  // check the size of p["changes"].
  static std::set<std::string> changes(const Json& p) {
    std::set<std::string> out;
    for (const auto& c : p["changes"]) out.insert(c["category"].get<std::string>() + ":" + c["real"].get<std::string>());
    return out;
  }
  static Json learned_names() { return ok_data("names_list")["learned_names"]; }

  // Static because googletest builds a new fixture object for each test, while these must last for
  // the whole suite.
  static inline std::unique_ptr<FakeAiServer> fake_;
  static inline fs::path dir_;
  static inline std::unique_ptr<BackendProcess> backend_;
};

TEST_F(Learning, ALearnedNameIsReplacedInTheNextPreview) {
  const std::string text = "Gestern hat Quaxelbrink angerufen.";
  // Shows that the word is not recognised on its own. Without this step the replacement further
  // down would not prove that learning caused it.
  EXPECT_EQ(preview(text, "Akte Namen")["anonymized"], text);

  const Json r = accept("Quaxelbrink", "name_vorname");
  ASSERT_EQ(r["ok"], true) << r.dump();
  // The entry id keeps the spelling that was sent, whereas the list of learned names checked below
  // holds the word in lower case.
  EXPECT_EQ(r["data"]["entry_id"], "name_overrides:learn_name:Quaxelbrink");
  EXPECT_EQ(r["data"]["scope"], "global");
  EXPECT_TRUE(listed(learned_names(), "quaxelbrink"));

  const Json p = preview(text, "Akte Namen");
  EXPECT_FALSE(contains(p["anonymized"], "Quaxelbrink")) << p["anonymized"];
  EXPECT_TRUE(changes(p).count("P:Quaxelbrink"));

  // Undoing it forgets the word and releases the case's mapping.
  const Json undo = ok_data("learning_undo", {{"entry_id", r["data"]["entry_id"]}});
  EXPECT_EQ(undo["removed"], true);
  // One word was replaced in one case, hence a single element with count 1. The extra parentheses
  // are needed because the macro would otherwise split its arguments at the commas inside the
  // braces.
  EXPECT_EQ(undo["released"], (Json::array({Json{{"case_id", "Akte Namen"}, {"count", 1}}})));
  EXPECT_EQ(undo["cleanup_errors"], 0);
  EXPECT_EQ(preview(text, "Akte Namen")["anonymized"], text);
  EXPECT_FALSE(listed(learned_names(), "quaxelbrink"));
}

TEST_F(Learning, NamesAreLearnedAndForgottenAsWords) {
  // Refusals come first: an unknown kind, then "Ab3", a word with a digit in it. Neither may end
  // up among the learned words.
  EXPECT_EQ(call("names_learn", {{"word", "Wurzelmoos"}, {"kind", "vorname"}})["error"],
            "kind muss 'name' oder 'non_name' sein.");
  EXPECT_EQ(call("names_learn", {{"word", "Ab3"}, {"kind", "name"}})["error"],
            "'Ab3' kann nicht gelernt werden (leer oder strukturierte PII).");
  EXPECT_EQ(ok_data("names_learn", {{"word", "Wurzelmoos"}, {"kind", "name"}}),
            (Json{{"word", "Wurzelmoos"}, {"kind", "name"}}));
  const std::string text = "Heute war Wurzelmoos im Büro.";
  EXPECT_FALSE(contains(preview(text, "Akte Worte")["anonymized"], "Wurzelmoos"));
  // Learned as "Wurzelmoos" and forgotten as "WURZELMOOS": unlearning finds the word whatever its
  // capitals, and it releases the mapping that the preview made in "Akte Worte".
  const Json gone = ok_data("names_unlearn", {{"word", "WURZELMOOS"}});
  EXPECT_EQ(gone["removed"], true);
  EXPECT_EQ(gone["released"], (Json::array({Json{{"case_id", "Akte Worte"}, {"count", 1}}})));
  EXPECT_EQ(preview(text, "Akte Worte")["anonymized"], text);
  // A non-name is removed without any clean-up.
  ASSERT_EQ(call("names_learn", {{"word", "Auskunftei"}, {"kind", "non_name"}})["ok"], true);
  EXPECT_EQ(ok_data("names_unlearn", {{"word", "Auskunftei"}})["released"], Json::array());
}

TEST_F(Learning, ACaseReleaseKeepsTheWordAndUndoBringsItsSurrogateBack) {
  const std::string case_id = "Akte Freigabe";
  // The name stands once behind "Herr" and once alone. The release has to cover both places,
  // because the later preview must equal this text exactly.
  const std::string text = "Herr Brenner hat angerufen. Brenner kommt morgen.";
  // Kept to the end of the test, where the preview after the undo must give the very same
  // surrogate and not a newly drawn one.
  const Json before = preview(text, case_id);
  ASSERT_FALSE(contains(before["anonymized"], "Brenner")) << before["anonymized"];

  const Json r = accept("Brenner", "kein_pii", case_id, "case");
  ASSERT_EQ(r["ok"], true) << r.dump();
  const std::string entry_id = r["data"]["entry_id"];
  // rfind(prefix, 0) == 0 means "starts with". Only the part up to "cl_" can be foretold; the rest
  // of the id is generated.
  EXPECT_EQ(entry_id.rfind("case:" + case_id + ":cl_", 0), 0u) << entry_id;
  EXPECT_EQ(r["data"]["scope"], "case");
  EXPECT_EQ(r["data"]["dpo_flags_closed"], 0);

  const Json released = preview(text, case_id);
  EXPECT_EQ(released["anonymized"], text);
  // This local variable hides the listed() helper for the rest of the test.
  Json listed = ok_data("learning_list", {{"case_id", case_id}});
  // One release for a case stores two entries, one against the name and one against the value, in
  // this order. The undo further down passes a single id and must still leave the list empty.
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0]["kind"], "case");
  EXPECT_EQ(listed[0]["category"], "SUPPRESS_NAME");
  EXPECT_EQ(listed[1]["category"], "SUPPRESS_VALUE");

  // The same correction again stores nothing and names the stored entries.
  const Json again = accept("Brenner", "kein_pii", case_id, "case");
  EXPECT_EQ(again["data"]["entry_id"], entry_id);
  EXPECT_EQ(ok_data("learning_list", {{"case_id", case_id}}).size(), 2u);

  const Json undo = ok_data("learning_undo", {{"entry_id", entry_id}});
  EXPECT_EQ(undo["removed"], true);
  ASSERT_EQ(undo["released"].size(), 1u);
  EXPECT_EQ(undo["released"][0]["case_id"], case_id);
  EXPECT_EQ(preview(text, case_id)["anonymized"], before["anonymized"]);
  EXPECT_EQ(ok_data("learning_list", {{"case_id", case_id}}), Json::array());
  // Undoing the same id twice is no error: ok_data still expects success, and only "removed" turns
  // false.
  EXPECT_EQ(ok_data("learning_undo", {{"entry_id", entry_id}})["removed"], false);
}

TEST_F(Learning, AGlobalReleaseHoldsInEveryCase) {
  const std::string text = "Frau Lindqvist hat angerufen.";
  const Json before = preview(text, "Akte Global A");
  ASSERT_FALSE(contains(before["anonymized"], "Lindqvist")) << before["anonymized"];

  // A release makes the backend recognise less, so without a case it is not silently made
  // permanent. The caller has to ask for the scope "global" in so many words.
  EXPECT_EQ(accept("Lindqvist", "kein_pii")["error"],
            "Diese Korrektur lässt WENIGER erkennen und kann ohne aktiven Fall nur dauerhaft gespeichert werden — das "
            "erfordert eine ausdrückliche Bestätigung (Geltungsbereich 'global').");
  const Json r = accept("Lindqvist", "kein_pii", "Akte Global A", "global");
  ASSERT_EQ(r["ok"], true) << r.dump();
  const std::string entry_id = r["data"]["entry_id"];
  EXPECT_EQ(entry_id.rfind("name_overrides:learn_non_name:Lindqvist:cl_", 0), 0u) << entry_id;
  EXPECT_EQ(preview(text, "Akte Global A")["anonymized"], text);
  // "Akte Global B" appears here for the first time, which shows that the rule also reaches cases
  // that had no part in the release.
  EXPECT_EQ(preview(text, "Akte Global B")["anonymized"], text);
  EXPECT_TRUE(listed(ok_data("names_list")["learned_non_names"], "lindqvist"));

  const Json undo = ok_data("learning_undo", {{"entry_id", entry_id}});
  EXPECT_EQ(undo["removed"], true);
  EXPECT_EQ(preview(text, "Akte Global A")["anonymized"], before["anonymized"]);
  // Only the absence of the name is checked here. Case B had no preview from before the release
  // whose surrogate could be compared.
  EXPECT_FALSE(contains(preview(text, "Akte Global B")["anonymized"], "Lindqvist"));
}

TEST_F(Learning, ARefusedReleaseChangesNothing) {
  const std::string case_id = "Akte Konto";
  const std::string text = "Bitte auf DE89370400440532013000 überweisen.";
  const Json before = preview(text, case_id);
  ASSERT_FALSE(contains(before["anonymized"], "DE89370400440532013000"));
  // An account number cannot be released even with the explicit global scope. The unchanged
  // preview at the end of the test proves that it is still replaced, and by the same surrogate.
  EXPECT_EQ(accept("DE89370400440532013000", "kein_pii", case_id, "global")["error"],
            "'DE89370400440532013000' kann nicht gelernt werden.");
  EXPECT_EQ(accept("Brenner", "kein_pii", case_id, "weltweit")["error"], "Unbekannter Geltungsbereich: 'weltweit'");
  // Text made of blanks counts as empty, so a stray selection cannot become a rule.
  EXPECT_EQ(accept("  ", "firma", case_id)["error"], "Leerer Text kann nicht gelernt werden.");
  EXPECT_EQ(accept("Brenner", "irgendwas", case_id)["error"], "Unbekannte Kategorie: 'irgendwas'");
  EXPECT_EQ(preview(text, case_id)["anonymized"], before["anonymized"]);
}

// The entry ids of global corrections, and what undoing each takes back.
TEST_F(Learning, GlobalEntryIdsNameWhatTheirUndoTakesBack) {
  // A full name with a title: a pattern for the whole text and both words as names.
  Json r = accept("Dr. Quirin Zwackelmann", "name_voll", "", "global");
  ASSERT_EQ(r["ok"], true) << r.dump();
  std::string id = r["data"]["entry_id"];
  // The words are joined with "|" and the title is left out: "Dr. Quirin Zwackelmann" gives
  // "Quirin|Zwackelmann", followed by the id of the pattern for the full text. From this one id
  // the undo takes back the pattern and both words.
  EXPECT_EQ(id.rfind("name_overrides:learn_name:Quirin|Zwackelmann:lp_", 0), 0u) << id;
  Json names = learned_names();
  EXPECT_TRUE(listed(names, "quirin") && listed(names, "zwackelmann") && !listed(names, "dr."));
  // Only the full name was marked, yet the surname alone is now replaced too, because each of the
  // two words was learned as a name.
  EXPECT_FALSE(contains(preview("Zwackelmann rief an.", "")["anonymized"], "Zwackelmann"));
  EXPECT_EQ(ok_data("learning_undo", {{"entry_id", id}})["removed"], true);
  names = learned_names();
  EXPECT_FALSE(listed(names, "quirin") || listed(names, "zwackelmann"));
  EXPECT_EQ(preview("Zwackelmann rief an.", "")["anonymized"], "Zwackelmann rief an.");

  // A release of a learned name moves it; undoing the release puts it back among the names.
  ASSERT_EQ(call("names_learn", {{"word", "Tannwieser"}, {"kind", "name"}})["ok"], true);
  r = accept("Tannwieser", "kein_pii", "", "global");
  ASSERT_EQ(r["ok"], true) << r.dump();
  id = r["data"]["entry_id"];
  EXPECT_EQ(id.rfind("name_overrides:learn_non_name:Tannwieser:cl_", 0), 0u) << id;
  // The id itself records which word the release pushed out of the names. The undo is given
  // nothing but the id, and the following checks show the word back among the names and gone from
  // the non-names.
  EXPECT_NE(id.find(":displaced=Tannwieser"), std::string::npos) << id;
  EXPECT_FALSE(listed(learned_names(), "tannwieser"));
  EXPECT_EQ(ok_data("learning_undo", {{"entry_id", id}})["removed"], true);
  EXPECT_TRUE(listed(learned_names(), "tannwieser"));
  EXPECT_FALSE(listed(ok_data("names_list")["learned_non_names"], "tannwieser"));

  // A released phrase whose words are all known: an empty word part, then the release's id.
  ASSERT_EQ(call("names_learn", {{"word", "Moorbach"}, {"kind", "non_name"}})["ok"], true);
  ASSERT_EQ(call("names_learn", {{"word", "Flurwiese"}, {"kind", "non_name"}})["ok"], true);
  r = accept("Moorbach Flurwiese", "kein_pii", "", "global");
  ASSERT_EQ(r["ok"], true) << r.dump();
  id = r["data"]["entry_id"];
  EXPECT_EQ(id.rfind("name_overrides:learn_phrase_term::cl_", 0), 0u) << id;
  EXPECT_EQ(ok_data("learning_undo", {{"entry_id", id}})["removed"], true);
  EXPECT_EQ(ok_data("learning_undo", {{"entry_id", id}})["removed"], false);
  // "Moorbach" was a non-name before the phrase was released, so undoing the release must leave it
  // in place.
  EXPECT_TRUE(listed(ok_data("names_list")["learned_non_names"], "moorbach"));
}

// Stored rules that cannot run (a pattern that does not compile, one that
// hits the match limits) are skipped; the others still work.
TEST_F(Learning, StoredRulesThatCannotRunAreSkipped) {
  // The first pattern never closes its group. In the second, "(?:\d+)+" can split a run of n
  // digits in 2^(n-1) ways, and with no "x" at the end a backtracking matcher would try them all.
  // The third is valid and comes last on purpose, behind both broken ones.
  const Json patterns = Json::array(
      {Json{{"id", "lp_kaputt01"}, {"category", "NUMMER"}, {"match", "pattern"}, {"pattern", "(VN-\\d+"}, {"value", ""}},
       Json{{"id", "lp_grenze01"}, {"category", "NUMMER"}, {"match", "pattern"}, {"pattern", "(?:\\d+)+x"},
            {"value", ""}},
       Json{{"id", "lp_gut00001"}, {"category", "NUMMER"}, {"match", "pattern"}, {"pattern", "VN-\\d{6}"},
            {"value", ""}}});
  // Categories carry patterns of their own and need the same tolerance. Here the character class
  // is never closed.
  const Json categories = Json::array({Json{{"id", "cat_kaputt01"}, {"label", "Kaputt"}, {"strategy", "placeholder"},
                                            {"match", "pattern"}, {"pattern", "[a-"}, {"examples", Json::array()}}});
  ASSERT_EQ(call("test_store_learning", {{"kind", "patterns"}, {"entries", patterns}})["ok"], true);
  ASSERT_EQ(call("test_store_learning", {{"kind", "categories"}, {"entries", categories}})["ok"], true);
  const Json p = preview("Vertrag VN-123456, Ziffern 1111111111111111111111111111111111 ohne Ende.", "");
  // The set must match exactly: the valid rule found its number, and the long run of digits
  // produced no change.
  EXPECT_EQ(changes(p), (std::set<std::string>{"NUMMER:VN-123456"})) << p.dump();
  // Empty lists for both kinds clear up at the end, since the following tests share this backend.
  ASSERT_EQ(call("test_store_learning", {{"kind", "patterns"}, {"entries", Json::array()}})["ok"], true);
  ASSERT_EQ(call("test_store_learning", {{"kind", "categories"}, {"entries", Json::array()}})["ok"], true);
}

TEST_F(Learning, ACustomAbbreviationIsOneChange) {
  EXPECT_EQ(call("custom_add", {{"profile", "lawyer"}, {"abbreviation", "AZ"}, {"description", "Aktenzeichen"}}),
            (Json{{"ok", true}}));
  // No value pattern was passed to custom_add. The list shows the default that was filled in, one
  // to fifteen digits.
  EXPECT_EQ(ok_data("custom_list", {{"profile", "lawyer"}}),
            (Json::array({Json{{"abbreviation", "AZ"}, {"description", "Aktenzeichen"}, {"value_regex", "\\d{1,15}"}}})));
  const Json p = preview("Bitte AZ 12345 beachten.", "");
  EXPECT_EQ(changes(p), (std::set<std::string>{"CUSTOM:AZ 12345"}));
  // The abbreviation and its number form one change, not two. The set above could hide a repeated
  // change, so the count is checked as well.
  EXPECT_EQ(p["changes"].size(), 1u);

  // A bundle entry whose value pattern does not compile never stops the preview.
  fs::create_directories(dir_ / "bundles" / "2026.1" / "patterns");
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the backend is called. In the raw string "\\d" is the JSON escape for \d; the pattern that
  // arrives is "(\d+" without its closing bracket.
  std::ofstream(dir_ / "bundles" / "2026.1" / "patterns" / "lawyer.json")
      << R"([{"abbreviation": "Reg.", "value_regex": "(\\d+"}, {"abbreviation": "Mdt.-Nr."}])";
  std::ofstream(dir_ / "bundles" / "current") << "2026.1";
  // "AZ" from the user and two entries from the bundle make three, but "Reg." with its broken
  // pattern drops out, which leaves two. "Mdt.-Nr." has no pattern of its own and still works with
  // a number.
  EXPECT_EQ(ok_data("custom_list", {{"profile", "lawyer"}}).size(), 2u);
  EXPECT_EQ(changes(preview("AZ 4711 und Mdt.-Nr. 815 und Reg. 12", "")),
            (std::set<std::string>{"CUSTOM:AZ 4711", "CUSTOM:Mdt.-Nr. 815"}));
  // The bundle must be gone before the last check, which expects an empty list for the lawyer
  // profile. The locked-vault test expects the same.
  fs::remove_all(dir_ / "bundles");

  EXPECT_EQ(ok_data("custom_remove", {{"profile", "lawyer"}, {"abbreviation", "AZ"}})["removed"], true);
  EXPECT_EQ(ok_data("custom_remove", {{"profile", "lawyer"}, {"abbreviation", "AZ"}})["removed"], false);
  EXPECT_EQ(ok_data("custom_list", {{"profile", "lawyer"}}), Json::array());
}

TEST_F(Learning, ALearnedCategoryReplacesSimilarValues) {
  // The category learns the form of the example, not its value: from "VN-123456" it also finds
  // "VN-654321" and "VN-777777" in the preview below.
  const Json shaped = ok_data("learning_category_create", {{"label", "Vertragsnummer"},
                                                           {"strategy", "placeholder"},
                                                           {"match", "pattern"},
                                                           {"example", "VN-123456"}});
  const std::string shaped_id = shaped["category_id"];
  EXPECT_EQ(shaped_id.rfind("cat_", 0), 0u);
  const Json p = preview("Vertrag VN-654321 und VN-777777 sind gekündigt.", "Akte Kategorie");
  // The placeholder is the label in capitals with a running number, one for each distinct value.
  // The change itself keeps the label as it was typed.
  EXPECT_EQ(p["anonymized"], "Vertrag [VERTRAGSNUMMER-1] und [VERTRAGSNUMMER-2] sind gekündigt.");
  EXPECT_EQ(p["changes"][0]["category"], "Vertragsnummer");

  const Json exact = ok_data("learning_category_create",
                             {{"label", "Projekt"}, {"strategy", "fixed"}, {"match", "exact"},
                              {"fixed_value", "Projekt X"}, {"example", "Nordwind"}});
  const std::string exact_id = exact["category_id"];
  // An exact value is found regardless of capitals, and nothing but the value is replaced. The
  // word "Projekt" in the text stays, so "Projekt NORDWIND" becomes "Projekt Projekt X".
  EXPECT_EQ(preview("Das Projekt NORDWIND läuft.", "")["anonymized"], "Das Projekt Projekt X läuft.");
  // Passing a category id to accept adds a further value to that category. The entry id that comes
  // back is the category's own, not a new one.
  const Json r = accept("Südwind", exact_id, "Akte Kategorie");
  EXPECT_EQ(r["data"], (Json{{"entry_id", exact_id}}));
  EXPECT_EQ(preview("Auch Südwind läuft.", "")["anonymized"], "Auch Projekt X läuft.");

  EXPECT_EQ(call("learning_category_create",
                 {{"label", "Wort"}, {"strategy", "placeholder"}, {"match", "pattern"}, {"example", "ABC"}})["error"],
            "Für reine Wörter bitte „genau dieser Wert\" verwenden — ein Form-Muster ohne Ziffern würde jedes Wort "
            "gleicher Länge treffen.");
  EXPECT_EQ(call("learning_category_create", {{"label", "X"}, {"strategy", "raten"}, {"match", "exact"}})["error"],
            "Unbekannte Ersatz-Strategie: 'raten'");
  EXPECT_EQ(accept("x", "cat_00000000")["error"], "Eigene Kategorie 'cat_00000000' nicht gefunden.");
  // No label is given, so the placeholder uses the general word KATEGORIE. The fixed strategy
  // without a fixed value yields an empty text, not an error.
  EXPECT_EQ(ok_data("learning_fake_preview", {{"text", "Südwind"}, {"strategy", "placeholder"}})["fake"],
            "[KATEGORIE-1]");
  EXPECT_EQ(ok_data("learning_fake_preview", {{"text", "Südwind"}, {"strategy", "fixed"}})["fake"], "");

  // Removing the category releases what only it found.
  const Json undo = ok_data("learning_remove", {{"entry_id", shaped_id}});
  EXPECT_EQ(undo["removed"], true);
  // The two contract numbers replaced in this case make the count 2.
  EXPECT_EQ(undo["released"], (Json::array({Json{{"case_id", "Akte Kategorie"}, {"count", 2}}})));
  ok_data("learning_remove", {{"entry_id", exact_id}});
}

// One long word: the shape-keeping fake draws one value per character from
// the word, each in the time of the character (100,000 characters took
// minutes when every draw hashed the whole word again).
TEST_F(Learning, FakePreviewOfOneLongWord) {
  // Builds "Az", then a to z over and over up to 100,000 characters, then "12": 100,002 in all.
  // The digits make the backend keep the shape character by character, while the same word without
  // them is handled differently further down.
  std::string word = "Az";
  for (int i = 0; word.size() < 100000; ++i) word += static_cast<char>('a' + i % 26);
  word += "12";
  const std::string fake = ok_data("learning_fake_preview", {{"text", word}, {"strategy", "fake"}})["fake"];
  // Has to be an ASSERT, because the loop below reads fake[i] for each position of the word.
  ASSERT_EQ(fake.size(), word.size());
  EXPECT_NE(fake, word);
  for (std::size_t i = 0; i < word.size(); ++i) {
    const bool digit = word[i] >= '0' && word[i] <= '9';
    const bool upper = word[i] >= 'A' && word[i] <= 'Z';
    if (digit) EXPECT_TRUE(fake[i] >= '0' && fake[i] <= '9') << i;
    else if (upper) EXPECT_TRUE(fake[i] >= 'A' && fake[i] <= 'Z') << i;
    else EXPECT_TRUE(fake[i] >= 'a' && fake[i] <= 'z') << i;
    // Stops at the first failure. A wrong fake could otherwise print a message for each of about
    // 100,000 characters.
    if (::testing::Test::HasFailure()) break;
  }
  // Letters only: an invented word of about the same length.
  const std::string letters = word.substr(0, word.size() - 2);
  const std::string invented = ok_data("learning_fake_preview", {{"text", letters}, {"strategy", "fake"}})["fake"];
  EXPECT_NEAR(static_cast<double>(invented.size()), static_cast<double>(letters.size()), 2.0);
  EXPECT_EQ(invented.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
  EXPECT_NE(invented, letters);
  // The same word gives the same fake; a short word keeps its shape too.
  EXPECT_EQ(ok_data("learning_fake_preview", {{"text", word}, {"strategy", "fake"}})["fake"], fake);
  const std::string short_fake = ok_data("learning_fake_preview", {{"text", "AB-1234"}, {"strategy", "fake"}})["fake"];
  ASSERT_EQ(short_fake.size(), 7u);
  // For "AB-1234" the hyphen at index 2 must survive, as the shape includes its separators.
  EXPECT_EQ(short_fake[2], '-');
}

TEST_F(Learning, SuggestionsForAMarkedText) {
  Json s = ok_data("learning_suggest", {{"text", "AB-1234"}});
  EXPECT_EQ(s["suggested_category"], "nummer");
  // The preview describes the form in words instead of showing a regular expression: AB, the
  // hyphen and 1234 become two letters, a hyphen and four digits.
  EXPECT_EQ(s["generated_pattern_preview"], "erkennt: 2 Buchstaben, Bindestrich, 4 Ziffern");
  EXPECT_EQ(s["pattern_refused"], false);
  // The context is what triggers the caution: "14532" stands directly before the marked word. The
  // pattern is refused because the word has no digits, by the same rule as when a category is
  // created.
  s = ok_data("learning_suggest", {{"text", "Kleinmachnow"}, {"context", "14532 Kleinmachnow"}});
  EXPECT_TRUE(contains(s["caution"], "steht im Text direkt hinter einer Ziffernfolge"));
  EXPECT_EQ(s["pattern_refused"], true);
  // The result is not needed. The call puts the full name into the case, and that is how the next
  // suggestion can tell which name "Krummbiegel" belongs to.
  preview("Sehr geehrter Herr Thomas Krummbiegel, danke.", "Akte Vorschlag");
  s = ok_data("learning_suggest", {{"text", "Krummbiegel"}, {"case_id", "Akte Vorschlag"}});
  EXPECT_EQ(s["name_part_of"], Json::array({"Thomas Krummbiegel"}));
}

// The same word is released in four different cases. The third release brings the suggestion with
// count 3, and the fourth stays silent, so the user is asked once and not each time from then on.
TEST_F(Learning, RepeatedCaseReleasesSuggestAGlobalRuleOnce) {
  for (int i = 1; i <= 4; ++i) {
    const Json r = accept("Sonnenhof", "kein_pii", "Akte Hof " + std::to_string(i), "case");
    ASSERT_EQ(r["ok"], true) << r.dump();
    if (i == 3) EXPECT_EQ(r["data"]["repeat_suggestion"], (Json{{"text", "Sonnenhof"}, {"category", "kein_pii"}, {"count", 3}}));
    else EXPECT_FALSE(r["data"].contains("repeat_suggestion")) << i;
  }
}

// A value the user marks as personal data leaves every stored corpus text.
TEST_F(Learning, AValueLearnedAsPersonalIsScrubbedFromTheCorpus) {
  ASSERT_EQ(call("settings_save", {{"data", {{"anon_corpus_enabled", true}}}})["ok"], true);
  // Starts from an empty corpus, so that items[0] below is certain to be the text sent by this
  // test.
  ASSERT_EQ(call("anon_corpus_clear")["ok"], true);
  const std::string text = "Gestern hat Schnurzelberg angerufen.";
  const Json p = preview(text, "Akte Korpus Schwamm");
  // The name must still pass unrecognised at this point. Otherwise the corpus would never hold it
  // and there would be nothing to scrub.
  ASSERT_EQ(p["anonymized"], text);
  ASSERT_EQ(call("send_to_ai", {{"text", text}, {"profile", "lawyer"}, {"case_id", "Akte Korpus Schwamm"},
                                {"expected_hash", p["prompt_hash"]}, {"agent", "draft"}})["ok"],
            true);
  // The id is fetched before the name is learned, so that the same stored entry can be read again
  // afterwards and compared.
  const std::string text_id = ok_data("anon_corpus_list", {{"kind", "texts"}})["items"][0]["id"];
  ASSERT_TRUE(contains(ok_data("anon_corpus_get", {{"entry_id", text_id}})["anonymized_prompt"], "Schnurzelberg"));

  const Json r = accept("Schnurzelberg", "name_vorname", "Akte Korpus Schwamm", "global");
  ASSERT_EQ(r["ok"], true) << r.dump();
  const Json stored = ok_data("anon_corpus_get", {{"entry_id", text_id}});
  EXPECT_EQ(stored["anonymized_prompt"], "Gestern hat [[KQ_MISS]] angerufen.");
  // Wrapping the serialised entry in a string value lets contains() search all its fields at once,
  // not just the prompt.
  EXPECT_FALSE(contains(Json(dump_utf8(stored)), "Schnurzelberg"));
  ASSERT_EQ(stored["redactions"].size(), 1u);
  const Json signal = ok_data("anon_corpus_list", {{"kind", "signals"}})["items"][0];
  EXPECT_EQ(signal["source"], "learning_accept");
  EXPECT_EQ(signal["event"], "name_vorname");
  EXPECT_EQ(signal["scope"], "global");
  // The link runs both ways: the signal names the texts that were scrubbed, and the redaction in
  // the text names the signal that caused it.
  EXPECT_EQ(signal["scrubbed_text_ids"], Json::array({text_id}));
  EXPECT_EQ(stored["redactions"][0]["signal_id"], signal["id"]);

  // Takes back the name, the corpus and the setting. The corpus test that follows expects
  // collecting to be off at its start.
  ok_data("learning_undo", {{"entry_id", r["data"]["entry_id"]}});
  ASSERT_EQ(call("anon_corpus_clear")["ok"], true);
  ASSERT_EQ(call("settings_save", {{"data", {{"anon_corpus_enabled", false}}}})["ok"], true);
}

TEST_F(Learning, TheCorpusCollectsPagesAndKeepsItsLimits) {
  EXPECT_EQ(call("anon_corpus_list", {{"kind", "changes"}})["error"], "kind muss 'texts' oder 'signals' sein.");
  ASSERT_EQ(call("anon_corpus_clear")["ok"], true);
  // Off by default: nothing is collected.
  ASSERT_EQ(call("names_learn", {{"word", "Korpusfrei"}, {"kind", "name"}})["ok"], true);
  EXPECT_EQ(ok_data("anon_corpus_status")["n_signals"], 0);

  ASSERT_EQ(call("settings_save", {{"data", {{"anon_corpus_enabled", true}}}})["ok"], true);
  const std::string letter = "Sehr geehrter Herr Thomas Müller, bitte rufen Sie 030 1234567 an.";
  const Json p = preview(letter, "Akte Korpus");
  ASSERT_EQ(call("send_to_ai", {{"text", letter}, {"profile", "lawyer"}, {"case_id", "Akte Korpus"},
                                {"expected_hash", p["prompt_hash"]}, {"agent", "draft"}})["ok"],
            true);
  ASSERT_EQ(call("names_learn", {{"word", "Korpuswort"}, {"kind", "name"}})["ok"], true);
  Json status = ok_data("anon_corpus_status");
  EXPECT_EQ(status["enabled"], true);
  EXPECT_EQ(status["n_texts"], 1);
  // The preview and the send add a text but no signal. The one signal comes from learning the
  // word.
  EXPECT_EQ(status["n_signals"], 1);
  EXPECT_EQ(status["limits"], (Json{{"texts", 300}, {"signals", 1000}, {"bytes", 4000000}, {"field_chars", 6000}}));
  const Json texts = ok_data("anon_corpus_list", {{"kind", "texts"}});
  ASSERT_EQ(texts["total"], 1);
  const Json& item = texts["items"][0];
  // The list carries only a short preview of each text. The full prompt has to be fetched by id.
  EXPECT_FALSE(item.contains("anonymized_prompt"));
  EXPECT_EQ(item["prompt_preview"], p["anonymized"]);
  const Json stored = ok_data("anon_corpus_get", {{"entry_id", item["id"]}});
  EXPECT_FALSE(contains(Json(dump_utf8(stored)), "Müller"));
  EXPECT_FALSE(contains(Json(dump_utf8(stored)), "1234567"));
  const Json signal = ok_data("anon_corpus_list", {{"kind", "signals"}})["items"][0];
  EXPECT_EQ(signal["source"], "names_learn");
  // A signal stores features of the word, not the word: "Korpuswort" is reduced to "Xx", a capital
  // followed by small letters.
  EXPECT_EQ(signal["value_features"]["shape"], "Xx");
  EXPECT_FALSE(contains(Json(dump_utf8(signal)), "Korpuswort"));

  // Overfills both stores. Together with the entries already there the texts would reach 351 and
  // the signals 1201, so the limits of 300 and 1000 must push entries out.
  ASSERT_EQ(call("test_anon_corpus_seed", {{"texts", 350}, {"signals", 1200}})["ok"], true);
  status = ok_data("anon_corpus_status");
  EXPECT_EQ(status["n_texts"], 300);
  EXPECT_EQ(status["n_signals"], 1000);
  Json page = ok_data("anon_corpus_list", {{"kind", "signals"}, {"limit", 1000}});
  EXPECT_EQ(page["total"], 1000);
  // A limit of 1000 is cut to pages of 200.
  ASSERT_EQ(page["items"].size(), 200u);
  // Newest first, and the oldest were dropped: s_200 to s_1199 remain, with s_(1199 - k) at offset
  // k. Offset 998 therefore gives s_201 and s_200, and although five were asked for, only two are
  // left.
  EXPECT_EQ(page["items"][0]["id"], "s_1199");
  page = ok_data("anon_corpus_list", {{"kind", "signals"}, {"limit", 5}, {"offset", 998}});
  ASSERT_EQ(page["items"].size(), 2u);
  EXPECT_EQ(page["items"][1]["id"], "s_200");
  // Unusable paging values are tolerated: an empty limit and a negative offset still return the
  // standard page of 50.
  EXPECT_EQ(ok_data("anon_corpus_list", {{"kind", "texts"}, {"limit", ""}, {"offset", -3}})["items"].size(), 50u);
  EXPECT_TRUE(contains(ok_data("anon_corpus_preview_text", {{"limit", 0}})["text"], "(Vorschau: letzte 50)"));
  EXPECT_TRUE(contains(ok_data("anon_corpus_preview_text", {{"limit", 1000}})["text"], "(Vorschau: letzte 300)"));
  EXPECT_EQ(ok_data("anon_corpus_remove", {{"entry_id", "s_1199"}})["removed"], true);
  EXPECT_EQ(call("anon_corpus_get", {{"entry_id", "s_1199"}})["error"], "Eintrag nicht gefunden.");
  // One signal was removed just above, so clearing reports 999 of them and not 1000.
  EXPECT_EQ(ok_data("anon_corpus_clear"), (Json{{"removed_texts", 300}, {"removed_signals", 999}}));
  EXPECT_EQ(ok_data("anon_corpus_preview_text")["text"],
            "Pseudonymisierter Korpus — 0 Texte, 0 Signale (Vorschau: letzte 50)\n\nNoch nichts gesammelt.");
  ASSERT_EQ(call("settings_save", {{"data", {{"anon_corpus_enabled", false}}}})["ok"], true);
}

TEST_F(Learning, ConcurrentLearningLosesNothing) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([t] {
      const std::string suffix(1, static_cast<char>('a' + t));
      EXPECT_EQ(accept("Parallelname" + suffix, "name_vorname")["ok"], true);
      EXPECT_EQ(accept("Parallelfirma" + suffix + " GmbH", "firma")["ok"], true);
      // Uses the tax profile, because the locked-vault test later expects the lawyer profile to
      // have no abbreviations.
      EXPECT_EQ(call("custom_add", {{"profile", "tax"}, {"abbreviation", "P" + suffix}})["ok"], true);
      EXPECT_EQ(accept("Parallelhof" + suffix, "kein_pii", "Akte Parallel", "case")["ok"], true);
      EXPECT_EQ(call("learning_category_create", {{"label", "Parallel " + suffix},
                                                  {"strategy", "placeholder"},
                                                  {"match", "exact"},
                                                  {"example", "Parallelwert" + suffix}})["ok"],
                true);
    });
  // All writers must be finished before anything is read. The counts below then show whether an
  // entry was lost when two threads stored at the same moment.
  for (auto& th : threads) th.join();
  const Json names = learned_names();
  for (int t = 0; t < 6; ++t) EXPECT_TRUE(listed(names, "parallelname" + std::string(1, static_cast<char>('a' + t))));
  std::size_t firms = 0;
  for (const auto& e : ok_data("learning_list"))
    if (field(e, "category") == "FIRMA" && contains(field(e, "value"), "Parallelfirma")) ++firms;
  EXPECT_EQ(firms, 6u);
  EXPECT_EQ(ok_data("custom_list", {{"profile", "tax"}}).size(), 6u);
  std::size_t case_entries = 0, categories = 0;
  // With a case id the list holds that case's entries and the categories too, so one pass can
  // count both, told apart by their kind.
  for (const auto& e : ok_data("learning_list", {{"case_id", "Akte Parallel"}})) {
    if (field(e, "kind") == "case" && contains(field(e, "value"), "Parallelhof")) ++case_entries;
    if (field(e, "kind") == "category" && contains(field(e, "label"), "Parallel ")) ++categories;
  }
  EXPECT_EQ(case_entries, 12u);  // a word entry and a value entry per release
  EXPECT_EQ(categories, 6u);
}

TEST_F(Learning, LearningWhileLockedIsRefused) {
  ASSERT_EQ(call("lock_vault")["ok"], true);
  EXPECT_EQ(call("names_learn", {{"word", "Sperrwort"}, {"kind", "name"}})["error"], LOCKED);
  EXPECT_EQ(call("names_unlearn", {{"word", "Sperrwort"}})["error"], LOCKED);
  EXPECT_EQ(accept("Sperrwort", "name_vorname")["error"], LOCKED);
  EXPECT_EQ(call("custom_add", {{"profile", "lawyer"}, {"abbreviation", "SP"}})["error"], LOCKED);
  EXPECT_EQ(call("custom_remove", {{"profile", "lawyer"}, {"abbreviation", "SP"}})["error"], LOCKED);
  EXPECT_EQ(call("learning_category_create", {{"label", "X"}, {"strategy", "placeholder"}, {"match", "exact"}})["error"],
            LOCKED);
  EXPECT_EQ(call("learning_undo", {{"entry_id", "lp_00000000"}})["error"], LOCKED);
  EXPECT_EQ(call("learning_list")["error"], LOCKED);
  EXPECT_EQ(call("anon_corpus_status")["error"], LOCKED);
  // The argument is checked before the vault, so a wrong kind is reported as such even while the
  // vault is locked.
  EXPECT_EQ(call("anon_corpus_list", {{"kind", "changes"}})["error"], "kind muss 'texts' oder 'signals' sein.");
  // Unlike the calls above, this one does not refuse: it answers successfully with an empty list.
  EXPECT_EQ(ok_data("custom_list", {{"profile", "lawyer"}}), Json::array());
  // Must succeed before the test ends, as the next test needs an open vault. The two checks after
  // it show that the refused calls stored nothing.
  ASSERT_EQ(call("unlock_vault", {{"password", PASSWORD}})["ok"], true);
  EXPECT_FALSE(listed(learned_names(), "sperrwort"));
  EXPECT_EQ(ok_data("custom_list", {{"profile", "lawyer"}}), Json::array());
}

// Last: empties every learning store.
TEST_F(Learning, ResetAllForgetsEverything) {
  ASSERT_EQ(accept("Resetfirma GmbH", "firma")["ok"], true);
  ASSERT_EQ(accept("Resetwort", "kein_pii", "Akte Reset", "case")["ok"], true);
  ASSERT_EQ(call("names_learn", {{"word", "Resetname"}, {"kind", "name"}})["ok"], true);
  const Json r = ok_data("learning_reset_all");
  // This test stores at least four entries itself: one company pattern, two entries for the case
  // release and one name. Earlier tests may have left more, hence "at least" and not an exact
  // count.
  EXPECT_GE(r["removed"].get<int>(), 4);
  EXPECT_GE(r["patterns"].get<int>(), 1);
  EXPECT_GE(r["case_entries"].get<int>(), 2);
  EXPECT_EQ(r["cleanup_errors"], 0);
  EXPECT_EQ(ok_data("learning_list", {{"case_id", "Akte Reset"}}), Json::array());
  EXPECT_EQ(learned_names(), Json::array());
}

}  // namespace
}  // namespace kestravane::testing

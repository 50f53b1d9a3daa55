// The case analyses over HTTP against the real backend, with documents read
// in as plain text (test_ingest_text) and a fake AI provider on 127.0.0.1:
// case types and classification (ties, ignored types), parties with roles
// from the client register and the user, the conflict check across two
// cases, extraction, deadlines exported as iCalendar and read back by a
// calendar parser, completeness, comparisons and cross-checks, summary and
// timeline (only surrogates sent, citations into the real text), a summary
// citing a document outside the case refused, a leak refused, and the work
// products.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/vault/vault.h"
#include "tests/app/backend_process.h"
#include "tests/app/fake_ai_server.h"
#include "tests/case/ics_reader.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;

// The one password of the suite. SetUpTestSuite unlocks with it, a test that locks the vault has
// to unlock with the same one, and the test with damaged records opens vault.enc directly with it.
const char* PASSWORD = "richtig-und-lang";

// A user case type: the general one with a product from a source this
// version does not have.
const char* USER_BLUEPRINT = R"(name = "testakte"
label = "Testakte"
schema_version = 1
extends = "allgemein"
work_products = [ { id = "spaeter", label = "Späteres Produkt", source = "phase9" } ]

[[required_documents]]
id = "eigene_anlage"
label = "Eigene Anlage"
condition = "immer"
gueltig_ab = 2000-01-01
discriminator = "anlage_vom_mandanten_unterschrieben"
satisfied_by = ["vertrag"]
)";

// Reads the file in binary, so line ends and umlauts reach the backend as they are stored. A file
// that cannot be opened gives an empty string without an error, so a mistyped fixture name shows
// up only later, as a document without content.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(KV_FIXTURES_DIR) + "/analyses/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Code-point offset of `needle` in the UTF-8 text.
int cp_offset(const std::string& text, const std::string& needle) {
  // Both texts are widened to UTF-32 before the search because citations count characters, not
  // bytes. After the word "Müller" a byte offset would already be one too high, since the ü takes
  // two bytes in UTF-8.
  const std::u32string t = core::to_u32(text);
  // The first occurrence counts, so the needle should stand only once in the fixture or be meant
  // at its first place. A needle that is absent gives npos, which becomes -1 as an int and so
  // cannot equal a real offset.
  return static_cast<int>(t.find(core::to_u32(needle)));
}

// The first line of the document slice in a prompt that begins with `start`.
std::string slice_line(const std::string& prompt, const std::string& start) {
  // The instructions before the marker may hold lines that begin the same way, so the search
  // starts at the marker. A prompt without it is searched from its beginning.
  const auto from = prompt.find("<<<DOKUMENT>>>");
  std::istringstream lines(prompt.substr(from == std::string::npos ? 0 : from));
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind(start, 0) == 0) return line;
  // With no such line the responder that uses this answers with an empty text, and the test then
  // fails on the missing summary item.
  return "";
}

// One backend process, one fake provider and one vault serve the whole suite, so cases, clients
// and the lock state stay from one test to the next. A new test therefore needs case names of its
// own, and whatever it changes for the suite, such as the lock or the API key, it has to put back.
// The fake's request list and responder are the parts that SetUp renews.
class Analyses : public ::testing::Test {
 protected:
  // The order matters: the fake must have its port before the backend starts, because its URL goes
  // into the backend's environment. The vault must be open before the API key is stored.
  static void SetUpTestSuite() {
    fake_ = std::make_unique<FakeAiServer>("claude");
    // The process id keeps two runs at the same time apart. A folder left behind by an earlier
    // process with the same id is removed first, so the suite starts without an old vault.
    dir_ = fs::temp_directory_path() / ("kv-itest-analyses-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "blueprints");
    // The stream is a temporary that closes at the end of this statement, so the blueprint is
    // complete on disk before the backend starts.
    std::ofstream(dir_ / "blueprints" / "testakte.toml") << USER_BLUEPRINT;
    backend_ = std::make_unique<BackendProcess>();
    // LC_ALL is set to empty because a value inherited from the developer's shell would take
    // precedence over LANG. The first entry sends the requests meant for the provider "claude" to
    // the fake.
    backend_->start(dir_, {}, {"KESTRAVANE_TEST_PROVIDER_URLS=claude=" + fake_->base_url(), "LANG=de_DE.UTF-8", "LC_ALL="});
    ASSERT_EQ(call("unlock_vault", {{"password", PASSWORD}})["ok"], true);
    // The summary and the timeline are refused without a key for the active provider, so one is
    // stored for the whole suite. The fake does not look at it.
    ASSERT_EQ(call("test_store_api_key", {{"provider", "claude"}, {"key", "sk-test"}})["ok"], true);
  }
  // Taken down from user to used: first the backend, then the fake whose URL it was given, last
  // the folder it was started on.
  static void TearDownTestSuite() {
    backend_.reset();
    fake_.reset();
    fs::remove_all(dir_);
  }
  // clear() empties the list of recorded requests, so a count in a test speaks of that test alone.
  // The default answer is the sentence for a document without events; a test that needs another
  // answer installs its own responder, which lasts until the next SetUp.
  void SetUp() override {
    fake_->clear();
    fake_->respond([](const AiRequest&) { return "KEINE EREIGNISSE."; });
  }

  // Returns the whole answer with "ok" and either "data" or "error", and checks nothing itself.
  // Use data() or error() where the outcome is part of the test.
  static Json call(const std::string& method, const Json& args = Json::object()) {
    return backend_->call(method, dump_utf8(args));
  }
  // Expects success and unwraps the data. The check is an EXPECT because gtest's ASSERT macros
  // need a function returning void, so after a failure the test goes on with whatever data came,
  // or with a null value when there was none.
  static Json data(const std::string& method, const Json& args = Json::object()) {
    Json r = call(method, args);
    EXPECT_EQ(r["ok"], true) << method << ": " << r.dump();
    return r.contains("data") ? r["data"] : Json();
  }
  // The counterpart of data(): expects a refusal and returns its message for an exact comparison.
  // An answer without a message gives an empty string, which then fails that comparison.
  static std::string error(const std::string& method, const Json& args = Json::object()) {
    Json r = call(method, args);
    EXPECT_EQ(r["ok"], false) << method << ": " << r.dump();
    return r.value("error", "");
  }
  // The fixture's name is also the document's file name in the case, which is why citations and
  // product tables can be checked against the fixture names. The answer holds the classified
  // document and its number of chunks.
  static Json ingest(const std::string& case_id, const std::string& file) {
    return data("test_ingest_text", {{"case_id", case_id}, {"file_name", file}, {"text", fixture(file)}});
  }
  // A new case of that type with the fixtures read in. The case's dates move
  // by `shift_days`: a fixed shift, so no run depends on the one the vault's
  // key would draw.
  static void make_case(const std::string& case_id, const std::string& type, const std::vector<std::string>& files,
                        int shift_days = 35) {
    // The steps depend on each other: the shift is set before reading because reading replaces the
    // dates, and the type before reading because a document is classified as it comes in. The
    // files are read in the order given, which decides where a person is first seen and which
    // letter's dates get their surrogates first.
    data("create_case", {{"case_id", case_id}});
    data("test_case_date_shift", {{"case_id", case_id}, {"days", shift_days}});
    // An empty type skips this step and leaves a case without a type, which the analyses by rule
    // refuse.
    if (!type.empty()) data("case_blueprint_set", {{"case_id", case_id}, {"name", type}});
    for (const auto& f : files) ingest(case_id, f);
  }
  // Finds a party by part of its real name, because the party carries the form used in the letter:
  // the register's "Hans Müller" stands there as "Herrn Hans Müller". The first match wins. With
  // no match the result is null, so callers check is_object() before they use its fields.
  static Json party_named(const std::string& case_id, const std::string& word) {
    // Copied out of the answer before the loop. A range-for directly over data(...)["parties"]
    // would, before C++23, walk through an element of a temporary that is already destroyed.
    const Json parties = data("case_parties", {{"case_id", case_id}})["parties"];
    for (const auto& p : parties)
      if (p["real_name"].get<std::string>().find(word) != std::string::npos) return p;
    return Json();
  }
  // Asks without a language, so the product comes back with its German texts. The tests for other
  // languages call the method themselves.
  static Json product(const std::string& case_id, const std::string& id) {
    return data("case_work_product", {{"case_id", case_id}, {"product_id", id}});
  }

  // Static because gtest builds a new fixture object for each test while these have to outlive it.
  // They are filled by SetUpTestSuite and emptied by TearDownTestSuite.
  static inline std::unique_ptr<FakeAiServer> fake_;
  static inline fs::path dir_;
  static inline std::unique_ptr<BackendProcess> backend_;
};

// Locks the vault that all tests share. Between the lock and the unlock at the end stand only
// EXPECTs, so a failed expectation still reaches the unlock and does not drag the later tests down
// with it.
TEST_F(Analyses, EveryMethodButTheBlueprintListNeedsTheVault) {
  ASSERT_EQ(call("lock_vault")["ok"], true);
  // No test creates a case "A". The same message from all the calls therefore also shows that the
  // lock is checked before the case, the party or the product is looked up.
  const Json c = {{"case_id", "A"}};
  const std::vector<std::pair<std::string, Json>> calls = {
      {"case_blueprint_get", c},  {"case_blueprint_set", {{"case_id", "A"}, {"name", "allgemein"}}},
      {"case_documents", c},      {"case_parties", c},
      {"case_party_set_role", {{"case_id", "A"}, {"party_id", "p"}, {"role", ""}}},
      {"case_conflicts", c},      {"case_compare", c},
      {"case_contradictions", c}, {"case_work_products", c},
      {"case_work_product", {{"case_id", "A"}, {"product_id", "x"}}},
      {"case_summary", c},        {"case_timeline", c},
      {"case_extract", c},        {"case_deadlines", c},
      {"case_deadlines_ics", c},  {"case_completeness", c},
  };
  for (const auto& [method, args] : calls) EXPECT_EQ(error(method, args), "Vault ist gesperrt. Bitte entsperren.") << method;
  // The list of case types belongs to no case and holds nothing secret, so it answers while the
  // vault is locked. The lower bound is loose here; the next test checks the exact names.
  EXPECT_GE(data("blueprints_list").size(), 4u);
  ASSERT_EQ(call("unlock_vault", {{"password", PASSWORD}})["ok"], true);
}

TEST_F(Analyses, CaseTypesAndClassificationWithTiesAndIgnoredTypes) {
  std::vector<std::string> names;
  for (const auto& bp : data("blueprints_list")) names.push_back(bp["name"]);
  // The exact list in alphabetical order. "testakte" comes from the blueprint file written in
  // SetUpTestSuite, the other four are built in, so adding a case type means extending this list.
  EXPECT_EQ(names, (std::vector<std::string>{"allgemein", "arzt_hausarzt", "steuer_kanzlei", "testakte",
                                             "versicherung_schaden"}));  // no abstract ones

  data("create_case", {{"case_id", "Typen"}});
  // An unknown name and a known but abstract one are refused with different messages, so a user
  // can tell a typing error from a type that only serves others as a base.
  EXPECT_EQ(error("case_blueprint_set", {{"case_id", "Typen"}, {"name", "gibtsnicht"}}), "Unbekannter Blueprint: gibtsnicht");
  EXPECT_EQ(error("case_blueprint_set", {{"case_id", "Typen"}, {"name", "basis"}}),
            "'Basis (alle Aktenarten)' ist eine Basis und nicht direkt waehlbar.");
  // A missing pattern group is reported at this point but does not stop the type from being set.
  // The refusal comes later, when a model analysis would send text; the summary test checks that
  // with the same case type.
  EXPECT_EQ(data("case_blueprint_set", {{"case_id", "Typen"}, {"name", "versicherung_schaden"}, {"profile", "lawyer"}})
                ["pattern_gap"],
            Json::array({"versicherung"}));
  // An empty name removes the type from the case. It is a valid call, not an unknown blueprint,
  // and answers with an empty gap list.
  const Json cleared = data("case_blueprint_set", {{"case_id", "Typen"}, {"name", ""}});
  EXPECT_EQ(cleared.dump(), R"({"name":"","pattern_gap":[]})");
  EXPECT_EQ(data("case_blueprint_get", {{"case_id", "Typen"}})["name"], "");

  data("case_blueprint_set", {{"case_id", "Typen"}, {"name", "allgemein"}});
  const Json got = data("case_blueprint_get", {{"case_id", "Typen"}});
  EXPECT_EQ(got["label"], "Allgemeine Akte");
  // The case types whose texts it inherits, nearest first; a user's case type leads to the built-in ones.
  EXPECT_EQ(got["lineage"], Json::array({"allgemein", "basis"}));
  // "testakte" extends "allgemein", which in turn extends "basis", so the chain has three links
  // here and two for the general type above.
  data("create_case", {{"case_id", "Eigene"}});
  data("case_blueprint_set", {{"case_id", "Eigene"}, {"name", "testakte"}});
  EXPECT_EQ(data("case_blueprint_get", {{"case_id", "Eigene"}})["lineage"], Json::array({"testakte", "allgemein", "basis"}));
  for (const auto& t : got["doc_types"]) EXPECT_NE(t["id"], "werbung");  // ignored types are not offered

  // The type was set back to "allgemein" above, so this invoice is classified by that type's
  // rules. The confidence of 0.99 returns in the overview further down as 99%.
  const Json rechnung = ingest("Typen", "rechnung_2024.txt");
  EXPECT_EQ(rechnung["document"]["doc_type"], "rechnung");
  EXPECT_EQ(rechnung["document"]["doc_type_confidence"], 0.99);
  EXPECT_EQ(rechnung["document"]["doc_type_source"], "regel");
  // The service period is a month, kept as its first and last day. 2024 is a leap year, so
  // February ends on the 29th.
  EXPECT_EQ(rechnung["document"]["period"], "2024-02-01/2024-02-29");
  EXPECT_EQ(rechnung["document"]["period_kind"], "Leistungszeitraum");

  // This letter fits two types equally well. Neither is chosen: the type stays empty, the
  // confidence is 0, and the evidence names both candidates so that a person can decide.
  const Json tie = ingest("Typen", "mahnung_und_vollmacht.txt");
  EXPECT_EQ(tie["document"]["doc_type"], "");
  EXPECT_EQ(tie["document"]["doc_type_evidence"], "mehrdeutig: mahnung / vollmacht");
  EXPECT_EQ(tie["document"]["doc_type_confidence"], 0.0);

  // An ignored type is still recognised and recorded, but the document gets no chunks, so there is
  // no text of it for later analyses to use.
  const Json ignored = ingest("Typen", "newsletter.txt");
  EXPECT_EQ(ignored["document"]["doc_type"], "werbung");
  EXPECT_EQ(ignored["document"]["ignored"], true);
  EXPECT_EQ(ignored["chunks"], 0);

  const Json docs = data("case_documents", {{"case_id", "Typen"}});
  EXPECT_EQ(docs["blueprint"], "allgemein");
  // Three documents, because this list also shows the ignored newsletter. The overview below says
  // two for the same case, as it counts only what belongs to the file; the unclassified letter
  // does count.
  ASSERT_EQ(docs["documents"].size(), 3u);
  EXPECT_EQ(docs["documents"][0]["pii_review"], "offen");

  const Json overview = product("Typen", "dokumente");
  EXPECT_EQ(overview["citations"], 0);
  const std::string md = overview["markdown"];
  // rfind with position 0 can match only at the very start, so this checks that the product begins
  // with this text. The other rows are searched anywhere, as their order is not the point.
  EXPECT_EQ(md.rfind("# Dokumentenübersicht\n\n2 Dokument(e) in der Akte.\n\n| Dokument | Typ | Sicherheit | Zeitraum |", 0), 0u)
      << md;
  EXPECT_NE(md.find("| mahnung_und_vollmacht.txt | _unklassifiziert_ | — | — |"), std::string::npos) << md;
  EXPECT_NE(md.find("| newsletter.txt | _Werbung / Newsletter — nicht in der Akte_ | — | — |"), std::string::npos) << md;
  EXPECT_NE(md.find("| rechnung_2024.txt | Rechnung | 99% | 2024-02-01/2024-02-29 |"), std::string::npos) << md;
}

TEST_F(Analyses, TheSamePersonInOpposedRolesOfTwoCasesIsAHitInEach) {
  // The invoice is read first and the letter second. Both name the same person, and first_seen
  // below has to point at the invoice.
  make_case("Akte Mandant", "allgemein", {"rechnung_2024.txt", "bescheid_2025.txt"});
  make_case("Akte Gegner", "allgemein", {"gegner_notiz.txt"});

  // The client register gives the client's party its role.
  const Json client = data("clients_add", {{"data", {{"display_name", "Hans Müller"}, {"role", "mandant"}}}});
  // The documents are already read, so binding finds an existing party and gives it the client's
  // role. The next test covers the other order.
  data("bind_client", {{"case_id", "Akte Mandant"}, {"client_id", client["id"]}});
  const Json mandant = party_named("Akte Mandant", "Müller");
  ASSERT_TRUE(mandant.is_object()) << data("case_parties", {{"case_id", "Akte Mandant"}}).dump();
  EXPECT_EQ(mandant["role"], "mandant");
  // The source reads "gesetzt" both for a role from the client register and for one the user
  // chose. Only the evidence tells the two apart, which is why the tests check it as well.
  EXPECT_EQ(mandant["role_source"], "gesetzt");
  EXPECT_EQ(mandant["role_evidence"], "aus dem Kundendatensatz");
  EXPECT_NE(mandant["display_name"], mandant["real_name"]);  // kept under its pseudonym
  EXPECT_EQ(mandant["first_seen"]["file_name"], "rechnung_2024.txt");

  // The user sets the opposing role in the other case.
  const Json gegner = party_named("Akte Gegner", "Müller");
  ASSERT_TRUE(gegner.is_object());
  // The role is checked against the roles of the case's type, and the party against the case. Both
  // refusals leave the party as it was.
  EXPECT_EQ(error("case_party_set_role", {{"case_id", "Akte Gegner"}, {"party_id", gegner["party_id"]}, {"role", "chef"}}),
            "'chef' ist in dieser Aktenart keine Rolle.");
  EXPECT_EQ(error("case_party_set_role", {{"case_id", "Akte Gegner"}, {"party_id", "p_000"}, {"role", "gegner"}}),
            "Beteiligter nicht gefunden.");
  // An empty role clears the source and the evidence along with the role, so no reason is left
  // standing for a role that is gone.
  const Json cleared = data("case_party_set_role", {{"case_id", "Akte Gegner"}, {"party_id", gegner["party_id"]}, {"role", ""}});
  EXPECT_EQ(cleared["role"], "");
  EXPECT_EQ(cleared["role_source"], "");
  EXPECT_EQ(cleared["role_evidence"], "");
  const Json set = data("case_party_set_role", {{"case_id", "Akte Gegner"}, {"party_id", gegner["party_id"]}, {"role", "gegner"}});
  EXPECT_EQ(set["role_source"], "gesetzt");
  EXPECT_EQ(set["role_evidence"], "vom Nutzer gesetzt");
  // A client's role never replaces a role the user set.
  const Json opponent = data("clients_add", {{"data", {{"display_name", "Dr. Hans Müller"}, {"role", "mandant"}}}});
  data("bind_client", {{"case_id", "Akte Gegner"}, {"client_id", opponent["id"]}});
  EXPECT_EQ(party_named("Akte Gegner", "Müller")["role"], "gegner");
  // The evidence is the telling check: the source would read "gesetzt" in either case, but an
  // overwritten role would give the client record as its reason.
  EXPECT_EQ(party_named("Akte Gegner", "Müller")["role_evidence"], "vom Nutzer gesetzt");
  const Json roles = data("case_parties", {{"case_id", "Akte Gegner"}})["roles"];
  EXPECT_NE(std::find(roles.begin(), roles.end(), Json("gegner")), roles.end());

  const Json a = data("case_conflicts", {{"case_id", "Akte Mandant"}});
  // Exactly one hit, because gtest runs tests in the order they are defined unless told to
  // shuffle, and the cases that put the same person into further opposed roles are created by the
  // next test.
  ASSERT_EQ(a["hits"].size(), 1u) << a.dump();
  // The whole hit is compared as text, so an additional field would fail here too. It names the
  // other case, the two roles and this case's own party id, but no real name.
  EXPECT_EQ(a["hits"][0].dump(), Json({{"case_id", "Akte Gegner"}, {"own_role", "mandant"}, {"other_role", "gegner"},
                                       {"party_id", mandant["party_id"]}})
                                     .dump());
  EXPECT_EQ(a["checked_parties"], 1);
  // The same conflict seen from the other side: the roles change places and the case named is the
  // first one.
  const Json b = data("case_conflicts", {{"case_id", "Akte Gegner"}});
  ASSERT_EQ(b["hits"].size(), 1u) << b.dump();
  EXPECT_EQ(b["hits"][0]["case_id"], "Akte Mandant");
  EXPECT_EQ(b["hits"][0]["own_role"], "gegner");
  EXPECT_EQ(b["hits"][0]["other_role"], "mandant");

  // The party list as a work product: the real name, the role by its name
  // in the call's language (never its id), the first mention.
  const Json parties = product("Akte Mandant", "beteiligte");
  EXPECT_NE(parties["markdown"].get<std::string>().find("| Herrn Hans Müller | Person | Mandant | 3× |"), std::string::npos)
      << parties["markdown"];
  // One expected rendering: the row is a piece of the product's Markdown table, the label and the
  // evidence come from the party list in the same language.
  struct Named {
    std::string case_id, lang, row, role_label, evidence;
  };
  // The rows of the first case pin name, kind, role and count. Those of the second pin only the
  // role cell, so they hold whatever stands in the neighbouring cells.
  const std::vector<Named> named = {
      {"Akte Mandant", "en", "| Herrn Hans Müller | Person | Client | 3× |", "Client", "from the client record"},
      {"Akte Mandant", "fr", "| Herrn Hans Müller | Personne | Client | 3× |", "Client", "d’après la fiche client"},
      {"Akte Gegner", "en", "| Opposing party | ", "Opposing party", "set by the user"},
      {"Akte Gegner", "fr", "| Partie adverse | ", "Partie adverse", "défini par l’utilisateur"},
      {"Akte Gegner", "de", "| Gegner | ", "Gegner", "vom Nutzer gesetzt"},
  };
  for (const auto& n : named) {
    const std::string md = data("case_work_product", {{"case_id", n.case_id}, {"product_id", "beteiligte"}, {"lang", n.lang}})["markdown"];
    EXPECT_NE(md.find(n.row), std::string::npos) << n.case_id << " " << n.lang << ":\n" << md;
    // The search is case-sensitive, so the German label "Mandant" passes while the id "mandant" as
    // a cell of its own fails.
    for (const char* id : {"| mandant |", "| gegner |"}) EXPECT_EQ(md.find(id), std::string::npos) << n.lang << ":\n" << md;
    Json party;
    const Json listed = data("case_parties", {{"case_id", n.case_id}, {"lang", n.lang}});
    for (const auto& p : listed["parties"])
      if (p["real_name"].get<std::string>().find("Müller") != std::string::npos) party = p;
    ASSERT_TRUE(party.is_object()) << n.case_id;
    // The translated name comes in a field of its own. The role itself stays the id, which is what
    // the conflict check and case_party_set_role work with.
    EXPECT_EQ(party["role_label"], n.role_label) << n.case_id << " " << n.lang;
    EXPECT_EQ(party["role_evidence_label"], n.evidence) << n.case_id << " " << n.lang;
  }

  // Without opposed role pairs there is nothing to check.
  data("create_case", {{"case_id", "Ohne Typ"}});
  // Reading works without a case type. The conflict check then answers with a note and an empty
  // list, unlike the comparison or the completeness check, which refuse such a case.
  ingest("Ohne Typ", "gegner_notiz.txt");
  const Json none = data("case_conflicts", {{"case_id", "Ohne Typ"}});
  EXPECT_EQ(none.dump(), R"({"hits":[],"note":"Diese Aktenart erklaert keine gegnerischen Rollenpaare."})");
}

// The bound client is a party of the case whatever the order of binding and
// reading: bound before the documents are read, its party appears with the
// client's role once a document names it, and the other case's conflict
// check finds it.
TEST_F(Analyses, ABoundClientIsAPartyWhetherBoundBeforeOrAfterReading) {
  // Both orders run through the same steps. The suffix gives each round its own pair of cases, so
  // the second does not meet the documents of the first.
  struct Order {
    std::string suffix;
    bool bind_first;
  };
  // One client record is bound to both cases, so the two rounds differ only in when the binding
  // happens.
  const Json client = data("clients_add", {{"data", {{"display_name", "Hans Müller"}, {"role", "mandant"}}}});
  for (const Order& o : {Order{"vorher", true}, Order{"nachher", false}}) {
    SCOPED_TRACE(o.suffix);
    const std::string own = "Mandant " + o.suffix, other = "Gegner " + o.suffix;
    data("create_case", {{"case_id", own}});
    data("case_blueprint_set", {{"case_id", own}, {"name", "allgemein"}});
    // At this moment the case holds no document and so nobody to give the role to. The binding has
    // to be remembered until the invoice names the person.
    if (o.bind_first) data("bind_client", {{"case_id", own}, {"client_id", client["id"]}});
    ingest(own, "rechnung_2024.txt");
    if (!o.bind_first) data("bind_client", {{"case_id", own}, {"client_id", client["id"]}});
    const Json mandant = party_named(own, "Müller");
    ASSERT_TRUE(mandant.is_object()) << data("case_parties", {{"case_id", own}}).dump();
    EXPECT_EQ(mandant["role"], "mandant");
    EXPECT_EQ(mandant["role_evidence"], "aus dem Kundendatensatz");

    make_case(other, "allgemein", {"gegner_notiz.txt"});
    const Json gegner = party_named(other, "Müller");
    ASSERT_TRUE(gegner.is_object());
    data("case_party_set_role", {{"case_id", other}, {"party_id", gegner["party_id"]}, {"role", "gegner"}});
    const Json hits = data("case_conflicts", {{"case_id", other}})["hits"];
    // The hit is searched for, not counted: the vault also holds the cases of the test before and
    // of the first round, in which the same person is a client as well.
    bool found = false;
    for (const auto& h : hits) found |= h["case_id"] == own && h["other_role"] == "mandant";
    EXPECT_TRUE(found) << hits.dump();
  }
}

TEST_F(Analyses, DeadlinesFromALettersDateExportAsACalendarFile) {
  // The default shift of 35 days applies, so the stored text holds moved dates. The real dates
  // expected below show that the analyses calculate with restored values and not with the
  // surrogates.
  make_case("Fristen", "allgemein", {"bescheid_2025.txt", "rechnung_2024.txt"});
  // The offsets refer to the text in composed form. Without the normalisation an umlaut stored as
  // letter plus accent would count as two characters and push all later offsets on by one.
  const std::string bescheid = core::nfc(fixture("bescheid_2025.txt"));

  const Json extracted = data("case_extract", {{"case_id", "Fristen"}});
  ASSERT_EQ(extracted["documents"].size(), 2u);
  // Only the invoice has an error. Its total is reported as not matching, but its fields are still
  // extracted, and its deadline is still computed below.
  EXPECT_EQ(extracted["with_errors"], 1);
  const Json& first = extracted["documents"][0];
  EXPECT_EQ(first["file_name"], "bescheid_2025.txt");
  EXPECT_EQ(first["doc_type"], "Behördenbescheid");
  EXPECT_EQ(first["fields"][0]["field_id"], "bescheiddatum");
  EXPECT_EQ(first["fields"][0]["value"], "2025-03-06");
  // The citation points into the document's real text.
  EXPECT_EQ(first["fields"][0]["ref"]["char_start"], cp_offset(bescheid, "06.03.2025"));
  // The printed total is compared with the sum of its parts: 1487.52 against 1487.50 leaves +0.02.
  // The message gives both figures and the signed difference; the total is not corrected.
  EXPECT_EQ(extracted["documents"][1]["errors"][0],
            "Rechnungsbetrag: 1487.52 passt nicht zu Nettobetrag + Umsatzsteuer = 1487.50 (Differenz +0.02).");

  const Json deadlines = data("case_deadlines", {{"case_id", "Fristen"}});
  // One deadline per document: the objection to the decision and the default on the invoice.
  EXPECT_EQ(deadlines["computed"], 2);
  EXPECT_EQ(deadlines["unresolvable"], 0);
  const Json& widerspruch = deadlines["findings"][0];
  EXPECT_EQ(widerspruch["rule_id"], "widerspruchsfrist");
  EXPECT_EQ(widerspruch["anchor_value"], "2025-03-06");
  EXPECT_EQ(widerspruch["fiktion_value"], "2025-03-10");  // Thursday + 4 days = Monday
  // The month runs from the deemed notification on 10 March and ends on 10 April. Counted from the
  // letter's own date it would have ended on 6 April, so this value shows which of the two dates
  // is used.
  EXPECT_EQ(widerspruch["due_date"], "2025-04-10");
  EXPECT_EQ(deadlines["findings"][1]["rule_id"], "verzugseintritt");
  // Thirty days after the invoice date of 14.03.2024. The day is a Saturday and is not moved to
  // the next working day.
  EXPECT_EQ(deadlines["findings"][1]["due_date"], "2024-04-13");

  const std::string ics = data("case_deadlines_ics", {{"case_id", "Fristen"}})["ics"];
  // The raw text is checked only for this short line: a date without a time, ended by CRLF as
  // iCalendar requires. Longer texts are compared after parsing, because the format folds long
  // lines.
  EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20250410\r\n"), std::string::npos);
  // An independent parser reads the file, so an error in the writer cannot be hidden by a reader
  // that makes the same one. The result is empty when the Python package is missing, and that
  // fails the test with a hint.
  const auto parsed = read_ics_with_python(ics);
  ASSERT_TRUE(parsed) << "python3-icalendar is not installed (scripts/install-deps installs it)";
  ASSERT_FALSE(parsed->contains("error")) << (*parsed)["error"];
  const Json& events = (*parsed)["events"];
  ASSERT_EQ(events.size(), 2u);
  // The events follow the order of the findings, not the calendar: April 2025 stands before April
  // 2024.
  EXPECT_EQ(events[0]["dtstart"], "2025-04-10");
  EXPECT_EQ(events[0]["summary"], "Widerspruchsfrist gegen den Bescheid");
  EXPECT_EQ(events[0]["description"],
            "§ 70 Abs. 1 VwGO; Bekanntgabe am vierten Tag nach Aufgabe zur Post (§ 41 Abs. 2 VwVfG) — Anker: "
            "2025-03-06 (Bekanntgabefiktion: 2025-03-10)");
  EXPECT_EQ(events[1]["dtstart"], "2024-04-13");
  // Calendar programs take two entries with the same UID for one event, so one deadline would
  // replace the other on import.
  EXPECT_NE(events[0]["uid"], events[1]["uid"]);

  const Json fristen = product("Fristen", "fristen");
  EXPECT_EQ(fristen["citations"], 2);
  EXPECT_EQ(fristen["warnings"], Json::array());
  EXPECT_NE(fristen["markdown"].get<std::string>().find(
                "| Widerspruchsfrist gegen den Bescheid | 2025-04-10 | 2025-03-06 (Fiktion: 2025-03-10) | bescheid_2025.txt, "
                "ohne Seitenangabe |"),
            std::string::npos)
      << fristen["markdown"];
}

// A shift of 51 weeks moves the letter's date 06.03.2025 onto the invoice's
// real date 14.03.2024 (and back the other way). Whichever letter is read
// first, the surrogate given first is replaced once the other letter's real
// date claims it, and every stored chunk follows: both letters restore to
// their own dates.
TEST_F(Analyses, ALettersDateStaysItsOwnWhenTheShiftLandsOnAnotherLettersDate) {
  // One run of the collision: the order of reading and the sign of the shift belong together and
  // must be changed together.
  struct Order {
    const char* case_id;
    std::vector<std::string> files;
    int shift_days;
  };
  // In both rows the letter read first is the one whose moved date collides: 06.03.2025 minus 357
  // days is 14.03.2024, and 14.03.2024 plus 357 days is 06.03.2025. With another number of days
  // the surrogate would miss the other letter's date and the test would prove nothing.
  const std::vector<Order> orders = {
      {"Verschoben zurueck", {"bescheid_2025.txt", "rechnung_2024.txt"}, -357},
      {"Verschoben vor", {"rechnung_2024.txt", "bescheid_2025.txt"}, 357},
  };
  for (const Order& o : orders) {
    SCOPED_TRACE(o.case_id);
    make_case(o.case_id, "allgemein", o.files, o.shift_days);
    const Json extracted = data("case_extract", {{"case_id", o.case_id}});
    // Collected by file name, because the two runs read the documents in opposite order and a
    // position would mean a different letter each time.
    std::map<std::string, std::string> first_field;
    for (const auto& d : extracted["documents"])
      if (!d["fields"].empty()) first_field[d["file_name"].get<std::string>()] = d["fields"][0]["value"].get<std::string>();
    // A document without an entry gives an empty string here and fails the comparison. The
    // invoice's own date is checked through its deadline below, which starts from it.
    EXPECT_EQ(first_field["bescheid_2025.txt"], "2025-03-06");
    const Json deadlines = data("case_deadlines", {{"case_id", o.case_id}});
    EXPECT_EQ(deadlines["computed"], 2) << deadlines.dump();
    std::map<std::string, std::string> due;
    // Keyed by rule for the same reason as the fields above: the check must not depend on the
    // order of the findings.
    for (const auto& f : deadlines["findings"]) due[f["rule_id"].get<std::string>()] = f["due_date"].get<std::string>();
    EXPECT_EQ(due["widerspruchsfrist"], "2025-04-10");
    EXPECT_EQ(due["verzugseintritt"], "2024-04-13");
  }
}

TEST_F(Analyses, CompletenessComparisonAndContradictions) {
  // One assessment and two declarations: the one for 2023 can be compared with it, the one for
  // 2022 has to be skipped with a reason.
  make_case("Steuer", "steuer_kanzlei", {"steuerbescheid_2023.txt", "erklaerung_2023.txt", "erklaerung_2022.txt"});

  const Json compared = data("case_compare", {{"case_id", "Steuer"}});
  ASSERT_EQ(compared["results"].size(), 1u) << compared.dump();
  const Json& r = compared["results"][0];
  EXPECT_EQ(r["pair_id"], "bescheid_erklaerung");
  EXPECT_EQ(r["period"], "2023");
  // Keyed by field id, so a new field in the pair does not move the ones checked here.
  std::map<std::string, std::string> status;
  for (const auto& f : r["findings"]) status[f["field_id"]] = f["status"];
  EXPECT_EQ(status["summe_einkuenfte"], "gleich");
  EXPECT_EQ(status["einkuenfte_nsa"], "abweichung");
  EXPECT_EQ(status["einkuenfte_gewerbe"], "nicht_gefunden");
  EXPECT_EQ(status["steuernummer"], "gleich");  // the pattern comes from the extraction schema
  // Only the differing field counts as a deviation. The field that was not found is listed with
  // its own status but does not add to the number.
  EXPECT_EQ(compared["deviations"], 1);
  // A pair that is refused is still reported with both file names and the reason, so a reader can
  // see that the 2022 declaration was not overlooked.
  ASSERT_EQ(compared["skipped"].size(), 1u);
  EXPECT_EQ(compared["skipped"][0].dump(),
            Json({{"pair_id", "bescheid_erklaerung"}, {"left_file", "steuerbescheid_2023.txt"},
                  {"right_file", "erklaerung_2022.txt"}, {"reason", "Verschiedene Zeitraeume (2023 / 2022) — nicht vergleichbar."}})
                .dump());

  // The cross-check looks at one field over the whole file rather than at a pair of documents. One
  // field is declared for this type, hence one result with its places.
  const Json checks = data("case_contradictions", {{"case_id", "Steuer"}});
  ASSERT_EQ(checks["results"].size(), 1u) << checks.dump();
  EXPECT_EQ(checks["results"][0]["status"], "gleich");
  EXPECT_EQ(checks["results"][0]["occurrences"].size(), 2u);
  EXPECT_EQ(checks["deviations"], 0);

  const Json complete = data("case_completeness", {{"case_id", "Steuer"}});
  EXPECT_EQ(complete["blueprint"], "steuer_kanzlei");
  EXPECT_EQ(complete["checked_documents"], 3);
  std::map<std::string, Json> findings;
  for (const auto& f : complete["findings"]) findings[f["id"]] = f;
  EXPECT_EQ(findings["vollmacht"]["status"], "fehlt");
  EXPECT_EQ(findings["erklaerung_zum_bescheid"]["status"], "erfuellt");
  EXPECT_EQ(findings["erklaerung_zum_bescheid"]["refs"].size(), 2u);
  // The single missing document is the power of attorney; the declaration that goes with the
  // assessment is there.
  EXPECT_EQ(complete["missing"], 1);

  const Json pruefung = product("Steuer", "bescheidpruefung");
  const std::string md = pruefung["markdown"];
  EXPECT_NE(md.find("1 Abweichung(en) in 1 verglichenen Paar(en)."), std::string::npos) << md;
  EXPECT_NE(md.find("### Nicht verglichen"), std::string::npos) << md;
  // A lower bound, so that a further compared field with its citations does not break the test.
  EXPECT_GE(pruefung["citations"], 4);

  // A case without a type is refused by every analysis by rule.
  data("create_case", {{"case_id", "Lose"}});
  // The comparison and the completeness check each say what the missing type would have provided.
  // The other methods below share one general sentence.
  EXPECT_EQ(error("case_compare", {{"case_id", "Lose"}}),
            "Fuer diesen Fall ist keine Aktenart gesetzt — ohne sie ist nicht erklaert, welche Dokumente vergleichbar sind.");
  EXPECT_EQ(error("case_completeness", {{"case_id", "Lose"}}),
            "Fuer diesen Fall ist keine Aktenart gesetzt — ohne sie gibt es keine Soll-Liste, gegen die geprueft werden kann.");
  // This case has no documents either, and the message still speaks of the type, so the type is
  // checked first.
  for (const char* m : {"case_contradictions", "case_extract", "case_deadlines", "case_deadlines_ics", "case_work_products"})
    EXPECT_EQ(error(m, {{"case_id", "Lose"}}), "Fuer diesen Fall ist keine Aktenart gesetzt.") << m;
  EXPECT_EQ(error("case_work_product", {{"case_id", "Lose"}, {"product_id", "dokumente"}}),
            "Fuer diesen Fall ist keine Aktenart gesetzt.");
  // A case type without comparable pairs or cross-checks answers with a note.
  make_case("Allgemein", "allgemein", {});
  // Compared as a whole, so the answer has a note and an empty list but no counts. The case needs
  // no documents, as the note depends on its type alone.
  EXPECT_EQ(data("case_compare", {{"case_id", "Allgemein"}}).dump(),
            R"({"results":[],"note":"Diese Aktenart erklaert keine vergleichbaren Dokumentpaare."})");
  EXPECT_EQ(data("case_contradictions", {{"case_id", "Allgemein"}})["note"],
            "Diese Aktenart erklaert kein aktenweit zu pruefendes Feld.");
}

// The analyses by rule and their work products in the caller's language:
// notes, the reasons of refused pairs and the products' own texts hold no
// German, while a call without a language keeps the German texts.
TEST_F(Analyses, AnalysesAndWorkProductsInTheCallersLanguage) {
  // The same three files as in the test above, because they yield a deviation, a skipped pair and
  // a missing document, and with them the texts that have to be translated.
  make_case("Sprache", "steuer_kanzlei", {"steuerbescheid_2023.txt", "erklaerung_2023.txt", "erklaerung_2022.txt"});
  make_case("SpracheAllgemein", "allgemein", {});
  // What the German texts of these analyses write of their own.
  const std::vector<std::string> german = {"Nicht verglichen", "Nicht berechenbar", "Nicht geprüft", "### Fehlt",
                                           "### Erfüllt",          "Nicht prüfbar",     "| Feld |",      "| Befund |",
                                           "| Frist |",        "Fällig am",         "| Fundstelle |", "Abweichung(en)",
                                           "Dokument(e)",      "Frist(en)",         "· Zeitraum ",   ", S. ",
                                           "Keine Einträge",   "ohne Seitenangabe", "Zeitraeume",    "Aktenart",
                                           "| gleich |",       "**abweichend**",    "nicht gefunden", "soll jede Aussage"};
  const std::map<std::string, std::string> skipped_reason = {
      {"en", "Different periods (2023 / 2022) — not comparable."},
      {"fr", "Périodes différentes (2023 / 2022) — comparaison impossible."}};
  // The loop variable is a std::string so that it can be the key of the map and be joined to the
  // messages.
  for (const std::string lang : {"en", "fr"}) {
    const Json compared = data("case_compare", {{"case_id", "Sprache"}, {"lang", lang}});
    ASSERT_EQ(compared["skipped"].size(), 1u) << compared.dump();
    EXPECT_EQ(compared["skipped"][0]["reason"], skipped_reason.at(lang));
    for (const char* method : {"case_compare", "case_contradictions"}) {
      const std::string note = data(method, {{"case_id", "SpracheAllgemein"}, {"lang", lang}})["note"];
      for (const auto& word : german) EXPECT_EQ(note.find(word), std::string::npos) << method << " " << lang << ": " << note;
    }
    // These products are built by rule from this case, so their wording comes from the backend and
    // not from the fake provider's answer.
    for (const char* id : {"bescheidpruefung", "fristen", "vollstaendigkeit", "widersprueche", "feldauszug", "dokumente"}) {
      const Json p = data("case_work_product", {{"case_id", "Sprache"}, {"product_id", id}, {"lang", lang}});
      std::string text = p["markdown"];
      // Warnings are shown to the reader next to the product, so they are searched together with
      // the Markdown.
      for (const auto& w : p["warnings"]) text += "\n" + w.get<std::string>();
      // The list holds the backend's own phrases, not words from the fixtures, since values and
      // file names from German documents rightly stay German in every language.
      for (const auto& word : german)
        EXPECT_EQ(text.find(word), std::string::npos) << id << " in " << lang << " holds '" << word << "':\n" << text;
    }
  }
  const std::string en = data("case_work_product", {{"case_id", "Sprache"}, {"product_id", "bescheidpruefung"}, {"lang", "en"}})["markdown"];
  EXPECT_NE(en.find("1 difference in 1 compared pair."), std::string::npos) << en;
  EXPECT_NE(en.find("### Not compared"), std::string::npos) << en;
  // Without a language, and with one the table does not have, German as always.
  for (const Json& args : {Json{{"case_id", "Sprache"}, {"product_id", "bescheidpruefung"}},
                           Json{{"case_id", "Sprache"}, {"product_id", "bescheidpruefung"}, {"lang", "xx"}}}) {
    const std::string de = data("case_work_product", args)["markdown"];
    EXPECT_NE(de.find("1 Abweichung(en) in 1 verglichenen Paar(en)."), std::string::npos) << de;
  }
}

// A case in which no deadline starts: the deadlines product says so in the
// call's language and warns of no missing citation. French sets its
// no-break space before the colons of a product.
TEST_F(Analyses, NoDeadlineSaidPlainlyAndFrenchColons) {
  // The note in this case holds nothing that starts a deadline, so the product has no rows and
  // therefore nothing that would need a citation.
  make_case("OhneFrist", "allgemein", {"gegner_notiz.txt"});
  // The empty key stands for a call without a language, not for a language with an empty name; the
  // loop leaves the argument out for it.
  const std::map<std::string, std::string> none = {{"", "Keine Frist gefunden"},
                                                   {"en", "No deadline found"},
                                                   {"fr", "Aucun délai trouvé"},
                                                   {"es", "No se ha encontrado ningún plazo"},
                                                   {"tr", "Süre bulunamadı"}};
  for (const auto& [lang, words] : none) {
    Json args = {{"case_id", "OhneFrist"}, {"product_id", "fristen"}};
    if (!lang.empty()) args["lang"] = lang;
    const Json p = data("case_work_product", args);
    EXPECT_NE(p["markdown"].get<std::string>().find(words), std::string::npos) << lang << ": " << p.dump();
    // A deadline product normally warns when a citation is missing. With no deadline at all such a
    // warning would mislead, so the list must be empty.
    EXPECT_EQ(p["warnings"], Json::array()) << lang << ": " << p.dump();
  }
  // A missing document named by its type's name in the language, not its id
  // (German keeps the id, as it always has).
  const std::map<std::string, std::string> missing = {{"en", "no document of the type “Power of attorney” in the file"},
                                                      {"fr", "aucun document de type «\u00a0Procuration\u00a0» au dossier"},
                                                      {"de", "kein Dokument vom Typ vollmacht in der Akte"}};
  for (const auto& [lang, text] : missing) {
    const std::string md =
        data("case_work_product", {{"case_id", "OhneFrist"}, {"product_id", "vollstaendigkeit"}, {"lang", lang}})["markdown"];
    EXPECT_NE(md.find(text), std::string::npos) << lang << ":\n" << md;
  }
  make_case("Komma", "steuer_kanzlei", {"steuerbescheid_2023.txt", "erklaerung_2023.txt", "erklaerung_2022.txt"});
  // In UTF-8 this is a two-byte sequence that looks like a plain blank in the failure output. The
  // expected texts are put together with it so that the difference stays visible in the code.
  const std::string nb = "\u00a0";
  const std::string fr = data("case_work_product", {{"case_id", "Komma"}, {"product_id", "bescheidpruefung"}, {"lang", "fr"}})["markdown"];
  EXPECT_NE(fr.find("### Avis d’imposition comparé à la déclaration" + nb + ": "), std::string::npos) << fr;
  EXPECT_NE(fr.find(".txt" + nb + ": Périodes différentes"), std::string::npos) << fr;
  // A colon after an ordinary blank could be pushed to the start of the next line. Its absence
  // shows that the rule reached all the colons of the product, not just the two checked above.
  EXPECT_EQ(fr.find(" : "), std::string::npos) << fr;
  const std::string en = data("case_work_product", {{"case_id", "Komma"}, {"product_id", "bescheidpruefung"}, {"lang", "en"}})["markdown"];
  // The rule is for French alone: the English product from the same data must hold no such blank
  // anywhere.
  EXPECT_EQ(en.find(nb), std::string::npos) << en;
}

// Every text that comes from the case type (its name, document types,
// required documents and their legal basis, deadlines and theirs,
// comparisons and their fields, cross-checks, extracted fields, work
// products, calendar events) in the caller's language; a user's case type
// names what it inherits in that language and keeps its own wording.
TEST_F(Analyses, CaseTypeTextsInTheCallersLanguage) {
  make_case("AktenartSteuer", "steuer_kanzlei", {"steuerbescheid_2023.txt", "erklaerung_2023.txt"});
  make_case("AktenartAllgemein", "allgemein", {"bescheid_2025.txt", "rechnung_2024.txt"});
  // The user's case type needs no documents here, because only its products and its label are
  // asked for.
  make_case("AktenartEigene", "testakte", {});
  // German texts of the two case types that these cases show.
  const std::vector<std::string> german = {
      "Steuerkanzlei", "Allgemeine Akte", "Bescheid gegen Erklärung", "Summe der Einkünfte", "Einkünfte aus",
      "Steuerbescheid", "Steuererklärung", "Einspruchsfrist", "Bekanntgabe am vierten Tag", "Steuernummer",
      "Datum des Bescheids", "Vollmacht des Mandanten", "Nachweis der Bevollmächtigung", "Widerspruchsfrist",
      "Behördenbescheid", "Rechnungsbetrag", "Nettobetrag", "Umsatzsteuer", "Fristenübersicht", "Bescheidprüfung",
      "Ausgelesene", "Dokumentenübersicht", "Vollständigkeit", "Unterlagen-Check", "Abweichende Stammdaten",
      "Anker:", "Bekanntgabefiktion", "Verzug spätestens", "Erklärung zum Bescheid", "Zahlungstermin"};
  // The texts of an answer a person reads (not the documents' own values).
  std::function<void(const Json&, std::string&)> texts = [&](const Json& j, std::string& out) {
    // Walks the answer to any depth. A string reached here directly is neither array nor object
    // and adds nothing, so values such as ids, dates and file names are left out unless they stand
    // under one of the text keys.
    if (j.is_array())
      for (const auto& e : j) texts(e, out);
    if (!j.is_object()) return;
    for (const auto& [key, value] : j.items()) {
      // The keys whose strings a person reads. A new text field in an answer has to be added here,
      // or its language goes unchecked.
      static const std::set<std::string> TEXT_KEYS = {"label", "basis", "doc_type", "title", "markdown", "ics", "note"};
      if (value.is_string() && TEXT_KEYS.count(key)) out += value.get<std::string>() + "\n";
      else texts(value, out);
    }
  };
  for (const std::string lang : {"en", "fr"}) {
    // The list of case types takes no case, so it goes in once per language; the other calls are
    // added for both cases.
    std::vector<std::pair<std::string, Json>> calls = {{"blueprints_list", Json{{"lang", lang}}}};
    for (const char* c : {"AktenartSteuer", "AktenartAllgemein"}) {
      for (const char* m : {"case_blueprint_get", "case_work_products", "case_compare", "case_contradictions",
                            "case_completeness", "case_extract", "case_deadlines", "case_deadlines_ics"})
        calls.push_back({m, Json{{"case_id", c}, {"lang", lang}}});
      // The products by rule (a template's draft is a letter written in German).
      for (const auto& p : data("case_work_products", {{"case_id", c}}))
        if (p["available"] == true && p["source"] != "phase3b" && p["source"] != "phase4" && p["source"] != "template")
          calls.push_back({"case_work_product", Json{{"case_id", c}, {"product_id", p["id"]}, {"lang", lang}}});
    }
    // The texts of both cases are joined under the method's name, since one of the two alone may
    // have nothing to say for a method.
    std::map<std::string, std::string> by_method;  // every method answers with some text
    for (const auto& [method, args] : calls) {
      std::string text;
      texts(data(method, args), text);
      by_method[method] += text;
      for (const auto& word : german)
        EXPECT_EQ(text.find(word), std::string::npos) << method << " " << args.dump() << " holds '" << word << "':\n" << text;
    }
    // An empty text would pass the search for German words without proving anything, so each
    // method has to yield some text.
    for (const auto& [method, text] : by_method) EXPECT_FALSE(text.empty()) << method << " " << lang;
  }
  // The words as a native reader expects them, statute citations as cited in Germany.
  const Json compared = data("case_compare", {{"case_id", "AktenartSteuer"}, {"lang", "fr"}});
  ASSERT_EQ(compared["results"].size(), 1u) << compared.dump();
  EXPECT_EQ(compared["results"][0]["label"], "Avis d’imposition comparé à la déclaration");
  EXPECT_EQ(compared["results"][0]["findings"][0]["label"], "Total des revenus");
  const Json deadlines = data("case_deadlines", {{"case_id", "AktenartAllgemein"}, {"lang", "en"}});
  EXPECT_EQ(deadlines["findings"][0]["label"], "Deadline for an objection to the decision");
  // The statute keeps its German citation, as that is how it has to be looked up; only the
  // explanation after it is translated.
  EXPECT_EQ(deadlines["findings"][0]["basis"],
            "§ 70 Abs. 1 VwGO; deemed notified on the fourth day after posting (§ 41 Abs. 2 VwVfG)");
  const auto events = read_ics_with_python(data("case_deadlines_ics", {{"case_id", "AktenartAllgemein"}, {"lang", "en"}})["ics"]);
  ASSERT_TRUE(events) << "python3-icalendar is not installed (scripts/install-deps installs it)";
  EXPECT_EQ((*events)["events"][0]["summary"], "Deadline for an objection to the decision");
  EXPECT_EQ((*events)["events"][0]["description"],
            "§ 70 Abs. 1 VwGO; deemed notified on the fourth day after posting (§ 41 Abs. 2 VwVfG) — anchor: 2025-03-06 "
            "(deemed notified: 2025-03-10)");
  const Json extracted = data("case_extract", {{"case_id", "AktenartAllgemein"}, {"lang", "es"}});
  EXPECT_EQ(extracted["documents"][0]["doc_type"], "Resolución administrativa");
  EXPECT_EQ(extracted["documents"][0]["fields"][0]["label"], "Fecha de la resolución");

  // A user's case type: inherited texts in the language, its own as written.
  std::map<std::string, std::string> products;
  // The loop may run directly over the call here: the answer itself is the temporary, and the loop
  // keeps that alive. Here the products are collected by id.
  for (const auto& p : data("case_work_products", {{"case_id", "AktenartEigene"}, {"lang", "tr"}})) products[p["id"]] = p["label"];
  // This product is inherited and comes in Turkish. The next one is declared in the user's
  // blueprint and keeps its wording, as no translation for it can exist.
  EXPECT_EQ(products["fristen"], "Süre çizelgesi");
  EXPECT_EQ(products["spaeter"], "Späteres Produkt");
  EXPECT_EQ(data("case_blueprint_get", {{"case_id", "AktenartEigene"}, {"lang", "tr"}})["label"], "Testakte");

  // German, as the files have it, without a language.
  EXPECT_EQ(data("case_compare", {{"case_id", "AktenartSteuer"}})["results"][0]["label"], "Bescheid gegen Erklärung");
}

// The feature that decides whether a required document applies is named
// in the caller's language in the completeness check and its product,
// never by its id; a user's own feature reads as written, its underscores
// as blanks.
TEST_F(Analyses, CompletenessNamesTheDecidingFeatureNotItsId) {
  make_case("Merkmal", "allgemein", {"rechnung_2024.txt"});
  // No documents are needed: the feature cannot be derived from an empty case either, so the
  // requirement stays undecided.
  make_case("MerkmalEigen", "testakte", {});
  // The requirement is the id under which the finding is looked up; the reason is the sentence
  // expected both in the report and in the product.
  struct Case {
    const char* case_id;
    const char* lang;
    const char* requirement;
    const char* reason;
  };
  // The built-in feature has a name in each language, within that language's quotation marks. The
  // user's own has none, so the same words made from its id stand in the German and the English
  // sentence.
  const std::vector<Case> cases = {
      {"Merkmal", "de", "vertragsgrundlage",
       "Merkmal 'Schriftlicher Vertragsschluss' ist aus der Akte noch nicht belegbar ableitbar"},
      {"Merkmal", "en", "vertragsgrundlage",
       "the feature “Contract concluded in writing” cannot yet be derived from the file with evidence"},
      {"Merkmal", "fr", "vertragsgrundlage",
       "la caractéristique «\u00a0Contrat conclu par écrit\u00a0» ne peut pas encore être déduite du dossier de manière "
       "attestée"},
      {"MerkmalEigen", "de", "eigene_anlage",
       "Merkmal 'anlage vom mandanten unterschrieben' ist aus der Akte noch nicht belegbar ableitbar"},
      {"MerkmalEigen", "en", "eigene_anlage",
       "the feature “anlage vom mandanten unterschrieben” cannot yet be derived from the file with evidence"},
  };
  for (const auto& c : cases) {
    const Json report = data("case_completeness", {{"case_id", c.case_id}, {"lang", c.lang}});
    std::map<std::string, Json> findings;
    for (const auto& f : report["findings"]) findings[f["id"]] = f;
    // Stops before the lookups below, which would otherwise insert an empty finding and report a
    // wrong status instead of a missing requirement.
    ASSERT_TRUE(findings.count(c.requirement)) << c.lang << ": " << report.dump();
    // Not to be confused with missing: whether the document is required at all is still open, so
    // it must not be reported as absent.
    EXPECT_EQ(findings[c.requirement]["status"], "nicht_pruefbar");
    EXPECT_EQ(findings[c.requirement]["reason"], c.reason) << c.lang;
    // Goes over all findings of the report, not just the one looked up, since an underscore in a
    // reason is the mark of an id that slipped through.
    for (const auto& f : report["findings"])
      EXPECT_EQ(f["reason"].get<std::string>().find('_'), std::string::npos) << c.case_id << " " << c.lang << ": " << f.dump();
    const std::string md =
        data("case_work_product", {{"case_id", c.case_id}, {"product_id", "vollstaendigkeit"}, {"lang", c.lang}})["markdown"];
    EXPECT_NE(md.find(c.reason), std::string::npos) << c.lang << ":\n" << md;
    for (const char* id : {"vertrag_schriftlich_geschlossen", "anlage_vom_mandanten_unterschrieben"})
      EXPECT_EQ(md.find(id), std::string::npos) << c.lang << ":\n" << md;
  }
}

TEST_F(Analyses, SummaryAndTimelineSendOnlySurrogatesAndCiteTheRealText) {
  // The case does not exist yet at this point. Both analyses stop at the lack of documents, before
  // a request reaches the provider.
  EXPECT_EQ(error("case_summary", {{"case_id", "Chronik"}}), "Keine Dokumente in diesem Fall.");
  EXPECT_EQ(error("case_timeline", {{"case_id", "Chronik"}}), "Keine Dokumente in diesem Fall.");
  EXPECT_EQ(fake_->count(), 0u);

  // The letter gives the one text to send. The newsletter is of an ignored type and must turn up
  // under the skipped documents without a request.
  make_case("Chronik", "allgemein", {"bescheid_2025.txt", "newsletter.txt"});
  const std::string real = core::nfc(fixture("bescheid_2025.txt"));
  // Static so that the responder can use it without capturing it. The pattern runs over UTF-32
  // text, which is why the slice is converted before the search.
  static const auto dotted = core::Regex::compile(std::string_view(R"(\d\d\.\d\d\.\d{4})"));
  // Plays both models: the prompt for the timeline is told by the word "DATUM:" in it, anything
  // else is taken as the summary. Both answers are built from the text received, so they contain
  // surrogates, which the backend has to turn back.
  fake_->respond([](const AiRequest& r) -> std::string {
    const std::string prompt = r.last_user();
    if (prompt.find("DATUM:") != std::string::npos) {  // the timeline prompt
      // Cut at the marker, so that a date in the instructions is not taken for one from the
      // letter. With a shift of 35 days the letter's 06.03.2025 stands here as 10.04.2025.
      const auto slice = core::to_u32(prompt.substr(prompt.find("<<<DOKUMENT>>>")));
      const auto m = dotted->search(slice);
      return m ? "DATUM: " + core::to_utf8(m->group()) + " | EREIGNIS: Bescheid erlassen" : "KEINE EREIGNISSE.";
    }
    return slice_line(prompt, "An Herrn");
  });

  const Json summary = data("case_summary", {{"case_id", "Chronik"}});
  ASSERT_EQ(summary["items"].size(), 1u) << summary.dump();
  // The fake sent back the line it was given, with the invented name and address. The real ones
  // here show that the answer was restored after it came in.
  EXPECT_EQ(summary["items"][0]["text"], "An Herrn Hans Müller, Gartenstraße 12, 80331 München");  // restored
  EXPECT_EQ(summary["items"][0]["ref"]["file_name"], "bescheid_2025.txt");
  EXPECT_EQ(summary["skipped"][0]["reason"], "Werbung / Newsletter");
  // One request per document that has text; the ignored newsletter costs none.
  EXPECT_EQ(summary["calls"], 1);
  EXPECT_EQ(summary["sections"][0]["label"], "Behördenbescheid");

  const Json timeline = data("case_timeline", {{"case_id", "Chronik"}});
  ASSERT_EQ(timeline["events"].size(), 1u) << timeline.dump();
  const Json& e = timeline["events"][0];
  EXPECT_EQ(e["date_raw"], "06.03.2025");
  EXPECT_EQ(e["date_value"], "2025-03-06");
  EXPECT_EQ(e["date_precision"], "tag");
  // The citation points at the date in the real text, although the name
  // before it has another length in the pseudonymised text.
  EXPECT_EQ(e["refs"][0]["char_start"], cp_offset(real, "06.03.2025"));
  // The end is exclusive: a date written as dd.mm.yyyy is ten characters long.
  EXPECT_EQ(e["refs"][0]["char_end"], cp_offset(real, "06.03.2025") + 10);

  // Without a key for the active provider the model analyses are refused.
  data("provider_delete_key", {{"provider", "claude"}});
  EXPECT_EQ(error("case_summary", {{"case_id", "Chronik"}}),
            "Kein API-Schlüssel für Claude (Anthropic) hinterlegt — die Zusammenfassung braucht ein Modell (ein Aufruf je "
            "Dokument). Bitte in den Einstellungen unter API-Keys eintragen.");
  // Only the part that differs from the summary's message is checked: each analysis names itself
  // as the one that needs a model.
  EXPECT_NE(error("case_timeline", {{"case_id", "Chronik"}}).find("— die Chronologie braucht ein Modell"), std::string::npos);
  data("test_store_api_key", {{"provider", "claude"}, {"key", "sk-test"}});

  // A case type whose detection groups the active profile lacks is refused
  // before anything is sent.
  make_case("Schaden", "versicherung_schaden", {"gegner_notiz.txt"});
  EXPECT_EQ(error("case_summary", {{"case_id", "Schaden"}})
                .rfind("Der gewählte Fall-Typ 'Versicherung – Schadenakte' braucht die Pattern-Gruppe(n) 'versicherung', "
                       "die im aktuellen Profil",
                       0),
            0u);

  // One request for the summary and one for the timeline. The calls before the case existed,
  // without a key and for the unsuitable case type have added none.
  ASSERT_EQ(fake_->count(), 2u);
  for (const auto& r : fake_->requests()) {
    // The name and the address with its house number stand in the letter, so finding either in a
    // prompt would mean that real data went out.
    EXPECT_EQ(r.last_user().find("Müller"), std::string::npos);
    EXPECT_EQ(r.last_user().find("Gartenstraße 12"), std::string::npos);
    EXPECT_NE(r.last_user().find("<<<DOKUMENT>>>"), std::string::npos);
  }

  // The products are asked for after the count above, so requests they may cause do not disturb
  // it. The responder is still in place for them.
  const Json chronologie = product("Chronik", "chronologie");
  EXPECT_EQ(chronologie["citations"], 1);
  EXPECT_NE(chronologie["markdown"].get<std::string>().find("| 06.03.2025 | Bescheid erlassen | bescheid_2025.txt, ohne Seitenangabe |"),
            std::string::npos)
      << chronologie["markdown"];
  const Json zusammenfassung = product("Chronik", "zusammenfassung");
  EXPECT_NE(zusammenfassung["markdown"].get<std::string>().find("  An Herrn Hans Müller"), std::string::npos);
}

TEST_F(Analyses, ASummaryCitingADocumentOutsideTheCaseAndALeakAreRefused) {
  make_case("Fremd", "allgemein", {"bescheid_2025.txt"});
  make_case("Leck", "allgemein", {"gegner_notiz.txt"});
  // Has the length of a SHA-256 in hex and belongs to no document of the case. The refusal shows
  // its first eight characters.
  const std::string outside(64, 'a');

  // Damage the stored records while the vault is locked: a record that
  // names a document of another hash (with its chunks), and a chunk that
  // holds a real value.
  ASSERT_EQ(call("lock_vault")["ok"], true);
  {
    vault::VaultOptions o;
    o.publish = false;
    // A second vault object on the backend's own file, opened in this process. The block ends its
    // life before the backend unlocks the file again, so the two do not work on it at the same
    // time.
    vault::Vault v(dir_ / "vault.enc", PASSWORD, o);
    Json index = v.load_case_documents("Fremd");
    for (auto& [key, record] : index["documents"].items()) {
      record["doc_sha"] = outside;
      record["file_name"] = "fremd.txt";
    }
    v.save_case_documents("Fremd", index);
    // The chunks get the same foreign hash as the record, so the two still belong together and the
    // summary has a text to work on before the citation is checked against the case.
    Json chunks = v.load_documents("Fremd");
    for (auto& c : chunks) c["sha256"] = outside;
    v.save_documents("Fremd", chunks);
    Json leaking = v.load_documents("Leck");
    // The text otherwise holds surrogates only. The appended name is a real one, as a fault in the
    // pseudonymisation would have left it.
    leaking[0]["anon_text"] = leaking[0]["anon_text"].get<std::string>() + " Anna Schulz";
    v.save_documents("Leck", leaking);
  }
  ASSERT_EQ(call("unlock_vault", {{"password", PASSWORD}})["ok"], true);

  // The content of the answer does not matter: the refusal comes from the document the summary
  // would cite, not from what the model wrote.
  fake_->respond([](const AiRequest&) { return "Zusammenfassung."; });
  EXPECT_EQ(error("case_summary", {{"case_id", "Fremd"}}),
            "Aktenzusammenfassung: Fundstelle verweist auf ein Dokument, das nicht in diesem Fall liegt (aaaaaaaa…, "
            "fremd.txt). Ausgabe verweigert.");

  // The summary above may have sent its request before it was refused. Without this the zero below
  // would not speak of the timeline alone.
  fake_->clear();
  const std::string leak = error("case_timeline", {{"case_id", "Leck"}});
  EXPECT_EQ(leak.rfind("Outbound-Payload enthaelt", 0), 0u) << leak;
  EXPECT_EQ(fake_->count(), 0u);  // nothing was sent
}

TEST_F(Analyses, WorkProductsListAndRefusals) {
  // The user's type names just one product of its own. That "mahnung" and "dokumente" turn up as
  // well shows that its list is added to the inherited one and does not replace it.
  make_case("Produkte", "testakte", {"rechnung_2024.txt"});
  const Json list = data("case_work_products", {{"case_id", "Produkte"}});
  std::map<std::string, Json> by_id;
  for (const auto& p : list) by_id[p["id"]] = p;
  // A product with an unknown source stays in the list, marked as not available, so a blueprint
  // that is ahead of the program can still be used.
  EXPECT_EQ(by_id["spaeter"]["available"], false);
  EXPECT_EQ(by_id["mahnung"]["available"], true);
  EXPECT_EQ(by_id["mahnung"]["source"], "template");
  EXPECT_EQ(by_id["mahnung"]["requires_citation"], true);
  EXPECT_EQ(by_id["dokumente"]["available"], true);

  // A product that is declared but cannot be built is refused with its label and source, one that
  // is not declared with its id. The two messages must stay apart.
  EXPECT_EQ(error("case_work_product", {{"case_id", "Produkte"}, {"product_id", "spaeter"}}),
            "'Späteres Produkt' wird aus 'phase9' erzeugt — diese Quelle gibt es in dieser Version noch nicht. "
            "(Vorlagen-gebundene Entwürfe folgen mit den Feldbindungen, s. N-7.)");
  EXPECT_EQ(error("case_work_product", {{"case_id", "Produkte"}, {"product_id", "nix"}}),
            "'nix' ist in dieser Aktenart kein Arbeitsprodukt.");

  // The template product takes the invoice's values with their citations.
  const Json mahnung = product("Produkte", "mahnung");
  EXPECT_EQ(mahnung["source"], "template");
  EXPECT_EQ(mahnung["citations"], 3);
  EXPECT_EQ(mahnung["warnings"], Json::array());
  const std::string md = mahnung["markdown"];
  EXPECT_NE(md.find("RE-2024-117"), std::string::npos) << md;
  // The reminder takes the total as printed on the invoice, in German notation, and not the
  // 1.487,50 that its parts add up to.
  EXPECT_NE(md.find("1.487,52"), std::string::npos) << md;
  // Fields for which the file has no value are named at the end for the user to fill in; nothing
  // is made up for them.
  EXPECT_NE(md.find("_Noch auszufüllen: Schuldner (Anschrift), Zahlungsfrist bis._"), std::string::npos) << md;

  // The same invoice in the field extract, where the difference of two cents is pointed out. The
  // reminder above gives no warning of it.
  const Json feldauszug = product("Produkte", "feldauszug");
  EXPECT_NE(feldauszug["markdown"].get<std::string>().find("**Rechnerisch nicht schlüssig:** Rechnungsbetrag: 1487.52"),
            std::string::npos);
}

}  // namespace
}  // namespace kestravane::testing

// Cases, clients, templates, connectors and paths over HTTP against the real
// backend: the vault guard, creating, listing and inspecting cases, the
// client register with CSV import, binding a client, rendering a template
// for a client, deleting a case (history and backups hold none of it
// afterwards), chat containers pruned to the newest ten, a send in flight
// and a deletion of the same case, connectors and path kinds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "kestravane/core/utf.h"
#include "kestravane/export/case_exports.h"
#include "kestravane/vault/vault.h"
#include "tests/app/backend_process.h"
#include "tests/app/fake_ai_server.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;

// Both the unlock call over HTTP and decrypted_store use this password, so the copied vault files
// open with the same one the backend encrypted them with.
const char* PASSWORD = "richtig-und-lang";

// The test name keeps the tests of one run apart and the process id keeps parallel runs apart.
// Anything left under the same name is removed first, so a test starts from an empty directory.
fs::path fresh_dir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("kv-itest-cases-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Each test gets its own directory and its own backend process, so nothing stored by one test
// reaches another. The vault is still locked after SetUp; a test that needs it calls unlock()
// first.
class Cases : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fresh_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Under POSIX an empty LC_ALL or LC_MESSAGES counts as unset, so LANG decides. The tests
    // compare German messages word for word and must not depend on the locale of the machine they
    // run on.
    backend_.start(dir_, {}, {"LANG=de_DE.UTF-8", "LC_ALL=", "LC_MESSAGES="});
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Returns the whole reply with its "ok" field, for tests that check success themselves; data()
  // and error() build on it.
  Json call(const std::string& method, const Json& args = Json::object()) { return backend_.call(method, args.dump()); }
  // For calls that must succeed. A failure is recorded with the method and the reply, but the test
  // goes on, because a gtest ASSERT cannot be used in a function that returns a value. A reply
  // without "data" gives null.
  Json data(const std::string& method, const Json& args = Json::object()) {
    Json r = call(method, args);
    EXPECT_EQ(r["ok"], true) << method << ": " << r.dump();
    return r.contains("data") ? r["data"] : Json();
  }
  // The counterpart of data() for calls that must be refused. A reply without an error text gives
  // an empty string, which then also fails the caller's comparison with the expected message.
  std::string error(const std::string& method, const Json& args = Json::object()) {
    Json r = call(method, args);
    EXPECT_EQ(r["ok"], false) << method << ": " << r.dump();
    return r.value("error", "");
  }
  void unlock() { ASSERT_EQ(call("unlock_vault", {{"password", PASSWORD}})["ok"], true); }

  // The store of a vault file (the live one or a backup), decrypted with the
  // password on a copy, so that the test sees exactly what lies on disk.
  Json decrypted_store(const fs::path& file) {
    // The directory is named after the file, so vault.enc and vault.enc.bak.1 get separate copies.
    // It is cleared first because one test may decrypt the same file twice, and copy_file fails
    // when its target already exists.
    const fs::path copy_dir = dir_ / ("copy-" + file.filename().string());
    fs::remove_all(copy_dir);
    fs::create_directories(copy_dir);
    // A backup is copied under the live name vault.enc and opened with the live salt files, which
    // are not kept per generation here. Working on a copy keeps this second Vault object away from
    // the files the running backend uses.
    fs::copy_file(file, copy_dir / "vault.enc");
    fs::copy_file(dir_ / "vault.salt", copy_dir / "vault.salt");
    fs::copy_file(dir_ / "vault.salt.meta", copy_dir / "vault.salt.meta");
    vault::VaultOptions o;
    o.publish = false;
    vault::Vault v(copy_dir / "vault.enc", PASSWORD, o);
    Json store = Json::object();
    // Only the id of each case is recorded, with a plain true as its value: the callers ask
    // whether a case is present, not what it contains.
    for (const auto& id : v.list_cases()) store[id] = true;
    store["__deletion_log__"] = v.get_deletion_log();
    store["__clients__"] = v.load_clients();
    return store;
  }
  std::vector<fs::path> vault_files() {
    std::vector<fs::path> files = {dir_ / "vault.enc"};
    // Backup generations are numbered 1 to 3 and a missing one is skipped, so the result holds one
    // to four files with the live vault first.
    for (int g = 1; g <= 3; ++g)
      if (fs::exists(dir_ / ("vault.enc.bak." + std::to_string(g)))) files.push_back(dir_ / ("vault.enc.bak." + std::to_string(g)));
    return files;
  }

  fs::path dir_;
  BackendProcess backend_;
};

// The vault is deliberately never unlocked. The arguments name cases, clients and a CSV file that
// do not exist, so getting the locked message for all of them shows that the guard answers before
// any lookup or file access.
TEST_F(Cases, EveryMethodNeedsTheVault) {
  const std::vector<std::pair<std::string, Json>> calls = {
      {"list_cases", Json::object()},
      {"create_case", {{"case_id", "A"}}},
      {"delete_case", {{"case_id", "A"}}},
      {"case_state", {{"case_id", "A"}}},
      {"case_history", {{"case_id", "A"}}},
      {"case_summaries_list", Json::object()},
      {"case_summary_refresh", {{"case_id", "A"}}},
      {"chat_container_new", Json::object()},
      {"chat_containers_list", Json::object()},
      {"clients_list", Json::object()},
      {"clients_get", {{"client_id", "a"}}},
      {"clients_add", {{"data", {{"display_name", "A"}}}}},
      {"clients_update", {{"client_id", "a"}, {"data", Json::object()}}},
      {"clients_remove", {{"client_id", "a"}}},
      {"clients_import_csv", {{"path", "/x.csv"}}},
      {"bind_client", {{"case_id", "A"}, {"client_id", "a"}}},
      {"render_template_for_client", {{"template_group", "lawyer"}, {"template_id", "mahnung"}, {"client_id", "a"}}},
      {"mcp_connectors_list", Json::object()},
      {"mcp_connectors_add", {{"name", "n"}, {"url", "https://x.example"}}},
      {"mcp_connectors_remove", {{"connector_id", "x"}}},
      {"mcp_connector_set_active", {{"case_id", "A"}, {"connector_id", "x"}, {"active", true}}},
  };
  for (const auto& [method, args] : calls) EXPECT_EQ(error(method, args), "Vault ist gesperrt. Bitte entsperren.") << method;
  // Rendering without a client needs no vault.
  EXPECT_NE(data("render_template_for_client", {{"template_group", "lawyer"}, {"template_id", "vollmacht"}})["prompt"], "");
}

TEST_F(Cases, CreateListAndInspect) {
  unlock();
  // The name is trimmed before it is stored, so the later "Müller" without blanks counts as a
  // duplicate, and a name of blanks alone counts as empty.
  EXPECT_EQ(data("create_case", {{"case_id", "  Müller  "}})["case_id"], "Müller");
  data("create_case", {{"case_id", "Bauer"}});
  data("create_case", {{"case_id", "albers"}});
  EXPECT_EQ(error("create_case", {{"case_id", "Müller"}}), "Mandant 'Müller' existiert bereits.");
  EXPECT_EQ(error("create_case", {{"case_id", "   "}}), "Mandantenname darf nicht leer sein.");
  // The second name has the shape of a chat container id: "~chat~", 13 digits, "~" and 8
  // characters. A case under such a name could not be told apart from a container.
  for (const char* reserved : {"__clients__", "~chat~0000000000001~abcdef01"})
    EXPECT_EQ(error("create_case", {{"case_id", reserved}}),
              std::string("Der Name '") + reserved + "' ist reserviert. Bitte einen anderen Mandantennamen wählen.");
  // A chat container and a client are added so that the list below can show that neither turns up
  // among the cases.
  data("chat_container_new");
  data("clients_add", {{"data", {{"display_name", "Irgendwer"}}}});

  // Sorting by code point puts B (66) before M (77) before a (97), so the lower-case "albers"
  // comes last although a dictionary would put it first.
  Json list = data("list_cases");
  std::vector<std::string> ids;
  for (const auto& row : list) ids.push_back(row["id"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"Bauer", "Müller", "albers"}));  // code-point order, nothing hidden
  EXPECT_EQ(list[0].dump(), R"({"id":"Bauer","label":"Bauer","pii_count":0})");

  Json state = data("case_state", {{"case_id", "Müller"}});
  // Comparing the dumped text also pins the order of the fields and rules out extra ones. The
  // order is not alphabetical (mode stands before bound_client_id), so it is the order in which
  // the backend wrote them.
  EXPECT_EQ(state.dump(),
            R"({"case_id":"Müller","mode":"fake","bound_client_id":"","pii_count":0,"message_count":0,"country":"DE","country_conflict":"","country_conflict_detail":null})");
  EXPECT_EQ(data("case_history", {{"case_id", "Müller"}})["messages"], Json::array());
  EXPECT_EQ(error("case_state", {{"case_id", "Nobody"}}), "Mandant 'Nobody' nicht gefunden.");
  EXPECT_EQ(error("case_history", {{"case_id", "Nobody"}}), "Mandant 'Nobody' nicht gefunden.");
  // Refreshing the summary of an unknown case creates nothing.
  EXPECT_EQ(error("case_summary_refresh", {{"case_id", "Nobody"}}), "Mandant 'Nobody' nicht gefunden.");
  // Three cases were created above. A fourth row would mean that one of the failed lookups of
  // "Nobody" had stored something.
  EXPECT_EQ(data("list_cases").size(), 3u);
  EXPECT_EQ(data("case_summary_refresh", {{"case_id", "Bauer"}})["summary"], "");
  Json summaries = data("case_summaries_list");
  EXPECT_EQ(summaries.size(), 3u);
  EXPECT_EQ(summaries[0]["client"], "");
}

TEST_F(Cases, ClientRegisterAndTemplates) {
  unlock();
  Json anna = {{"display_name", "Anna Beispiel"},
               {"company", "Beispiel Consulting GmbH"},
               {"address", {{"street", "Lindenallee 17"}, {"plz", "50667"}, {"city", "Köln"}}},
               {"iban", "DE02120300000000202051"}};
  EXPECT_EQ(data("clients_add", {{"data", anna}})["id"], "anna-beispiel");
  // The same record may be added twice. The id is made from the display name, and the second one
  // gets the suffix -2 instead of replacing the first.
  EXPECT_EQ(data("clients_add", {{"data", anna}})["id"], "anna-beispiel-2");
  // The record was added without a country, so this value is the default that the backend fills
  // in.
  EXPECT_EQ(data("clients_get", {{"client_id", "anna-beispiel"}})["address"]["country"], "Deutschland");
  EXPECT_EQ(error("clients_get", {{"client_id", "nope"}}), "Mandant 'nope' nicht gefunden.");
  EXPECT_EQ(error("clients_add", {{"data", {{"company", ""}}}}), "Ein Mandant braucht einen Namen.");

  // An update replaces the record: a field it lacks is cleared.
  Json updated = data("clients_update", {{"client_id", "anna-beispiel-2"}, {"data", {{"display_name", "Anna B. Zwei"}}}});
  EXPECT_TRUE(updated["iban"].is_null());
  // The id stays as it was even though the new display name would give a different one, so
  // references to the client remain valid.
  EXPECT_EQ(updated["id"], "anna-beispiel-2");
  EXPECT_EQ(error("clients_update", {{"client_id", "nope"}, {"data", anna}}), "Mandant 'nope' nicht gefunden.");
  // Removing a client that is already gone is no error: the second call succeeds and reports
  // deleted as false. The removal also frees the id anna-beispiel-2, which the CSV import below
  // takes again.
  EXPECT_EQ(data("clients_remove", {{"client_id", "anna-beispiel-2"}})["deleted"], true);
  EXPECT_EQ(data("clients_remove", {{"client_id", "anna-beispiel-2"}})["deleted"], false);

  // A German spreadsheet export: semicolons, Windows-1252.
  const fs::path csv = dir_ / "kunden.csv";
  // In Windows-1252, DF is ß and FC is ü. The literal is split after \xDF because the following
  // "e" is a hex digit and would otherwise become part of the escape. Binary mode writes the \r\n
  // line ends exactly as given.
  std::ofstream(csv, std::ios::binary) << "Name;Stra\xDF" "e;PLZ;Ort;Kundennr\r\nHans M\xFCller;Gartenweg 2;10115;Berlin;"
                                          "KD-77\r\nanna beispiel;;;;\r\n";
  // The second row has a name and four empty fields and still counts as a client, since only the
  // name is required.
  EXPECT_EQ(data("clients_import_csv", {{"path", csv.string()}})["imported"], 2);
  std::vector<std::string> names;
  for (const auto& c : data("clients_list")) names.push_back(c["display_name"]);
  // The order ignores case: by code point "Hans" would come before "anna beispiel".
  EXPECT_EQ(names, (std::vector<std::string>{"Anna Beispiel", "anna beispiel", "Hans Müller"}));
  // The id is derived from "Hans Müller" in plain lower-case letters, with ü turned into u and the
  // blank into a hyphen.
  EXPECT_EQ(data("clients_get", {{"client_id", "hans-muller"}})["customer_no"], "KD-77");
  EXPECT_EQ(data("clients_get", {{"client_id", "anna-beispiel-2"}})["display_name"], "anna beispiel");  // never overwrites
  EXPECT_EQ(error("clients_import_csv", {{"path", (dir_ / "fehlt.csv").string()}}),
            "CSV-Datei kann nicht gelesen werden: " + (dir_ / "fehlt.csv").string());

  // The client's values fill the template; explicit values win.
  std::string prompt = data("render_template_for_client", {{"template_group", "lawyer"},
                                                           {"template_id", "mahnung"},
                                                           {"client_id", "Hans"},
                                                           {"values", {{"frist", "31.01.2026"}, {"forderungsbetrag", "1.234,56"}}}})["prompt"];
  // Searching backwards from position 0 can only match at the very start, so this checks that the
  // letter begins with the address block. The client was given as "Hans", which is neither its id
  // nor its full name, and was still found.
  EXPECT_EQ(prompt.rfind("Hans Müller\nGartenweg 2\n10115 Berlin\n", 0), 0u) << prompt;
  EXPECT_NE(prompt.find("bis spätestens **31.01.2026**"), std::string::npos);
  EXPECT_NE(prompt.find("**1.234,56 EUR**"), std::string::npos);
  // No opening braces may remain: every placeholder of the template was filled or removed.
  EXPECT_EQ(prompt.find("{{"), std::string::npos);
  // An id that contains a path is answered in the same way as an unknown group, without saying
  // which part was wrong.
  EXPECT_EQ(error("render_template_for_client", {{"template_group", "lawyer"}, {"template_id", "../x"}}), "Template nicht gefunden.");
  EXPECT_EQ(error("render_template_for_client", {{"template_group", "kochen"}, {"template_id", "mahnung"}}), "Template nicht gefunden.");
}

TEST_F(Cases, BindClientSeedsTheCaseAndAnswersTheCard) {
  unlock();
  data("create_case", {{"case_id", "Fall Beispiel"}});
  data("clients_add", {{"data",
                        {{"display_name", "Anna Beispiel"},
                         {"address", {{"street", "Lindenallee 17"}, {"plz", "50667"}, {"city", "Köln"}}},
                         {"contacts", {{{"email", "anna@example.org"}}}}}}});
  // The client is named by display name here and by id further down; both lead to the same record.
  Json bound = data("bind_client", {{"case_id", "Fall Beispiel"}, {"client_id", "Anna Beispiel"}});
  const std::string card = bound["card"];
  EXPECT_EQ(card.rfind("[Mandant/Kunde — verwende AUSSCHLIESSLICH diese Stammdaten im Dokument]\nName: ", 0), 0u) << card;
  for (const char* real : {"Anna", "Beispiel", "Lindenallee", "50667", "Köln", "anna@example.org"})
    EXPECT_EQ(card.find(real), std::string::npos) << real << " in " << card;
  // The card carries surrogates, while the fields carry the real values, with the address joined
  // into one block of three lines.
  EXPECT_EQ(bound["fields"]["mandant"], "Anna Beispiel\nLindenallee 17\n50667 Köln");
  EXPECT_EQ(bound["fields"]["email"], "anna@example.org");
  // The given text is recorded as the binding; seeding again gives the same card.
  Json state = data("case_state", {{"case_id", "Fall Beispiel"}});
  EXPECT_EQ(state["bound_client_id"], "Anna Beispiel");
  EXPECT_EQ(state["pii_count"], 6);  // name, street, postcode, town, postcode with town, e-mail
  // Binding again must reuse the surrogates already given. A new set would make the same client
  // appear under two identities within one case.
  EXPECT_EQ(data("bind_client", {{"case_id", "Fall Beispiel"}, {"client_id", "anna-beispiel"}})["card"], card);
  EXPECT_EQ(data("case_summaries_list")[0]["client"], "Anna Beispiel");
  // Without a case nothing is stored.
  EXPECT_EQ(data("bind_client", {{"case_id", ""}, {"client_id", "anna-beispiel"}})["card"], card);
  EXPECT_EQ(data("list_cases").size(), 1u);
  EXPECT_EQ(error("bind_client", {{"case_id", "Fall Beispiel"}, {"client_id", "Niemand"}}), "Mandant 'Niemand' nicht gefunden.");
}

TEST_F(Cases, DeleteCaseLeavesNoTraceInVaultOrBackups) {
  unlock();
  data("create_case", {{"case_id", "Fall Löschung"}});
  data("create_case", {{"case_id", "Fall Bleibt"}});
  data("clients_add", {{"data", {{"display_name", "Gundula Geheim"}, {"iban", "DE89370400440532013000"}}}});
  data("bind_client", {{"case_id", "Fall Löschung"}, {"client_id", "gundula-geheim"}});
  // A finished turn: history, summary and a new mapping, stored as a send does.
  std::thread turn([&] { data("test_case_hold", {{"case_id", "Fall Löschung"}, {"real", "Gerda Geheim"}}); });
  while (!data("test_case_hold_state")["holding"].get<bool>()) std::this_thread::yield();
  // test_case_hold keeps the case busy until this call. The loop above waits until the hold is
  // reported, so the release cannot arrive before there is something to release.
  data("test_release");
  turn.join();
  Json history = data("case_history", {{"case_id", "Fall Löschung"}})["messages"];
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0]["role"], "user");
  // Each message is kept in two forms: the anonymized one with the surrogate "Vera Vorlauf" and
  // the one for display with the real name.
  EXPECT_EQ(history[0]["content_anon"], "Schreiben an Vera Vorlauf");
  EXPECT_EQ(history[0]["content_display"], "Schreiben an Gerda Geheim");
  EXPECT_EQ(history[1]["intent"], "draft");
  // The history has two entries, the user's message and the answer, but the turn counts as one
  // message.
  EXPECT_EQ(data("case_state", {{"case_id", "Fall Löschung"}})["message_count"], 1);

  // A certificate whose target the path rule refuses is refused before
  // anything is deleted.
  EXPECT_NE(error("delete_case", {{"case_id", "Fall Löschung"}, {"cert_path", "/etc/kestravane-zertifikat.pdf"}})
                .find("Zielpfad ausserhalb der erlaubten Ordner"),
            std::string::npos);
  EXPECT_EQ(data("case_state", {{"case_id", "Fall Löschung"}})["case_id"], "Fall Löschung");

  // Without a cert_path no certificate is written, so the reply carries null for it. Unlike
  // removing a client, deleting the same case a second time is an error.
  Json deleted = data("delete_case", {{"case_id", "Fall Löschung"}});
  EXPECT_EQ(deleted["deleted"], "Fall Löschung");
  EXPECT_EQ(deleted["pii_count"], 3);  // client name and IBAN, the turn's person
  EXPECT_TRUE(deleted["cert_path"].is_null());
  EXPECT_EQ(deleted["purge_ok"], true);
  EXPECT_EQ(deleted["template_candidates_purged"], true);
  EXPECT_EQ(error("case_state", {{"case_id", "Fall Löschung"}}), "Mandant 'Fall Löschung' nicht gefunden.");
  EXPECT_EQ(error("case_history", {{"case_id", "Fall Löschung"}}), "Mandant 'Fall Löschung' nicht gefunden.");
  EXPECT_EQ(error("delete_case", {{"case_id", "Fall Löschung"}}), "Mandant 'Fall Löschung' nicht gefunden.");
  EXPECT_EQ(data("list_cases").size(), 1u);

  // Neither the vault file nor any backup generation still holds the case;
  // the deletion log keeps its id and proof hash.
  ASSERT_GE(vault_files().size(), 4u);
  // "Fall Bleibt" is the control: finding it in each file shows that the file was really decrypted
  // and filled, so the absence of the deleted case means something.
  for (const auto& file : vault_files()) {
    Json store = decrypted_store(file);
    EXPECT_FALSE(store.contains("Fall Löschung")) << file;
    EXPECT_TRUE(store.contains("Fall Bleibt")) << file;
  }
  Json log = decrypted_store(dir_ / "vault.enc")["__deletion_log__"];
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0]["case_id"], "Fall Löschung");
  EXPECT_EQ(log[0]["proof_hash"].get<std::string>().size(), 64u);
  // The statistics add up to the count reported above: two client values and one person make 3.
  EXPECT_EQ(log[0]["statistics"].dump(), R"({"CLIENT":2,"P":1})");
}

TEST_F(Cases, SendInFlightAndDeleteOfTheSameCaseLeaveNoTrace) {
  unlock();
  data("create_case", {{"case_id", "Fall Parallel"}});
  // The "send" holds the case's lock; the deletion waits for it and then
  // removes what the send stored, so nothing of the case is left.
  std::thread send([&] { data("test_case_hold", {{"case_id", "Fall Parallel"}, {"real", "Paula Parallel"}}); });
  while (!data("test_case_hold_state")["holding"].get<bool>()) std::this_thread::yield();
  Json deleted;
  std::thread del([&] { deleted = data("delete_case", {{"case_id", "Fall Parallel"}}); });
  // The deletion may reach the backend before or after this release. The checks below hold in both
  // orders, because the deletion cannot run while the hold lasts.
  data("test_release");
  // Both threads are joined before the checks. The deletion thread writes into `deleted`, so
  // reading it earlier would be a data race.
  send.join();
  del.join();
  EXPECT_EQ(deleted["deleted"], "Fall Parallel");
  EXPECT_EQ(error("case_state", {{"case_id", "Fall Parallel"}}), "Mandant 'Fall Parallel' nicht gefunden.");
  EXPECT_TRUE(data("list_cases").empty());
  EXPECT_TRUE(data("case_summaries_list").empty());
  for (const auto& file : vault_files()) EXPECT_FALSE(decrypted_store(file).contains("Fall Parallel")) << file;
}

TEST_F(Cases, ChatContainersKeepTheNewestTen) {
  unlock();
  std::vector<std::string> made;
  for (int i = 0; i < 10; ++i) {
    Json c = data("chat_container_new");
    // The limit is ten, so none of the first ten containers may push out another.
    EXPECT_EQ(c["pruned"], Json::array());
    made.push_back(c["case_id"]);
  }
  const std::string& first = made.front();
  EXPECT_EQ(first.rfind("~chat~", 0), 0u);
  // The id is 6 + 13 + 1 + 8 = 28 characters long.
  EXPECT_EQ(first.size(), std::string("~chat~").size() + 13 + 1 + 8);
  // A container that holds values is logged when it is pruned.
  EXPECT_EQ(error("bind_client", {{"case_id", first}, {"client_id", "x"}}), "Mandant 'x' nicht gefunden.");
  // Binding a client puts values into the first container, since only a container that holds some
  // leaves an entry in the deletion log.
  data("clients_add", {{"data", {{"display_name", "Carla Chat"}}}});
  data("bind_client", {{"case_id", first}, {"client_id", "carla-chat"}});

  // The container to go is the one with the smallest id as text, so the expected one is found by
  // sorting rather than by the order of creation.
  std::vector<std::string> sorted = made;
  std::sort(sorted.begin(), sorted.end());
  Json eleventh = data("chat_container_new");
  EXPECT_EQ(eleventh["pruned"], Json::array({sorted.front()}));
  Json list = data("chat_containers_list");
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[0]["id"], eleventh["case_id"]);  // newest first
  EXPECT_TRUE(data("list_cases").empty());        // containers are no cases of the list
  Json log = decrypted_store(dir_ / "vault.enc")["__deletion_log__"];
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0]["case_id"], sorted.front());
}

TEST_F(Cases, ExportedFilesOutliveTheCaseUntilDeleted) {
  unlock();
  const fs::path out = dir_ / "ausgabe";
  ASSERT_EQ(call("settings_save", {{"data", {{"output_dir", out.string()}}}})["ok"], true);
  data("create_case", {{"case_id", "Fall Export"}});
  // The folder name comes from the same function the program exports, so the test does not repeat
  // the rule that turns a case id into a folder.
  const fs::path folder = exports::case_export_dir(out, "Fall Export");
  fs::create_directories(folder);
  std::ofstream(folder / "Schreiben.pdf") << "%PDF-1.4 x";
  std::ofstream(folder / "Notiz.md") << "# Notiz";

  // Deleting the case only reports the exported files and leaves them on disk. They can still be
  // listed and deleted under the old case id.
  Json deleted = data("delete_case", {{"case_id", "Fall Export"}});
  EXPECT_EQ(deleted["exports"]["exists"], true);
  ASSERT_EQ(deleted["exports"]["files"].size(), 2u);
  // "%PDF-1.4 x" has 10 bytes and "# Notiz" has 7, which makes 17.
  EXPECT_EQ(deleted["exports"]["total_bytes"], 17);
  EXPECT_EQ(data("case_exports", {{"case_id", "Fall Export"}})["files"].size(), 2u);

  EXPECT_EQ(error("delete_case_exports", {{"case_id", "Fall Export"}}), "Keine Dateien ausgewaehlt.");
  EXPECT_EQ(error("delete_case_exports", {{"case_id", "Fall Export"}, {"paths", Json::array()}}), "Keine Dateien ausgewaehlt.");
  // The third path exists but lies beside the output folder, not in it. It is counted as skipped
  // and does not stop the other two from being deleted; the folder goes once it is empty.
  Json result = data("delete_case_exports", {{"case_id", "Fall Export"},
                                             {"paths", {(folder / "Schreiben.pdf").string(), (folder / "Notiz.md").string(),
                                                        (dir_ / "vault.enc").string()}}});
  EXPECT_EQ(result["deleted"], 2);
  EXPECT_EQ(result["skipped"], 1);  // outside the output folder
  EXPECT_EQ(result["dir_removed"], true);
  EXPECT_TRUE(fs::exists(dir_ / "vault.enc"));
  EXPECT_EQ(data("case_exports", {{"case_id", "Fall Export"}})["exists"], false);
}

TEST_F(Cases, ConnectorsAndPaths) {
  unlock();
  // Both values are invalid here, and the message shows that the name is checked first.
  EXPECT_EQ(error("mcp_connectors_add", {{"name", " "}, {"url", "ftp://nope"}}), "Name darf nicht leer sein.");
  EXPECT_EQ(error("mcp_connectors_add", {{"name", "n"}, {"url", " "}}), "URL darf nicht leer sein.");
  const std::string https_only = "Nur HTTPS-URLs oder lokale/Loopback-Adressen (localhost/127.0.0.1) sind erlaubt.";
  for (const char* bad : {"http://tools.example.com/mcp", "HTTPS://tools.example.com", "http://127.0.0.1.evil.example/x",
                          "tools.example.com"})
    EXPECT_EQ(error("mcp_connectors_add", {{"name", "n"}, {"url", bad}}), https_only) << bad;
  for (const char* good : {"http://127.0.0.1:8080/mcp", "http://localhost./mcp", "http://[::1]:9000", "127.0.0.2:7000",
                           "http://[::ffff:127.0.0.1]/x"})
    EXPECT_EQ(call("mcp_connectors_add", {{"name", "lokal"}, {"url", good}})["ok"], true) << good;
  const std::string id =
      data("mcp_connectors_add", {{"name", " Akten-Server "}, {"url", "https://tools.example.com/mcp"}, {"token", "geheim-123"}})["id"];
  EXPECT_EQ(id.size(), 12u);
  Json list = data("mcp_connectors_list");
  // Five local connectors and this one make six, and the newest comes last, which is why its
  // values are read at index 5.
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[5]["name"], "Akten-Server");
  EXPECT_EQ(list[5]["has_token"], true);
  EXPECT_EQ(list[0]["has_token"], false);
  // The whole list is searched as text, so the token may not appear in any field; has_token is the
  // only sign of it.
  EXPECT_EQ(list.dump().find("geheim-123"), std::string::npos);

  EXPECT_EQ(data("mcp_connector_set_active", {{"case_id", "Fall M"}, {"connector_id", id}, {"active", true}})["active"],
            Json::array({id}));
  // The connector activated second is listed first, so the active ids are sorted and not kept in
  // order of activation. Neither "Fall M" nor this connector was created beforehand, and the call
  // still succeeds.
  EXPECT_EQ(data("mcp_connector_set_active", {{"case_id", "Fall M"}, {"connector_id", "mcp_00000000"}, {"active", true}})["active"],
            Json::array({"mcp_00000000", id}));
  Json for_case = data("mcp_connectors_list", {{"case_id", "Fall M"}});
  EXPECT_EQ(for_case[5]["active"], true);
  EXPECT_EQ(for_case[0]["active"], false);
  EXPECT_EQ(data("mcp_connector_set_active", {{"case_id", "Fall M"}, {"connector_id", "mcp_00000000"}, {"active", false}})["active"],
            Json::array({id}));
  EXPECT_EQ(data("mcp_connectors_remove", {{"connector_id", id}})["removed"], true);
  EXPECT_EQ(data("mcp_connectors_remove", {{"connector_id", id}})["removed"], false);
  EXPECT_EQ(data("mcp_connectors_list").size(), 5u);

  EXPECT_EQ(error("pick_paths", {{"folder", true}}), "Kein UI-Fenster verbunden (GUI nicht gestartet?).");
  std::ofstream(dir_ / "datei.txt") << "x";
  // Five paths give four keys because the directory is named twice. An empty path is reported as
  // missing rather than refused.
  Json kinds = data("path_kinds", {{"paths", {dir_.string(), (dir_ / "datei.txt").string(), (dir_ / "fehlt").string(), "", dir_.string()}}});
  EXPECT_EQ(kinds.size(), 4u);
  EXPECT_EQ(kinds[dir_.string()], "dir");
  EXPECT_EQ(kinds[(dir_ / "datei.txt").string()], "file");
  EXPECT_EQ(kinds[(dir_ / "fehlt").string()], "missing");
  EXPECT_EQ(kinds[""], "missing");
  EXPECT_EQ(data("path_kinds", {{"paths", nullptr}}), Json::object());
}

// With a fake AI provider: the preview after binding a client, and a
// template made from the latest drafting request.
class CasesWithProvider : public Cases {
 protected:
  // This replaces the base SetUp without calling it, because the backend is started once and its
  // environment must already hold the address of the fake provider. The fake server therefore has
  // to be created first.
  void SetUp() override {
    fake_ = std::make_unique<FakeAiServer>("claude");
    fake_->respond([](const AiRequest& r) { return "Entwurf: " + r.last_user(); });
    dir_ = fresh_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    backend_.start(dir_, {}, {"KESTRAVANE_TEST_PROVIDER_URLS=claude=" + fake_->base_url(), "LANG=de_DE.UTF-8", "LC_ALL="});
    unlock();
    ASSERT_EQ(call("test_store_api_key", {{"provider", "claude"}, {"key", "sk-test"}})["ok"], true);
  }
  Json preview(const std::string& text, const std::string& case_id, const std::string& client_id = "") {
    return data("anonymize_preview", {{"text", text}, {"profile", "lawyer"}, {"case_id", case_id}, {"client_id", client_id}});
  }
  std::unique_ptr<FakeAiServer> fake_;
};

TEST_F(CasesWithProvider, TheNextPreviewUsesTheBoundClientsSurrogates) {
  data("create_case", {{"case_id", "Fall Kunde"}});
  data("clients_add", {{"data",
                        {{"display_name", "Anna Beispiel"},
                         {"address", {{"street", "Lindenallee 17"}, {"plz", "50667"}, {"city", "Köln"}}},
                         {"iban", "DE89370400440532013000"}}}});
  const std::string card = data("bind_client", {{"case_id", "Fall Kunde"}, {"client_id", "anna-beispiel"}})["card"];
  // The newline in front of the label makes sure that it starts a line of the card. The 3 skips
  // that newline, the colon and the blank: for "PLZ" the value begins 6 characters after the
  // match. On the last line the length runs past the end, and substr cuts it there.
  auto card_value = [&](const std::string& label) {
    const auto start = card.find("\n" + label + ": ");
    EXPECT_NE(start, std::string::npos) << label;
    const auto from = start + label.size() + 3;
    return card.substr(from, card.find('\n', from) - from);
  };
  const std::string text =
      "Sehr geehrte Frau Anna Beispiel, wir senden Ihnen die Unterlagen an Lindenallee 17, 50667 Köln und erstatten den "
      "Betrag auf DE89370400440532013000.";
  const Json p = preview(text, "Fall Kunde", "anna-beispiel");
  const std::string anonymized = p["anonymized"];
  for (const char* real : {"Anna", "Beispiel", "Lindenallee", "50667", "Köln", "DE89370400440532013000"})
    EXPECT_EQ(anonymized.find(real), std::string::npos) << real << " in " << anonymized;
  // It is not enough that the real values are gone: the text must hold the very surrogates shown
  // on the card, so that card and letter speak of the same person.
  for (const char* label : {"Name", "Strasse", "PLZ", "Ort", "IBAN"})
    EXPECT_NE(anonymized.find(card_value(label)), std::string::npos) << label << " not in " << anonymized;
  EXPECT_EQ(p["leaks"], Json::array());
}

TEST_F(CasesWithProvider, TemplateFromTheLatestDraft) {
  EXPECT_EQ(error("template_generator_create", {{"profile", "lawyer"}, {"label", "Mahnung"}}),
            "Kein kürzlich erstelltes Dokument für dieses Profil gefunden.");
  const std::string letter =
      "Bitte entwirf eine Mahnung an Herrn Thomas Müller wegen der Rechnung vom 03.02.2025 über 1.250,00 EUR, "
      "zahlbar auf DE89370400440532013000.";
  const Json p = preview(letter, "Fall Vorlage");
  // The hash from the preview ties the request to the text that was shown. "Fall Vorlage" was
  // never created explicitly, yet it can be deleted at the end, so previewing or sending is enough
  // to bring a case into being.
  ASSERT_EQ(call("send_to_ai", {{"text", letter},
                                {"profile", "lawyer"},
                                {"case_id", "Fall Vorlage"},
                                {"expected_hash", p["prompt_hash"]},
                                {"agent", "draft"}})["ok"],
            true);
  const std::string path = data("template_generator_create",
                                {{"profile", "lawyer"}, {"label", "Mahnung (Entwurf)"}, {"description", "aus dem Fall"}})["path"];
  // The file name is made from the label in lower case, with the blank and the brackets reduced to
  // a single underscore.
  EXPECT_EQ(fs::path(path), dir_ / "templates" / "lawyer" / "de" / "mahnung_entwurf.md");
  const std::string file = BackendProcess::read_all(path);
  for (const char* real : {"Thomas", "Müller", "DE89370400440532013000"})
    EXPECT_EQ(file.find(real), std::string::npos) << real << " in " << file;
  EXPECT_NE(file.find("{{name}}"), std::string::npos) << file;
  EXPECT_NE(file.find("{{iban}}"), std::string::npos) << file;
  EXPECT_NE(file.find("description = \"aus dem Fall\""), std::string::npos) << file;
  // The user's template is listed and filled like any other.
  Json rendered = data("render_template_for_client",
                       {{"template_group", "lawyer"}, {"template_id", "mahnung_entwurf"}, {"values", {{"name", "Frau Kern"}}}});
  EXPECT_NE(rendered["prompt"].get<std::string>().find("Frau Kern"), std::string::npos);
  // The same label again gets a name of its own.
  const std::string second = data("template_generator_create", {{"profile", "lawyer"}, {"label", "Mahnung (Entwurf)"}})["path"];
  // A label used before gets the suffix _2, so the first template is not overwritten.
  EXPECT_EQ(fs::path(second).filename(), "mahnung_entwurf_2.md");
  // Deleting the case removes its candidates: nothing is left to make a template from.
  data("delete_case", {{"case_id", "Fall Vorlage"}});
  EXPECT_EQ(error("template_generator_create", {{"profile", "lawyer"}, {"label", "X"}}),
            "Kein kürzlich erstelltes Dokument für dieses Profil gefunden.");
}

}  // namespace
}  // namespace kestravane::testing

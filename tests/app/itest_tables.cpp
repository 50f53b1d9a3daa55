// The table methods over HTTP against the real backend: table_profile and
// table_anonymize for a DATEV export, a CSV table and an XLSX workbook,
// with and without a case, and their refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/backend_process.h"
#include "tests/structured/table_fixtures.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
namespace tf = kestravane::table_fixtures;
using core::Json;

// Gives each test a backend process and a directory of its own, writes a fixture table there and
// sends it through the two steps of the table interface. table_profile returns a plan with one
// entry per field, the test passes that plan on, changed or as it is, and table_anonymize writes a
// new file that is then read back and searched for the original values. The vault is unlocked just
// for the test that works with a case.
constexpr const char* PASSWORD = "korrekt-pferd-batterie";

class Tables : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test name and process id together keep the directories apart when tests run in parallel
    // processes.
    dir_ = fs::temp_directory_path() /
           ("kv-itest-tables-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    fs::create_directories(dir_ / "files");
    backend_.start(dir_ / "data", {}, {"LANG=de_DE.UTF-8", "LC_ALL=", "LC_MESSAGES="});
  }
  void TearDown() override { fs::remove_all(dir_); }

  Json call(const std::string& method, const Json& args = Json::object()) { return backend_.call(method, args.dump()); }
  // Expects success and returns the data, or null if the answer has none.
  Json data(const std::string& method, const Json& args = Json::object()) {
    Json r = call(method, args);
    EXPECT_EQ(r["ok"], true) << method << ": " << r.dump();
    return r.contains("data") ? r["data"] : Json();
  }
  std::string error(const std::string& method, const Json& args) {
    Json r = call(method, args);
    EXPECT_EQ(r["ok"], false) << r.dump();
    return r.value("error", "");
  }
  // Input files go into their own folder beside the backend's data; output without an out_path
  // lands there too.
  fs::path file(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / "files" / name;
    tf::write_bytes(p, bytes);
    return p;
  }

  fs::path dir_;
  // Not static, so each test starts with an empty backend and no case has to be cleaned up.
  BackendProcess backend_;
};

TEST_F(Tables, DatevExportInACase) {
  ASSERT_EQ(call("unlock_vault", {{"password", PASSWORD}})["ok"], true);
  data("create_case", {{"case_id", "Mandant Bau"}});
  const fs::path in = file("EXTF_Buchungsstapel.csv", tf::datev21_bytes());

  const Json plan = data("table_profile", {{"path", in.string()}});
  ASSERT_TRUE(plan.is_array());
  // The first entry is a field of the DATEV file's header line, not a column: names there need
  // replacing too.
  EXPECT_EQ(plan[0]["header"], "Kopfzeile: Exportiert von");

  // Profiling has stored nothing in the case yet. This is the baseline for the count after the
  // runs.
  EXPECT_EQ(data("case_state", {{"case_id", "Mandant Bau"}})["pii_count"], 0);
  const Json result = data("table_anonymize", {{"path", in.string()}, {"plan", plan}, {"case_id", "Mandant Bau"}});
  ASSERT_EQ(result["written"], true) << result.dump();
  EXPECT_EQ(result["format"]["formatname"], "Buchungsstapel");
  EXPECT_EQ(result["restore_check"]["not_restorable"], 0);
  const fs::path out = dir_ / "files" / "EXTF_Buchungsstapel_pseudonymisiert.csv";
  ASSERT_TRUE(fs::exists(out));
  // Compares the files and not the spelling of the paths, which may differ when the temporary
  // directory is reached through a link.
  EXPECT_TRUE(fs::equivalent(fs::path(result["path"].get<std::string>()), out)) << result.dump();
  const std::string text = tf::read_bytes(out);
  EXPECT_EQ(text.find("Maria Schneider"), std::string::npos);
  EXPECT_EQ(text.find("Sabine Keller"), std::string::npos);

  // The case keeps the pairs: the same file in the same case comes out the same.
  const Json again = data("table_anonymize", {{"path", in.string()},
                                              {"plan", plan},
                                              {"case_id", "Mandant Bau"},
                                              {"out_path", (dir_ / "files" / "zweiter.csv").string()}});
  EXPECT_EQ(again["earlier_pairs_changed"], 0);
  // The second run writes to another name so that both results exist. Equal bytes mean that each
  // value got the same surrogate again.
  EXPECT_EQ(tf::read_bytes(dir_ / "files" / "zweiter.csv"), text);
  // The pairs were stored with the case.
  const Json state = data("case_state", {{"case_id", "Mandant Bau"}});
  EXPECT_GT(state["pii_count"].get<int>(), 10) << state.dump();
  EXPECT_EQ(state["mode"], "fake");
}

TEST_F(Tables, CsvAndWorkbookWithoutACase) {
  const fs::path csv = file("Kunden.csv", tf::customers_csv(';', "cp1252"));
  const Json plan = data("table_profile", {{"path", csv.string()}});
  EXPECT_EQ(plan[0]["category"], "P");
  const Json result = data("table_anonymize", {{"path", csv.string()}, {"plan", plan}});
  EXPECT_EQ(result["written"], true);
  // The columns the profile marked, by header. Others, such as Betrag, are left as they are.
  EXPECT_EQ(result["columns_anonymized"], Json::array({"Name", "E-Mail", "IBAN", "Ort"}));
  EXPECT_TRUE(fs::exists(dir_ / "files" / "Kunden_pseudonymisiert.csv"));

  const fs::path xlsx = file("Liste.xlsx", tf::workbook_bytes());
  Json book = data("table_profile", {{"path", xlsx.string()}});
  // A null category means the column is left alone. Setting FREITEXT instead has these columns
  // treated too, so that the search below can expect none of the secrets.
  for (auto& e : book)
    if (e["category"].is_null()) e["category"] = "FREITEXT";
  const Json written = data("table_anonymize", {{"path", xlsx.string()}, {"plan", book}});
  EXPECT_EQ(written["written"], true);
  // An XLSX file is a ZIP archive in which text can sit in several parts, so each part is searched
  // and named on failure.
  for (const auto& [name, content] : tf::unzip(tf::read_bytes(dir_ / "files" / "Liste_pseudonymisiert.xlsx")))
    for (const std::string& secret : tf::workbook_secrets()) EXPECT_EQ(content.find(secret), std::string::npos) << name;

  // A result that writes nothing is still an answer, with its reason.
  const Json nothing = data("table_anonymize",
                            {{"path", csv.string()}, {"plan", Json::array({{{"header", "Betrag"}, {"category", nullptr}}})}});
  EXPECT_EQ(nothing["written"], false);
  EXPECT_EQ(nothing["reason_code"], "no_column");
}

TEST_F(Tables, Refusals) {
  const fs::path csv = file("Kunden.csv", tf::customers_csv(';', "utf-8"));
  // The file does not exist either, but the empty plan is what gets reported, so the plan is
  // checked first.
  EXPECT_EQ(error("table_anonymize", {{"path", (dir_ / "fehlt.csv").string()}, {"plan", Json::array()}}),
            "Kein Spalten-Plan uebergeben — zuerst table_profile() aufrufen und den bestaetigten Plan hier "
            "durchreichen.");
  // alt.xls was never created: the extension is refused before the file is looked for.
  EXPECT_EQ(error("table_profile", {{"path", (dir_ / "files" / "alt.xls").string()}}),
            "Nicht unterstuetztes Tabellenformat '.xls'. Erlaubt: .csv, .xlsx");
  const Json plan = data("table_profile", {{"path", csv.string()}});
  const std::string outside =
      error("table_anonymize", {{"path", csv.string()}, {"plan", plan}, {"out_path", "/etc/kestravane-test.csv"}});
  // Only the start is compared, because what follows the colon depends on the machine.
  EXPECT_TRUE(outside.starts_with("Zielpfad ausserhalb der erlaubten Ordner: ")) << outside;
  EXPECT_FALSE(fs::exists("/etc/kestravane-test.csv"));
  // Writing over the input would destroy the original table, so the same path for both is refused.
  EXPECT_EQ(error("table_anonymize", {{"path", csv.string()}, {"plan", plan}, {"out_path", csv.string()}}),
            "Die Ausgabedatei darf nicht die Eingabedatei sein. Es wurde nichts geschrieben.");
}

}  // namespace
}  // namespace kestravane::testing

// The per-case files of the vault through the real backend over HTTP: an
// ingest writes the case's own file, a preview in another case writes none
// of them, and deleting a case leaves none of its files (backups included)
// in the data directory, while the other case keeps its documents.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "kestravane/core/json.h"
#include "kestravane/core/random.h"
#include "kestravane/vault/vault_paths.h"
#include "tests/app/backend_process.h"

namespace kestravane::vault {
namespace {

namespace fs = std::filesystem;
using core::Json;
using kestravane::testing::BackendProcess;

const std::string PW = "richtig-und-lang";

// The files of the case-file folder with their modification times.
std::map<std::string, long long> case_folder(const fs::path& dir) {
  std::map<std::string, long long> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    out[it->path().filename().string()] = fs::last_write_time(it->path()).time_since_epoch().count();
  return out;
}

class BackendCaseFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kv-itest-casefiles-" + core::SecureRandom().token_hex(6));
    fs::create_directories(dir_ / "data");
    backend_.start(dir_ / "data");
    ASSERT_EQ(call("unlock_vault", {{"password", PW}})["ok"], true);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Json call(const std::string& method, const Json& args = Json::object()) {
    return backend_.call(method, core::json_dumps(args));
  }
  void ingest(const std::string& case_id, const std::string& text) {
    const fs::path file = dir_ / (case_id + ".txt");
    std::ofstream(file) << text;
    const Json r = call("ingest_paths", {{"paths", {file.string()}}, {"case_id", case_id}});
    ASSERT_EQ(r["ok"], true) << r.dump();
  }
  fs::path cases() const { return VaultPaths(dir_ / "data" / "vault.enc").case_dir; }

  fs::path dir_;
  BackendProcess backend_;
};

TEST_F(BackendCaseFiles, APreviewWritesNoCaseFileAndADeletedCaseLeavesNoneOfItsFiles) {
  ingest("Fall A", "Vertrag zwischen Herrn Jonas Wagner, Hauptstraße 5, 50674 Köln, und Frau Lea Becker.\n\n"
                   "Die Lieferung vom 02.02.2024 war mangelhaft.");
  ASSERT_FALSE(case_folder(cases()).empty());
  ingest("Fall B", "Schreiben von Frau Marie Koch an die Neumann Handels GmbH vom 03.03.2024.");
  ingest("Fall A", "Nachtrag: Herr Jonas Wagner widerspricht am 05.03.2024.");
  const auto before = case_folder(cases());

  const Json p = call("anonymize_preview", {{"text", "Sehr geehrte Frau Lea Becker, anbei der Entwurf."},
                                            {"profile", "lawyer"},
                                            {"case_id", "Fall C"}});
  ASSERT_EQ(p["ok"], true) << p.dump();
  EXPECT_EQ(case_folder(cases()), before);

  const Json d = call("delete_case", {{"case_id", "Fall A"}});
  ASSERT_EQ(d["ok"], true) << d.dump();
  EXPECT_EQ(d["data"]["purge_ok"], true);
  // Only B's files are left: one case file name (without and with backup suffixes).
  std::set<std::string> stems;
  for (const auto& [name, _] : case_folder(cases())) stems.insert(name.substr(0, 32));
  EXPECT_EQ(stems.size(), 1u);
  const Json docs_a = call("list_documents", {{"case_id", "Fall A"}});
  const Json docs_b = call("list_documents", {{"case_id", "Fall B"}});
  EXPECT_TRUE(docs_a["data"].empty()) << docs_a.dump();
  EXPECT_FALSE(docs_b["data"].empty()) << docs_b.dump();
}

}  // namespace
}  // namespace kestravane::vault

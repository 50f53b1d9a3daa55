/*
 * Exercises the audit log and the incident log, which keep one JSON record per line in a file. The
 * fixture swaps the process-wide environment and clock, so an AuditLog built without a path writes
 * below a temporary directory of its own test; such a log must therefore be created after SetUp
 * has run. Records go in through add, or as raw lines appended directly to the file to imitate
 * damage, and come back through get_all, count or an exported document. A case id goes in as plain
 * text and comes back only as a short hash.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "kestravane/audit/audit_log.h"
#include "kestravane/audit/incident_log.h"
#include "kestravane/config/incident_sink.h"
#include "kestravane/core/clock.h"
#include "kestravane/core/crypto.h"
#include "kestravane/core/env.h"
#include "kestravane/core/files.h"

namespace kestravane::audit {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

class LogsTest : public ::testing::Test {
 protected:
  // The directory has to exist first because its path becomes the value of KESTRAVANE_CONFIG_DIR.
  // Both setters return what they replaced, and that is kept for TearDown.
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the template must be a writable string
    // and not a constant.
    std::string tmpl = (fs::temp_directory_path() / "kv-audit-XXXXXX").string();
    root_ = ::mkdtemp(tmpl.data());
    prev_env_ = core::set_environment(std::make_shared<core::MapEnvironment>(
        std::map<std::string, std::string>{{"KESTRAVANE_CONFIG_DIR", (root_ / "data").string()}}));
    prev_clock_ = core::set_clock(std::make_shared<core::ManualClock>(1'700'000'000.0));
  }
  // The environment and clock are global, so without this step later tests in the same process
  // would keep using a deleted directory and a manual clock. The error_code overload keeps a
  // failed removal from throwing.
  void TearDown() override {
    core::set_environment(prev_env_);
    core::set_clock(prev_clock_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Splits at each newline and drops it. The text "a\nb\n" gives "a" and "b", with no empty entry
  // after the last newline, so the size equals the number of records.
  std::vector<std::string> lines(const fs::path& p) {
    std::vector<std::string> out;
    std::string text = core::read_file(p);
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t nl = text.find('\n', pos);
      out.push_back(text.substr(pos, nl - pos));
      pos = nl + 1;
    }
    return out;
  }
  fs::path root_;
  std::shared_ptr<const core::Environment> prev_env_;
  std::shared_ptr<const core::Clock> prev_clock_;
};

TEST_F(LogsTest, AuditLineHoldsHashedCaseIdInFieldOrder) {
  AuditLog log;
  EXPECT_EQ(log.path(), root_ / "data" / "audit.log.jsonl");
  log.add({1700000000.5, "protected", 3, "messages", "case-42", {"IBAN", "P"}});
  log.add({1700000001.0, "clean", 0, "ollama.chat", "", {}});
  auto ls = lines(log.path());
  ASSERT_EQ(ls.size(), 2u);
  // Comparing the whole line as text fixes the key order, the spacing and the number format, which
  // a comparison of parsed JSON would not notice. The stored case id is the first eight hex digits
  // of its SHA-256.
  EXPECT_EQ(ls[0], "{\"ts\": 1700000000.5, \"status\": \"protected\", \"replaced\": 3, \"endpoint\": \"messages\", "
                   "\"case_id\": \"" + core::sha256_hex("case-42").substr(0, 8) +
                   "\", \"categories\": [\"IBAN\", \"P\"]}");
  // An empty case id stays empty. Hashing it would give eight digits that look like a real case.
  EXPECT_THAT(ls[1], HasSubstr("\"case_id\": \"\""));
  auto entries = log.get_all();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].case_id, hash_case_id("case-42"));
  EXPECT_EQ(entries[0].categories, (std::vector<std::string>{"IBAN", "P"}));
  EXPECT_EQ(hash_case_id(""), "");
  // Only the owner may read or write the file.
  EXPECT_EQ(core::file_mode(log.path()), 0600u);
}

TEST_F(LogsTest, TrimKeepsTheLastEntries) {
  AuditLog audit;
  // The entries carry 0 to 500 in replaced, one more than the limit of 500. Entry 0 must go, which
  // leaves 1 at the front and 500 at the back.
  for (int i = 0; i < 501; ++i) audit.add({static_cast<double>(i), "clean", i, "raw", "", {}});
  auto entries = audit.get_all();
  ASSERT_EQ(entries.size(), 500u);
  EXPECT_EQ(entries.front().replaced, 1);
  EXPECT_EQ(entries.back().replaced, 500);
  // Counts the lines on disk, because trimming has to shorten the file and not just the list that
  // get_all returns.
  EXPECT_EQ(lines(audit.path()).size(), 500u);

  IncidentLog incidents;
  for (int i = 0; i < 201; ++i) incidents.add({{"id", std::to_string(i)}});
  EXPECT_EQ(incidents.count(), 200u);
  EXPECT_EQ(incidents.get_all().front()["id"], "1");
  EXPECT_EQ(lines(incidents.path()).size(), 200u);
}

TEST_F(LogsTest, DamagedLinesAreSkipped) {
  AuditLog audit;
  audit.add({1.0, "clean", 0, "messages", "", {}});
  // Of the six raw lines only the one with ts 3 is kept. The others fail as broken JSON, an empty
  // line, an unknown field, a missing ts and a ts that is text. With the entry added above that
  // makes two.
  core::append_line(audit.path(), "not json");
  core::append_line(audit.path(), "");
  core::append_line(audit.path(), R"({"ts": 2, "status": "clean", "extra": 1})");
  core::append_line(audit.path(), R"({"status": "clean"})");
  core::append_line(audit.path(), R"({"ts": 3, "status": "protected"})");
  core::append_line(audit.path(), R"({"ts": "x", "status": "protected"})");
  auto entries = audit.get_all();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].ts, 3.0);
  EXPECT_EQ(entries[1].endpoint, "messages");  // defaults fill the missing fields

  IncidentLog incidents;
  incidents.add({{"id", "abcd1234"}});
  // Valid JSON is not enough: a record that is not an object is skipped as well.
  core::append_line(incidents.path(), "[1, 2]");
  core::append_line(incidents.path(), "{broken");
  EXPECT_EQ(incidents.count(), 1u);

  // Neither exports nor deep exists yet, so export_json has to create the parent directories. The
  // total in the document counts only the readable entries.
  fs::path out = root_ / "exports" / "deep" / "audit.json";
  audit.export_json(out);
  core::Json doc = core::json_loads(core::read_file(out));
  EXPECT_EQ(doc["totalRequests"], 2);
  EXPECT_EQ(doc["entries"].size(), 2u);
}

TEST_F(LogsTest, ExportDocumentsInKeyOrder) {
  AuditLog audit;
  audit.add({1700000000.0, "protected", 1, "messages", "c1", {"P"}});
  fs::path out = root_ / "a.json";
  audit.export_json(out);
  std::string text = core::read_file(out);
  core::Json doc = core::json_loads(text);
  std::vector<std::string> keys;
  // The parsed document keeps its keys in file order, so this loop sees the order in which they
  // were written.
  for (const auto& item : doc.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"exported", "tool", "note", "totalRequests", "entries"}));
  EXPECT_EQ(doc["tool"], "Kestravane");
  EXPECT_EQ(doc["entries"][0]["case_id"], hash_case_id("c1"));
  // Nineteen characters fit a date and time down to the second, without a fraction or a time zone.
  EXPECT_EQ(doc["exported"].get<std::string>().size(), 19u);
  EXPECT_THAT(text, HasSubstr("\n  \"tool\": \"Kestravane\""));

  IncidentLog incidents;
  incidents.add({{"id", "0badc0de"}, {"exc_type", "KeyError"}});
  fs::path iout = root_ / "i.json";
  incidents.export_json(iout);
  std::string itext = core::read_file(iout);
  core::Json idoc = core::json_loads(itext);
  keys.clear();
  for (const auto& item : idoc.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"exported", "tool", "note", "totalIncidents", "entries"}));
  EXPECT_THAT(itext, HasSubstr("Störungen"));  // non-ASCII written as itself
  EXPECT_EQ(idoc["entries"][0]["exc_type"], "KeyError");
}

TEST_F(LogsTest, ClearOnMissingFileAndEmptyExport) {
  AuditLog audit;
  // Nothing has been written yet, so clear must accept a file that does not exist.
  audit.clear();
  EXPECT_TRUE(audit.get_all().empty());
  fs::path out = root_ / "empty.json";
  audit.export_json(out);
  core::Json doc = core::json_loads(core::read_file(out));
  EXPECT_EQ(doc["totalRequests"], 0);
  // An export without records still holds an empty array, not null, so a reader can loop over
  // entries without a special case.
  EXPECT_TRUE(doc["entries"].is_array() && doc["entries"].empty());
  audit.add({1.0, "clean", 0, "messages", "", {}});
  audit.clear();
  EXPECT_FALSE(fs::exists(audit.path()));
  IncidentLog incidents;
  incidents.clear();
  EXPECT_EQ(incidents.count(), 0u);
}

TEST_F(LogsTest, ConcurrentAppendsLoseNoLine) {
  fs::path path = root_ / "c.jsonl";
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      // Every append builds its own AuditLog on the same path, so a lock held inside one object
      // would not be enough to protect the file. t is captured by value because the outer loop
      // goes on changing it while the threads run.
      for (int i = 0; i < 40; ++i) AuditLog(path).add({static_cast<double>(t * 100 + i), "clean", 0, "raw", "", {}});
    });
  }
  for (auto& th : threads) th.join();
  // 8 threads times 40 entries make 320, which stays below the limit of 500, so a lower count
  // means a lost line and not trimming.
  EXPECT_EQ(AuditLog(path).get_all().size(), 320u);
}

TEST_F(LogsTest, InstalledSinkRecordsSettingsIncidents) {
  install_incident_sink();
  config::report_incident({{"id", "12345678"}, {"origin", "kestravane.config.settings.load"}});
  // The sink is process-wide. Removing it keeps incidents reported by later tests out of this log.
  config::set_incident_sink(nullptr);
  // A newly built IncidentLog reads the record back, which shows that the sink wrote it to the
  // file.
  auto records = IncidentLog().get_all();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["id"], "12345678");
}

}  // namespace
}  // namespace kestravane::audit

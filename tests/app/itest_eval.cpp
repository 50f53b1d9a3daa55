// run_eval over HTTP against the real backend: the report over the German
// gold corpus is written into the folder "eval" of the configured output
// folder and answered with the figures; asking for the local classifier is
// refused with the harness's message and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "kestravane/core/unicode.h"
#include "tests/app/backend_process.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;

// Rows of the German corpus that are not tagged "ocr_noise".
int main_rows() {
  std::ifstream in(std::string(KV_SOURCE_DIR) + "/tests/eval/corpus_de.jsonl");
  std::string line;
  int n = 0;
  while (std::getline(in, line))
    if (!core::strip(std::string_view(line)).empty() && line.find("\"ocr_noise\"") == std::string::npos) ++n;
  return n;
}

class EvalMethod : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kv-itest-eval-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    out_ = dir_ / "ausgabe";
    std::ofstream(dir_ / "config.toml") << "output_dir = \"" << out_.string() << "\"\n";
    proc_.start(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_, out_;
  BackendProcess proc_;
};

TEST_F(EvalMethod, WritesTheReportIntoTheOutputFolderAndAnswersTheFigures) {
  const core::Json reply = proc_.call("run_eval");
  ASSERT_EQ(reply["ok"], true) << reply.dump();
  const core::Json& data = reply["data"];
  const fs::path path = data["path"].get<std::string>();
  EXPECT_EQ(path.parent_path(), out_ / "eval");
  EXPECT_TRUE(std::regex_match(path.filename().string(), std::regex(R"(\d{4}-\d{2}-\d{2}_\d{6}_eval_report\.txt)")))
      << path;
  std::ifstream in(path);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(written.str(), data["report_text"].get<std::string>());
  EXPECT_EQ(written.str().rfind("Kestravane Eval-Report (regex-only) — " + std::to_string(main_rows()) + " Textzeilen\n", 0),
            0u);
  EXPECT_EQ(data["with_classifier"], false);
  for (const char* key : {"tp", "fp", "fn", "precision", "recall", "f1"}) EXPECT_TRUE(data["overall"].contains(key)) << key;
  EXPECT_GT(data["overall"]["tp"].get<int>(), 0);
  std::string previous;
  for (const auto& [code, stats] : data["per_category"].items()) {
    EXPECT_LT(previous, code);
    previous = code;
    EXPECT_EQ(stats.size(), 6u);
  }
  EXPECT_TRUE(data["per_category"].contains("IBAN"));
}

TEST_F(EvalMethod, TheClassifierRunIsRefusedAndWritesNothing) {
  const core::Json reply = proc_.call("run_eval", R"({"with_classifier": true})");
  EXPECT_EQ(reply["ok"], false);
  EXPECT_EQ(reply["error"].get<std::string>().rfind("Der lokale Multi-Entity-Klassifikator", 0), 0u) << reply.dump();
  EXPECT_FALSE(fs::exists(out_ / "eval"));
}

}  // namespace
}  // namespace kestravane::testing

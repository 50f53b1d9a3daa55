// The engine's stages are folders with a fixed upward-only order: a file may
// include files of its own folder or of folders below it, never above it.
// This keeps the way of the data through a call readable from the tree and
// prevents include cycles between the stages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lowest first; "" is the top of the area (the anonymisation call).
const std::vector<std::string> STAGES = {"rules", "learn", "review", "surrogate", "detect", "restore", "guard", ""};

int rank_of(const std::string& stage) {
  for (std::size_t i = 0; i < STAGES.size(); ++i)
    if (STAGES[i] == stage) return static_cast<int>(i);
  return -1;
}

TEST(EngineLayout, EveryFolderIsAKnownStage) {
  const fs::path root = fs::path(KV_SOURCE_DIR) / "kestravane" / "engine";
  for (const auto& entry : fs::directory_iterator(root)) {
    if (!entry.is_directory() || entry.path().filename() == "data") continue;
    EXPECT_GE(rank_of(entry.path().filename().string()), 0) << entry.path();
  }
}

TEST(EngineLayout, NoFileIncludesAStageAboveItsOwn) {
  const fs::path root = fs::path(KV_SOURCE_DIR) / "kestravane" / "engine";
  const std::regex include(R"re(#include\s+"kestravane/engine/(?:([a-z_]+)/)?[A-Za-z0-9_]+\.(?:h|inc)")re");
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".inc")) continue;
    const auto rel = fs::relative(entry.path(), root);
    const std::string own = std::distance(rel.begin(), rel.end()) > 1 ? rel.begin()->string() : "";
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    ++files;
    for (std::sregex_iterator it(body.begin(), body.end(), include), end; it != end; ++it) {
      const std::string target = (*it)[1].matched ? (*it)[1].str() : "";
      EXPECT_LE(rank_of(target), rank_of(own)) << rel << " includes " << it->str();
    }
  }
  EXPECT_GT(files, 40);
}

}  // namespace

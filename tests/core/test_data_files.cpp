// Where the shipped data is found: an installed copy's share/kestravane
// beside its bin/ folder, the source tree only for a program of the build
// tree, KESTRAVANE_DATA_ROOT before both; a program that is neither has no
// data and says where it looked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "kestravane/core/data_files.h"
#include "kestravane/core/env.h"
#include "kestravane/core/errors.h"

namespace kestravane::core {
namespace {

namespace fs = std::filesystem;

class DataPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kv-data-place-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    for (const char* dir : {"src/kestravane/engine/data", "build/tests/core", "opt/kv/bin", "opt/kv/share/kestravane",
                            "loose/bin", "build/usr/bin", "build/usr/share/kestravane"}) {
      fs::create_directories(root_ / dir);
    }
  }
  void TearDown() override { fs::remove_all(root_); }
  DataLookup lookup(const std::string& program) const {
    DataLookup l;
    l.program = root_ / program;
    l.build_tree = root_ / "build";
    l.source_tree = root_ / "src";
    return l;
  }
  fs::path root_;
};

TEST_F(DataPlaceTest, ThePlaceFollowsWhereTheProgramRuns) {
  struct Case {
    const char* program;
    std::optional<std::string> env_root;
    DataLayout layout;
    const char* root;
  } cases[] = {
      {"opt/kv/bin/kestravane-backend", std::nullopt, DataLayout::Installed, "opt/kv/share/kestravane"},
      {"build/kestravane-backend", std::nullopt, DataLayout::SourceTree, "src"},
      {"build/tests/core/core_tests", std::nullopt, DataLayout::SourceTree, "src"},
      // Installed into a folder of the build tree: the installed data wins.
      {"build/usr/bin/kestravane-backend", std::nullopt, DataLayout::Installed, "build/usr/share/kestravane"},
      // The variable names a source-tree layout and comes first.
      {"opt/kv/bin/kestravane-backend", std::string("/elsewhere"), DataLayout::SourceTree, "/elsewhere"},
      {"loose/bin/kestravane-backend", std::string("/elsewhere"), DataLayout::SourceTree, "/elsewhere"},
      // An empty variable counts as unset.
      {"build/kestravane-backend", std::string(""), DataLayout::SourceTree, "src"},
  };
  for (const auto& c : cases) {
    auto l = lookup(c.program);
    l.env_root = c.env_root;
    const DataPlace place = find_data_place(l);
    EXPECT_EQ(place.layout, c.layout) << c.program;
    const fs::path want = fs::path(c.root).is_absolute() ? fs::path(c.root) : root_ / c.root;
    EXPECT_EQ(place.root, want) << c.program;
  }
}

TEST_F(DataPlaceTest, AProgramOutsideTheBuildTreeNeverReadsTheCheckout) {
  // A copy of a built program beside no data folder; a folder whose name
  // only begins like the build folder's is not inside it.
  fs::create_directories(root_ / "build-copy" / "bin");
  for (const char* program : {"loose/bin/kestravane-backend", "build-copy/bin/kestravane-backend", "kestravane-backend"}) {
    try {
      find_data_place(lookup(program));
      ADD_FAILURE() << program << ": found data";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find("share/kestravane"), std::string::npos) << e.what();
    }
  }
  DataLookup unknown = lookup("loose/bin/kestravane-backend");
  unknown.program.clear();
  EXPECT_THROW(find_data_place(unknown), FileError);
}

TEST_F(DataPlaceTest, TheFilesOfEachLayout) {
  // The test program runs in the build tree: the source tree's layout.
  auto env = std::make_shared<MapEnvironment>();
  auto previous = set_environment(env);
  EXPECT_EQ(data_place().layout, DataLayout::SourceTree);
  EXPECT_EQ(data_file("engine", "places/x.txt"), fs::path(KV_SOURCE_DIR) / "kestravane/engine/data/places/x.txt");
  EXPECT_EQ(shipped_path("eval", "tests/eval"), fs::path(KV_SOURCE_DIR) / "tests/eval");
  env->set("KESTRAVANE_DATA_ROOT", (root_ / "src").string());
  EXPECT_EQ(data_file("engine", "places/x.txt"), root_ / "src/kestravane/engine/data/places/x.txt");
  set_environment(previous);
}

}  // namespace
}  // namespace kestravane::core

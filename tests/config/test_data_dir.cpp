// The data directory is private from its creation on, whichever writer
// creates it first (the runtime file at start, the audit log, a settings
// save) and whatever the umask.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "kestravane/config/paths.h"
#include "kestravane/core/env.h"
#include "kestravane/core/files.h"
#include "settings_fixture.h"

namespace kestravane::config {
namespace {

class DataDirModes : public testing::DataDirTest {};

TEST_F(DataDirModes, TheFirstWriterCreatesThePrivateDataDirectory) {
  const mode_t old = ::umask(0);
  // What the backend does first at start: the runtime folder for its
  // runtime file, which creates the data directory on the way.
  core::ensure_dir(runtime_dir());
  EXPECT_EQ(core::file_mode(config_dir()), core::MODE_PRIVATE_DIR);
  EXPECT_EQ(core::file_mode(runtime_dir()), core::MODE_PRIVATE_DIR);
  ensure_data_dir();
  ::umask(old);
  for (const fs::path& dir : {config_dir(), runtime_dir(), branding_dir(), blueprints_dir(), profiles_dir(),
                              skills_dir(), templates_dir(), bundles_dir(), keys_dir()})
    EXPECT_EQ(core::file_mode(dir), core::MODE_PRIVATE_DIR) << dir;
}

TEST_F(DataDirModes, AtTheStartAnExistingDataDirectoryIsMadePrivate) {
  core::ensure_dir(config_dir(), 0755);
  EXPECT_TRUE(make_data_dir_private());
  EXPECT_EQ(core::file_mode(config_dir()), core::MODE_PRIVATE_DIR);
  // A data directory that cannot be a folder: reported, not thrown.
  core::atomic_write(config_dir() / "datei", "x");
  const auto previous = core::set_environment(std::make_shared<core::MapEnvironment>(
      std::map<std::string, std::string>{{"KESTRAVANE_CONFIG_DIR", (config_dir() / "datei").string()}}));
  EXPECT_FALSE(make_data_dir_private());
  core::set_environment(previous);
}

}  // namespace
}  // namespace kestravane::config

// Test helper: a scratch data directory (KESTRAVANE_CONFIG_DIR through an
// injected environment) with a `skills` folder the tests write into.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "kestravane/core/env.h"
#include "kestravane/core/files.h"

namespace kestravane::skills::testing {

// The environment it swaps is process-wide, so two of these alive at once must end in reverse
// order, or the wrong one is put back.
class ScratchDataDir {
 public:
  // The pid keeps parallel test processes apart; name does so within one process.
  explicit ScratchDataDir(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / ("kv-skills-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "skills");
    previous_ = core::set_environment(std::make_shared<core::MapEnvironment>(
        std::map<std::string, std::string>{{"KESTRAVANE_CONFIG_DIR", dir_.string()}}));
  }
  ~ScratchDataDir() {
    // Put back before the folder goes, so the environment does not point to a deleted directory.
    core::set_environment(previous_);
    std::filesystem::remove_all(dir_);
  }
  const std::filesystem::path& dir() const { return dir_; }
  // Creates missing parent folders, so a test can name a new subfolder directly.
  std::filesystem::path write(const std::string& relative, const std::string& text) const {
    const auto path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    core::atomic_write(path, text, core::MODE_PLAIN, false);
    return path;
  }

 private:
  std::filesystem::path dir_;
  std::shared_ptr<const core::Environment> previous_;
};

}  // namespace kestravane::skills::testing

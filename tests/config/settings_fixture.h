// A scratch data directory with a controlled environment for the settings
// tests: KESTRAVANE_CONFIG_DIR and HOME point into a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "kestravane/core/env.h"
#include "kestravane/core/files.h"
#include "kestravane/countries/country.h"

namespace kestravane::config::testing {

class DataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kv-settings-XXXXXX").string();
    root_ = ::mkdtemp(tmpl.data());
    install({});
    countries::set_default("DE");
  }
  void TearDown() override {
    core::set_environment(previous_);
    countries::set_default("DE");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // Environment with the data directory and home in the scratch folder, plus `extra`.
  void install(std::map<std::string, std::string> extra) {
    extra["KESTRAVANE_CONFIG_DIR"] = (root_ / "data").string();
    extra["HOME"] = (root_ / "home").string();
    auto env = std::make_shared<core::MapEnvironment>(std::move(extra));
    auto prev = core::set_environment(env);
    if (!previous_) previous_ = prev;
  }
  std::filesystem::path data() const { return root_ / "data"; }
  void write_config(const std::string& text) {
    core::ensure_dir(data());
    core::atomic_write(data() / "config.toml", text);
  }
  std::string read(const std::filesystem::path& p) const { return core::read_file(p); }

  std::filesystem::path root_;
  std::shared_ptr<const core::Environment> previous_;
};

}  // namespace kestravane::config::testing

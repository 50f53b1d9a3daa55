// A scratch installation for the factory-reset tests: home, data directory,
// temporary folder and output folder all lie in one fresh folder, and the
// environment (the injected one and the process's TMPDIR, which the export
// path rule reads) points there. Nothing outside that folder is touched.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kestravane/core/env.h"
#include "kestravane/core/files.h"
#include "kestravane/reset/reset_records.h"

namespace kestravane::reset::testing {

namespace fs = std::filesystem;

class ResetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kv-reset-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    home_ = root_ / "home";
    data_ = home_ / ".kestravane";
    temp_ = root_ / "tmp";
    output_ = home_ / "Kestravane-Dokumente";
    fs::create_directories(home_);
    fs::create_directories(temp_);
    if (const char* t = ::getenv("TMPDIR")) saved_tmpdir_ = std::string(t);
    ::setenv("TMPDIR", temp_.c_str(), 1);
    previous_ = core::set_environment(std::make_shared<core::MapEnvironment>(std::map<std::string, std::string>{
        {"HOME", home_.string()}, {"TMPDIR", temp_.string()}, {"KESTRAVANE_CONFIG_DIR", data_.string()}}));
  }
  void TearDown() override {
    core::set_environment(previous_);
    if (saved_tmpdir_)
      ::setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Writes a file (and its folders).
  static void put(const fs::path& path, const std::string& text = "x") {
    fs::create_directories(path.parent_path());
    core::atomic_write(path, text, core::MODE_SECRET, false);
  }
  static bool there(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
  }
  static std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      out.push_back(it->path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static const ResetOutcome* find(const ResetReport& report, const std::string& key) {
    for (const auto& o : report.outcomes)
      if (o.key == key) return &o;
    return nullptr;
  }

  fs::path root_, home_, data_, temp_, output_;

 private:
  std::shared_ptr<const core::Environment> previous_;
  std::optional<std::string> saved_tmpdir_;
};

}  // namespace kestravane::reset::testing

// Shared set-up of the learning tests: a scratch data directory (through an
// injected environment), an open vault published as the active one, and the
// learned-word providers installed into the lexicon.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "kestravane/core/env.h"
#include "kestravane/core/random.h"
#include "kestravane/engine/learn/learned_names.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/vault/active_vault.h"
#include "kestravane/vault/vault.h"

namespace kestravane::testing {

namespace fs = std::filesystem;

// SetUp and TearDown mirror each other: the environment replaced at the start is kept in
// previous_env_ and put back at the end, and the directory is removed last, after the vault has
// been released. A test can call close_vault and open_vault in between to go on with the same
// vault.enc.
class LearnFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix gives each test its own directory, so runs side by side do not share a
    // vault file.
    dir_ = fs::temp_directory_path() / ("kv-learn-" + core::SecureRandom().token_hex(6));
    fs::create_directories(dir_);
    env_ = std::make_shared<core::MapEnvironment>(
        std::map<std::string, std::string>{{"KESTRAVANE_CONFIG_DIR", dir_.string()}});
    previous_env_ = core::set_environment(env_);
    engine::learn::install_learned_word_providers();
    open_vault();
  }
  void TearDown() override {
    close_vault();
    core::set_environment(previous_env_);
    lexicon::reset_lexicon_context();
    fs::remove_all(dir_);
  }

  void open_vault() {
    vault::VaultOptions o;
    // Small counts keep opening cheap, as each test opens a vault at least once.
    o.iterations = 1000;
    o.legacy_iterations = 100;
    vault_ = vault::Vault::open(dir_ / "vault.enc", "richtig-und-lang", o);
  }
  // Withdraws the active vault before the fixture drops its own reference. The file stays on disk,
  // so open_vault finds the same contents again.
  void close_vault() {
    vault::set_active(nullptr);
    vault_.reset();
  }
  void write_file(const std::string& name, const std::string& text) {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // The reload comes after the change, so that the store is read anew under the new value.
  void set_env(const std::string& name, const std::string& value) {
    env_->set(name, value);
    engine::learn::reload();
  }

  fs::path dir_;
  std::shared_ptr<core::MapEnvironment> env_;
  std::shared_ptr<const core::Environment> previous_env_;
  std::shared_ptr<vault::Vault> vault_;
};

}  // namespace kestravane::testing

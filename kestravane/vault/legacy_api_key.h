// LegacyApiKeySource: where an older installation kept the Claude API key in
// clear text (the `api_key` field of config.toml and its backup).
//
// At unlock the vault moves such a key into its `__api_keys__` namespace and
// then asks the source to remove it, so that no secret stays in a plain file.
// The settings layer provides the implementation; tests give a fake.
// Thread-safety: implementations are called under the vault's lock, from one
// thread at a time.
#pragma once

#include <string>

namespace kestravane::vault {

class LegacyApiKeySource {
 public:
  virtual ~LegacyApiKeySource() = default;
  // The clear-text key, or empty when there is none (a masked "****" counts
  // as none).
  virtual std::string read() = 0;
  // Removes the clear-text key from the settings file and its backup.
  virtual void remove() = 0;
};

}  // namespace kestravane::vault

#include <memory>

namespace kestravane::vault {

// The source backed by the settings file (config.toml and config.toml.bak in
// the data directory).
std::shared_ptr<LegacyApiKeySource> settings_legacy_api_key();

}  // namespace kestravane::vault

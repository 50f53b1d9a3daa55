/*
 * Adapts two config functions to the interface through which Vault::move_legacy_api_key reads the
 * old key first and removes it only once the vault holds one.
 */
#include "kestravane/config/settings.h"
#include "kestravane/vault/legacy_api_key.h"

namespace kestravane::vault {

namespace {

class SettingsLegacyApiKey final : public LegacyApiKeySource {
 public:
  std::string read() override { return config::read_legacy_api_key().value_or(""); }
  void remove() override { config::remove_legacy_api_key(); }
};

}  // namespace

std::shared_ptr<LegacyApiKeySource> settings_legacy_api_key() { return std::make_shared<SettingsLegacyApiKey>(); }

}  // namespace kestravane::vault

// Vault methods: vault_status, unlock_vault, lock_vault.
#include <filesystem>

#include "kestravane/app/facade.h"
#include "kestravane/server/envelope.h"
#include "kestravane/server/error_classification.h"
#include "kestravane/server/error_info.h"
#include "kestravane/vault/active_vault.h"
#include "kestravane/vault/legacy_api_key.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

// `unlocked` while the facade holds a vault (its own idle lock shows only at
// its next use); `exists` whether the settings' vault file exists.
Json vault_status(KestraVaneAPI& api, const Args&) {
  const auto settings = api.settings();
  std::error_code ec;
  Json data = Json::object();
  data["unlocked"] = api.vault() != nullptr;
  data["exists"] = std::filesystem::exists(settings->vault_file, ec);
  return ok(data);
}

// Opens (on first use: creates) the settings' vault with the password and
// holds it. A refusal leaves the previously held vault in place.
Json unlock_vault(KestraVaneAPI& api, const Args& args) {
  const std::string password = args.text("password");
  const auto settings = api.settings();
  std::lock_guard<std::mutex> guard(api.vault_lock());
  try {
    vault::VaultOptions options;
    options.lock_timeout_minutes = static_cast<int>(settings->lock_timeout_minutes);
    options.publish = false;
    // A clear-text key of an older config.toml moves into the vault now.
    options.legacy_api_key = vault::settings_legacy_api_key();
    auto opened = vault::Vault::open(settings->vault_file, password, options);
    api.set_vault(opened);
    vault::set_active(opened);
  } catch (const vault::VaultError& e) {
    return err(e.what());
  } catch (...) {
    if (server::is_stale_binary_error(server::describe_error(std::current_exception())))
      return err(server::stale_binary_message());
    throw;
  }
  return ok();
}

// Drops the held vault and clears the process-wide active vault.
Json lock_vault(KestraVaneAPI& api, const Args&) {
  std::lock_guard<std::mutex> guard(api.vault_lock());
  api.set_vault(nullptr);
  vault::set_active(nullptr);
  return ok();
}

}  // namespace

void register_vault_methods(MethodRegistry& registry) {
  registry.add({"vault_status", {}, &vault_status});
  registry.add({"unlock_vault", {"password"}, &unlock_vault});
  registry.add({"lock_vault", {}, &lock_vault});
}

}  // namespace kestravane::app

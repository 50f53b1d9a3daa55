// Factory reset method: factory_reset.
//
// Two calls: a dry run that plans, lists and hands out the one-shot
// confirmation token, and the run, which needs that token. The run reads
// the deletion log from the open vault before the vault goes, locks and
// drops the vault, deletes (reset::run_reset) and brings the running
// backend back to factory state: default settings in memory (config.toml is
// gone, and the old letterhead data must not be written back by the next
// settings change), the user's skills, profiles and case types forgotten,
// dialog roots cleared, and the runtime file written again so that the
// supervising shell still finds this backend.
#include <filesystem>
#include <optional>

#include "kestravane/app/export_state.h"
#include "kestravane/app/facade.h"
#include "kestravane/case/blueprint/blueprint_registry.h"
#include "kestravane/config/paths.h"
#include "kestravane/config/settings.h"
#include "kestravane/core/clock.h"
#include "kestravane/countries/country.h"
#include "kestravane/profiles/registry.h"
#include "kestravane/reset/reset_plan.h"
#include "kestravane/reset/reset_run.h"
#include "kestravane/server/envelope.h"
#include "kestravane/skills/skill_registry.h"
#include "kestravane/vault/active_vault.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view CONFIRMATION_MISSING =
    "Bestätigung fehlt oder ist abgelaufen. Bitte die Vorschau erneut öffnen — es wurde nichts gelöscht.";

std::optional<fs::path> output_folder(const config::Settings& settings) {
  if (settings.output_dir.empty()) return std::nullopt;
  return fs::path(settings.output_dir);
}

// The deletion log of the open vault; none without a vault or on any error.
std::optional<Json> read_deletion_log(KestraVaneAPI& api) {
  auto held = api.vault();
  if (!held) return std::nullopt;
  try {
    Json log = held->get_deletion_log();
    if (log.is_array()) return log;
  } catch (...) {
  }
  return std::nullopt;
}

// Locks the held vault (a request still holding it can no longer write the
// file) and drops it, as lock_vault does. The caller holds the vault lock.
void drop_vault(KestraVaneAPI& api) {
  if (auto held = api.vault()) held->lock();
  api.set_vault(nullptr);
  vault::set_active(nullptr);
}

// After a run that deleted the application data.
void return_to_factory_state(KestraVaneAPI& api) {
  {
    std::lock_guard<std::mutex> guard(api.settings_lock());
    std::error_code ec;
    if (!fs::exists(config::config_file(), ec))
      api.set_settings(std::make_shared<const config::Settings>(config::load()));
  }
  skills::all_skills(true);
  try {
    profiles::reload();
  } catch (...) {
    // The built-ins loaded at start; a failure here keeps the old registry.
  }
  try {
    cases::reload();
  } catch (...) {
  }
  api.export_state().dialog_roots.clear();
  try {
    api.rewrite_runtime_file();
  } catch (...) {
    // Reported by the shell's health check; the reset itself is done.
  }
}

Json factory_reset(KestraVaneAPI& api, const Args& args) {
  const auto settings = api.settings();
  const std::optional<fs::path> output_dir = output_folder(*settings);
  const fs::path vault_file = settings->vault_file;
  const bool tr = countries::active() == "TR";
  const bool confirm_app = args.flag("confirm_app_data");
  const bool confirm_exports = args.flag("confirm_exports");
  const bool confirm_records = args.flag("confirm_records");

  if (args.flag("dry_run")) {
    Json data = reset::preview_reset({output_dir, vault_file, confirm_exports});
    data["tr_retention_note"] = tr;
    data["confirm_token"] = api.export_state().reset_nonce.issue();
    return ok(data);
  }
  if (!api.export_state().reset_nonce.consume(args.text("confirm_token"))) return err(CONFIRMATION_MISSING);

  std::optional<Json> entries;
  std::optional<fs::path> export_path;
  if (confirm_app && (!confirm_records || tr)) {
    entries = read_deletion_log(api);
    if (entries && !entries->empty()) {
      const std::string given = args.is_null("deletion_log_export") ? std::string() : args.text("deletion_log_export");
      if (!given.empty())
        export_path = fs::path(given);
      else if (output_dir)
        export_path = *output_dir / reset::deletion_log_file_name(core::clock().time());
    }
  }
  std::optional<std::string> target_error;
  if (tr && confirm_app && confirm_records && entries && !entries->empty() && export_path)
    target_error = reset::deletion_log_target_error(*export_path);

  reset::RunOptions options;
  options.confirm_app_data = confirm_app;
  options.confirm_exports = confirm_exports;
  options.confirm_records = confirm_records;
  options.output_dir = output_dir;
  options.vault_file = vault_file;
  options.deletion_log_entries = entries;
  options.deletion_log_export_path = export_path;
  options.keep_deletion_log = tr;
  options.country = tr ? "TR" : "";
  options.log_target_error = target_error;

  reset::ResetReport report;
  {
    // Held for the whole run: no vault is opened (and its files created)
    // while the reset deletes them.
    std::lock_guard<std::mutex> guard(api.vault_lock());
    if (confirm_app && (!target_error || target_error->empty())) drop_vault(api);
    report = reset::run_reset(options);
  }
  if (report.stages.at(std::string(reset::STAGE_APP))) return_to_factory_state(api);
  return ok(report.to_json());
}

}  // namespace

void register_reset_methods(MethodRegistry& registry) {
  registry.add({"factory_reset",
                {{"confirm_app_data", false},
                 {"confirm_exports", false},
                 {"confirm_records", false},
                 {"deletion_log_export", ParamType::Str, nullptr},
                 {"dry_run", false},
                 {"confirm_token", ""}},
                &factory_reset});
}

}  // namespace kestravane::app

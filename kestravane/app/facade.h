// KestraVaneAPI: the backend's API facade, one object per process.
//
// Built once at start-up (it loads the settings and opens nothing else) and
// shared by every request thread of the bridge. Its bridge-exposed methods
// are registered in a MethodRegistry; call() is the guard every call goes
// through: it binds the arguments, runs the method and turns any error,
// argument mismatches included, into a failure envelope.
//
// Thread-safety: call() runs concurrently on many threads. The open vault
// and the settings are shared_ptr snapshots: a method copies the pointer
// once and works on that copy; replacing the vault is serialised by
// vault_lock(). Work on a case's session runs under case_lock(case id).
// The registry is filled in the constructor and read-only afterwards.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "kestravane/api/provider.h"
#include "kestravane/app/dialog_window.h"
#include "kestravane/app/method_registry.h"
#include "kestravane/app/model_download.h"
#include "kestravane/config/settings.h"
#include "kestravane/core/json.h"
#include "kestravane/server/method_table.h"
#include "kestravane/turn/case/case_locks.h"
#include "kestravane/turn/case/turn_host.h"

namespace kestravane::app {

struct ExportState;

class KestraVaneAPI : public server::MethodTable, public turn::TurnHost {
 public:
  explicit KestraVaneAPI(config::Settings settings);
  KestraVaneAPI(const KestraVaneAPI&) = delete;
  KestraVaneAPI& operator=(const KestraVaneAPI&) = delete;
  ~KestraVaneAPI();

  // ---- bridge ------------------------------------------------------------
  // The bridge-exposed method of that exact name, or nullptr.
  const Method* method(std::string_view name) const { return registry_.find(name); }
  bool has_method(std::string_view name) const override { return method(name) != nullptr; }
  // The guard: never throws; answers the method's envelope or a failure envelope.
  core::Json call(std::string_view name, const core::Json& arguments) override;
  const MethodRegistry& registry() const { return registry_; }

  // ---- state -------------------------------------------------------------
  std::shared_ptr<vault::Vault> vault() const override;
  // Replaces the held vault; callers hold vault_lock().
  void set_vault(std::shared_ptr<vault::Vault> vault);
  std::mutex& vault_lock() { return lock_; }

  // The settings are an immutable snapshot: readers keep the pointer they
  // got for the whole request. A change copies the snapshot, changes the
  // copy, writes config.toml and publishes the copy with set_settings, all
  // while holding settings_lock(), so no change is lost and a refused
  // change publishes nothing.
  std::shared_ptr<const config::Settings> settings() const override;
  // Also installs or removes the local detectors the new settings ask for.
  void set_settings(std::shared_ptr<const config::Settings> settings);
  std::mutex& settings_lock() { return settings_lock_; }

  std::mutex& case_lock(const std::string& case_id) override { return case_locks_.lock_for(case_id); }

  // The local-model download and its progress record.
  ModelDownload& model_download() { return *model_download_; }

  // Export gate, dialog roots, reset confirmation and print staging.
  ExportState& export_state() { return *export_state_; }

  std::optional<std::string> pre_local_provider() const;
  void set_pre_local_provider(std::optional<std::string> provider);

  // How AI clients are built (provider addresses; see provider_endpoints.h).
  const api::ClientFactoryOptions& client_factory() const override { return client_factory_; }

  // The case ids (the empty one included) whose profile suggestion the user
  // dismissed in this process.
  void dismiss_profile_suggestion(const std::string& case_id);
  bool profile_suggestion_dismissed(const std::string& case_id) const;

  // The backend process installs how its runtime file is written; a factory
  // reset deletes the runtime folder while the backend keeps serving, and
  // calls rewrite_runtime_file() afterwards so that a supervising shell
  // still finds it. Without a writer (tests) nothing happens.
  void set_runtime_file_writer(std::function<void()> writer);
  void rewrite_runtime_file() const;

  // The window of a window front end (see dialog_window.h); null in the
  // backend service.
  void set_window(std::shared_ptr<DialogWindow> window);
  std::shared_ptr<DialogWindow> window() const;

  // ---- shared helpers ----------------------------------------------------
  static bool is_chat_case(std::string_view case_id);
  static bool is_hidden_case(std::string_view case_id);
  // SHA-256 of the text's UTF-8 bytes, 64 lower-case hex digits.
  static std::string prompt_hash(std::string_view text);

 private:
  mutable std::mutex snapshot_mu_;      // guards vault_, settings_, pre_local_provider_ (pointer swaps only)
  std::shared_ptr<vault::Vault> vault_;  // the unlocked vault, or null
  std::mutex lock_;                      // serialises every replacement of vault_
  std::shared_ptr<const config::Settings> settings_;
  std::mutex settings_lock_;  // serialises settings changes (copy, write, publish)
  std::optional<std::string> pre_local_provider_;
  turn::CaseLocks case_locks_;
  mutable std::mutex suggest_mu_;                   // guards suggest_dismissed_
  std::set<std::string> suggest_dismissed_;
  api::ClientFactoryOptions client_factory_;
  MethodRegistry registry_;
  std::unique_ptr<ModelDownload> model_download_;
  std::unique_ptr<ExportState> export_state_;
  std::function<void()> runtime_file_writer_;  // guarded by snapshot_mu_
  std::shared_ptr<DialogWindow> window_;       // guarded by snapshot_mu_
};

// Registration functions, one per file of methods; each adds its methods
// to the registry with one line per method. The files lie in the folder of
// their area: chat/ (the turn, skills, templates, company knowledge),
// cases/ (cases, documents, analyses, tables, clients), learning/
// (learning, review flags and leaks), system/ (status, vault, settings,
// profiles, providers, evaluation, factory reset) and output/ (exports,
// reports and logs).
void register_status_methods(MethodRegistry& registry);
void register_vault_methods(MethodRegistry& registry);
void register_settings_methods(MethodRegistry& registry);
void register_profile_methods(MethodRegistry& registry);
void register_export_methods(MethodRegistry& registry);
void register_eval_methods(MethodRegistry& registry);
void register_report_methods(MethodRegistry& registry);
void register_case_methods(MethodRegistry& registry);
void register_client_methods(MethodRegistry& registry);
void register_analysis_methods(MethodRegistry& registry);
void register_profile_suggest_methods(MethodRegistry& registry);
void register_preview_methods(MethodRegistry& registry);
void register_send_methods(MethodRegistry& registry);
void register_table_methods(MethodRegistry& registry);
void register_provider_methods(MethodRegistry& registry);
void register_template_methods(MethodRegistry& registry);
void register_skill_methods(MethodRegistry& registry);
void register_brain_methods(MethodRegistry& registry);
void register_document_methods(MethodRegistry& registry);
void register_flag_methods(MethodRegistry& registry);
void register_learning_methods(MethodRegistry& registry);
void register_reset_methods(MethodRegistry& registry);
// All bridge-exposed methods (the test methods aside): what the facade
// serves, and what the API reference (docs/api.md) is checked against.
void register_all_methods(MethodRegistry& registry);
// Methods for the integration tests, added only when KESTRAVANE_TEST_METHODS=1
// (methods_test.cpp beside the facade).
void register_test_methods(MethodRegistry& registry);
// The plain-text stand-in of the case ingest for the integration tests
// (cases/methods_test_ingest.cpp).
void register_test_ingest_methods(MethodRegistry& registry);

}  // namespace kestravane::app

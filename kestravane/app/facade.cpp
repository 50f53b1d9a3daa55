/*
 * Answers the bridge's calls by method name and holds the state the methods share. The constructor
 * sets up that state, fills the registry and installs the process-wide write observer, which the
 * destructor takes out again. After that, call() finds the method, binds its arguments, runs it
 * and makes sure a failure carries a code. Methods read the vault, settings and window as shared
 * pointers copied under snapshot_mu_, so a replacement never pulls an object away from a running
 * request. Work that may take long or call back stays outside that mutex.
 */
#include "kestravane/app/facade.h"

#include "kestravane/app/export_state.h"
#include "kestravane/app/facade_tables.h"
#include "kestravane/app/local_services.h"
#include "kestravane/app/provider_endpoints.h"
#include "kestravane/config/paths.h"
#include "kestravane/core/env.h"
#include "kestravane/core/files.h"
#include "kestravane/engine/learn/learned_names.h"
#include "kestravane/app/error_codes.h"
#include "kestravane/export/export_ledger.h"
#include "kestravane/server/error_envelope.h"
#include "kestravane/turn/prompt/send_gate.h"

namespace kestravane::app {

// The first matching row wins, and a profile without a row gets the default group: "health" is
// listed as "business", and an unlisted name ends there too.
std::string_view template_group_for(std::string_view profile) {
  for (const auto& [p, group] : PROFILE_TEMPLATE_MAP)
    if (p == profile) return group;
  return DEFAULT_TEMPLATE_GROUP;
}

void register_all_methods(MethodRegistry& registry) {
  register_status_methods(registry);
  register_vault_methods(registry);
  register_settings_methods(registry);
  register_profile_methods(registry);
  register_export_methods(registry);
  register_eval_methods(registry);
  register_report_methods(registry);
  register_case_methods(registry);
  register_client_methods(registry);
  register_analysis_methods(registry);
  register_profile_suggest_methods(registry);
  register_preview_methods(registry);
  register_send_methods(registry);
  register_document_methods(registry);
  register_table_methods(registry);
  register_provider_methods(registry);
  register_learning_methods(registry);
  register_template_methods(registry);
  register_skill_methods(registry);
  register_brain_methods(registry);
  register_flag_methods(registry);
  register_reset_methods(registry);
}

KestraVaneAPI::KestraVaneAPI(config::Settings settings)
    : settings_(std::make_shared<const config::Settings>(std::move(settings))),
      client_factory_(client_factory_options()),
      model_download_(std::make_unique<ModelDownload>()),
      export_state_(std::make_unique<ExportState>()) {
  // Print staging folders of an earlier backend that is gone hold real data.
  export_state_->print_staging.sweep_orphans();
  register_all_methods(registry_);
  // The constructor does not go through set_settings, so the detectors for the first settings are
  // set up here.
  apply_detection_settings(*settings_);
  install_skill_runtime_probe();
  // Every name test reads the user's learned words.
  engine::learn::install_learned_word_providers();
  // Every file written below the output folder is recorded there, so that
  // a factory reset removes the product's files and nothing else.
  core::set_write_observer([this](const std::filesystem::path& written) {
    // The settings are read anew at each write, so a changed output folder counts from the next
    // written file on. Without an output folder nothing is recorded.
    const auto current = this->settings();
    if (current && !current->output_dir.empty())
      exports::record_export(current->output_dir, written, config::config_dir());
  });
  if (core::getenv("KESTRAVANE_TEST_METHODS").value_or("") == "1") {
    register_test_methods(registry_);
    register_test_ingest_methods(registry_);
  }
}

// The observer captures this object, so it must be gone before the members it reads are destroyed.
KestraVaneAPI::~KestraVaneAPI() { core::set_write_observer(nullptr); }

void KestraVaneAPI::set_runtime_file_writer(std::function<void()> writer) {
  std::lock_guard<std::mutex> guard(snapshot_mu_);
  runtime_file_writer_ = std::move(writer);
}

void KestraVaneAPI::set_window(std::shared_ptr<DialogWindow> window) {
  std::lock_guard<std::mutex> guard(snapshot_mu_);
  window_ = std::move(window);
}

std::shared_ptr<DialogWindow> KestraVaneAPI::window() const {
  std::lock_guard<std::mutex> guard(snapshot_mu_);
  return window_;
}

void KestraVaneAPI::rewrite_runtime_file() const {
  std::function<void()> writer;
  {
    // Only the copy is made under the mutex. The writer runs after it is released, because a
    // writer that asked this object for its settings or vault would otherwise lock the same
    // non-recursive mutex twice.
    std::lock_guard<std::mutex> guard(snapshot_mu_);
    writer = runtime_file_writer_;
  }
  if (writer) writer();
}

core::Json KestraVaneAPI::call(std::string_view name, const core::Json& arguments) {
  const std::string method_name(name);
  const Method* m = registry_.find(name);
  // An unknown name is answered before any argument is looked at, and sets its own code because
  // this path does not reach with_error_code.
  if (!m) {
    core::Json extra = core::Json::object();
    extra["code"] = CODE_UNKNOWN_METHOD;
    return err("Unknown method '" + method_name + "'", extra);
  }
  // The arguments are checked as a whole before the method runs: an
  // argument error is the caller's, answered at once, with nothing changed.
  Args args;
  try {
    args = bind_args(method_name, m->params, arguments);
  } catch (const ArgumentError& e) {
    return e.envelope();
  }
  try {
    // A method may return a failure without a code; it is completed here, so methods need not set
    // one themselves.
    return with_error_code(m->fn(*this, args));
  } catch (...) {
    // The current exception exists only inside the handler, so it is captured here on the thread
    // that caught it.
    return error_answer(std::current_exception(), method_name);
  }
}

std::shared_ptr<vault::Vault> KestraVaneAPI::vault() const {
  std::lock_guard<std::mutex> guard(snapshot_mu_);
  return vault_;
}

void KestraVaneAPI::set_vault(std::shared_ptr<vault::Vault> vault) {
  // Declared outside the locked block so that it outlives the guard: if this was the last
  // reference, the old vault's destructor runs without blocking readers. Requests that still hold
  // a copy keep the old vault alive until they finish.
  std::shared_ptr<vault::Vault> old;
  {
    std::lock_guard<std::mutex> guard(snapshot_mu_);
    old = std::exchange(vault_, std::move(vault));
  }
  // `old` is released outside the snapshot mutex.
}

std::shared_ptr<const config::Settings> KestraVaneAPI::settings() const {
  std::lock_guard<std::mutex> guard(snapshot_mu_);
  return settings_;
}

void KestraVaneAPI::set_settings(std::shared_ptr<const config::Settings> settings) {
  // The detectors are set up before the snapshot is published and outside the mutex. If this step
  // throws, the old settings stay in place.
  if (settings) apply_detection_settings(*settings);
  std::lock_guard<std::mutex> guard(snapshot_mu_);
  settings_ = std::move(settings);
}

std::optional<std::string> KestraVaneAPI::pre_local_provider() const {
  std::lock_guard<std::mutex> guard(snapshot_mu_);
  return pre_local_provider_;
}

void KestraVaneAPI::set_pre_local_provider(std::optional<std::string> provider) {
  std::lock_guard<std::mutex> guard(snapshot_mu_);
  pre_local_provider_ = std::move(provider);
}

void KestraVaneAPI::dismiss_profile_suggestion(const std::string& case_id) {
  std::lock_guard<std::mutex> guard(suggest_mu_);
  suggest_dismissed_.insert(case_id);
}

bool KestraVaneAPI::profile_suggestion_dismissed(const std::string& case_id) const {
  std::lock_guard<std::mutex> guard(suggest_mu_);
  return suggest_dismissed_.count(case_id) != 0;
}

// substr shortens to the length of the id, so an id shorter than the prefix, or an empty one,
// compares unequal and does not throw.
bool KestraVaneAPI::is_chat_case(std::string_view case_id) { return case_id.substr(0, CHAT_CASE_PREFIX.size()) == CHAT_CASE_PREFIX; }

// Chat containers count as hidden too: "__x" and "~chat~1" are both hidden, "_x" is not.
bool KestraVaneAPI::is_hidden_case(std::string_view case_id) {
  return case_id.substr(0, HIDDEN_CASE_PREFIX.size()) == HIDDEN_CASE_PREFIX || is_chat_case(case_id);
}

std::string KestraVaneAPI::prompt_hash(std::string_view text) { return turn::prompt_hash(text); }

}  // namespace kestravane::app

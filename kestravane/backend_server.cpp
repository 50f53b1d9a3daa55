#include "kestravane/backend_server.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "kestravane/api/hardware.h"
#include "kestravane/app/facade.h"
#include "kestravane/audit/incident_log.h"
#include "kestravane/case/blueprint/blueprint_registry.h"
#include "kestravane/config/local_runtime.h"
#include "kestravane/config/paths.h"
#include "kestravane/config/settings.h"
#include "kestravane/core/clock.h"
#include "kestravane/core/env.h"
#include "kestravane/core/process_guard.h"
#include "kestravane/engine/rules/profile_groups.h"
#include "kestravane/export/closing_line.h"
#include "kestravane/profiles/registry.h"
#include "kestravane/server/bridge_router.h"
#include "kestravane/server/http_server.h"
#include "kestravane/server/origins.h"
#include "kestravane/server/runtime_file.h"
#include "kestravane/templates/template_folders.h"
#include "kestravane/turn/answer/letter_finishing.h"
#include "kestravane/updates/bundle_store.h"
#include "kestravane/updates/bundle_update.h"
#include "kestravane/vault/stale_files.h"

namespace kestravane {
namespace {

// The installed data-bundle version; null when there is none.
core::Json installed_bundle_version() {
  auto version = updates::current_version();
  if (!version) return nullptr;
  return *version;
}

void say(bool quiet, const std::string& line) {
  if (quiet) return;
  std::cout << line << std::endl;
}

}  // namespace

int serve(unsigned short port, bool quiet) {
  core::harden_process();  // no core dumps, no SIGXFSZ (see process_guard.h)
  config::make_data_dir_private();
  const auto runtime_file = config::runtime_file();
  const long own_pid = static_cast<long>(getpid());
  audit::install_incident_sink();
  // The renderers leave room for a signature after a closing formula.
  exports::install_closing_line_test(&turn::is_closing_line_utf8);

  // 1. A stale backend named in an old runtime file.
  {
    server::SystemProcessTable processes;
    server::kill_previous_sidecar(runtime_file, own_pid, processes);
  }
  // 2. Self-check of the runtime file and of file modes.
  std::string vault_file;
  try {
    vault_file = config::load().vault_file;
  } catch (...) {
  }
  for (const std::string& note : server::startup_self_check(runtime_file, vault_file)) say(quiet, note);
  vault::remove_stale_files(vault_file.empty() ? config::vault_path().string() : vault_file);  // killed saves
  // 3. The data-bundle check runs beside the start-up (at most once a day);
  // the server does not wait for it.
  updates::BackgroundBundleCheck bundle_check;
  // The templates' bundle layer reads the installed bundle's folder afresh
  // on every listing.
  templates::set_bundle_dir_provider([] { return updates::current_bundle_dir(); });

  // The profile registry: built-ins (their prompts are built and checked
  // here) and the user's profile files; a prompt that cannot be built stops
  // the start.
  try {
    engine::install_profile_group_tables();
    profiles::reload();
  } catch (const std::exception& e) {
    std::cerr << "Kestravane-Backend: Profile koennen nicht geladen werden: " << e.what() << std::endl;
    return 1;
  }

  // 4./7. Bind 127.0.0.1; with port 0 the system picks a free port on the
  // socket that is then kept, so no other program can take it in between.
  // The case types: the shipped set must load (an error stops the start);
  // a broken file in the user's folder only ends reading that folder.
  cases::reload();
  // The local model recommended for this machine's hardware: the settings'
  // default for the local runtime (measured once, when first asked).
  config::set_model_recommender([] { return api::hardware::best_model_for(); });
  // 5. The facade (loads the settings).
  auto api = std::make_shared<app::KestraVaneAPI>(config::load());
  // 6. The token.
  const std::string token = server::draw_token();
  auto origins = server::build_allowed_origins(
      core::getenv("KESTRAVANE_DEV_ORIGINS").value_or(""), [](const std::string& origin) {
        std::cerr << "KESTRAVANE_DEV_ORIGINS: ignoriert (kein loopback-http-Origin): " << origin << std::endl;
      });
  auto router = std::make_shared<server::BridgeRouter>(api, token, std::move(origins), &installed_bundle_version);
  std::shared_ptr<server::HttpServer> http;
  try {
    http = server::HttpServer::bind(port, router, server::ServerLimits::from(core::environment()));
  } catch (const std::exception& e) {
    std::cerr << "Kestravane-Backend: Port " << port << " kann nicht belegt werden: " << e.what() << std::endl;
    return 1;
  }
  const unsigned short bound = http->port();

  // SIGINT / SIGTERM stop the loop. Installed before the runtime file is
  // written and the banner printed, so a stop signal that follows the
  // banner at once still ends the loop cleanly and removes the file.
  http->stop_on_signals([quiet] { say(quiet, "\nBeende Server …"); });
  // 8. The runtime file. A factory reset deletes it with the runtime folder
  // while this backend keeps serving; the facade then writes it again.
  const core::Json record = server::runtime_record(bound, token, own_pid, core::clock().time());
  api->set_runtime_file_writer([runtime_file, record] { server::write_runtime_file(runtime_file, record); });
  try {
    server::write_runtime_file(runtime_file, record);
  } catch (const std::exception& e) {
    std::cerr << "Kestravane-Backend: server.json kann nicht geschrieben werden: " << e.what() << std::endl;
    http->close();
    return 1;
  }
  // 9. The banner; the shell waits for "laeuft auf".
  say(quiet, "Kestravane-Backend laeuft auf http://127.0.0.1:" + std::to_string(bound));
  say(quiet, "  Runtime-Datei: " + runtime_file.string());
  say(quiet, "  Stop: Ctrl+C oder POST /api/__shutdown__");
  // 10. Serve; whatever ends the loop, remove the runtime file.
  try {
    http->run();
  } catch (...) {
  }
  server::clear_runtime_file(runtime_file);
  http->close();
  return 0;
}

}  // namespace kestravane

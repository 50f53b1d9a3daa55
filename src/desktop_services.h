// The shell's side of the native commands: autostart through the XDG entry,
// native open and save dialogs (titled and labelled in the language of the
// user interface), the system's default handler for links, the self-updater
// and a worker for slow work.
//
// Thread-safety: backend_info, autostart and the updater may run on worker
// threads; dialogs, open_url and emit are called on the main thread.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>

#include "src/lib/commands.h"
#include "src/lib/events.h"
#include "src/ui_language.h"

namespace kestravane::desktop {

class DesktopServices final : public ShellServices {
 public:
  DesktopServices(EventSink& events, const ShellLanguage& language, std::filesystem::path executable);
  void set_window(GtkWindow* window) { window_ = window; }

  std::optional<BackendInfo> backend_info() override;
  void set_autostart(bool enable) override;
  bool is_autostart_enabled() override;
  bool emit(std::string_view name, const core::Json& payload) override;
  void open_url(const std::string& url) override;
  void show_file_dialog(const DialogOptions& options, Reply reply) override;
  core::Json check_for_update() override;
  core::Json install_update() override;
  void run_on_worker(std::function<void()> job) override;

 private:
  EventSink& events_;
  const ShellLanguage& language_;
  std::filesystem::path executable_;
  GtkWindow* window_ = nullptr;
};

// The shell's own executable (/proc/self/exe).
std::filesystem::path own_executable();

}  // namespace kestravane::desktop

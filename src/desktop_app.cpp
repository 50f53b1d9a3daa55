/*
 * Starts the shell in a fixed order, runs the GTK main loop and ends the process. One
 * heap-allocated Shell carries the shared state from run_desktop through build_window and
 * setup_shell into the signal callbacks and the watchdog thread. The web view takes pointers to
 * the services, bridge and language, so these are created before it, and the menu in turn needs
 * the window and the view. The quit item and the stop signals only destroy the window; its destroy
 * signal then shuts the backend down and quits the loop.
 */
#include "src/desktop_app.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <pthread.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

#include "kestravane/core/clock.h"
#include "src/desktop_services.h"
#include "src/ipc_bridge.h"
#include "src/lib/shell_config.h"
#include "src/lib/sidecar.h"
#include "src/lib/watchdog.h"
#include "src/menu_bar.h"
#include "src/page_events.h"
#include "src/ui_language.h"
#include "src/web_view.h"

namespace kestravane::desktop {
namespace {

#ifdef KV_DESKTOP_DEV
constexpr bool DEV_BUILD = true;
#else
constexpr bool DEV_BUILD = false;
#endif

constexpr std::size_t CONFIG_STACK_BYTES = 8 * 1024 * 1024;

struct Shell {
  std::shared_ptr<Sidecar> sidecar;
  PageEvents events{DEV_BUILD};
  std::unique_ptr<ShellLanguage> language;
  std::unique_ptr<DesktopServices> services;
  std::unique_ptr<IpcBridge> bridge;
  const EmbeddedUi* ui = nullptr;
  // Null before build_window and again after the destroy signal. The quit item and the stop
  // signals test it, so neither destroys the window a second time.
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
};

// Materialises the compiled-in configuration; none with the reason.
struct ConfigJob {
  // Stays null on failure, which is what the caller tests; error then holds the reason.
  const EmbeddedUi* ui = nullptr;
  std::string error;
};

// Thread entry. The job lives on the caller's stack, which works because the caller joins this
// thread before it reads the job or returns. Standard exceptions become text here, since one that
// left a thread function would terminate the process.
void* build_configuration(void* data) {
  auto* job = static_cast<ConfigJob*>(data);
  try {
    const EmbeddedUi& ui = embedded_ui();
    const EmbeddedAsset* index = ui.assets.find("/index.html");
    // Decompressed once as a trial and thrown away: a damaged page then stops the start-up instead
    // of showing up later as a 404 in the window.
    if (!index || !decompress_asset(*index)) {
      job->error = "the embedded page index.html is missing or damaged";
    } else if (ui.content_security_policy.empty()) {
      job->error = "the content security policy is empty";
    } else {
      job->ui = &ui;
    }
  } catch (const std::exception& e) {
    job->error = e.what();
  }
  return nullptr;
}

// Returns a non-null pointer or does not return at all, so callers need no check.
const EmbeddedUi* configuration_or_exit() {
  ConfigJob job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, CONFIG_STACK_BYTES);
  pthread_t thread;
  if (pthread_create(&thread, &attr, build_configuration, &job) != 0) {
    std::cerr << "failed to spawn the configuration thread" << std::endl;
    std::abort();
  }
  pthread_attr_destroy(&attr);
  // After the join the worker has ended, so its result can be read without a lock.
  pthread_join(thread, nullptr);
  if (!job.ui) {
    std::cerr << "Kestravane Desktop: configuration: " << job.error << std::endl;
    std::exit(101);
  }
  return job.ui;
}

void set_window_icon(GtkWindow* window, std::string_view png) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    // The pixbuf belongs to the loader and the window takes its own reference, so the loader can
    // be released afterwards. An image that does not decode leaves the window without this icon
    // and the start-up goes on.
    if (GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader)) gtk_window_set_icon(window, icon);
  }
  g_object_unref(loader);
}

void paint_window_background(GtkWidget* window) {
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "window.kestravane { background-color: #F4F2EE; }", -1, nullptr);
  // The provider is attached to this window's style context alone, and its rule matches only once
  // the class below has been added.
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_style_context_add_class(gtk_widget_get_style_context(window), "kestravane");
  g_object_unref(css);
}

// The window was destroyed: stop the backend, remove its runtime file, end
// the loop.
void on_window_destroyed(GtkWidget*, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  shell->events.detach();
  shell->sidecar->shut_down();
  shell->window = nullptr;
  gtk_main_quit();
}

// GLib runs this from the main loop and not inside the signal handler itself, so GTK calls are
// allowed here.
gboolean on_stop_signal(gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  if (shell->window) gtk_widget_destroy(shell->window);
  // Keeps the source installed. Removing it would restore the signal's default action, and a
  // second signal could then kill the process before the backend's output has been written.
  return G_SOURCE_CONTINUE;
}

void build_window(Shell& shell) {
  const auto& w = MAIN_WINDOW;
  shell.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(shell.window);
  gtk_window_set_title(window, std::string(w.title).c_str());
  gtk_window_set_default_size(window, w.width, w.height);
  GdkGeometry hints{};
  hints.min_width = w.min_width;
  hints.min_height = w.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  set_window_icon(window, shell.ui->window_icon_png);
  paint_window_background(shell.window);
  shell.services->set_window(window);

  shell.view = create_web_view(
      {shell.ui, shell.bridge.get(), &shell.events, shell.services.get(), shell.language.get(), DEV_BUILD});
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(shell.window), box);
  // Leaves the box where setup_shell can fetch it by the same key to add the menu bar.
  g_object_set_data(G_OBJECT(shell.window), "kv-box", box);
  // Packed from the end, so the menu bar that is packed from the start later on lands above the
  // view.
  gtk_box_pack_end(GTK_BOX(box), GTK_WIDGET(shell.view), TRUE, TRUE, 0);
  g_signal_connect(shell.window, "destroy", G_CALLBACK(on_window_destroyed), &shell);
}

// The setup step: menu, backend, watchdog.
void setup_shell(Shell& shell) {
  MenuTargets targets;
  targets.window = GTK_WINDOW(shell.window);
  targets.view = shell.view;
  targets.events = &shell.events;
  targets.language = shell.language.get();
  targets.quit = [&shell] {
    if (shell.window) gtk_widget_destroy(shell.window);
  };
  GtkWidget* box = GTK_WIDGET(g_object_get_data(G_OBJECT(shell.window), "kv-box"));
  gtk_box_pack_start(GTK_BOX(box), build_menu_bar(targets), FALSE, FALSE, 0);

  shell.sidecar->spawn();

  // The detached thread owns a share of the sidecar but has only a plain pointer to the events;
  // that pointer stays valid because the Shell is never freed.
  std::shared_ptr<Sidecar> sidecar = shell.sidecar;
  EventSink* events = &shell.events;
  std::thread([sidecar, events] {
    core::SystemClock clock;
    Watchdog watchdog(
        clock, check_backend_health,
        [sidecar] {
          // The old process is stopped before a new one is started, and the outcome of the start
          // goes back to the watchdog.
          sidecar->stop();
          return sidecar->spawn();
        },
        *events);
    watchdog.run();
  }).detach();
}

}  // namespace

int run_desktop(int argc, char** argv) {
  g_set_prgname(std::string(PACKAGE_NAME).c_str());
  g_set_application_name(std::string(PRODUCT_NAME).c_str());
  // Lives until the process ends: the watchdog thread and the output tasks
  // hold on to it.
  auto* shell = new Shell();
  shell->sidecar = std::make_shared<Sidecar>(backend_beside_executable, shell->events);
  // Runs before GTK is initialised, so a broken configuration is reported with status 101 even
  // where no display can be opened, which gives status 1.
  shell->ui = configuration_or_exit();
  if (!gtk_init_check(&argc, &argv)) {
    std::cerr << "error while running Kestravane Desktop: cannot open the display" << std::endl;
    return 1;
  }
  shell->language = std::make_unique<ShellLanguage>(initial_shell_language());
  // The services are built on the events and the language, and the bridge on the services, so
  // these three lines cannot change places.
  shell->services = std::make_unique<DesktopServices>(shell->events, *shell->language, own_executable());
  shell->bridge = std::make_unique<IpcBridge>(*shell->services, DEV_BUILD);
  build_window(*shell);
  setup_shell(*shell);
  g_unix_signal_add(SIGINT, on_stop_signal, shell);
  g_unix_signal_add(SIGTERM, on_stop_signal, shell);
  g_unix_signal_add(SIGHUP, on_stop_signal, shell);
  load_app_page(shell->view, DEV_BUILD);
  gtk_widget_show_all(shell->window);
  gtk_main();
  // The backend is stopped; wait for its output task so its last lines are
  // written, then end without running destructors under the threads that
  // may still be alive (watchdog, launcher).
  shell->sidecar->finish();
  // _Exit need not flush the C streams, so buffered output would be lost without this.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace kestravane::desktop

/*
 * Carries out native desktop operations for the shell. Most calls finish their work before they
 * return, while the file dialog returns at once and answers through its reply when the user closes
 * it. The autostart and updater objects are built anew for each call from the executable path
 * given to the constructor, so they keep no state between calls. Slow work can be moved off the
 * calling thread with run_on_worker.
 */
#include "src/desktop_services.h"

#include <cctype>
#include <thread>

#include "kestravane/core/env.h"
#include "kestravane/core/errors.h"
#include "src/lib/autostart.h"
#include "src/lib/menu_model.h"
#include "src/lib/shell_config.h"
#include "src/lib/updater.h"

namespace kestravane::desktop {

namespace fs = std::filesystem;

namespace {

UpdaterConfig updater_config(const fs::path& executable) {
  UpdaterConfig config;
  // KESTRAVANE_UPDATE_ENDPOINT replaces the manifest address (a mirror, or
  // a loopback address in tests); packages must still carry a signature of
  // the built-in key, and only https is fetched.
  config.endpoint = core::getenv("KESTRAVANE_UPDATE_ENDPOINT").value_or(std::string(UPDATER_ENDPOINT));
  // value_or covers only a missing value; an empty one falls back to the built-in address as well.
  if (config.endpoint.empty()) config.endpoint = std::string(UPDATER_ENDPOINT);
  config.public_key = std::string(UPDATER_PUBKEY);
  config.current_version = std::string(PRODUCT_VERSION);
  config.install_dir = executable.parent_path();
  return config;
}

// Both update calls answer with this shape, so a caller can read the two results alike.
core::Json describe(const UpdateInfo& info) {
  core::Json out = core::Json::object();
  out["version"] = info.version;
  out["current_version"] = std::string(PRODUCT_VERSION);
  out["notes"] = info.notes;
  out["pub_date"] = info.pub_date;
  return out;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& ext : f.extensions) {
      if (ext == "*") {
        // A lone star must match names without a dot too, which the "*." prefix used below would
        // leave out.
        gtk_file_filter_add_pattern(filter, "*");
        continue;
      }
      // Case-insensitive: "pdf" also matches "REPORT.PDF".
      std::string pattern = "*.";
      for (char c : ext) {
        // Each letter becomes a pair of its two cases and other characters stay as they are: "mp3"
        // gives "*.[mM][pP]3". The cast is needed because isalpha is undefined for negative char
        // values.
        if (std::isalpha(static_cast<unsigned char>(c))) {
          pattern += '[';
          pattern += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          pattern += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          pattern += ']';
        } else {
          pattern += c;
        }
      }
      gtk_file_filter_add_pattern(filter, pattern.c_str());
    }
    // The chooser takes over the new filter's floating reference, so nothing is released here.
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// State of one open dialog: allocated by show_file_dialog, handed over as signal data and freed by
// on_dialog_response.
struct DialogRun {
  Reply reply;
  bool multiple = false;
};

void on_dialog_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes ownership back from the signal data, so the state is freed on each path out of the
  // handler.
  std::unique_ptr<DialogRun> run(static_cast<DialogRun*>(data));
  // Stays null when the user cancels. An accepted dialog gives one path as a string, or an array
  // if several were allowed, even when only one was picked.
  core::Json result = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    if (run->multiple) {
      result = core::Json::array();
      GSList* files = gtk_file_chooser_get_filenames(chooser);
      for (GSList* f = files; f; f = f->next) {
        result.push_back(static_cast<char*>(f->data));
        // The JSON value has its own copy of the name by now. g_slist_free below releases just the
        // list's links, so each name is freed here.
        g_free(f->data);
      }
      g_slist_free(files);
    } else if (char* name = gtk_file_chooser_get_filename(chooser)) {
      result = std::string(name);
      g_free(name);
    }
  }
  run->reply(CommandResult::success(std::move(result)));
  // Drops the reference that gtk_file_chooser_native_new returned; show_file_dialog leaves it in
  // place so that the dialog survives until the answer.
  g_object_unref(dialog);
}

}  // namespace

fs::path own_executable() {
  std::error_code ec;
  // On Linux this link names the running binary. The error_code form does not throw on a failed
  // read; the bare program name is returned then.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path("kestravane-desktop") : self;
}

DesktopServices::DesktopServices(EventSink& events, const ShellLanguage& language, fs::path executable)
    : events_(events), language_(language), executable_(std::move(executable)) {}

std::optional<BackendInfo> DesktopServices::backend_info() { return read_backend_info(); }

void DesktopServices::set_autostart(bool enable) {
  Autostart autostart(user_autostart_dir(), executable_);
  if (enable) {
    autostart.enable();
  } else {
    autostart.disable();
  }
}

bool DesktopServices::is_autostart_enabled() { return Autostart(user_autostart_dir(), executable_).is_enabled(); }

bool DesktopServices::emit(std::string_view name, const core::Json& payload) { return events_.emit(name, payload); }

void DesktopServices::open_url(const std::string& url) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    // The message is copied first, because clearing the error frees it.
    std::string reason = error ? error->message : "unbekannter Fehler";
    g_clear_error(&error);
    throw core::UserError("Adresse konnte nicht geöffnet werden: " + reason);
  }
}

void DesktopServices::show_file_dialog(const DialogOptions& options, Reply reply) {
  // save is tested before directory here and in the two choices below, so with both set the
  // action, title and button still agree on saving.
  GtkFileChooserAction action = options.save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                : options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                    : GTK_FILE_CHOOSER_ACTION_OPEN;
  const UiLanguage language = language_.current();
  const ShellText default_title = options.save        ? ShellText::DialogSaveTitle
                                  : options.directory ? ShellText::DialogFolderTitle
                                                      : ShellText::DialogOpenTitle;
  const ShellText accept = options.save        ? ShellText::DialogSaveButton
                           : options.directory ? ShellText::DialogFolderButton
                                               : ShellText::DialogOpenButton;
  const std::string title =
      !options.title.empty() ? options.title : std::string(shell_text(language, default_title));
  const std::string accept_label = toolkit_mnemonic_label(shell_text(language, accept));
  const std::string cancel_label = toolkit_mnemonic_label(shell_text(language, ShellText::DialogCancelButton));
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title.c_str(), window_, action, accept_label.c_str(), cancel_label.c_str());
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // Saving names a single file, so multiple is ignored there. The same expression fills DialogRun
  // below and must stay equal to this one, since it decides between an array and a string in the
  // reply.
  gtk_file_chooser_set_select_multiple(chooser, options.multiple && !options.save);
  if (options.save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (!options.default_path.empty()) {
    fs::path p(options.default_path);
    std::error_code ec;
    // An existing folder is opened as it is. Otherwise the parent is opened if it exists, and a
    // save dialog proposes the last part as the name: "/tmp/report.pdf" opens /tmp with
    // "report.pdf" filled in, while a bare "report.pdf" sets only the name.
    if (fs::is_directory(p, ec)) {
      gtk_file_chooser_set_current_folder(chooser, p.c_str());
    } else {
      if (p.has_parent_path() && fs::is_directory(p.parent_path(), ec)) {
        gtk_file_chooser_set_current_folder(chooser, p.parent_path().c_str());
      }
      if (options.save && p.has_filename()) gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
    }
  }
  add_filters(chooser, options.filters);
  // The reply is moved to the heap because this function returns long before the user answers.
  auto* run = new DialogRun{std::move(reply), options.multiple && !options.save};
  g_signal_connect(dialog, "response", G_CALLBACK(on_dialog_response), run);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

core::Json DesktopServices::check_for_update() {
  CurlFetcher fetcher;
  Updater updater(updater_config(executable_), fetcher);
  auto update = updater.check();
  return update ? describe(*update) : core::Json(nullptr);
}

core::Json DesktopServices::install_update() {
  CurlFetcher fetcher;
  Updater updater(updater_config(executable_), fetcher);
  // Checks again and takes no release details from the caller, so what gets installed is what the
  // manifest offers now, which may differ from an earlier check.
  auto update = updater.check();
  if (!update) throw core::UserError("Kein Update verfügbar.");
  updater.install(*update);
  return describe(*update);
}

// Nothing joins the thread, so job must own what it uses or refer to objects that last until the
// process ends. An exception that leaves job terminates the process.
void DesktopServices::run_on_worker(std::function<void()> job) { std::thread(std::move(job)).detach(); }

}  // namespace kestravane::desktop

/*
 * Writes, removes and inspects the desktop entry that starts the program at login. enable() builds
 * the entry text, whose Exec value goes through two layers of escaping, and then replaces the file
 * in one step. is_enabled() reads the file again on each call, so changes made by other programs
 * are seen.
 */
#include "src/lib/autostart.h"

#include <sstream>

#include "kestravane/config/paths.h"
#include "kestravane/core/env.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/files.h"
#include "kestravane/core/unicode.h"
#include "src/lib/shell_config.h"

namespace kestravane::desktop {

namespace fs = std::filesystem;

namespace {

// Characters that make an Exec argument need double quotes.
constexpr std::string_view RESERVED = " \t\n\"'\\><~|&;$*?#()`";

// Reads "Key=Value" lines of the [Desktop Entry] group.
bool entry_flag_is(const std::string& text, std::string_view key, std::string_view value) {
  std::istringstream in(text);
  std::string line;
  bool in_entry = false;
  while (std::getline(in, line)) {
    std::string trimmed = core::strip(line);
    if (!trimmed.empty() && trimmed.front() == '[') {
      // Each group header switches the state, so keys before the first header or in other groups,
      // such as desktop actions, are ignored.
      in_entry = trimmed == "[Desktop Entry]";
      continue;
    }
    if (!in_entry) continue;
    auto eq = trimmed.find('=');
    if (eq == std::string::npos) continue;
    // One matching line is enough. Spaces around key and value are dropped, but the comparison is
    // case-sensitive.
    if (core::strip(trimmed.substr(0, eq)) == key && core::strip(trimmed.substr(eq + 1)) == value) return true;
  }
  return false;
}

}  // namespace

std::string desktop_exec_value(const fs::path& program) {
  const std::string path = program.string();
  // Refused before any escaping, since a line break would end the Exec line and start a new one in
  // the entry.
  if (path.find_first_of("\r\n") != std::string::npos || path.find('\0') != std::string::npos) {
    throw core::UserError("Autostart: Der Programmpfad enthält einen Zeilenumbruch: " + path);
  }
  bool quote = path.find_first_of(RESERVED) != std::string::npos;
  std::string arg;
  for (char c : path) {
    if (c == '%') {
      // A single percent sign would begin a field code such as %f. It needs no quotes by itself.
      arg += "%%";
    } else if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) {
      arg += '\\';
      arg += c;
    } else {
      arg += c;
    }
  }
  if (quote) arg = "\"" + arg + "\"";
  // The value itself is a string of the desktop entry format, where a
  // backslash is written twice.
  std::string value;
  // For example /opt/a$b first becomes "/opt/a\$b" with its quotes, and here "/opt/a\\$b". A
  // backslash in the path ends up as four.
  for (char c : arg) {
    if (c == '\\') {
      value += "\\\\";
    } else {
      value += c;
    }
  }
  return value;
}

std::string autostart_entry(const fs::path& program) {
  std::string out = "[Desktop Entry]\n";
  out += "Type=Application\n";
  out += "Name=" + std::string(PRODUCT_NAME) + "\n";
  out += "Exec=" + desktop_exec_value(program) + "\n";
  out += "Icon=" + std::string(APPLICATION_ID) + "\n";
  out += "Terminal=false\n";
  out += "X-GNOME-Autostart-enabled=true\n";
  return out;
}

fs::path user_autostart_dir() {
  // A relative or empty value is ignored, as the XDG base directory rules demand.
  if (auto xdg = core::getenv("XDG_CONFIG_HOME"); xdg && !xdg->empty() && fs::path(*xdg).is_absolute()) {
    return fs::path(*xdg) / "autostart";
  }
  return config::home_dir() / ".config" / "autostart";
}

Autostart::Autostart(fs::path autostart_dir, fs::path executable)
    : dir_(std::move(autostart_dir)), executable_(std::move(executable)) {}

fs::path Autostart::entry_path() const { return dir_ / (std::string(APPLICATION_ID) + ".desktop"); }

void Autostart::enable() const {
  // Built outside the try, so an unusable path keeps its own error text without the prefix added
  // below.
  const std::string entry = autostart_entry(executable_);
  try {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) throw core::UserError(ec.message());
    core::atomic_write(entry_path(), entry, core::MODE_PLAIN);
  } catch (const std::exception& e) {
    throw core::UserError("Autostart konnte nicht eingerichtet werden: " + std::string(e.what()));
  }
}

void Autostart::disable() const {
  std::error_code ec;
  // A missing file sets no error code, so disabling twice succeeds.
  fs::remove(entry_path(), ec);
  if (ec) throw core::UserError("Autostart konnte nicht entfernt werden: " + ec.message());
}

bool Autostart::is_enabled() const {
  std::optional<std::string> text;
  try {
    text = core::read_file_if_exists(entry_path());
  } catch (const std::exception& e) {
    throw core::UserError("Autostart-Eintrag nicht lesbar: " + std::string(e.what()));
  }
  if (!text) return false;
  if (entry_flag_is(*text, "Hidden", "true")) return false;
  if (entry_flag_is(*text, "X-GNOME-Autostart-enabled", "false")) return false;
  return true;
}

}  // namespace kestravane::desktop

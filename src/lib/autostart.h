// Per-user login autostart through an XDG autostart entry: the file
// "<application id>.desktop" in "autostart" below the user's configuration
// folder (XDG_CONFIG_HOME, else ".config" in the home folder), which the
// desktop session starts at login. The entry starts the shell's own
// executable with no arguments.
//
// Enable writes the entry atomically (a complete file or none); disable
// removes it; a missing entry is "disabled". An entry the session would skip
// (Hidden=true, or X-GNOME-Autostart-enabled=false) counts as disabled.
// Failures throw core::Error with a text the page can show.
//
// Thread-safety: no shared state; calls on one entry should not race.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kestravane::desktop {

class Autostart {
 public:
  Autostart(std::filesystem::path autostart_dir, std::filesystem::path executable);

  void enable() const;
  void disable() const;
  bool is_enabled() const;

  std::filesystem::path entry_path() const;

 private:
  std::filesystem::path dir_;
  std::filesystem::path executable_;
};

// XDG_CONFIG_HOME (when absolute) or ~/.config, then "autostart".
std::filesystem::path user_autostart_dir();

// The Exec value for a program path, quoted and escaped as desktop entries
// require ("%" doubled, reserved characters inside double quotes). Throws
// core::UserError for a path that a desktop entry cannot hold (line breaks).
std::string desktop_exec_value(const std::filesystem::path& program);

// The whole autostart entry for the program.
std::string autostart_entry(const std::filesystem::path& program);

}  // namespace kestravane::desktop

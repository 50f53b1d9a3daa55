// The native commands the page may call over the IPC bridge: the allow-list
// with each command's arguments, the checks of those arguments, and what
// each command does with the shell's services.
//
// A message from the page is {"cmd": name, "args": {...}} ("args" may be
// absent or null). Only the names in command_table() exist; any other name
// is answered with "command <name> not found". Arguments are checked before
// a command runs: a missing or ill-typed argument is refused with
// "invalid args `<key>` for command `<name>`: <reason>"; keys the command
// does not know are ignored.
//
// Commands marked Worker run off the main thread (file and network work);
// the others run where the message arrived (the main thread). Every call is
// answered exactly once through its Reply, from any thread.
//
// Thread-safety: the table is immutable; run_command is safe from any thread
// as far as the services are.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kestravane/core/json.h"
#include "src/lib/backend_info.h"

namespace kestravane::desktop {

enum class ArgType {
  Bool,            // true / false
  U32,             // a whole number 0..4294967295
  String,          // text
  OptionalString,  // text, absent or null
  OptionalBool,    // true / false, absent or null
  OptionalFilters, // [{"name": text, "extensions": [text, ...]}, ...], absent or null
};

struct ArgSpec {
  std::string_view key;
  ArgType type;
};

enum class CommandThread { Main, Worker };

struct CommandSpec {
  std::string_view name;
  CommandThread thread;
  std::vector<ArgSpec> args;
};

// The allow-list: the five commands of the shell itself and those the page
// needs for dialogs, links, the version and updates.
const std::vector<CommandSpec>& command_table();
const CommandSpec* find_command(std::string_view name);

struct CommandCall {
  const CommandSpec* desc = nullptr;
  core::Json args;  // always an object
};

// Reads a page message; the call, or the error text to answer with.
std::variant<CommandCall, std::string> read_command_message(const core::Json& message);

// The error text for the first argument that breaks its rules, or none.
std::optional<std::string> check_arguments(const CommandSpec& desc, const core::Json& args);

struct CommandResult {
  bool ok = true;
  core::Json value;   // when ok
  std::string error;  // when not ok
  static CommandResult success(core::Json v) { return {true, std::move(v), {}}; }
  static CommandResult failure(std::string e) { return {false, nullptr, std::move(e)}; }
};
using Reply = std::function<void(CommandResult)>;

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct DialogOptions {
  bool save = false;
  bool multiple = false;
  bool directory = false;
  std::string title;
  std::string default_path;
  std::vector<FileFilter> filters;
};

// What the commands need from the shell. Methods may throw std::exception;
// its text becomes the command's error.
class ShellServices {
 public:
  virtual ~ShellServices() = default;
  virtual std::optional<BackendInfo> backend_info() = 0;
  virtual void set_autostart(bool enable) = 0;
  virtual bool is_autostart_enabled() = 0;
  // Returns false when the event could not be sent.
  virtual bool emit(std::string_view name, const core::Json& payload) = 0;
  // Opens the address in the system's default handler.
  virtual void open_url(const std::string& url) = 0;
  // Shows the native dialog; answers with the chosen path(s) or null.
  virtual void show_file_dialog(const DialogOptions& options, Reply reply) = 0;
  // {version, current_version, notes, pub_date} of a newer version, or null.
  virtual core::Json check_for_update() = 0;
  // Downloads, verifies and installs the newer version; {version}.
  virtual core::Json install_update() = 0;
  // Runs the job off the main thread.
  virtual void run_on_worker(std::function<void()> job) = 0;
};

// The product version the page shows.
std::string_view app_version();

// Runs a checked call and answers through `reply`.
void run_command(const CommandCall& call, ShellServices& services, Reply reply);

// Reads the dialog options of dialog_open / dialog_save (already checked).
DialogOptions dialog_options(const CommandCall& call);

}  // namespace kestravane::desktop

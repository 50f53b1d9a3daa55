/*
 * Turns a JSON message from the page into a checked call and carries it out. read_command_message
 * finds the name in a constant table, checks the arguments against that entry and returns a call
 * that points back at it. run_command then chooses by the entry's thread mark and by name. It
 * reads required arguments without testing them again, so a call must have passed check_arguments
 * first.
 */
#include "src/lib/commands.h"

#include <exception>
#include <limits>

#include "src/lib/app_origin.h"
#include "src/lib/events.h"
#include "src/lib/shell_config.h"

namespace kestravane::desktop {
namespace {

// An entry needs a matching branch in the half of run_command that its thread mark selects; a Main
// name without one is answered as not found. Calls keep pointers into this vector, so its entries
// must stay in place.
const std::vector<CommandSpec> COMMANDS = {
    {"backend_info", CommandThread::Main, {}},
    {"set_autostart", CommandThread::Worker, {{"enable", ArgType::Bool}}},
    {"is_autostart_enabled", CommandThread::Worker, {}},
    {"lock_vault", CommandThread::Main, {}},
    {"set_dock_badge", CommandThread::Main, {{"count", ArgType::U32}}},
    {"app_version", CommandThread::Main, {}},
    {"open_url", CommandThread::Main, {{"url", ArgType::String}}},
    {"dialog_open",
     CommandThread::Main,
     {{"title", ArgType::OptionalString},
      {"default_path", ArgType::OptionalString},
      {"multiple", ArgType::OptionalBool},
      {"directory", ArgType::OptionalBool},
      {"filters", ArgType::OptionalFilters}}},
    {"dialog_save",
     CommandThread::Main,
     {{"title", ArgType::OptionalString},
      {"default_path", ArgType::OptionalString},
      {"filters", ArgType::OptionalFilters}}},
    {"update_check", CommandThread::Worker, {}},
    {"update_install", CommandThread::Worker, {}},
};

// Signed and unsigned storage are tested apart, so no comparison mixes signs. 4294967295 passes,
// 4294967296 and -1 do not, and a number stored as floating point, such as 3.0, is refused.
bool is_whole_u32(const core::Json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max();
  if (v.is_number_integer()) {
    auto n = v.get<std::int64_t>();
    return n >= 0 && n <= static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max());
  }
  return false;
}

// dialog_options reads name and extensions untested and relies on this check. An empty list or a
// filter without extensions passes; one extension that is empty or holds a slash fails the whole
// list.
bool is_filter_list(const core::Json& v) {
  if (!v.is_array()) return false;
  for (const auto& f : v) {
    if (!f.is_object() || !f.contains("name") || !f["name"].is_string()) return false;
    if (!f.contains("extensions") || !f["extensions"].is_array()) return false;
    for (const auto& ext : f["extensions"]) {
      if (!ext.is_string() || ext.get<std::string>().empty()) return false;
      if (ext.get<std::string>().find('/') != std::string::npos) return false;
    }
  }
  return true;
}

// The reason `value` does not fit `type`, or none.
std::optional<std::string> mismatch(ArgType type, const core::Json* value) {
  // A key set to null counts as left out: required types refuse it, optional ones accept it.
  // Below, value is dereferenced only when this is false.
  const bool absent = value == nullptr || value->is_null();
  switch (type) {
    case ArgType::Bool:
      if (absent) return "missing required key";
      if (!value->is_boolean()) return "expected a boolean";
      return std::nullopt;
    case ArgType::U32:
      if (absent) return "missing required key";
      if (!is_whole_u32(*value)) return "expected a whole number from 0 to 4294967295";
      return std::nullopt;
    case ArgType::String:
      if (absent) return "missing required key";
      if (!value->is_string()) return "expected a string";
      return std::nullopt;
    case ArgType::OptionalString:
      if (!absent && !value->is_string()) return "expected a string";
      return std::nullopt;
    case ArgType::OptionalBool:
      if (!absent && !value->is_boolean()) return "expected a boolean";
      return std::nullopt;
    case ArgType::OptionalFilters:
      if (!absent && !is_filter_list(*value)) return "expected a list of {name, extensions}";
      return std::nullopt;
  }
  return std::nullopt;
}

// Absent, null and ill-typed values all become an empty text, so a missing title looks the same as
// an empty one.
std::string text_or(const core::Json& args, const char* key) {
  if (args.contains(key) && args[key].is_string()) return args[key].get<std::string>();
  return {};
}
bool flag_or(const core::Json& args, const char* key) {
  return args.contains(key) && args[key].is_boolean() && args[key].get<bool>();
}

// Runs `work` and answers with its value or its error text.
void answer(const Reply& reply, const std::function<core::Json()>& work) {
  try {
    // work() finishes before reply is entered, so when it throws, only a failure is sent.
    reply(CommandResult::success(work()));
  } catch (const std::exception& e) {
    reply(CommandResult::failure(e.what()));
  } catch (...) {
    reply(CommandResult::failure("unknown error"));
  }
}

}  // namespace

const std::vector<CommandSpec>& command_table() { return COMMANDS; }

// Names match exactly, case included. The pointer refers to the static table, so it stays valid
// after the message is gone.
const CommandSpec* find_command(std::string_view name) {
  for (const auto& desc : COMMANDS) {
    if (desc.name == name) return &desc;
  }
  return nullptr;
}

std::variant<CommandCall, std::string> read_command_message(const core::Json& message) {
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
    return std::string("invalid message: expected {\"cmd\": name, \"args\": {...}}");
  }
  const std::string name = message["cmd"].get<std::string>();
  const CommandSpec* desc = find_command(name);
  if (!desc) return "command " + name + " not found";
  // Absent or null args leave this empty object in place, which keeps CommandCall::args an object.
  // lock_vault then passes, while open_url is refused for its missing url.
  core::Json args = core::Json::object();
  if (message.contains("args") && !message["args"].is_null()) {
    if (!message["args"].is_object()) return "invalid args for command `" + name + "`: expected an object";
    args = message["args"];
  }
  if (auto error = check_arguments(*desc, args)) return *error;
  return CommandCall{desc, std::move(args)};
}

std::optional<std::string> check_arguments(const CommandSpec& desc, const core::Json& args) {
  for (const ArgSpec& arg : desc.args) {
    const std::string key(arg.key);
    // Args that are not an object make every key count as missing. The table's order decides which
    // error is reported when several arguments are wrong.
    const core::Json* value = args.is_object() && args.contains(key) ? &args[key] : nullptr;
    if (auto reason = mismatch(arg.type, value)) {
      return "invalid args `" + key + "` for command `" + std::string(desc.name) + "`: " + *reason;
    }
  }
  return std::nullopt;
}

std::string_view app_version() { return PRODUCT_VERSION; }

DialogOptions dialog_options(const CommandCall& call) {
  DialogOptions o;
  o.save = call.desc->name == "dialog_save";
  // The table lists multiple and directory for dialog_open only, so for dialog_save their types
  // were not checked; flag_or tests them itself.
  o.multiple = flag_or(call.args, "multiple");
  o.directory = flag_or(call.args, "directory");
  o.title = text_or(call.args, "title");
  o.default_path = text_or(call.args, "default_path");
  if (call.args.contains("filters") && call.args["filters"].is_array()) {
    for (const auto& f : call.args["filters"]) {
      FileFilter filter{f["name"].get<std::string>(), {}};
      for (const auto& ext : f["extensions"]) filter.extensions.push_back(ext.get<std::string>());
      o.filters.push_back(std::move(filter));
    }
  }
  return o;
}

void run_command(const CommandCall& call, ShellServices& services, Reply reply) {
  const std::string_view name = call.desc->name;
  const core::Json& args = call.args;
  if (call.desc->thread == CommandThread::Worker) {
    // The job owns copies of what it needs; the call may be gone when it runs.
    CommandCall copy{call.desc, args};
    // The job holds the call and reply by value but services by reference, so services must
    // outlive every queued job. run_command may return before the answer is sent.
    services.run_on_worker([copy, &services, reply] {
      const std::string_view n = copy.desc->name;
      answer(reply, [&]() -> core::Json {
        if (n == "set_autostart") {
          services.set_autostart(copy.args["enable"].get<bool>());
          return nullptr;
        }
        if (n == "is_autostart_enabled") return services.is_autostart_enabled();
        if (n == "update_check") return services.check_for_update();
        // Any Worker name not matched above ends here, so a new Worker command needs its own test
        // before this line.
        return services.install_update();  // update_install
      });
    });
    return;
  }
  if (name == "backend_info") {
    auto info = services.backend_info();
    // Missing backend information is a success with null, not a failure.
    reply(CommandResult::success(info ? to_json(*info) : core::Json(nullptr)));
  } else if (name == "lock_vault") {
    // Only the event: the page locks the backend's vault when it hears it.
    if (services.emit(event::VAULT_LOCKED, nullptr)) {
      reply(CommandResult::success(nullptr));
    } else {
      reply(CommandResult::failure("the event vault-locked could not be sent"));
    }
  } else if (name == "set_dock_badge") {
    reply(CommandResult::success(nullptr));  // no dock badge on this platform
  } else if (name == "app_version") {
    reply(CommandResult::success(std::string(app_version())));
  } else if (name == "open_url") {
    const std::string url = args["url"].get<std::string>();
    if (!in_open_scope(url)) {
      reply(CommandResult::failure("url not allowed: only http(s), mailto and tel addresses are opened"));
      return;
    }
    answer(reply, [&]() -> core::Json {
      services.open_url(url);
      return nullptr;
    });
  } else if (name == "dialog_open" || name == "dialog_save") {
    // The dialog takes over the reply and answers through it, so reply must not be used here
    // afterwards.
    services.show_file_dialog(dialog_options(call), std::move(reply));
  } else {
    reply(CommandResult::failure("command " + std::string(name) + " not found"));
  }
}

}  // namespace kestravane::desktop

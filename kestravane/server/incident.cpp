/*
 * Builds the fault record from an ErrorInfo and derives a short title from such a record.
 * build_incident picks the origin frame first, because the id is hashed from it, then trims the
 * stack and fills in the JSON; incident_summary needs only the context field.
 */
#include "kestravane/server/incident.h"

#include <sys/utsname.h>

#include <filesystem>
#include <system_error>

#include "kestravane/core/clock.h"
#include "kestravane/core/crypto.h"
#include "kestravane/server/error_classification.h"
#include "kestravane/server/version.h"

namespace kestravane::server {
namespace {

constexpr std::size_t kMaxFrames = 12;

std::string platform_text() {
  struct utsname u {};
  if (uname(&u) != 0) return "";
  return std::string(u.sysname) + " " + u.release;
}

// A frame of our own code other than the throw hook that records the stack
// (how many hook frames appear depends on inlining, e.g. under sanitizers).
// A raw frame ("module+0xoffset") is ours when the module is this program.
const std::string& own_module_prefix() {
  static const std::string prefix = [] {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read the prefix stays empty, and inside_backend then skips the module
    // test, since an empty prefix would match every label.
    return ec ? std::string() : exe.filename().string() + "+0x";
  }();
  return prefix;
}

bool inside_backend(const std::string& label) {
  if (!own_module_prefix().empty() && label.rfind(own_module_prefix(), 0) == 0) return true;
  return label.rfind("kestravane/", 0) == 0 && label.rfind("kestravane/server/throw_trace.cpp", 0) != 0;
}

}  // namespace

core::Json build_incident(const ErrorInfo& error, std::string_view method) {
  std::string origin;
  // Frames run outermost first, so the walk goes backwards to find the innermost frame of our own.
  for (auto it = error.frames.rbegin(); it != error.frames.rend(); ++it)
    if (inside_backend(*it)) {
      origin = *it;
      break;
    }
  // With no frame of ours, the innermost one of any kind stands in. Without frames the origin
  // stays empty and the id depends on the type name alone.
  if (origin.empty() && !error.frames.empty()) origin = error.frames.back();

  core::Json frames = core::Json::array();
  // Keeps the innermost frames: with 20 of them first is 8, so frames 8 to 19 are stored.
  std::size_t first = error.frames.size() > kMaxFrames ? error.frames.size() - kMaxFrames : 0;
  for (std::size_t i = first; i < error.frames.size(); ++i) frames.push_back(error.frames[i]);

  core::Json record = core::Json::object();
  record["id"] = core::sha256_hex(error.type_name + "|" + origin).substr(0, 8);
  record["ts"] = core::clock().time();
  record["kind"] = "fault";
  record["exc_type"] = error.type_name;
  record["exc_module"] = error.type_module;
  record["method"] = std::string(method);
  record["context"] = context_for(method);
  record["origin"] = origin;
  record["frames"] = std::move(frames);
  record["message"] = error.message_safe ? scrub(error.message) : std::string();
  // Tells a withheld message apart from one that was empty to begin with.
  record["message_withheld"] = !error.message_safe;
  record["app_version"] = APP_VERSION;
  record["cpp_runtime"] = std::string("GCC ") + __VERSION__ + ", C++" + std::to_string(__cplusplus);
  record["platform"] = platform_text();
  return record;
}

std::string incident_summary(const core::Json& record) {
  std::string context;
  if (record.contains("context") && record["context"].is_string()) context = record["context"].get<std::string>();
  return context.empty() ? "Technische Störung" : "Technische Störung " + context;
}

}  // namespace kestravane::server

/*
 * Reads environment variables through one replaceable, process-wide Environment. The free getenv
 * asks whichever object is in the slot, a SystemEnvironment at first, and set_environment swaps in
 * another. expand_home builds on it to resolve a leading "~".
 */
#include "kestravane/core/env.h"

#include <cstdlib>
#include <mutex>

#include "kestravane/core/process_slot.h"

namespace kestravane::core {

namespace {
// getenv is safe against other readers, not against setenv; the backend
// never changes its own environment, and this lock keeps our readers from
// interleaving with a test helper that does.
std::mutex& env_mutex() {
  // Allocated and never freed, so that code running during static destruction can still lock it.
  static auto* mu = new std::mutex;
  return *mu;
}
}  // namespace

std::optional<std::string> SystemEnvironment::get(std::string_view name) const {
  const std::string key(name);
  // c_str() would cut the name at an embedded NUL and look up a different variable; a name with
  // '=' cannot exist.
  if (key.empty() || key.find('\0') != std::string::npos || key.find('=') != std::string::npos) return std::nullopt;
  std::lock_guard<std::mutex> lock(env_mutex());
  const char* value = std::getenv(key.c_str());
  if (!value) return std::nullopt;
  // Copied while the lock is held, because a later change to the environment may invalidate the
  // pointer.
  return std::string(value);
}

std::optional<std::string> MapEnvironment::get(std::string_view name) const {
  auto it = vars_.find(std::string(name));
  if (it == vars_.end()) return std::nullopt;
  return it->second;
}

namespace {
ProcessSlot<const Environment>& env_slot() {
  static auto* slot = new ProcessSlot<const Environment>(std::make_shared<SystemEnvironment>());
  return *slot;
}
}  // namespace

const Environment& environment() { return env_slot().get(); }

std::shared_ptr<const Environment> set_environment(std::shared_ptr<const Environment> e) {
  return env_slot().replace(std::move(e));
}

std::optional<std::string> getenv(std::string_view name) { return environment().get(name); }

std::string expand_home(std::string_view path, std::string_view home) {
  if (path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/') || home.empty()) return std::string(path);
  // substr(1) keeps the slash: "~/x" with home "/home/u" gives "/home/u/x".
  return std::string(home) + std::string(path.substr(1));
}

std::string expand_home(std::string_view path) {
  if (path.empty() || path[0] != '~') return std::string(path);
  // An unset HOME becomes an empty home, which leaves the path unchanged.
  return expand_home(path, getenv("HOME").value_or(""));
}

}  // namespace kestravane::core

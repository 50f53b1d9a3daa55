/*
 * Keeps the active vault and its listeners in one mutex-guarded slot; set_active swaps the vault
 * and then notifies, while the other functions only take the lock briefly.
 */
#include "kestravane/vault/active_vault.h"

#include <map>
#include <mutex>
#include <vector>

namespace kestravane::vault {

namespace {

struct Slot {
  std::mutex mu;
  std::shared_ptr<Vault> vault;
  std::map<int, std::function<void()>> listeners;
  int next_id = 1;
};

Slot& slot() {
  // Built on first use, which C++ makes thread-safe.
  static Slot s;
  return s;
}

}  // namespace

void set_active(std::shared_ptr<Vault> vault) {
  std::vector<std::function<void()>> to_call;
  {
    std::lock_guard<std::mutex> g(slot().mu);
    slot().vault = std::move(vault);
    // Copied under the lock and called after its release, so a listener may itself call get_active
    // or unregister without deadlock. One removed in between can still run once.
    for (const auto& [id, fn] : slot().listeners) to_call.push_back(fn);
  }
  for (const auto& fn : to_call) fn();
}

std::shared_ptr<Vault> get_active() {
  std::lock_guard<std::mutex> g(slot().mu);
  return slot().vault;
}

int add_active_vault_listener(std::function<void()> listener) {
  std::lock_guard<std::mutex> g(slot().mu);
  const int id = slot().next_id++;
  slot().listeners.emplace(id, std::move(listener));
  return id;
}

void remove_active_vault_listener(int id) {
  std::lock_guard<std::mutex> g(slot().mu);
  slot().listeners.erase(id);
}

}  // namespace kestravane::vault

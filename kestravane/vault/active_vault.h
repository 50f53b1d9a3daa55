// The process-wide active vault: one slot holding the open Vault or nothing.
//
// The facade fills it at unlock and empties it at lock and before a factory
// reset; the surrogate key, the learned names and the custom abbreviations
// reach the vault only through it. Components that keep state derived from
// the vault register a listener, which runs after every set_active so that no
// data of a previous vault (or of the time without one) survives.
//
// Thread-safety: set_active, get_active and the listener registry may be
// used from any thread; reads and writes of the slot are atomic. Listeners
// run on the thread that called set_active, outside every lock of this
// module and outside the vault's lock.
#pragma once

#include <functional>
#include <memory>

namespace kestravane::vault {

class Vault;

void set_active(std::shared_ptr<Vault> vault);
std::shared_ptr<Vault> get_active();

// Registers a function called after every set_active; returns an id for
// remove_active_vault_listener.
int add_active_vault_listener(std::function<void()> listener);
void remove_active_vault_listener(int id);

}  // namespace kestravane::vault

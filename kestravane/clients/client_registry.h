// ClientRegistry: the user's client register, kept whole in the open vault.
//
// A register is built per request from the vault. Every change (add,
// replace, remove, an import) runs under one process-wide register lock
// and re-reads the stored map before it writes it back, so two requests
// that change the register at the same time never lose each other's
// change. Reads use the map as the register last saw it.
//
// Thread-safety: one object per request; the register lock makes changes
// through different objects safe. The vault's own lock is taken inside it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kestravane/clients/client.h"
#include "kestravane/core/json.h"

namespace kestravane::vault {
class Vault;
}

namespace kestravane::clients {

class ClientRegistry {
 public:
  // Reads the vault's client map (vault errors pass through: locked vault).
  explicit ClientRegistry(std::shared_ptr<vault::Vault> vault);

  // Stores the client and answers it. An empty id is replaced by a free id
  // made from slugify(display name): the slug itself, else slug-2, slug-3,
  // ... A present entry with the same id is replaced.
  Client add(Client client);
  // Adds every client (ids as add() gives them) with one save; answers them.
  std::vector<Client> add_all(std::vector<Client> clients);
  // Stores the client in place of the entry with its id; false (nothing
  // stored) when the register has no such id.
  bool replace(const Client& client);
  // Removes the entry; true (and saved) when it was there.
  bool remove(const std::string& id);

  std::optional<Client> get(const std::string& id) const;
  // All clients, by display name in lower case.
  std::vector<Client> list() const;
  // The query (trimmed; empty finds nothing) as an id; else the first client
  // (register order) whose display name or company equals it, ignoring
  // case; else the only client whose display name or company contains it.
  std::optional<Client> find(const std::string& query) const;

 private:
  // Re-reads the stored map under the register lock, applies `change`,
  // saves when it returns true.
  template <class F>
  auto change(F&& change_fn);
  std::string free_id(const core::Json& map, const std::string& display_name) const;

  std::shared_ptr<vault::Vault> vault_;
  core::Json map_;  // id -> client dictionary, in stored order
};

}  // namespace kestravane::clients

/*
 * Keeps the client register as one JSON map that is loaded from the vault and written back whole.
 * Reads answer from the copy held in the object, while add, replace and remove pass a function to
 * change(), which applies it to a freshly loaded map and then refreshes that copy. Entries are
 * turned into Client values only when they are read, through client_at().
 */
#include "kestravane/clients/client_registry.h"

#include <algorithm>
#include <mutex>

#include "kestravane/clients/slugify.h"
#include "kestravane/core/unicode.h"
#include "kestravane/vault/vault.h"

namespace kestravane::clients {
namespace {

// One mutex for the whole process, shared by every registry object. It is not recursive, so a
// function passed to change() must not start another change.
std::mutex& register_lock() {
  static std::mutex mu;
  return mu;
}

core::Json stored_map(vault::Vault& v) {
  core::Json map = v.load_clients();
  return map.is_object() ? map : core::Json::object();
}

// An entry that is not an object counts as missing. An entry without its own id takes its key,
// because from_dict() refuses a dictionary without one; the id goes into a copy and the map stays
// as it was.
std::optional<Client> client_at(const core::Json& map, const std::string& id) {
  auto it = map.find(id);
  if (it == map.end()) return std::nullopt;
  core::Json dict = *it;
  if (!dict.is_object()) return std::nullopt;
  if (!dict.contains("id")) dict["id"] = id;
  return from_dict(dict);
}

}  // namespace

ClientRegistry::ClientRegistry(std::shared_ptr<vault::Vault> vault) : vault_(std::move(vault)) {
  map_ = stored_map(*vault_);
}

// The function passed in edits the map and returns a pair: the result for the caller and whether
// to save. The held copy is replaced only after the save, so if saving throws, reads still show
// the earlier state. It is refreshed even when nothing changed.
template <class F>
auto ClientRegistry::change(F&& change_fn) {
  std::lock_guard<std::mutex> guard(register_lock());
  core::Json map = stored_map(*vault_);
  auto [result, changed] = change_fn(map);
  if (changed) vault_->save_clients(map);
  map_ = std::move(map);
  return result;
}

std::string ClientRegistry::free_id(const core::Json& map, const std::string& display_name) const {
  const std::string slug = slugify(display_name);
  if (!map.contains(slug)) return slug;
  // Counting starts at 2 because the bare slug is the first entry: with "meier" and "meier-2"
  // taken, the answer is "meier-3".
  for (int n = 2;; ++n) {
    std::string candidate = slug + "-" + std::to_string(n);
    if (!map.contains(candidate)) return candidate;
  }
}

Client ClientRegistry::add(Client client) {
  std::vector<Client> one;
  one.push_back(std::move(client));
  return add_all(std::move(one)).front();
}

std::vector<Client> ClientRegistry::add_all(std::vector<Client> clients) {
  return change([&](core::Json& map) {
    for (auto& c : clients) {
      // Each client enters the map before the next id is chosen, so two clients without ids and
      // with the same name in one call get different ids.
      if (c.id.empty()) c.id = free_id(map, c.display_name);
      map[c.id] = to_dict(c);
    }
    return std::make_pair(clients, !clients.empty());
  });
}

bool ClientRegistry::replace(const Client& client) {
  return change([&](core::Json& map) {
    const bool present = map.contains(client.id);
    if (present) map[client.id] = to_dict(client);
    return std::make_pair(present, present);
  });
}

bool ClientRegistry::remove(const std::string& id) {
  return change([&](core::Json& map) {
    const bool present = map.erase(id) > 0;
    return std::make_pair(present, present);
  });
}

std::optional<Client> ClientRegistry::get(const std::string& id) const { return client_at(map_, id); }

std::vector<Client> ClientRegistry::list() const {
  std::vector<Client> out;
  for (const auto& [id, _] : map_.items())
    if (auto c = client_at(map_, id)) out.push_back(std::move(*c));
  // The stable sort keeps clients whose names differ only in case in register order.
  std::stable_sort(out.begin(), out.end(), [](const Client& a, const Client& b) {
    return core::lower(a.display_name) < core::lower(b.display_name);
  });
  return out;
}

std::optional<Client> ClientRegistry::find(const std::string& query) const {
  const std::string q = core::strip(query);
  if (q.empty()) return std::nullopt;
  // The id is tried first and as typed; lower case applies only to the name and company
  // comparisons below.
  if (auto c = get(q)) return c;
  const std::string lq = core::lower(q);
  std::vector<Client> all;
  for (const auto& [id, _] : map_.items())
    if (auto c = client_at(map_, id)) all.push_back(std::move(*c));
  // Exact matches get their own pass before the partial ones, so "Meier" finds the client of that
  // name even when "Meier Bau" also contains it.
  for (const auto& c : all)
    if (core::lower(c.display_name) == lq || (c.company && core::lower(*c.company) == lq)) return c;
  std::optional<Client> only;
  for (const auto& c : all) {
    const bool hit = core::lower(c.display_name).find(lq) != std::string::npos ||
                     (c.company && core::lower(*c.company).find(lq) != std::string::npos);
    if (!hit) continue;
    if (only) return std::nullopt;  // ambiguous
    only = c;
  }
  return only;
}

}  // namespace kestravane::clients

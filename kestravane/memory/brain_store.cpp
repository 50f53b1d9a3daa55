/*
 * Converts knowledge entries and their store to and from JSON, and ranks or removes entries in
 * memory. Saving goes from the store down to each entry, and loading takes the same path back,
 * falling back to defaults where a value is unusable. A search hands out positions in the entry
 * list, so its results hold only until that list changes.
 */
#include "kestravane/memory/brain_store.h"

#include <algorithm>

namespace kestravane::memory {
namespace {

using core::Json;

}  // namespace

Json to_json(const BrainEntry& e) {
  Json j = Json::object();
  j["id"] = e.id;
  j["vector"] = e.vector;
  j["anon_text"] = e.anon_text;
  j["tags"] = e.tags;
  j["created_at"] = e.created_at;
  j["source_case_id"] = e.source_case_id;
  return j;
}

BrainEntry entry_from_json(const Json& j) {
  BrainEntry e;
  if (!j.is_object()) return e;
  e.id = core::text_field(j, "id");
  e.anon_text = core::text_field(j, "anon_text");
  e.created_at = core::text_field(j, "created_at");
  e.source_case_id = core::text_field(j, "source_case_id");
  if (auto it = j.find("vector"); it != j.end() && it->is_array())
    for (const auto& x : *it)
      if (x.is_number()) e.vector.push_back(x.get<double>());
  // A tag that is not a string is kept as its JSON text, so the number 7 becomes "7".
  if (auto it = j.find("tags"); it != j.end() && it->is_array())
    for (const auto& t : *it) e.tags.push_back(t.is_string() ? t.get<std::string>() : t.dump());
  return e;
}

std::vector<std::pair<std::size_t, double>> BrainStore::search(const Vector& query, long k) const {
  std::vector<std::pair<std::size_t, double>> scored;
  if (k <= 0) return scored;
  scored.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) scored.emplace_back(i, dot(query, entries[i].vector));
  // With scores 0.2, 0.9, 0.9 and k = 2 the result is indexes 1 and 2; the stable sort leaves the
  // tied pair in store order.
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (scored.size() > static_cast<std::size_t>(k)) scored.resize(static_cast<std::size_t>(k));
  return scored;
}

bool BrainStore::remove(const std::string& id) {
  const auto before = entries.size();
  entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const BrainEntry& e) { return e.id == id; }),
                entries.end());
  return entries.size() != before;
}

Json to_json(const BrainStore& s) {
  Json j = Json::object();
  j["embedder_name"] = s.embedder_name;
  j["dim"] = s.dim;
  Json entries = Json::array();
  for (const auto& e : s.entries) entries.push_back(to_json(e));
  j["entries"] = std::move(entries);
  return j;
}

BrainStore store_from_json(const Json& j) {
  BrainStore s;
  if (!j.is_object()) return s;
  if (auto it = j.find("embedder_name"); it != j.end() && it->is_string()) s.embedder_name = it->get<std::string>();
  if (auto it = j.find("dim"); it != j.end() && it->is_number_integer() && it->get<std::int64_t>() > 0)
    s.dim = static_cast<std::size_t>(it->get<std::int64_t>());
  // An element that is not an object still yields an entry, one with empty fields, so the number
  // of entries is kept.
  if (auto it = j.find("entries"); it != j.end() && it->is_array())
    for (const auto& e : *it) s.entries.push_back(entry_from_json(e));
  return s;
}

}  // namespace kestravane::memory

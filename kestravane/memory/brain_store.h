// The company knowledge store: short texts the user wants the AI to know in
// every case, each kept pseudonymised with its vector.
//
// BrainEntry and BrainStore are plain records with their dictionary forms
// (what the vault keeps in its section "__company_brain__" and what an
// export file carries). from_json takes every key as optional: texts
// default to empty, lists to empty, vector numbers are read as floats, and
// a value of the wrong kind counts as missing, so a damaged record loads.
//
// Thread-safety: value types; one request works on its own copy.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/memory/embedder.h"

namespace kestravane::memory {

struct BrainEntry {
  std::string id;                   // 32 lower-case hex digits
  Vector vector;                    // rounded to 6 decimals
  std::string anon_text;            // the pseudonymised text
  std::vector<std::string> tags;
  std::string created_at;           // local time "YYYY-MM-DDTHH:MM:SS"
  std::string source_case_id;       // "" when the text came from no case
};

core::Json to_json(const BrainEntry& e);
BrainEntry entry_from_json(const core::Json& j);

struct BrainStore {
  std::string embedder_name = "hashing";
  std::size_t dim = 0;
  std::vector<BrainEntry> entries;

  std::size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  // Up to k (index, score) pairs by descending dot product with the query;
  // equal scores keep store order; nothing for k <= 0.
  std::vector<std::pair<std::size_t, double>> search(const Vector& query, long k) const;
  // Removes every entry with that id; whether one was removed.
  bool remove(const std::string& id);
};

core::Json to_json(const BrainStore& s);
BrainStore store_from_json(const core::Json& j);

}  // namespace kestravane::memory

// The semantic index of one case: one vector per stored chunk, made by a
// text embedder, searched by dot product (the vectors have length 1, so
// the score is the cosine similarity).
//
// The vault keeps the index per case (to_dict) with the name and dimension
// of the embedder that built it; an index is only ever searched with an
// embedder of the same name. Vectors are rounded to 6 decimals to keep the
// vault small. A search scans every entry of the case.
//
// Rebuilding after a (re-)ingest can hand in the previous index: an entry
// whose document, chunk position and text are unchanged keeps its vector,
// so only new or changed chunks are embedded again. The embedders are
// deterministic, so the result equals a full rebuild.
//
// Thread-safety: plain value types; build_index calls only the embedder,
// which is safe to share.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kestravane/case/source_ref.h"
#include "kestravane/core/json.h"
#include "kestravane/ingest/records.h"
#include "kestravane/memory/embedder.h"

namespace kestravane::memory {

struct IndexEntry {
  std::string chunk_id;  // first 8 digits of doc_sha (or "?"), "#", index
  Vector vector;         // rounded to 6 decimals
  std::string anon_text;
  std::string doc_sha;
  std::string source_path;
  long long index = 0;
  long long page = 0;
  long long char_start = 0;
  long long char_end = 0;
  std::string locator;
  long long page_end = 0;

  // The eleven keys in this order.
  core::Json to_dict() const;
  // Every key optional; an empty or null number counts as 0.
  static IndexEntry from_dict(const core::Json& d);
};

class MemoryStore {
 public:
  std::string embedder_name = "hashing";
  std::size_t dim = 0;
  std::vector<IndexEntry> entries;

  std::size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  void add(std::vector<IndexEntry> more);
  // Up to k entries by descending score; equal scores keep store order;
  // nothing for k <= 0.
  std::vector<std::pair<const IndexEntry*, double>> search(const Vector& query, long k = 5) const;

  // {embedder_name, dim, entries}: what the vault stores per case.
  core::Json to_dict() const;
  // Every key optional; a non-object reads as an empty store.
  static MemoryStore from_dict(const core::Json& d);
};

// "<first 8 of sha>#<index>", "?#<index>" without a hash.
std::string chunk_id_for(const std::string& doc_sha, long long index);

// One entry per chunk with text, in chunk order, all texts embedded in one
// call. With `previous` built by an embedder of the same name and
// dimension, unchanged chunks take their stored vector instead.
MemoryStore build_index(const std::vector<ingest::AnonChunk>& chunks, const Embedder& embedder,
                        const MemoryStore* previous = nullptr);

// The citation of an entry: its document, the file name (last component of
// source_path, or the chunk id when there is no path) and its place.
cases::SourceRef entry_ref(const IndexEntry& entry);

}  // namespace kestravane::memory

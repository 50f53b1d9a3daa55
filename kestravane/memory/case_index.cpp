/*
 * Builds, searches and stores the vector index of a case. build_index turns text chunks into
 * entries, taking a vector from the previous index where document, position and text match and
 * sending the other texts to the embedder in one batch. The store goes to JSON and back through
 * to_dict and from_dict, where missing or unusable numbers are read as 0. A search result points
 * into the store, and entry_ref turns such an entry into a citation.
 */
#include "kestravane/memory/case_index.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <unordered_map>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::memory {
namespace {

using core::Json;

// Null both for an absent key and for a d that is not an object, so callers need no check of their
// own. The pointer refers into d and must not outlive it.
const Json* find(const Json& d, const char* key) {
  if (!d.is_object()) return nullptr;
  auto it = d.find(key);
  return it == d.end() ? nullptr : &*it;
}

// Numbers as written or as text; empty, null, absent or unreadable give 0.
long long number_of(const Json& d, const char* key) {
  const Json* v = find(d, key);
  if (!v) return 0;
  if (v->is_number_integer() || v->is_number_unsigned()) return v->get<long long>();
  if (v->is_number_float()) return static_cast<long long>(v->get<double>());
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  if (!v->is_string()) return 0;
  std::string s = core::strip(v->get<std::string>());
  // from_chars accepts a minus but no plus sign, so "+12" must lose its sign to read as 12.
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  long long out = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be a number in range: "12a" stops before the end and gives 0, as does a
  // value too large for long long.
  return ec == std::errc() && ptr == s.data() + s.size() ? out : 0;
}

Vector vector_of(const Json& d) {
  Vector out;
  const Json* v = find(d, "vector");
  if (!v || !v->is_array()) return out;
  out.reserve(v->size());
  // A non-number becomes 0.0 instead of being dropped, which keeps the later components at their
  // positions.
  for (const Json& x : *v) out.push_back(x.is_number() ? x.get<double>() : 0.0);
  return out;
}

// Without the separators, hash "a1" with index 2 and hash "a" with index 12 would both begin with
// "a12" and could be taken for the same chunk.
std::string reuse_key(const std::string& doc_sha, long long index, const std::string& text) {
  return doc_sha + '\x1f' + std::to_string(index) + '\x1f' + text;
}

}  // namespace

std::string chunk_id_for(const std::string& doc_sha, long long index) {
  return (doc_sha.empty() ? std::string("?") : doc_sha.substr(0, 8)) + "#" + std::to_string(index);
}

Json IndexEntry::to_dict() const {
  Json d = Json::object();
  d["chunk_id"] = chunk_id;
  d["vector"] = vector;
  d["anon_text"] = anon_text;
  d["doc_sha"] = doc_sha;
  d["source_path"] = source_path;
  d["index"] = index;
  d["page"] = page;
  d["char_start"] = char_start;
  d["char_end"] = char_end;
  d["locator"] = locator;
  d["page_end"] = page_end;
  return d;
}

IndexEntry IndexEntry::from_dict(const Json& d) {
  IndexEntry e;
  e.chunk_id = core::field_text(d, "chunk_id");
  e.vector = vector_of(d);
  e.anon_text = core::field_text(d, "anon_text");
  e.doc_sha = core::field_text(d, "doc_sha");
  e.source_path = core::field_text(d, "source_path");
  e.index = number_of(d, "index");
  e.page = number_of(d, "page");
  e.char_start = number_of(d, "char_start");
  e.char_end = number_of(d, "char_end");
  e.locator = core::field_text(d, "locator");
  e.page_end = number_of(d, "page_end");
  return e;
}

void MemoryStore::add(std::vector<IndexEntry> more) {
  entries.insert(entries.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

std::vector<std::pair<const IndexEntry*, double>> MemoryStore::search(const Vector& query, long k) const {
  std::vector<std::pair<const IndexEntry*, double>> scored;
  if (k <= 0) return scored;
  scored.reserve(entries.size());
  // The pointers refer to elements of entries, so adding to the store can invalidate them.
  for (const IndexEntry& e : entries) scored.emplace_back(&e, dot(query, e.vector));
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (scored.size() > static_cast<std::size_t>(k)) scored.resize(static_cast<std::size_t>(k));
  return scored;
}

Json MemoryStore::to_dict() const {
  Json d = Json::object();
  d["embedder_name"] = embedder_name;
  d["dim"] = dim;
  Json list = Json::array();
  for (const IndexEntry& e : entries) list.push_back(e.to_dict());
  d["entries"] = std::move(list);
  return d;
}

MemoryStore MemoryStore::from_dict(const Json& d) {
  MemoryStore s;
  if (!d.is_object()) return s;
  if (const Json* v = find(d, "embedder_name"); v && v->is_string()) s.embedder_name = v->get<std::string>();
  const long long dim = number_of(d, "dim");
  s.dim = dim > 0 ? static_cast<std::size_t>(dim) : 0;
  if (const Json* list = find(d, "entries"); list && list->is_array())
    for (const Json& e : *list)
      if (e.is_object()) s.entries.push_back(IndexEntry::from_dict(e));
  return s;
}

MemoryStore build_index(const std::vector<ingest::AnonChunk>& chunks, const Embedder& embedder,
                        const MemoryStore* previous) {
  MemoryStore store;
  store.embedder_name = embedder.name().empty() ? "hashing" : embedder.name();
  store.dim = embedder.dim();

  std::unordered_map<std::string, const Vector*> known;
  // An index from another embedder or dimension is ignored as a whole, and an entry whose vector
  // has the wrong length is embedded again. The map points into previous, which must stay
  // unchanged until the lookups below are done.
  if (previous && previous->embedder_name == store.embedder_name && previous->dim == store.dim)
    for (const IndexEntry& e : previous->entries)
      if (e.vector.size() == store.dim) known.emplace(reuse_key(e.doc_sha, e.index, e.anon_text), &e.vector);

  std::vector<std::u32string> to_embed;
  std::vector<std::size_t> embed_slots;
  for (const ingest::AnonChunk& c : chunks) {
    if (core::strip(c.anon_text).empty()) continue;
    IndexEntry e;
    e.chunk_id = chunk_id_for(c.sha256, c.index);
    e.anon_text = c.anon_text;
    e.doc_sha = c.sha256;
    e.source_path = c.source_path;
    e.index = c.index;
    e.page = c.page;
    e.char_start = c.char_start;
    e.char_end = c.char_end;
    e.locator = c.locator;
    e.page_end = c.page_end;
    if (auto it = known.find(reuse_key(e.doc_sha, e.index, e.anon_text)); it != known.end()) {
      e.vector = *it->second;
    } else {
      to_embed.push_back(core::to_u32_lenient(c.anon_text));
      // A position, not a pointer, since the push_back below may move the entries. It is the index
      // this entry is about to get: 2 when two are already stored.
      embed_slots.push_back(store.entries.size());
    }
    store.entries.push_back(std::move(e));
  }
  if (!to_embed.empty()) {
    const std::vector<Vector> vectors = embedder.embed(to_embed);
    // Texts and slots were pushed in pairs, so vectors[i] belongs to embed_slots[i]. Should fewer
    // vectors come back, the remaining entries keep an empty one.
    for (std::size_t i = 0; i < embed_slots.size() && i < vectors.size(); ++i)
      store.entries[embed_slots[i]].vector = round_vector(vectors[i], 6);
  }
  return store;
}

cases::SourceRef entry_ref(const IndexEntry& e) {
  cases::SourceRef r;
  r.doc_sha = e.doc_sha;
  const std::string name = std::filesystem::path(e.source_path).filename().string();
  // A path that is empty or ends in a slash has no file name, so the chunk id is shown instead.
  r.file_name = name.empty() ? e.chunk_id : name;
  r.page = static_cast<int>(e.page);
  r.page_end = static_cast<int>(e.page_end);
  r.char_start = static_cast<int>(e.char_start);
  r.char_end = static_cast<int>(e.char_end);
  r.locator = e.locator;
  return r;
}

}  // namespace kestravane::memory

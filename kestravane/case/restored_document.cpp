/*
 * Selects a document's stored chunks, restores their text with the session and maps offsets in the
 * joined text back to citations. document_chunks must run first, because restore_chunks joins
 * chunks in the order given. The layout it records along the way is what ref_for searches.
 */
#include "kestravane/case/restored_document.h"

#include <algorithm>

#include "kestravane/case/table_values.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/restore/deep_deanonymize.h"

namespace kestravane::cases {

core::Json ChunkLayout::to_dict() const {
  core::Json d = core::Json::object();
  d["index"] = index;
  d["view_start"] = view_start;
  d["view_end"] = view_end;
  d["doc_start"] = doc_start;
  d["doc_end"] = doc_end;
  d["page"] = page;
  d["page_end"] = page_end;
  d["locator"] = locator;
  return d;
}

// Falls back to cutting a fraction, so 3.9 gives 3; document_chunks also sorts by this value.
long long chunk_number(const core::Json& chunk, const char* key) {
  if (auto v = table_int(chunk, key)) return *v;
  if (auto v = table_number(chunk, key)) return static_cast<long long>(*v);
  return 0;
}

std::string file_name_of(const std::string& path) {
  const auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

core::Json document_chunks(const core::Json& chunks, const std::string& source, const std::string& doc_sha) {
  std::vector<core::Json> picked;
  if (chunks.is_array())
    for (const auto& c : chunks) {
      if (!c.is_object()) continue;
      const bool by_source = !source.empty() && table_text(c, "source_path") == source;
      const bool by_hash = !doc_sha.empty() && table_text(c, "sha256") == doc_sha;
      if (by_source || by_hash) picked.push_back(c);
    }
  // The stable sort keeps the stored order among chunks with equal or missing indexes.
  std::stable_sort(picked.begin(), picked.end(), [](const core::Json& a, const core::Json& b) {
    return chunk_number(a, "index") < chunk_number(b, "index");
  });
  core::Json out = core::Json::array();
  for (auto& c : picked) out.push_back(std::move(c));
  return out;
}

RestoredDocument restore_chunks(const core::Json& sorted_chunks, const session::Session* session) {
  RestoredDocument doc;
  bool first = true;
  for (const auto& c : sorted_chunks) {
    if (!first) doc.text += U"\n\n";
    first = false;
    const std::u32string anon = core::to_u32_lenient(table_text(c, "anon_text"));
    const std::u32string real = engine::deanonymize_text(std::u32string_view(anon), session);
    ChunkLayout l;
    l.index = chunk_number(c, "index");
    // Taken after the separator was added, so the blank line belongs to no chunk: restored lengths
    // 5 and 3 give the ranges 0 to 5 and 7 to 10, ends excluded.
    l.view_start = static_cast<long long>(doc.text.size());
    doc.text += real;
    l.view_end = static_cast<long long>(doc.text.size());
    l.doc_start = chunk_number(c, "char_start");
    l.doc_end = chunk_number(c, "char_end");
    l.page = chunk_number(c, "page");
    l.page_end = chunk_number(c, "page_end");
    l.locator = table_text(c, "locator");
    doc.layout.push_back(std::move(l));
  }
  return doc;
}

SourceRef ref_for(const RestoredDocument& doc, const std::string& doc_sha, const std::string& file_name,
                  std::size_t offset) {
  SourceRef ref;
  ref.doc_sha = doc_sha;
  ref.file_name = file_name;
  const long long at = static_cast<long long>(offset);
  // Stays in force when no layout entry holds the offset, for instance inside a separator.
  ref.char_start = static_cast<int>(at);
  for (const auto& l : doc.layout) {
    if (at < l.view_start || at >= l.view_end) continue;
    ref.page = static_cast<int>(l.page);
    ref.page_end = static_cast<int>(l.page_end);
    // With view_start 7 and doc_start 100, offset 9 gives 102. The limit below applies only if the
    // chunk has a real span; a missing char_end reads as 0 and would otherwise pull the citation
    // back.
    long long start = l.doc_start + (at - l.view_start);
    // A restored chunk may differ in length from its source text; the
    // citation never points past the chunk.
    if (l.doc_end > l.doc_start) start = std::min(start, l.doc_end);
    ref.char_start = static_cast<int>(start);
    break;
  }
  ref.char_end = ref.char_start;
  return ref;
}

}  // namespace kestravane::cases

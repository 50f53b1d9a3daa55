// The real text of a case document, put back together from its stored
// pseudonymised chunks for the analyses by rule (which never send it
// anywhere), and the mapping of an offset in that text back to a citation
// of the document.
//
// The chunks are restored one by one with the case session and joined by a
// blank line; the layout records where each chunk stands in the joined
// text and in the document's extracted text, so an offset found in the
// joined text cites the right place of the document.
//
// Thread-safety: pure functions; the session is only read.
#pragma once

#include <string>
#include <vector>

#include "kestravane/case/source_ref.h"
#include "kestravane/core/json.h"
#include "kestravane/session/session.h"

namespace kestravane::cases {

struct ChunkLayout {
  long long index = 0;
  long long view_start = 0;  // place in the joined restored text (code points)
  long long view_end = 0;
  long long doc_start = 0;  // the chunk's span in the document's extracted text
  long long doc_end = 0;
  long long page = 0;
  long long page_end = 0;
  std::string locator;
  core::Json to_dict() const;
};

struct RestoredDocument {
  std::u32string text;
  std::vector<ChunkLayout> layout;
};

// The stored chunks (dictionary form) whose source path equals `source` or
// whose document hash equals `doc_sha` (an empty selector matches nothing),
// sorted by index (0 when missing).
core::Json document_chunks(const core::Json& chunks, const std::string& source, const std::string& doc_sha);

// Restores the chunks (as document_chunks gives them) with the session.
RestoredDocument restore_chunks(const core::Json& sorted_chunks, const session::Session* session);

// The citation of an offset in the restored text: the layout entry whose
// view range holds it gives the pages and the document offset (never past
// the chunk's end); an offset outside every entry gives page 0 and the
// offset itself. char_end equals char_start.
SourceRef ref_for(const RestoredDocument& doc, const std::string& doc_sha, const std::string& file_name,
                  std::size_t offset);

// A stored chunk's whole number field (numbers or numeric text; else 0).
long long chunk_number(const core::Json& chunk, const char* key);

// The file name of a path (the part after the last "/" or "\").
std::string file_name_of(const std::string& path);

}  // namespace kestravane::cases

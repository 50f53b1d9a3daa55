// SourceRef: an immutable citation into one document.
//
// The country legal references cite the primary source they were checked
// against with it (only the document digest, the document address and a
// locator are filled there); the case layer cites into case documents with
// the same record. A plain value type: safe to copy and share read-only
// between threads.
#pragma once

#include <string>

#include "kestravane/core/json.h"

namespace kestravane::countries {

struct SourceRef {
  std::string doc_sha;    // SHA-256 hex of the document; may be empty
  std::string file_name;  // file name or address of the document
  int page = 0;           // 0 when unknown
  int char_start = 0;
  int char_end = 0;
  std::string locator;
  int page_end = 0;

  bool operator==(const SourceRef&) const = default;
};

// {doc_sha, file_name, page, char_start, char_end, locator, page_end}
core::Json source_ref_to_json(const SourceRef& ref);

}  // namespace kestravane::countries

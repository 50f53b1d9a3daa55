// The text of a Word document (DOCX): the paragraphs of the document body
// in order, then the body's tables, each row as its cells' texts joined by
// " | ". Blank parts are dropped and the rest joined by a blank line.
// Headers, footers and notes are not read.
//
// Thread-safety: pure.
#pragma once

#include <cstdint>
#include <string>

#include "kestravane/ingest/ooxml_package.h"

namespace kestravane::ingest {

// Throws PackageError for a package without a readable main document
// (PartTooLargeError / MarkupLimitError past the limits; max_markup 0 is
// no limit).
std::string docx_text(const ZipPackage& pkg, std::uint64_t max_part_bytes, std::uint64_t max_markup = 0);

}  // namespace kestravane::ingest

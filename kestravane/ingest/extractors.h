// The document reader: one user file to a normalised text with page spans,
// within fixed size and format limits, or an IngestError with the German
// message the user sees. Used by the case ingest, by the mail readers for
// attachments, and by the chat's attachment extraction.
//
// Thread-safety: reentrant; nothing is cached between calls.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/ingest/records.h"

namespace kestravane::ingest {

inline constexpr std::array<std::string_view, 4> TEXT_EXTS = {".md", ".txt", ".text", ".markdown"};
inline constexpr std::array<std::string_view, 4> IMAGE_EXTS = {".jpg", ".jpeg", ".png", ".tiff"};
// In ascending code-point order, as the refusal lists them.
inline constexpr std::array<std::string_view, 15> SUPPORTED_EXTS = {
    ".csv", ".docx", ".eml", ".jpeg", ".jpg", ".markdown", ".md", ".msg",
    ".pdf", ".png", ".text", ".tiff", ".txt", ".vtt", ".xlsx"};

inline constexpr std::uint64_t MAX_FILE_SIZE = 52'428'800;           // 50 MiB
inline constexpr std::uint64_t MAX_UNCOMPRESSED_SIZE = 209'715'200;  // 200 MiB
inline constexpr int MAX_PDF_PAGES = 2000;
inline constexpr std::uint64_t MAX_VTT_SIZE = 10'485'760;            // 10 MiB
inline constexpr std::string_view PAGE_JOINER = "\n\n";

bool is_supported_extension(std::string_view ext);
bool is_image_extension(std::string_view ext);

// Reads one file. Throws IngestError (or a subtype) with the user message;
// failures of the unguarded readers (an operating-system failure reading a
// text, CSV or transcript file, an OCR failure) pass through unchanged.
NormalizedDoc extract(const std::string& path);

// One page, sheet or block of text before joining.
struct PageItem {
  int page = 0;
  std::string text;
  std::string locator;
};

// Joins the non-blank items with the page joiner; each gets a span from its
// first to past its last character (code points). The texts are not trimmed.
std::pair<std::string, std::vector<PageSpan>> join_pages(const std::vector<PageItem>& items);

// The table text of CSV bytes (encoding and delimiter detected; a DATEV
// EXTF/DTVF header record is dropped); empty when no data rows remain.
std::string csv_text(std::string_view bytes);

}  // namespace kestravane::ingest

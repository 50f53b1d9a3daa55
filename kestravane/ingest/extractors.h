// The document reader: one user file to a normalised text with page spans,
// within fixed size and format limits, or an IngestError with the German
// message the user sees. Used by the case ingest, by the mail readers for
// attachments, and by the chat's attachment extraction.
//
// Thread-safety: reentrant; nothing is cached between calls.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/ingest/cancel.h"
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

// The text one document may give (code points of the extracted text):
// about 2,000 densely written pages. Everything read is pseudonymised,
// stored in the vault and rewritten with it on every save, so the bound
// keeps one file from costing minutes and gigabytes.
inline constexpr std::uint64_t MAX_DOCUMENT_CHARS = 5'000'000;
// One XML part of a DOCX or XLSX read by the document reader: its
// decompressed size, and its markup (elements and attributes), which the
// parser holds as nodes of 50-70 bytes each. Real documents stay far
// below both; a small file of tiny repeated elements cannot turn into
// gigabytes of parse tree.
inline constexpr std::uint64_t MAX_XML_PART_BYTES = 33'554'432;  // 32 MiB
inline constexpr std::uint64_t MAX_XML_MARKUP = 2'500'000;
// A text file is binary when it holds a NUL byte, or when more than this
// share of its bytes are control characters other than tab, line feed,
// form feed and carriage return.
inline constexpr double MAX_TEXT_CONTROL_SHARE = 0.05;
// The time the OCR of one document may take.
inline constexpr double OCR_SECONDS_PER_DOCUMENT = 600;

bool is_supported_extension(std::string_view ext);
bool is_image_extension(std::string_view ext);

struct ExtractOptions {
  // OCR progress: pages recognised and pages in all of this document.
  std::function<void(int pages_done, int pages_total)> on_ocr_page;
  // Cancels the reading (IngestCancelled), checked during OCR.
  std::shared_ptr<const CancelFlag> cancel;
  // The time bound of the OCR of this document; 0: none.
  double ocr_seconds = OCR_SECONDS_PER_DOCUMENT;
};

// Reads one file. Throws IngestError (or a subtype) with the user message;
// failures of the unguarded readers (an operating-system failure reading a
// text, CSV or transcript file, an OCR failure) pass through unchanged.
NormalizedDoc extract(const std::string& path);
NormalizedDoc extract(const std::string& path, const ExtractOptions& options);

// The message for a binary file posing as text (a NUL byte, a UTF-16
// encoding or too many control characters), or empty for text.
std::string binary_text_problem(std::string_view bytes, const std::string& name);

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

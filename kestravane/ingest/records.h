// The records of the document intake: what one read document looks like
// (NormalizedDoc with its PageSpans), how its text is cut (Chunk) and stored
// after pseudonymisation (AnonChunk), and what one case ingest reports.
//
// Every character offset counts Unicode code points of the NFC-normalised
// document text; ranges are half-open. Page numbers count from 1, 0 meaning
// no page (a worksheet). Plain value types; safe to copy between threads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kestravane/case/case_document.h"

namespace kestravane::ingest {

// The stretch of a document text that came from one page or worksheet.
struct PageSpan {
  int page = 0;
  long char_start = 0;
  long char_end = 0;
  std::string locator;  // "Blatt <title>" for a worksheet, else empty

  bool operator==(const PageSpan&) const = default;
};

// The result of reading one file.
struct NormalizedDoc {
  std::string source_path;  // as the caller passed it
  std::string sha256;       // of the UTF-8 bytes of `text`, lower-case hex
  std::string text;         // NFC, never blank
  std::string kind;         // "md", "txt", or the extension without its dot
  std::string source = "text";  // "text" or "ocr"
  std::vector<PageSpan> pages;

  // The first span with char_start <= offset < char_end.
  std::optional<PageSpan> page_at(long offset) const;
};

// One piece of a document text as cut by the chunker.
struct Chunk {
  int index = 0;
  std::string text;
  int page = 0;
  long char_start = 0;
  long char_end = 0;
  std::string locator;
  int page_end = 0;
};

// A chunk after pseudonymisation: the unit in which a case's document text
// is stored, searched and cited. The pair (sha256, index) identifies it.
struct AnonChunk {
  std::string source_path;
  std::string sha256;
  int index = 0;
  std::string anon_text;
  int page = 0;
  long char_start = 0;
  long char_end = 0;
  std::string locator;
  int page_end = 0;

  // The stored form: exactly the nine fields above, in this order.
  nlohmann::ordered_json to_dict() const;
  // Tolerant: a missing key takes its default; the four numbers accept
  // numbers, numeric strings, empty or null (0); a null locator is empty.
  static AnonChunk from_dict(const nlohmann::ordered_json& d);

  bool operator==(const AnonChunk&) const = default;
};

// The counters of one case ingest.
struct IngestReport {
  int files = 0;                    // documents chunked and pseudonymised
  int chunks = 0;                   // chunks produced
  std::vector<std::string> errors;  // one entry per file that failed to read
  // One entry per path of a chosen folder that was passed over on purpose
  // (a link out of the folder): the path, ": " and the reason.
  std::vector<std::string> skipped;
  // One record per document read, ignored ones included.
  std::vector<cases::CaseDocument> documents;
  int ignored = 0;                  // documents the case type ignores
};

// One cue of a WebVTT transcript.
struct VttCue {
  std::string start;
  std::string end;
  std::string speaker;  // empty when the cue names nobody
  std::string text;

  bool operator==(const VttCue&) const = default;
};

}  // namespace kestravane::ingest

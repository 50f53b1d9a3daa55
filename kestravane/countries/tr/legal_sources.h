// Provenance of the Turkish legal references: the primary documents that
// were read (DOCS), one source row per entry of the table (SOURCES), the
// status and review grade of every entry, and the annotation that turns a
// draft entry into one with citation and editorial note.
//
// All tables are constants built once on first use (thread-safe) and shared
// read-only; annotate is a pure function.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <tsl/ordered_map.h>

#include "kestravane/countries/model/legal_text.h"

namespace kestravane::countries::tr {

// One primary source document.
struct SourceDocument {
  std::string key;
  // Address of the document on the official legislation portal or the
  // authority's web site. Left empty until an address has been verified:
  // an address is never guessed.
  std::string address;
  // SHA-256 of the downloaded file, 64 lower-case hex digits; empty for the
  // sources read as web pages and for files whose digest has not been taken.
  std::string sha256;
  std::string description;  // becomes part of the citation's locator
  std::string retrieved;    // retrieval note, "abgerufen YYYY-MM-DD"
};

// The source row of one entry of the table.
struct SourceEntry {
  std::optional<std::string> doc;  // key into DOCS, or none
  std::string locator;             // place within the document
  std::string status;              // "belegt", "teilweise" or "offen"
  std::string read_note;           // German: what was read in the source
  std::string open_question;       // German: question for counsel, may be empty
};

using DocumentTable = tsl::ordered_map<std::string, SourceDocument>;
using SourceTable = tsl::ordered_map<std::string, SourceEntry>;
using GradeTable = tsl::ordered_map<std::string, std::string>;

// The nine primary sources, by key.
const DocumentTable& DOCS();
// One row for each of the 27 entry keys: the 18 topics,
// "secrecy_by_profile." + profile and "notices." + notice key.
const SourceTable& SOURCES();
// Entry key -> status of SOURCES.
const GradeTable& SOURCE_STATUS();
// Entry key -> review grade: "Q" quotation confirmed by the primary text
// (not the legal consequence), "K" plausible assessment that is a question
// of interpretation, "O" open, needs a licensed lawyer.
const GradeTable& AI_REVIEW();
// German legend of the review grades.
extern const char* const AI_REVIEW_LABEL;

// The entry with its citation and its composed editorial note; the language
// texts are unchanged. Throws core::InternalError when the entry key has no
// row in SOURCES or AI_REVIEW, or names a document DOCS does not have: a
// fault of the data, which stops the build of the Turkish references.
LegalText annotate(const LegalText& entry, std::string_view entry_key);

}  // namespace kestravane::countries::tr

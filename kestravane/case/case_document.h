// The documents of a case: one CaseDocument per document read into the
// case, kept in the case's CaseDocumentIndex together with the name of the
// case's case type.
//
// A document is identified within a case by `doc_sha`, the SHA-256 of its
// extracted NFC text. The ingest fills a record while it reads the
// document (type and period only when the case has a case type); the user
// can correct the type, and that correction wins over every later
// classification. The analyses by rule select and pair documents by type
// and period.
//
// The facade keeps the index in the vault (section `__casedocs__`, per case
// id), loads it per request and saves it after every change, under the
// case's lock.
//
// Thread-safety: plain value types.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::cases {

struct CaseDocument {
  std::string doc_sha;    // 64 lower-case hex digits; the document's key in the case
  std::string file_name;  // without folder
  std::string source_path;
  std::string doc_type;  // a type of the case type; empty = not classified
  std::string doc_type_label;
  double doc_type_confidence = 0.0;
  std::string doc_type_source;    // "regel", "korrigiert" or empty
  std::string doc_type_evidence;  // matched markers, "Korrektur des Nutzers", or the reason for no type
  std::string period;             // empty = none found
  std::string period_kind;
  std::string period_evidence;
  long long page_count = 0;
  long long chunk_count = 0;
  std::string source = "text";  // "text" or "ocr"
  bool ignored = false;          // a type marked `ignore`: recorded, text not stored, passed over by analyses
  std::string pii_review = "offen";  // "offen" or "bestaetigt"

  // All fields in this order, the confidence rounded to 3 decimals.
  core::Json to_dict() const;
  // Lenient: absent fields take their defaults, numbers written as text are
  // read, an empty confidence or count gives 0, an empty review "offen".
  static CaseDocument from_dict(const core::Json& d);
};

// The user's correction of a document's type.
inline constexpr const char* CORRECTED_SOURCE = "korrigiert";
inline constexpr const char* CORRECTION_EVIDENCE = "Korrektur des Nutzers";

class CaseDocumentIndex {
 public:
  std::string blueprint;  // the case type's name; empty = none set

  // Inserts or replaces the record with the same doc_sha (a replacement
  // keeps its place).
  void put(CaseDocument doc);
  // The record of a hash, or nullptr.
  const CaseDocument* get(const std::string& doc_sha) const;
  CaseDocument* get(const std::string& doc_sha);
  const std::vector<CaseDocument>& documents() const { return documents_; }
  bool empty() const { return documents_.empty(); }
  // The hashes under which the documents are kept (the set a citation of
  // the case must fall into). A record's own doc_sha equals its key unless
  // the stored index was damaged; a citation of such a record's hash then
  // fails the citation guard instead of passing unchecked.
  const std::vector<std::string>& hashes() const { return keys_; }

  // {blueprint, documents: {key: record}}.
  core::Json to_dict() const;
  // An absent, empty or non-object dictionary reads as an empty index. A
  // record is kept under its key; a record without its own doc_sha takes
  // the key.
  static CaseDocumentIndex from_dict(const core::Json& d);

 private:
  std::vector<std::string> keys_;        // insertion order, unique
  std::vector<CaseDocument> documents_;  // parallel to keys_
};

// The result of a classification.
struct DocTypeResult {
  std::string doc_type;
  std::string label;
  double confidence = 0.0;  // 0.0 when not classified
  std::string source;       // "regel", "korrigiert" or empty
  std::string matched;      // the evidence, or the reason why no type was chosen
  bool ignored = false;

  bool classified() const { return !doc_type.empty() && !ignored; }
  // The six keys, the confidence rounded to 3 decimals.
  core::Json to_dict() const;
};

// The period a document covers; absent when `value` is empty.
struct Period {
  std::string value;
  std::string kind;
  std::string evidence;
  bool present() const { return !value.empty(); }
};

// Fills a record's type fields from a classification and its period fields
// from a period, as the ingest does.
void apply_classification(CaseDocument& doc, const DocTypeResult& result, const Period& period);

// A user's correction of the type: the type with `label`, confidence 1.0,
// source "korrigiert" and evidence "Korrektur des Nutzers"; an empty type
// clears type, label, confidence, source and evidence.
void apply_type_correction(CaseDocument& doc, const std::string& doc_type, const std::string& label);

}  // namespace kestravane::cases

/*
 * Converts document records and their index to and from JSON, and writes classifications and user
 * corrections into a record. The index holds two parallel vectors, keys and records, which must
 * grow together because a key's position finds its record. Reading is lenient: wrong or absent
 * values fall back to defaults instead of stopping the load. The key under which a record was
 * stored is kept apart from the hash inside the record, so a mismatch survives loading and saving.
 */
#include "kestravane/case/case_document.h"

#include <algorithm>

#include "kestravane/case/table_values.h"
#include "kestravane/core/numbers.h"

namespace kestravane::cases {

namespace {

double rounded3(double v) { return core::round_half_even(v, 3); }

// A count: numbers and numeric text; anything else (absent, empty) is 0.
long long count_of(const core::Json& d, const char* key) {
  if (auto v = table_int(d, key)) return *v;
  // Reached when the value does not read as an integer; the cast drops any fraction, so 3.7 counts
  // as 3.
  if (auto v = table_number(d, key)) return static_cast<long long>(*v);
  return 0;
}

bool flag_of(const core::Json& d, const char* key) {
  if (!d.contains(key)) return false;
  const core::Json& v = d[key];
  // Text is compared by its content, so the string "false" does not count as set merely because it
  // is not empty. Any other spelling, such as "TRUE" or "yes", gives false.
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    return s == "true" || s == "True" || s == "1";
  }
  return json_filled(v);
}

}  // namespace

core::Json CaseDocument::to_dict() const {
  core::Json d = core::Json::object();
  d["doc_sha"] = doc_sha;
  d["file_name"] = file_name;
  d["source_path"] = source_path;
  d["doc_type"] = doc_type;
  d["doc_type_label"] = doc_type_label;
  // Rounded in the output only; the record in memory keeps its full value, but a record loaded
  // again has the rounded one.
  d["doc_type_confidence"] = rounded3(doc_type_confidence);
  d["doc_type_source"] = doc_type_source;
  d["doc_type_evidence"] = doc_type_evidence;
  d["period"] = period;
  d["period_kind"] = period_kind;
  d["period_evidence"] = period_evidence;
  d["page_count"] = page_count;
  d["chunk_count"] = chunk_count;
  d["source"] = source;
  d["ignored"] = ignored;
  d["pii_review"] = pii_review;
  return d;
}

CaseDocument CaseDocument::from_dict(const core::Json& d) {
  CaseDocument doc;
  if (!d.is_object()) return doc;
  doc.doc_sha = table_text(d, "doc_sha");
  doc.file_name = table_text(d, "file_name");
  doc.source_path = table_text(d, "source_path");
  doc.doc_type = table_text(d, "doc_type");
  doc.doc_type_label = table_text(d, "doc_type_label");
  doc.doc_type_confidence = table_number(d, "doc_type_confidence").value_or(0.0);
  doc.doc_type_source = table_text(d, "doc_type_source");
  doc.doc_type_evidence = table_text(d, "doc_type_evidence");
  doc.period = table_text(d, "period");
  doc.period_kind = table_text(d, "period_kind");
  doc.period_evidence = table_text(d, "period_evidence");
  doc.page_count = count_of(d, "page_count");
  doc.chunk_count = count_of(d, "chunk_count");
  doc.source = table_text(d, "source", "text");
  // The default above does not cover a field stored as an empty string, so that case is set here;
  // pii_review is handled the same way below.
  if (doc.source.empty()) doc.source = "text";
  doc.ignored = flag_of(d, "ignored");
  doc.pii_review = table_text(d, "pii_review");
  if (doc.pii_review.empty()) doc.pii_review = "offen";
  return doc;
}

void CaseDocumentIndex::put(CaseDocument doc) {
  // The search goes by key, so the replaced record's hash equals its key afterwards, even if the
  // old record's did not.
  if (CaseDocument* existing = get(doc.doc_sha)) {
    *existing = std::move(doc);
    return;
  }
  // The hash is copied before the record is moved; in the reverse order the key would be read from
  // a moved-from string.
  keys_.push_back(doc.doc_sha);
  documents_.push_back(std::move(doc));
}

// A linear search over the keys. The pointer refers into the vector, so a later put() that adds a
// record can leave it dangling.
const CaseDocument* CaseDocumentIndex::get(const std::string& doc_sha) const {
  auto it = std::find(keys_.begin(), keys_.end(), doc_sha);
  return it == keys_.end() ? nullptr : &documents_[static_cast<std::size_t>(it - keys_.begin())];
}

CaseDocument* CaseDocumentIndex::get(const std::string& doc_sha) {
  // Casting const away is allowed here because this overload runs on a non-const index.
  return const_cast<CaseDocument*>(static_cast<const CaseDocumentIndex*>(this)->get(doc_sha));
}

core::Json CaseDocumentIndex::to_dict() const {
  core::Json d = core::Json::object();
  d["blueprint"] = blueprint;
  core::Json docs = core::Json::object();
  // Written under the key and not under the record's own doc_sha, so that a mismatch stays visible
  // to the citation guard.
  for (std::size_t i = 0; i < documents_.size(); ++i) docs[keys_[i]] = documents_[i].to_dict();
  d["documents"] = std::move(docs);
  return d;
}

CaseDocumentIndex CaseDocumentIndex::from_dict(const core::Json& d) {
  CaseDocumentIndex index;
  if (!d.is_object()) return index;
  index.blueprint = table_text(d, "blueprint");
  auto it = d.find("documents");
  if (it == d.end() || !it->is_object()) return index;
  for (const auto& [key, record] : it->items()) {
    CaseDocument doc = CaseDocument::from_dict(record);
    if (doc.doc_sha.empty()) doc.doc_sha = key;
    // Appends directly instead of calling put(), which would file the record under its own doc_sha
    // and hide a mismatch with the key.
    index.keys_.push_back(key);
    index.documents_.push_back(std::move(doc));
  }
  return index;
}

core::Json DocTypeResult::to_dict() const {
  core::Json d = core::Json::object();
  d["doc_type"] = doc_type;
  d["label"] = label;
  d["confidence"] = rounded3(confidence);
  d["source"] = source;
  d["matched"] = matched;
  d["ignored"] = ignored;
  return d;
}

// Overwrites the type fields without looking at doc_type_source, so a caller that must keep a
// user's correction has to check that first. An empty period clears the old one.
void apply_classification(CaseDocument& doc, const DocTypeResult& result, const Period& period) {
  doc.doc_type = result.doc_type;
  doc.doc_type_label = result.label;
  doc.doc_type_confidence = result.confidence;
  doc.doc_type_source = result.source;
  doc.doc_type_evidence = result.matched;
  doc.period = period.value;
  doc.period_kind = period.kind;
  doc.period_evidence = period.evidence;
  doc.ignored = result.ignored;
}

// Changes the type fields only; the period and `ignored` keep their values.
void apply_type_correction(CaseDocument& doc, const std::string& doc_type, const std::string& label) {
  if (doc_type.empty()) {
    doc.doc_type.clear();
    doc.doc_type_label = label;
    doc.doc_type_confidence = 0.0;
    doc.doc_type_source.clear();
    doc.doc_type_evidence.clear();
    return;
  }
  doc.doc_type = doc_type;
  doc.doc_type_label = label;
  doc.doc_type_confidence = 1.0;
  doc.doc_type_source = CORRECTED_SOURCE;
  doc.doc_type_evidence = CORRECTION_EVIDENCE;
}

}  // namespace kestravane::cases

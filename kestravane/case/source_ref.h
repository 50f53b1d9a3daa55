// Citations into a case's documents and the guard that refuses an output
// without them.
//
// Every statement a case function derives from the case's documents
// (summaries, timelines, answers from the files, analyses by rule, work
// products) carries SourceRefs that point back into a document of that
// case. assert_cited is the one gate those outputs pass: it fails closed,
// so an output whose citations are missing or cannot be traced to a
// document of the case is never returned.
//
// The record itself is the country model's SourceRef (one record for every
// citation in the system); this header adds its label, its dictionary form
// and the guard.
//
// Thread-safety: pure functions over value types.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/core/json.h"
#include "kestravane/countries/model/source_ref.h"

namespace kestravane::cases {

using SourceRef = countries::SourceRef;

// The guard's refusal; its message is a German sentence for the user.
class CitationError : public core::UserError {
 public:
  using core::UserError::UserError;
};

// A reference that only names a document (hash and file name).
inline SourceRef document_ref(std::string doc_sha, std::string file_name) {
  SourceRef ref;
  ref.doc_sha = std::move(doc_sha);
  ref.file_name = std::move(file_name);
  return ref;
}

// "Bescheid.pdf, S. 2–3, Blatt 1": the file name (else the first 8 hash
// digits, else "?"), then "S. {page}" or "S. {page}–{page_end}" when page > 0,
// then the locator; "ohne Seitenangabe" when there is neither page nor
// locator. In another language `lang` the page words are that language's
// ("p. 2").
std::string label(const SourceRef& ref, std::string_view lang = "de");

// {doc_sha, file_name, page, char_start, char_end, locator, page_end, label}.
core::Json to_dict(const SourceRef& ref);

// Reads a reference back: text fields default to empty, whole numbers to 0
// (absent, null, empty or non-numeric text gives 0; "12" gives 12); `label`
// is ignored since it is computed. A non-object gives the empty reference.
SourceRef from_dict(const core::Json& dict);

// The non-empty `sha256` values of stored chunk dictionaries (null or a
// non-array counts as no chunks).
std::set<std::string> known_doc_shas(const core::Json& chunks);

// Refuses (CitationError) the first citation that fails, in this order:
// an empty list; then per citation: not a reference, empty doc_sha, a
// doc_sha outside `known` (an empty `known` refuses every citation: with no
// document known in the case nothing can be traced), an impossible
// character range, a negative page. `what` names the output in the message
// ("Aktenzusammenfassung", "Antwort aus der Akte", ...).
void assert_cited(const std::vector<SourceRef>& citations, const std::set<std::string>& known,
                  std::string_view what = "Aussage");
// The same for citations in their dictionary form: an entry that is not an
// object is refused as "not a SourceRef".
void assert_cited(const core::Json& citations, const std::set<std::string>& known,
                  std::string_view what = "Aussage");

}  // namespace kestravane::cases

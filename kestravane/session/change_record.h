// ChangeRecord and AnonymizeResult: what one anonymisation call reports.
//
// A change record is one replacement: the real value, the text that stands
// for it, its category and where it was found. The review column, the audit
// log, the privacy report and the highlight spans are built from these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/session/session.h"

namespace kestravane::session {

// The passes and rules a change record can come from.
inline constexpr const char* CHANGE_SOURCES[] = {
    "regex", "learned", "echo", "genitive", "genitive_glued", "caps_echo", "learned_name_bare", "surname_first",
    "web_url", "ner", "classifier", "residual_sweep", "arbitration"};
bool is_change_source(const std::string& source);

// The source of a Turkish name found with its ending glued on without an
// apostrophe ("Bakiye", "serkana"): the output writes the ending after an
// apostrophe, and the restore glues it on again, so the round trip gives the
// text back. Everything else treats it as the source "genitive".
inline constexpr std::string_view GLUED_GENITIVE_SOURCE = "genitive_glued";
inline bool is_genitive_source(std::string_view source) {
  return source == "genitive" || source == GLUED_GENITIVE_SOURCE;
}

struct ChangeRecord {
  Text real;                 // trimmed
  Text fake;                 // surrogate (or the one recorded before a generalisation)
  std::string category;      // display category: the key, or a learned category's label
  std::string category_key;  // DYN_<id> for a learned category
  std::int64_t position = -1;  // hint into the working text or the input; -1 when none
  std::string source = "regex";
  bool reused = false;                      // written only when true
  std::string reminted_reason;              // written only on reused records, when set
  std::string confidence_reason;            // written only when the context boost changed it
  bool flagged = false;                     // written (with flag_id, confidence) only when true
  std::string flag_id;
  std::optional<double> confidence;         // rounded to two decimals when written

  bool operator==(const ChangeRecord&) const = default;
};

// Keys in this order: real, fake, category, category_key, position, source,
// then the optional ones as they apply: reused, reminted_reason,
// confidence_reason, flagged, flag_id, confidence.
core::Json to_json(const ChangeRecord& c);
ChangeRecord change_record_from_json(const core::Json& j);

struct AnonymizeResult {
  std::u32string text;
  Session session;
  std::vector<ChangeRecord> changes;
  std::vector<core::Json> combination_risks;
  std::string text_lang = "de";
};

}  // namespace kestravane::session

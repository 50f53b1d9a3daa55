// The safety scan of a skill file the user wants to install.
//
// Four rules refuse texts that try to override the system's instructions,
// undo the pseudonymisation, tamper with placeholders or send content
// elsewhere (each a blocking finding of kind "manipulation", at its first
// match). A pseudonymisation of the text in a fresh session points out
// personal data written into the file (one non-blocking finding of kind
// "daten" per distinct value): such a value would be linked with a mirror
// identity in every case the skill runs in.
//
// Thread-safety: pure functions; every scan uses a session of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestravane/api/pseudonymizer.h"
#include "kestravane/core/json.h"

namespace kestravane::skills {

struct Finding {
  std::string rule;
  std::string kind;  // "manipulation" or "daten"
  std::string message;
  long line = 0;         // 1-based line of the match, 0 when there is none
  std::string excerpt;   // at most 120 characters
  bool blocking = true;

  core::Json to_dict() const;
};

// The rule findings first (in rule order, at most one per rule), then one
// finding per distinct personal value. Without pattern groups the group
// "standard" is used.
std::vector<Finding> scan_text(std::string_view text, const api::AnonymizeOptions& options = {});
bool has_blocking(const std::vector<Finding>& findings);
// The text pseudonymised in a fresh session with the same options.
std::string anonymized_version(std::string_view text, const api::AnonymizeOptions& options = {});

}  // namespace kestravane::skills

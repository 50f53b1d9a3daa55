// The leak scan over the parts of a turn's system prompt (and the
// pseudonymised input): which real values of the case still stand in them.
//
// A finding names the part (key and label in the interface language) and
// the real value only by the first 8 hexadecimal digits of its SHA-256. A
// value found in two parts is reported once, for the first part scanned
// (the input text comes first). Texts of the allow set (the fixed parts)
// and the session's released values are taken out before the search.
//
// Thread-safety: pure functions over their arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/api/pseudonymizer.h"
#include "kestravane/core/json.h"
#include "kestravane/session/session.h"
#include "kestravane/turn/prompt/prompt_parts.h"

namespace kestravane::turn {

struct LeakFinding {
  std::string part;
  std::string part_label;
  std::string hash;
  core::Json to_json() const;
};

// The label of a part key ("en" English, else German); the key itself when
// it has none.
std::string part_label(std::string_view key, std::string_view lang);

std::vector<LeakFinding> leak_scan(const std::vector<PromptPart>& parts, const session::Session& session,
                                   const api::AllowSet& allow, std::string_view lang,
                                   const std::optional<std::u32string>& anonymized_input = std::nullopt);

}  // namespace kestravane::turn

// The checks of a finished answer: the model's self-report lines split off
// it, and the values the answer invents or cites without a source.
//
// Thread-safety: pure functions over their arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/session/session.h"

namespace kestravane::turn {

// The model's self-report lines, split off an answer.
struct SelfReport {
  std::vector<std::string> missing;
  std::vector<std::string> added;
  std::string raw;
};

// What the answer checks found in a finished answer.
struct AnswerFindings {
  core::Json invented = core::Json::array();   // {value, category, start, end, self_confirmed}
  core::Json citations = core::Json::array();  // {value, start, end, self_confirmed}
  core::Json self_report = nullptr;            // null or {missing, confirmed, unconfirmed, in_sources}
};

// (remainder, report) of an answer.
std::pair<std::u32string, std::optional<SelfReport>> split_self_report(std::u32string_view answer);

// Invented values and unsourced citations of the finished answer against
// the typed text, the session's values and the letterhead values, with the
// self-report reconciled.
AnswerFindings check_answer(std::u32string_view answer, std::u32string_view typed_text,
                            const session::Session& session, const std::vector<std::string>& letterhead_values,
                            const std::optional<SelfReport>& report);

}  // namespace kestravane::turn

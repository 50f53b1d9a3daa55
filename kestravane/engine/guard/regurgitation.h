// The regurgitation check: real values in a model's raw answer.
//
// The model only ever saw surrogates, so a real value of the session in its
// answer reached it some other way. check_regurgitation looks for every
// real value of at least MIN_LEN characters (forward map, in its order): an
// exact hit (case-sensitive; in a Turkish case also by Turkish fold key)
// raises a regurgitation review flag and gives a "critical" hit; otherwise a
// value of at least FUZZY_MIN_LEN characters found within FUZZY_MAX_DIST
// edits gives a "warning" hit without a flag.
//
// Thread-safety: changes the session's review flags; the caller holds the
// session as for any other change.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/session/session.h"

namespace kestravane::engine::regurgitation {

inline constexpr std::size_t MIN_LEN = 8;
inline constexpr std::size_t FUZZY_MIN_LEN = 12;
inline constexpr std::size_t FUZZY_MAX_DIST = 2;

struct RegurgitationHit {
  std::string type;      // "exact" or "fuzzy"
  std::u32string value;  // the real value
  std::string severity;  // "critical" or "warning"
  std::int64_t position = -1;
  std::string flag_id;     // exact hits only
  std::u32string fragment;  // fuzzy hits only
};
core::Json to_json(const RegurgitationHit& hit);

// Levenshtein distance, case-sensitive; gives FUZZY_MAX_DIST + 1 as soon as
// the distance must exceed FUZZY_MAX_DIST.
std::size_t bounded_distance(std::u32string_view a, std::u32string_view b);

// The first window of the answer within FUZZY_MAX_DIST edits of the target:
// (position, fragment).
std::optional<std::pair<std::size_t, std::u32string>> fuzzy_find(std::u32string_view answer,
                                                                 std::u32string_view target);

std::vector<RegurgitationHit> check_regurgitation(std::u32string_view answer, session::Session& session);

}  // namespace kestravane::engine::regurgitation

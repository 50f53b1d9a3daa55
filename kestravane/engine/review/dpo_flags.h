// Review flags: the values a person should look at in the review column.
//
// A flag is a JSON record in the session's dpo_flags: a replaced value with a
// confidence below DPO_THRESHOLD, a name candidate that was not replaced, a
// real value the AI model repeated, a replacement the local arbitrator judged
// not personal. Ids are "DPO_FLAG_" + a number of at least three digits, one
// above the highest held, so they never repeat. The list keeps MAX_FLAGS
// flags: when a new flag makes it longer, the oldest resolved flags are
// dropped first, an open flag only while more than MAX_FLAGS are open; the
// session counts the dropped flags (dpo_flags_dropped).
//
// Thread-safety: changes the given session; one call at a time per session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kestravane/session/session.h"

namespace kestravane::engine::dpo_flags {

inline constexpr double DPO_THRESHOLD = 0.7;
inline constexpr std::size_t MAX_FLAGS = 50;

// Replacement flag when the confidence is below the threshold; absent otherwise.
std::optional<std::string> maybe_flag(std::u32string_view value, std::string_view category, double confidence,
                                      std::int64_t position, session::Session& session);
// Candidate flag; an unresolved candidate flag of the same value is reused.
std::string flag_candidate(std::u32string_view value, std::string_view category_guess, std::int64_t position,
                           session::Session& session);
// Regurgitation flag; the guess is the category the learning rules suggest
// for the value (given by the caller; empty when none).
std::string flag_regurgitation(std::u32string_view value, session::Session& session,
                               std::string_view suggested_category = "");
std::string flag_arbitration_override(std::u32string_view value, session::Session& session);

// The flag with this id, or nullptr.
core::Json* find_flag(session::Session& session, std::string_view id);

}  // namespace kestravane::engine::dpo_flags

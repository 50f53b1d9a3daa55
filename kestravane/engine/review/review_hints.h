// Review hints: what the protection preview points at although nothing was
// replaced there.
//
// context_hints looks for passages that may still identify a person or
// reveal data of a special category: named diagnoses, unique local roles
// ("die einzige Ärztin"), religion, disability, sickness, union membership,
// pregnancy, nationality and residence status (one table of patterns),
// works-council membership and hearings, business figures, medical codes,
// very high ages and place names after residence words. A hint that
// overlaps a replaced value (or an earlier hint) is dropped. Offsets are
// code points in the NFC form of the text.
//
// unresolved_candidates lists the open candidate review flags whose value
// still stands in the text and was not replaced.
//
// Both are advisory: they change neither the text nor the session, and
// neither throws (a pattern family that hits the regex layer's limits on
// some text gives no hints).
//
// Thread-safety: pure functions over immutable, lazily compiled tables.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/session/change_record.h"

namespace kestravane::engine::review_hints {

inline constexpr std::size_t _CODE_WINDOW = 160;
inline constexpr int _HIGH_AGE = 90;
inline constexpr std::size_t SENTENCE_REACH = 160;

struct Hint {
  std::string kind;  // diagnosis, unique, sensitive, confidential, business_figure, code, age, place
  std::size_t start = 0;
  std::size_t end = 0;
  bool operator==(const Hint&) const = default;
};
core::Json to_json(const Hint& hint);

// The 62 words that follow "in", "aus", "bei" or "nach" in set phrases,
// lower-cased.
const std::vector<std::u32string>& _NOT_A_PLACE();

// The hints of the text, ordered by start. `changes` contribute their
// `real` values as replaced ranges, `replaced` (texts of at least three
// characters after trimming) too.
std::vector<Hint> context_hints(std::u32string_view text, const std::vector<session::ChangeRecord>& changes = {},
                                const std::vector<std::u32string>& replaced = {});

struct Candidate {
  std::string id;
  std::u32string value;
  std::string category_guess;
  bool operator==(const Candidate&) const = default;
};
core::Json to_json(const Candidate& candidate);

// The open candidate flags (replaced false, not resolved) whose trimmed
// value stands in the text and is none of the replaced values; each value
// once, in flag order.
std::vector<Candidate> unresolved_candidates(const std::vector<core::Json>& flags, std::u32string_view text,
                                             const std::vector<std::u32string>& replaced = {});

// Building blocks shared with the tests: the sentence around a span and the
// person test on it.
std::pair<std::size_t, std::size_t> sentence_around(std::u32string_view text, std::size_t start, std::size_t end);
bool mentions_person(std::u32string_view sentence);

}  // namespace kestravane::engine::review_hints

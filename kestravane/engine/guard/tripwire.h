// The leak tripwire: the last check on every outgoing text.
//
// find_leaks looks in a payload for every real value the case session knows
// (both directions of its maps) and for every confirmed name part, compared
// folded (Unicode NFC, white space collapsed, full case folding, and i, I,
// ı, İ as one letter). A value with a digit counts wherever it stands, also
// glued to other characters (fail closed). A value of letters counts as a
// whole word, also with an ending (a genitive "s", the Turkish endings) or
// next to a hyphen; inside a longer word ("Berliner Volksbank",
// "Müllerei") it is part of another word, which the echo of known values
// and the detection steps leave in clear too: counting it would block sends
// that carry no real value (and history sent before the value was known).
// Values of two or three characters are checked as whole words only;
// case-ambiguous values (words that are also ordinary words) only in their
// exact letters and case.
// The payload is also read decoded (detect/encoded/encoded_text.h), so a
// value written encoded ("Brandst\u00e4tter", "M=C3=BCller", "Bett%C3%BCl",
// "Gr&ouml;bner", a soft line break inside it) counts, and a value recorded
// as the text wrote it encoded counts in its plain form too.
// A bare place name right after a court or authority word is a court's seat
// that the anonymisation keeps in clear ("Landgericht Köln"); there, and
// only there, it does not count. Findings are named only by the first 8
// hexadecimal digits of the SHA-256
// of the trimmed value, so neither the result nor LeakError carries personal
// data. assert_safe raises LeakError; the caller then sends nothing.
//
// The release test (release_matcher / release_covers) tells whether a value
// is covered by the values the user released as not personal data.
//
// The matching rule (folds, lengths, endings) lives in rules/leak_rule.h,
// shared with the surrogate collision test (trips_on in rules/leak_folds.h),
// which keeps every surrogate clear of it.
//
// Thread-safety: pure functions; they read the session and the
// context-local active country only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/engine/rules/leak_folds.h"
#include "kestravane/engine/rules/leak_rule.h"
#include "kestravane/session/session.h"

namespace kestravane::engine {

// A send refused because the payload still holds a real value.
class LeakError : public core::UserError {
 public:
  LeakError(const std::string& message, std::vector<std::string> digests)
      : core::UserError(message), digests_(std::move(digests)) {}
  const std::vector<std::string>& digests() const { return digests_; }

 private:
  std::vector<std::string> digests_;
};

// A word written with a capital whose small-letter form (or its singular in
// "s" or "es") is an ordinary word of a dictionary ("Design", "Tribunales"):
// in a text that writes capitals at all, that word in small letters is the
// ordinary word, not the value.
bool small_letters_are_a_word(std::u32string_view word);

// First 8 lower-case hex digits of the SHA-256 of the trimmed value (UTF-8).
std::string leak_digest(std::u32string_view value);

using FoldFn = std::function<std::u32string(std::u32string_view)>;
using ReleaseTest = std::function<bool(std::u32string_view value, bool case_ambiguous)>;

ReleaseTest release_matcher(const std::vector<std::u32string>& released, FoldFn fold = {});
bool release_covers(std::u32string_view value, const std::vector<std::u32string>& released, bool case_ambiguous,
                    FoldFn fold = {});

using AllowSet = std::vector<std::u32string>;

// Digests in the order found, without repeats.
std::vector<std::string> find_leaks(std::u32string_view payload, const session::Session* session,
                                    const AllowSet* allow = nullptr);
std::optional<std::string> find_leak(std::u32string_view payload, const session::Session* session,
                                     const AllowSet* allow = nullptr);
// Throws LeakError when find_leaks finds anything.
void assert_safe(std::u32string_view payload, const session::Session* session, const AllowSet* allow = nullptr);

// The message LeakError carries for these digests.
std::string leak_message(const std::vector<std::string>& digests, const session::Session* session);

}  // namespace kestravane::engine

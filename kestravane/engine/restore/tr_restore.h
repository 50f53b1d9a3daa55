// Turkish restore: puts real names and numbers back into a Turkish answer
// with the endings, honorifics and capitals the real words need.
//
// Turkish attaches case endings to names and numbers, usually after an
// apostrophe (Yılmaz'ın, 2024'te), sometimes without one, and the ending
// follows the vowel harmony of the word it is attached to. When the real
// value goes back in place of a surrogate, the ending the model wrote for the
// surrogate is rebuilt for the real word ("Yılmaz'ın" for the real "Demir"
// becomes "Demir'in"); an honorific after the name (Bey, Hanım) or before it
// (Bay, Bayan) is made to agree with the real person's gender; and a
// surrogate surname that is also an everyday word (Kaya, Demir) is not
// replaced where it is meant as the word.
//
// Every restored span is parked in the caller's placeholder map
// (restore_reworded.h), so later steps leave it alone. A span that cannot
// be restored safely (a surrogate word continued into another word, an
// everyday-word surname without evidence, a span that could name several
// persons) is frozen: parked with its own text, so the plain restore does
// not touch it either; the residual search reports it. Each operation notes
// what it did or refused in a findings list.
//
// All functions run while the active country is TR, which the callers
// arrange (deep_deanonymize.h).
//
// Thread-safety: functions of their arguments; the only mutable inputs are
// the caller's placeholder map and findings list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kestravane/core/regex.h"
#include "kestravane/engine/restore/residual_fakes.h"
#include "kestravane/engine/restore/restore_reworded.h"
#include "kestravane/session/session.h"

namespace kestravane::engine {

// A note of the Turkish name and number restore: what it did or refused.
struct RestoreFinding {
  std::string kind;
  Text value;
  std::int64_t start = 0;
  bool operator==(const RestoreFinding&) const = default;
};

using RealCategories = session::OrderedMap<Text, std::string>;
using TokenVariantBuilder = std::function<std::shared_ptr<const core::Regex>(std::u32string_view)>;

// One restorable person name (full: a surrogate of two or more words) or
// name part (part: one surrogate word).
struct TrUnit {
  enum class Kind : std::uint8_t { full, part };
  Kind kind = Kind::full;
  std::vector<Text> fwords;  // surrogate words
  std::vector<Text> fkeys;   // their fold keys
  // Per surrogate word: the surrogate writes a comma after it, as a name in
  // the "Surname, Given" order of mail headers does ("Arıkan, Ahmet"). The
  // comma is no part of the word or its key.
  std::vector<bool> comma_after;
  Text real;                 // the replacement text
  std::optional<bool> female;
  std::size_t pid = 0;       // index of the pair in the pair map
  bool homonym = false;      // the surrogate word is an everyday word
  bool ambiguous = false;    // the surrogate part maps to more than one real word
  Text soft;                 // the key with a softened last consonant, or empty
};

// ---- the five restore operations ---------------------------------------------------------------
// Surrogate e-mail addresses, found whole and ignoring case, become their real value.
Text restore_mails(std::u32string_view text, const RestorePairs& pairs, RestorePlaceholders& map);
// Every e-mail address is parked as itself, so no later pass changes part of it.
Text protect_mails(std::u32string_view text, RestorePlaceholders& map);
// The same, with the surrogates of values other than persons and mails
// inside a mail-shaped run given back first.
Text protect_mails(std::u32string_view text, RestorePlaceholders& map, const RestorePairs& pairs,
                   const RealCategories& categories);
// Token-mode surrogates (PERSON_001), with an apostrophe ending rebuilt for the real surname.
Text restore_tokens(std::u32string_view text, const RestorePairs& pairs, const RealCategories& categories,
                    RestorePlaceholders& map, const TokenVariantBuilder& variant,
                    std::vector<RestoreFinding>* findings = nullptr);
// Surrogate names and name parts with their endings and honorifics. The
// real values in `glued_reals` were written with their case ending glued on
// (no apostrophe) and get it back that way.
Text restore_names(std::u32string_view text, const RestorePairs& pairs, const RealCategories& categories,
                   RestorePlaceholders& map, bool parts = true, std::vector<RestoreFinding>* findings = nullptr,
                   const std::set<Text>* glued_reals = nullptr);
// Endings after numbers and dates ("2024'te", "14.02.2020'de") rebuilt for the real number.
Text restore_numbers(std::u32string_view text, const RestorePairs& pairs, RestorePlaceholders& map,
                     std::vector<RestoreFinding>* findings = nullptr);

// Surrogate name parts still present in a restored text (residual_fakes.h).
std::vector<ResidualHit> find_residuals(std::u32string_view text, const RestorePairs& pairs,
                                        const RealCategories& categories, const std::unordered_set<Text>& known_keys,
                                        const std::vector<std::pair<std::size_t, std::size_t>>& skip_spans,
                                        const std::function<Text(std::u32string_view, std::size_t, std::size_t)>& context);

// ---- helpers -----------------------------------------------------------------------------------
std::vector<TrUnit> build_units(const RestorePairs& pairs, const RealCategories& categories, bool parts = true);
// Trailing Turkish post-titles (Bey, Hanım, ...) dropped while more than one word remains.
std::vector<Text> drop_post_titles(const std::vector<Text>& words);
// true female, false male, nothing when undecided.
std::optional<bool> gender_of(std::u32string_view real);
// An everyday surname, a given name that needs evidence, or a Turkish stop word.
bool is_everyday_word(std::u32string_view word);
// The spoken last word of a number ("2023" -> "üç", "20" -> "yirmi", "1000" -> "bin").
std::optional<Text> last_numeral_word(std::u32string_view number_text);

}  // namespace kestravane::engine

// Learning from corrections: turns one correction of the detector ("this
// is a name", "this is a company", "this is no personal data", "values of
// this shape are numbers") into the right kind of rule and decides whether
// it holds for the current case only or for every case.
//
// Nothing here stores anything: the facade keeps what these functions
// return in the vault and in the learned-name store, and the anonymisation
// call applies the stored rules. Learned rules (LearnedPattern) and user
// categories (DynamicCategory) are JSON maps, as they are stored:
//   LearnedPattern: id ("lp_"/"cl_" + 8 hex digits), category, match
//     ("exact" or "pattern"), value, pattern, profile, created_at, and on
//     case-bound entries case_id; a released single word also carries
//     non_name_tokens (and, added by the facade, displaced_tokens).
//   DynamicCategory: id ("cat_" + 8 hex digits), label, label_slug,
//     strategy, fixed_value, match, pattern, examples, profile, created_at.
//
// Refusals are LearningError (a user error) with the German message the
// user sees. The shape, suggestion, caution and merge functions never fail.
//
// Thread-safety: pure functions apart from fresh ids (core::random) and
// creation times (core::clock).
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/core/json.h"

namespace kestravane::engine::learn {

class LearningError : public core::UserError {
 public:
  using core::UserError::UserError;
};

// The eight correction kinds, in their order.
const std::vector<std::string>& FIXED_CATEGORIES();
inline constexpr const char* SCOPE_CASE = "case";
inline constexpr const char* SCOPE_GLOBAL = "global";
inline constexpr const char* SCRIPT_LATIN = "latin";
inline constexpr const char* SCRIPT_NON_LATIN = "non_latin";
// Rule categories that steer the name predicates or release text instead
// of standing for a value to replace.
inline constexpr const char* CASE_LEARN_NAME = "LEARN_NAME";
inline constexpr const char* CASE_SUPPRESS_NAME = "SUPPRESS_NAME";
inline constexpr const char* CASE_SUPPRESS_NAME_PHRASE = "SUPPRESS_NAME_PHRASE";
inline constexpr const char* CASE_SUPPRESS_VALUE = "SUPPRESS_VALUE";
bool is_case_overlay_category(std::string_view category);

// Only "kein_pii" makes the detector find less; only "titel" is always global.
bool is_narrowing(std::string_view kind);
bool is_structural(std::string_view kind);

// "non_latin" when any letter is of a script other than Latin.
std::string script_of(std::u32string_view value);
// The whole-word expression of the name folding for an exact value.
std::u32string boundary_pattern(std::u32string_view value);

// A prefix, "_" and 8 random lower-case hex digits.
std::string new_id(std::string_view prefix);

struct RoutedEntry {
  std::string store;   // "name_overrides", "title_overrides" or "learned_patterns"
  std::string action;  // "", "learn_name", "learn_non_name", "learn_phrase_term", "learn_title"
  core::Json entry = core::Json::object();  // the learned pattern to store; empty when none
  std::vector<std::u32string> tokens;
};

RoutedEntry route_correction(std::u32string_view text, std::string_view kind, std::string_view profile = "");
// "case" or "global" for the request; throws LearningError when it cannot
// be honoured.
std::string resolve_scope(std::string_view kind, std::string_view requested, std::string_view case_id,
                          std::string_view text_lang = "de");
// The case-bound entries of a correction (may be empty).
std::vector<core::Json> case_entries_for(const RoutedEntry& routed, const std::string& case_id);
// Case entries first, then the global entries no exact case entry shadows
// (a SUPPRESS_NAME_PHRASE case entry shadows nothing).
std::vector<core::Json> merge_learned(const std::vector<core::Json>& case_entries,
                                      const std::vector<core::Json>& global_entries);
// The non-empty values of SUPPRESS_VALUE entries.
std::unordered_set<std::u32string> derive_kein_pii_allow(const std::vector<core::Json>& entries);

// {suggested_category (a kind or null), confidence}.
core::Json suggest_category(std::u32string_view text);
// A German caution before a risky rule is saved; empty when none.
std::u32string caution_for(std::u32string_view text, std::u32string_view context = U"");

std::string slugify_category(std::string_view label);
core::Json create_dynamic_category(std::string_view label, std::string_view strategy, std::string_view match,
                                   std::string_view fixed_value = "", std::string_view example = "",
                                   std::string_view profile = "");

}  // namespace kestravane::engine::learn

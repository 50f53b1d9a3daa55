/*
 * Tests whether a learned rule, held as loose JSON, covers a given value, and lists the rules of a
 * vault that do. rule_matches picks one test per rule (pattern, examples or plain value) and does
 * not move on to another when that test fails. matching_rules runs it over categories and then
 * patterns and turns the hits into short entries, so the result keeps that order.
 */
#include "kestravane/turn/case/rule_match.h"

#include "kestravane/core/errors.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/vault/vault.h"

namespace kestravane::turn {
namespace {

using core::text_field;

bool pattern_matches(const std::string& pattern, std::u32string_view value) {
  std::u32string u32;
  try {
    // A pattern that cannot be decoded counts as no match, so one bad record does not end the
    // listing.
    u32 = core::to_u32(pattern);
  } catch (...) {
    return false;
  }
  auto re = core::Regex::try_compile(u32, core::RE_IGNORECASE, nullptr);
  if (!re) return false;
  try {
    return re->fullmatch(value).has_value();
  } catch (const core::RegexLimitError&) {
    return false;
  }
}

core::Json rule_entry(const core::Json& rule, const char* kind) {
  std::string label = text_field(rule, "label");
  // The first non-empty field wins: a rule without a label but with the value "Abc" is listed as
  // "Abc".
  if (label.empty()) label = text_field(rule, "value");
  if (label.empty()) label = text_field(rule, "pattern");
  return core::Json{{"id", text_field(rule, "id")}, {"kind", kind}, {"label", label}};
}

}  // namespace

bool rule_matches(const core::Json& rule, std::u32string_view value) {
  if (!rule.is_object()) return false;
  const std::string pattern = text_field(rule, "pattern");
  if (text_field(rule, "match") == "pattern" && !pattern.empty()) return pattern_matches(pattern, value);
  const std::u32string folded = lexicon::norm(value);
  if (rule.contains("examples") && rule["examples"].is_array()) {
    // An examples array settles the result even when it is empty; the rule's value is then not
    // consulted.
    for (const auto& e : rule["examples"]) {
      if (!e.is_string()) continue;
      const std::u32string ex = lexicon::norm(core::to_u32_lenient(e.get<std::string>()));
      // An example that folds to nothing must not match an empty value.
      if (!ex.empty() && ex == folded) return true;
    }
    return false;
  }
  return lexicon::norm(core::to_u32_lenient(text_field(rule, "value"))) == folded;
}

core::Json matching_rules(vault::Vault& vault, std::u32string_view value) {
  core::Json out = core::Json::array();
  const core::Json categories = vault.load_learned_categories();
  if (categories.is_array())
    for (const auto& c : categories)
      if (rule_matches(c, value)) out.push_back(rule_entry(c, "category"));
  const core::Json patterns = vault.load_learned_patterns();
  if (patterns.is_array())
    for (const auto& p : patterns)
      if (rule_matches(p, value)) out.push_back(rule_entry(p, "pattern"));
  return out;
}

}  // namespace kestravane::turn

/*
 * Gathers the detection rules of one request and turns stored JSON records into the form the
 * anonymiser takes. rule_options_for resolves the pattern groups and custom abbreviations from the
 * profile, then adds what learned_for_profile reads from the vault. The two sources fail
 * differently: a profile the country does not offer ends the call with an error, while trouble in
 * the vault only leaves the learned rules empty. anonymize_with applies the collected set to a
 * text.
 */
#include "kestravane/turn/case/rule_sources.h"

#include <iostream>

#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/learn/corrections.h"
#include "kestravane/engine/learn/custom_abbreviations.h"
#include "kestravane/profiles/registry.h"
#include "kestravane/vault/vault.h"

namespace kestravane::turn {
namespace {

using core::text_field;

bool for_profile(const core::Json& record, std::string_view profile) {
  const std::string p = text_field(record, "profile");
  return p.empty() || p == profile;
}

// A stored rule whose pattern does not compile is left out with a line on
// the error stream (never naming the rule), so one bad record cannot stop
// preview and send.
bool usable(const core::Json& record) {
  const std::string pattern = text_field(record, "pattern");
  // A rule without a pattern works by its value, so there is nothing to compile.
  if (pattern.empty()) return true;
  std::string error;
  // The compiled regex is dropped at once; only the fact that it compiles matters here.
  if (core::Regex::try_compile(core::to_u32_lenient(pattern), core::RE_IGNORECASE, &error)) return true;
  std::cerr << "Kestravane: eine gelernte Regel mit ungueltigem Muster wird uebersprungen." << std::endl;
  return false;
}

engine::LearnedEntry learned_entry(const core::Json& record) {
  engine::LearnedEntry e;
  e.id = text_field(record, "id");
  e.category = text_field(record, "category");
  e.value = core::to_u32_lenient(text_field(record, "value"));
  e.pattern = core::to_u32_lenient(text_field(record, "pattern"));
  return e;
}

}  // namespace

std::vector<std::string> pattern_groups_for(std::string_view profile) {
  const std::string country = countries::active();
  // Runs first, so a profile the country does not offer is refused before the "standard" fallback
  // below can cover for it.
  countries::assert_profile_available(country, profile);
  std::optional<std::vector<std::string>> groups;
  if (auto p = profiles::get(profile)) groups = p->pattern_groups;
  else groups = std::vector<std::string>{"standard"};
  return countries::effective_groups(groups, country);
}

LearnedRules learned_for_profile(vault::Vault* vault, std::string_view profile, const std::string& case_id) {
  LearnedRules out;
  if (!vault) return out;
  try {
    std::vector<core::Json> global;
    // The profile filter applies to the vault-wide rules; the entries of the case itself, merged
    // in below, are taken whatever profile they name.
    for (const core::Json& r : vault->load_learned_patterns())
      if (r.is_object() && for_profile(r, profile) && usable(r)) global.push_back(r);
    std::vector<core::Json> merged = global;
    if (!case_id.empty())
      merged = engine::learn::merge_learned(core::as_list(vault->load_case_learning(case_id)), global);
    // The compile test runs again because the case's own entries have not passed it yet. A bad
    // vault-wide pattern was already dropped above, so it is not reported a second time.
    for (const core::Json& r : merged)
      if (r.is_object() && usable(r)) out.learned.push_back(learned_entry(r));
    for (const core::Json& c : vault->load_learned_categories())
      if (c.is_object() && for_profile(c, profile) && usable(c)) out.user_categories.push_back(c);
  } catch (...) {
    // Returns a fresh empty result and not out: a failure while the categories are read also
    // discards the learned rules collected before it.
    return {};
  }
  return out;
}

std::vector<engine::LearnedEntry> learned_entries(const std::vector<core::Json>& records) {
  std::vector<engine::LearnedEntry> out;
  // Neither the profile filter nor the compile test runs here, so a caller that needs them must
  // apply them first.
  for (const core::Json& r : records)
    if (r.is_object()) out.push_back(learned_entry(r));
  return out;
}

std::vector<engine::CustomPatternRule> custom_patterns_for(std::string_view profile) {
  std::vector<engine::CustomPatternRule> rules;
  for (const auto& p : engine::learn::load_custom(profile)) rules.push_back({engine::learn::regex_source(p)});
  return rules;
}

RuleOptions rule_options_for(vault::Vault* vault, std::string_view profile, const std::string& case_id) {
  RuleOptions rules;
  rules.pattern_groups = pattern_groups_for(profile);
  rules.custom_patterns = custom_patterns_for(profile);
  LearnedRules learned = learned_for_profile(vault, profile, case_id);
  rules.learned = std::move(learned.learned);
  rules.user_categories = std::move(learned.user_categories);
  return rules;
}

session::AnonymizeResult anonymize_with(std::u32string_view text, session::Session& session, const std::string& mode,
                                        const RuleOptions& rules) {
  return engine::anonymize(text, &session, api::to_engine_options(rules.anonymize_options(mode)));
}

std::vector<std::u32string> released_values(const std::vector<engine::LearnedEntry>& learned) {
  std::vector<std::u32string> out;
  // A release rule that carries only a pattern has no value to list and adds nothing here.
  for (const auto& e : learned)
    if (e.category == "SUPPRESS_VALUE" && !e.value.empty()) out.push_back(e.value);
  return out;
}

}  // namespace kestravane::turn

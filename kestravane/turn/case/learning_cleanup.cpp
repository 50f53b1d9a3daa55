/*
 * Rewrites stored case sessions so that mappings, confirmed name parts and flags follow what was
 * just learned or unlearned. The unlearning clean-ups first gather the rules that still apply,
 * then go through for_each_case, which counts failures, and with_stored_session, which holds the
 * case's lock around load, change and store. Mappings are retired before name parts are dropped,
 * because the mappings that are left decide which parts are still needed. A removed rule has to be
 * gone from the vault, and an unlearned non-name from the lexicon, before its clean-up runs, since
 * whatever is still there keeps the present state.
 */
#include "kestravane/turn/case/learning_cleanup.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <unordered_set>

#include "kestravane/api/pseudonymizer.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/learn/corrections.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/turn/case/case_store.h"
#include "kestravane/turn/case/retired_mappings.h"
#include "kestravane/turn/case/rule_match.h"
#include "kestravane/turn/case/rule_sources.h"
#include "kestravane/vault/vault.h"

namespace kestravane::turn {

namespace {

using core::Json;
using Text = std::u32string;
namespace learn = engine::learn;

Text fold(std::u32string_view t) { return lexicon::norm(t); }

Text core_of(std::u32string_view value) { return core::strip(engine::persons::strip_titles(value).core); }

using core::text_field;
using core::as_list;

// `needle` stands in `haystack` as a whole word (both folded already).
bool whole_word_in(const Text& haystack, const Text& needle) {
  // An empty needle would leave a pattern of two lookarounds, which matches an empty text or a gap
  // between two non-word characters.
  if (needle.empty()) return false;
  // Lookarounds instead of \b let a needle begin or end with punctuation, as "inc." does. "berg"
  // is found in "berg-werk" but not in "bergmann".
  const auto re = core::Regex::cached(U"(?<!\\w)" + core::regex_escape(needle) + U"(?!\\w)");
  return re->search(haystack).has_value();
}

// Runs `change` on the case's stored session under the case's lock and
// stores it when `change` reports a change. A case without a stored session
// is left alone.
bool with_stored_session(TurnHost& host, vault::Vault& v, const std::string& case_id,
                         const std::function<bool(session::Session&)>& change) {
  // The mutex is not recursive, so `change` must not call back into this function for the same
  // case.
  std::lock_guard<std::mutex> lock(host.case_lock(case_id));
  auto stored = v.load_session(case_id);
  if (!stored) return false;
  // Runs before `change`, so that it sees no mapping a dismissed flag has made void. What is
  // dropped here reaches the vault only if `change` reports a change as well; otherwise it goes
  // away with the loaded copy.
  drop_false_positive_mappings(*stored);
  if (!change(*stored)) return false;
  store_case_session(v, case_id, *stored);
  return true;
}

std::string dry_run_country(const session::Session& s) { return cleanup_case_country(s.country); }

// Whether the detection still finds the value on its own, with these rules.
bool still_detected(std::u32string_view value, const std::string& country,
                    const std::vector<engine::LearnedEntry>& learned, const std::vector<Json>& categories) {
  countries::UseCountry scope(country);
  api::AnonymizeOptions o;
  o.pattern_groups =
      countries::effective_groups(std::vector<std::string>{"standard", "lawyer", "health", "banking"}, country);
  o.learned_patterns = learned;
  o.dynamic_categories = categories;
  // An empty session keeps the case's own mappings out of the dry run, so a replacement can come
  // only from the detection and the rules passed in.
  session::Session fresh;
  fresh.country = country;
  const auto r = engine::anonymize(value, &fresh, api::to_engine_options(o));
  // A partial replacement counts too: if one word of a longer value is replaced, the texts differ
  // and the value is taken as detected.
  return r.text != Text(value);
}

}  // namespace

bool detection_finds_again(vault::Vault& v, const session::Session& s, std::u32string_view value) {
  const std::vector<Json> categories = as_list(v.load_learned_categories());
  return still_detected(value, dry_run_country(s), learned_entries(as_list(v.load_learned_patterns())), categories);
}

namespace {

std::vector<std::string> cases_to_visit(vault::Vault& v, const std::string& only_case) {
  // The id is not checked here. For a case without a stored session the change does not run, the
  // count stays 0 and the report omits it.
  if (!only_case.empty()) return {only_case};
  return v.list_cases();
}

// Runs `per_case` for each case, counting failures; reports cases with a count.
CleanupReport for_each_case(vault::Vault& v, const std::string& only_case,
                            const std::function<std::size_t(const std::string&)>& per_case) {
  CleanupReport report;
  for (const auto& case_id : cases_to_visit(v, only_case)) {
    try {
      const std::size_t n = per_case(case_id);
      // A case where nothing changed is left out, so a case missing from `released` was either
      // untouched or failed.
      if (n) report.released.emplace_back(case_id, n);
    } catch (...) {
      ++report.errors;
    }
  }
  return report;
}

std::vector<Text> folded_words(std::u32string_view value) {
  std::vector<Text> out;
  for (const auto& w : core::split(value)) out.push_back(fold(w));
  return out;
}

// Brings a retired surrogate back as the mapping of its real value when
// neither is mapped again meanwhile; the retirement record goes in any case.
// True when the pair was mapped again.
bool restore_retired(session::Session& session, const Text& fake) {
  auto it = session.retired.find(fake);
  if (it == session.retired.end()) return false;
  // Copied, because erasing the entry on the next line destroys the string `it` points to.
  const Text real = it->second;
  // `fake` must not refer to the key stored in `retired`, as it is still used after this erase.
  // The caller therefore walks a copy of the map.
  session.retired.erase(it);
  session.retired_by.erase(fake);
  // If either side is taken, writing the pair would leave the two maps disagreeing. Say A was
  // retired as X and has since been mapped to Y: A keeps Y, and X is not brought back.
  if (session.real_to_fake.count(real) || session.fake_to_real.count(fake)) return false;
  session.real_to_fake[real] = fake;
  session.fake_to_real[fake] = real;
  return true;
}

// After person values were retired: their words stop being confirmed name
// parts unless a person value still mapped in the case holds them, since a
// confirmed part is replaced again in the next text (and would trip the leak
// check where it is not).
void drop_orphaned_name_parts(session::Session& s, const std::vector<Text>& retired) {
  // Works for values that are already retired, because retire_mapping leaves real_categories
  // untouched.
  auto is_person = [&](const Text& real) {
    auto it = s.real_categories.find(real);
    return it != s.real_categories.end() && it->second == "P";
  };
  // `gone` holds the words of the retired persons, `still` those of persons yet mapped. With "Anna
  // Berg" retired and "Tom Berg" mapped, "berg" is in both sets and stays confirmed, while "anna"
  // is dropped.
  std::unordered_set<Text> gone, still;
  for (const auto& real : retired)
    if (is_person(real))
      for (auto& w : folded_words(core_of(real))) gone.insert(std::move(w));
  if (gone.empty()) return;
  // The retired values must have left real_to_fake by now, or they would protect their own words.
  for (const auto& [real, fake] : s.real_to_fake)
    if (is_person(real))
      for (auto& w : folded_words(core_of(real))) still.insert(std::move(w));
  s.confirmed_name_parts.erase_if([&](const Text& part) {
    const Text f = fold(part);
    return gone.count(f) && !still.count(f);
  });
}

}  // namespace

// Merges by case id, keeping the order of first appearance: A:2 plus A:1 and B:3 gives A:3 and
// B:3. Errors are summed without regard to the case, so one that failed in both reports counts
// twice.
void CleanupReport::add(const CleanupReport& other) {
  for (const auto& [id, n] : other.released) {
    auto it = std::find_if(released.begin(), released.end(), [&](const auto& p) { return p.first == id; });
    if (it == released.end()) released.emplace_back(id, n);
    else it->second += n;
  }
  errors += other.errors;
}

Json CleanupReport::released_json() const {
  Json out = Json::array();
  for (const auto& [id, n] : released) out.push_back(Json{{"case_id", id}, {"count", n}});
  return out;
}

std::string cleanup_case_country(std::string_view case_country) {
  const std::string active = countries::active();
  const std::string own = core::upper(core::strip(case_country));
  // With "DE" active, " tr " gives "TR" if that country is shipped, while "AT" gives "DE". With
  // "TR" active, a shipped "AT" keeps its own rules.
  if (!own.empty() && countries::is_shipped(own) && own != active && (own == "TR" || active == "TR")) return own;
  return active;
}

// ---- after a correction ----------------------------------------------------------------

void purge_stale_case_mapping(TurnHost& host, const std::string& case_id, const std::vector<Text>& texts,
                              std::string_view category) {
  auto v = host.vault();
  if (case_id.empty() || !v) return;
  std::vector<Text> folded_texts;
  std::unordered_set<Text> forms, parts;
  for (const auto& t : texts) {
    if (core::strip(t).empty()) continue;
    folded_texts.push_back(fold(t));
    forms.insert(fold(t));
    // Both the full text and its core without titles are kept, and mapped values are compared in
    // both forms below. A title on just one of the two sides therefore does not prevent the match.
    const Text c = core_of(t);
    forms.insert(fold(c));
    for (auto& w : folded_words(c)) parts.insert(std::move(w));
  }
  if (forms.empty()) return;
  const bool release = category == "kein_pii";
  const std::string reason = release ? "kein_pii" : "correction";
  try {
    with_stored_session(host, *v, case_id, [&](session::Session& s) {
      bool changed = false;
      std::vector<Text> reals;
      // The keys are copied first because retire_mapping erases from real_to_fake, which must not
      // happen while it is being iterated.
      for (const auto& [real, fake] : s.real_to_fake) reals.push_back(real);
      auto category_of = [&](const Text& real) {
        auto it = s.real_categories.find(real);
        return it == s.real_categories.end() ? std::string() : it->second;
      };
      for (const auto& real : reals) {
        const bool wanted = forms.count(fold(real)) || forms.count(fold(core_of(real)));
        // Releasing "Anna Berg" also retires the company "Berg GmbH", whose whole word "berg" is a
        // released part. "Bergmann AG" stays, and a plain correction does not touch companies on
        // this path.
        const bool firm_with_part =
            release && category_of(real) == "FIRMA" &&
            std::any_of(parts.begin(), parts.end(), [&](const Text& p) { return whole_word_in(fold(real), p); });
        // The |= operator does not short-circuit, so retire_mapping still runs for later values
        // once `changed` is true.
        if (wanted || firm_with_part) changed |= retire_mapping(s, real, reason);
      }
      if (parts.empty() || s.confirmed_name_parts.empty()) return changed;
      // Name parts other persons of the case still need stay confirmed.
      std::unordered_set<Text> other_parts;
      for (const auto& [real, fake] : s.real_to_fake) {
        if (category_of(real) != "P") continue;
        const Text value = fold(real);
        // A person whose value contains the corrected text, or is contained in it, counts as the
        // same person and does not protect its words. Correcting "Anna" while "Anna Berg" is
        // mapped still drops "anna". After correcting "Anna Berg", the unrelated "Tom Berg" keeps
        // "berg" confirmed.
        const bool about = std::any_of(folded_texts.begin(), folded_texts.end(), [&](const Text& t) {
          return whole_word_in(value, t) || whole_word_in(t, value);
        });
        if (about) continue;
        for (auto& w : folded_words(core_of(real))) other_parts.insert(std::move(w));
      }
      std::vector<Text> kept;
      for (const auto& part : s.confirmed_name_parts) {
        const Text f = fold(part);
        if (parts.count(f) && !other_parts.count(f)) {
          changed = true;
          // Only a release records the dropped part, once per spelling. cleanup_non_name_unlearn
          // confirms it again from this list, whereas a part dropped by another correction leaves
          // no such record.
          if (release && std::find(s.purged_name_parts.begin(), s.purged_name_parts.end(), part) ==
                             s.purged_name_parts.end())
            s.purged_name_parts.push_back(part);
        } else {
          kept.push_back(part);
        }
      }
      s.confirmed_name_parts = std::move(kept);
      return changed;
    });
  } catch (...) {
    // The clean-up never fails the correction.
  }
}

std::size_t close_released_dpo_flags(TurnHost& host, const std::string& case_id, std::u32string_view text) {
  auto v = host.vault();
  if (case_id.empty() || !v || core::strip(text).empty()) return 0;
  const auto covers = engine::release_matcher({Text(text)});
  std::size_t closed = 0;
  try {
    with_stored_session(host, *v, case_id, [&](session::Session& s) {
      for (auto& flag : s.dpo_flags) {
        // Only a real boolean true counts as resolved. A flag with no `resolved` field, or with
        // the string "true", is still treated as open.
        if (!flag.is_object() || (flag.contains("resolved") && flag["resolved"].is_boolean() && flag["resolved"].get<bool>()))
          continue;
        const Text value = core::strip(core::to_u32_lenient(text_field(flag, "value")));
        if (value.empty() || !covers(value, lexicon::is_case_ambiguous(value))) continue;
        flag["resolved"] = true;
        flag["resolution"] = "false_positive";
        // This marker makes drop_false_positive_mappings skip the flag, so a later load does not
        // retire the value a second way, as "dismiss".
        flag["resolved_by"] = "kein_pii";
        ++closed;
      }
      return closed > 0;
    });
  } catch (...) {
    // `closed` may already be above zero when storing fails, so it is not reported here.
    return 0;
  }
  return closed;
}

// ---- after a rule goes away ------------------------------------------------------------------

CleanupReport cleanup_after_rule_removal(TurnHost& host, const Json& removed_rule, const std::string& only_case,
                                         const std::optional<std::vector<Json>>& remaining) {
  auto v = host.vault();
  if (!v) return {};
  // Read once for all cases. A copy of the removed rule still in these lists would match the same
  // values in the loop below and keep their mappings.
  const std::vector<Json> categories = as_list(v->load_learned_categories());
  const std::vector<Json> globals = as_list(v->load_learned_patterns());
  // The case's remaining entries join the global ones for the dry run only. The direct comparison
  // with other rules below looks at categories and globals.
  const std::vector<Json> rules = remaining ? learn::merge_learned(*remaining, globals) : globals;
  const auto learned = learned_entries(rules);
  return for_each_case(*v, only_case, [&](const std::string& case_id) {
    std::size_t n = 0;
    with_stored_session(host, *v, case_id, [&](session::Session& s) {
      const std::string country = dry_run_country(s);
      std::vector<Text> reals, retired;
      for (const auto& [real, fake] : s.real_to_fake) reals.push_back(real);
      for (const auto& real : reals) {
        // The tests run from cheap to costly: could the removed rule have matched the value, does
        // another rule match it, and last, does a full dry run still find it. A mapping is retired
        // only if the rule matched and nothing else accounts for it.
        if (!rule_matches(removed_rule, real)) continue;
        auto other = [&](const Json& r) { return rule_matches(r, real); };
        if (std::any_of(categories.begin(), categories.end(), other) ||
            std::any_of(globals.begin(), globals.end(), other))
          continue;
        if (still_detected(real, country, learned, categories)) continue;
        if (retire_mapping(s, real, "rule_removed")) retired.push_back(real);
      }
      drop_orphaned_name_parts(s, retired);
      // with_stored_session returns just a bool, so the count leaves through `n`. If storing
      // throws, the count is lost and the case is recorded as an error.
      n = retired.size();
      return n > 0;
    });
    return n;
  });
}

CleanupReport cleanup_name_unlearn(TurnHost& host, const std::vector<Text>& tokens, const std::string& only_case,
                                   const std::optional<std::vector<Json>>& remaining) {
  auto v = host.vault();
  if (!v || tokens.empty()) return {};
  std::unordered_set<Text> wanted;
  // Lower-cased rather than folded, and the lookup below does the same. Both sides must change
  // together, or no token would be found.
  for (const auto& t : tokens) wanted.insert(core::lower(core::strip(t)));
  const auto learned = !only_case.empty() && remaining ? learned_entries(*remaining) : std::vector<engine::LearnedEntry>{};
  return for_each_case(*v, only_case, [&](const std::string& case_id) {
    std::size_t n = 0;
    with_stored_session(host, *v, case_id, [&](session::Session& s) {
      if (s.real_to_fake.empty()) return false;
      const std::string country = dry_run_country(s);
      std::vector<Text> reals, retired;
      for (const auto& [real, fake] : s.real_to_fake) reals.push_back(real);
      for (const auto& real : reals) {
        // The whole core has to equal a token: unlearning "berg" reaches a mapped "Berg", with or
        // without a title, but not "Anna Berg".
        if (!wanted.count(core::lower(core_of(real)))) continue;
        if (still_detected(real, country, learned, {})) continue;
        if (retire_mapping(s, real, "rule_removed")) retired.push_back(real);
      }
      drop_orphaned_name_parts(s, retired);
      n = retired.size();
      return n > 0;
    });
    return n;
  });
}

// Looks at the lexicon first, for the whole value and then word by word, and after that at the
// stored entries. Name entries count only among the case's remaining ones. A case entry that
// suppresses the name "berg" holds back "Anna Berg", but the same entry among the globals does
// not.
bool value_still_suppressed(std::u32string_view value, const std::vector<Json>& global_patterns,
                            const std::vector<Json>* remaining) {
  const Text f = fold(value);
  if (f.empty()) return false;
  std::vector<Text> words = folded_words(value);
  if (lexicon::learned_non_name(f)) return true;
  for (const auto& w : words)
    if (lexicon::learned_non_name(w)) return true;
  auto released_by = [&](const std::vector<Json>& entries, bool names_too) {
    for (const auto& e : entries) {
      const std::string category = text_field(e, "category");
      const Text ev = fold(core::to_u32_lenient(text_field(e, "value")));
      if (ev.empty()) continue;
      if (category == learn::CASE_SUPPRESS_VALUE && ev == f) return true;
      // `words` holds single tokens, so a phrase of several words can match only as the whole
      // value.
      if (names_too && (category == learn::CASE_SUPPRESS_NAME || category == learn::CASE_SUPPRESS_NAME_PHRASE) &&
          (ev == f || std::find(words.begin(), words.end(), ev) != words.end()))
        return true;
    }
    return false;
  };
  if (released_by(global_patterns, false)) return true;
  return remaining && released_by(*remaining, true);
}

CleanupReport cleanup_non_name_unlearn(TurnHost& host, const std::vector<Text>& tokens,
                                       const std::string& only_case, const std::optional<std::vector<Json>>& remaining) {
  auto v = host.vault();
  if (!v || tokens.empty()) return {};
  std::unordered_set<Text> wanted;
  for (const auto& t : tokens) wanted.insert(fold(t));
  const std::vector<Json> globals = as_list(v->load_learned_patterns());
  // Points into the caller's argument, which outlives the lambdas below because they all run
  // before this function returns.
  const std::vector<Json>* case_entries = !only_case.empty() && remaining ? &*remaining : nullptr;
  auto suppressed = [&](std::u32string_view value) { return value_still_suppressed(value, globals, case_entries); };
  return for_each_case(*v, only_case, [&](const std::string& case_id) {
    std::size_t n = 0;
    with_stored_session(host, *v, case_id, [&](session::Session& s) {
      if (s.retired.empty() && s.purged_name_parts.empty()) return false;
      auto confirm = [&](const Text& word) {
        if (engine::persons::is_title_token(word) || s.is_confirmed_name_part(word)) return;
        s.confirm_name_part(word);
      };
      // A copy, since restore_retired erases from both retirement maps during the loop.
      std::vector<std::pair<Text, Text>> retired(s.retired.begin(), s.retired.end());
      for (const auto& [fake, real] : retired) {
        auto reason = s.retired_by.find(fake);
        // Mappings retired as "dismiss", "correction" or "rule_removed" had another cause, so
        // unlearning a non-name does not bring them back.
        if (reason == s.retired_by.end() || reason->second != "kein_pii") continue;
        const auto words = folded_words(real);
        // One matching word is enough: unlearning "berg" brings back "Anna Berg", unless something
        // else still suppresses that value.
        const bool about = wanted.count(fold(real)) ||
                           std::any_of(words.begin(), words.end(), [&](const Text& w) { return wanted.count(w) > 0; });
        if (!about || suppressed(real)) continue;
        // False when the value or its surrogate has been mapped again meanwhile. Nothing is
        // counted then, and no name parts are confirmed from it.
        if (!restore_retired(s, fake)) continue;
        ++n;
        auto cat = s.real_categories.find(real);
        if (cat == s.real_categories.end() || cat->second != "P") continue;
        // Words are confirmed in their original spelling, not folded. Those under three
        // characters, such as initials, are left out, and `confirm` skips titles.
        for (const auto& w : core::split(real))
          if (w.size() >= 3) confirm(w);
      }
      std::vector<Text> purged;
      for (const auto& part : s.purged_name_parts) {
        // `n` counts mappings and name parts together, so one restored mapping and two returning
        // parts give 3. A part the loop above has already confirmed still counts and leaves the
        // purged list.
        if (wanted.count(fold(part)) && !suppressed(part)) {
          confirm(part);
          ++n;
        } else {
          purged.push_back(part);
        }
      }
      s.purged_name_parts = std::move(purged);
      return n > 0;
    });
    return n;
  });
}

}  // namespace kestravane::turn

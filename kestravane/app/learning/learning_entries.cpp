/*
 * Stores, finds and removes what the user taught the detection: patterns and categories, entries
 * of a single case, and learned words. The form of an entry id decides where it lives: "case:" ids
 * point into one case's list, "name_overrides:" and "title_overrides:" ids carry the words
 * themselves, and any other id is sought among the patterns, then the categories. The full removal
 * first looks up what the entry affects, then removes it, then runs the matching cleanups; the
 * lookup has to come first because the removed record can no longer be read. Changes load a whole
 * list, edit it and save it whole.
 */
#include "kestravane/app/learning/learning_entries.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "kestravane/app/facade.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/learn/corrections.h"
#include "kestravane/engine/learn/learned_names.h"
#include "kestravane/engine/learn/learning_lock.h"
#include "kestravane/turn/case/case_store.h"
#include "kestravane/turn/case/learning_cleanup.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {

namespace {

using core::Json;
using Text = std::u32string;
namespace learn = engine::learn;

using core::text_field;
using core::as_list;

// Starts from an explicit array, so an empty list is stored as [] and not as null.
Json to_array(const std::vector<Json>& list) {
  Json out = Json::array();
  for (const auto& e : list) out.push_back(e);
  return out;
}

// Empty pieces are dropped: "a||b" gives a and b, and an empty string gives no words.
std::vector<Text> tokens_of(const std::string& joined) {
  std::vector<Text> out;
  if (joined.empty()) return out;
  for (const auto& t : core::split(std::string_view(joined), "|"))
    if (!t.empty()) out.push_back(core::to_u32_lenient(t));
  return out;
}

// Anything but an array gives an empty list, and elements that are not strings are skipped.
std::vector<Text> strings_of(const Json& list) {
  std::vector<Text> out;
  if (list.is_array())
    for (const auto& e : list)
      if (e.is_string()) out.push_back(core::to_u32_lenient(e.get<std::string>()));
  return out;
}

// Removes the record with the id from a stored list; the removed record.
template <class Load, class Save>
std::optional<Json> take_by_id(const std::string& id, Load load, Save save) {
  // The lock spans load, change and save. Without it, two removals at once could each save a list
  // that still holds the other's entry.
  learn::LearningLock lock(learn::learning_mutex());
  std::vector<Json> list = as_list(load());
  auto it = std::find_if(list.begin(), list.end(), [&](const Json& e) { return e.is_object() && text_field(e, "id") == id; });
  // An unknown id leaves the store unwritten.
  if (it == list.end()) return std::nullopt;
  Json removed = *it;
  list.erase(it);
  save(to_array(list));
  return removed;
}

// A rule whose pattern does not compile is refused before it is stored, so
// it never reaches the detection (where it would only be skipped).
void require_usable_pattern(const Json& record) {
  const std::string pattern = text_field(record, "pattern");
  // Entries without a pattern have nothing to compile and are accepted.
  if (pattern.empty()) return;
  std::string error;
  if (!core::Regex::try_compile(core::to_u32_lenient(pattern), core::RE_IGNORECASE, &error))
    throw core::UserError("Das Muster der Regel ist ungültig und wurde nicht gespeichert.");
}

// Two entries count as the same when category and pattern match exactly and the values match
// without outer spaces and case: " Meier " equals "meier". The id plays no part.
bool same_entry(const Json& a, const Json& b) {
  auto lowered = [](const Json& e) { return core::lower(core::strip(text_field(e, "value"))); };
  return text_field(a, "category") == text_field(b, "category") && lowered(a) == lowered(b) &&
         text_field(a, "pattern") == text_field(b, "pattern");
}

// ---- what a removal needs cleaning up, looked up before the removal ------------------------

std::vector<std::string> split_colons(const std::string& id) { return core::split(std::string_view(id), ":"); }

// Reads only, and sorts what it finds by the cleanup it will need. An empty result means that no
// cleanup follows, either because the id is malformed or unknown or because its kind needs none.
LearningLookup lookup(vault::Vault& v, const std::string& entry_id) {
  LearningLookup l;
  if (entry_id.rfind("case:", 0) == 0) {
    // At most two splits, so the third part keeps everything after the case id: "case:c1:x|y"
    // gives the case c1 and the ids x and y.
    const auto parts = core::split(std::string_view(entry_id), ":", 2);
    if (parts.size() < 3) return l;
    std::unordered_set<std::string> ids;
    for (const auto& id : core::split(std::string_view(parts[2]), "|")) ids.insert(id);
    l.case_entries = true;
    l.case_id = parts[1];
    for (const auto& e : as_list(v.load_case_learning(l.case_id))) {
      if (!ids.count(text_field(e, "id"))) continue;
      const std::string c = text_field(e, "category");
      // The category decides the cleanup: names, suppressed names and phrases, and all remaining
      // kinds as rules. A suppressed value goes into no list, so removing one alone triggers no
      // cleanup.
      if (c == learn::CASE_LEARN_NAME) l.case_names.push_back(e);
      else if (c == learn::CASE_SUPPRESS_NAME || c == learn::CASE_SUPPRESS_NAME_PHRASE) l.case_suppressions.push_back(e);
      else if (c != learn::CASE_SUPPRESS_VALUE) l.case_rules.push_back(e);
    }
    return l;
  }
  if (entry_id.rfind("name_overrides:", 0) == 0) {
    const auto parts = split_colons(entry_id);
    if (parts.size() < 3) return l;
    // Other actions leave both lists empty.
    if (parts[1] == "learn_name") l.names = tokens_of(parts[2]);
    else if (parts[1] == "learn_non_name" || parts[1] == "learn_phrase_term") l.non_names = tokens_of(parts[2]);
    return l;
  }
  // Title overrides have no cleanup.
  if (entry_id.rfind("title_overrides:", 0) == 0) return l;
  for (const auto& p : as_list(v.load_learned_patterns())) {
    if (text_field(p, "id") != entry_id) continue;
    // A pattern record that carries non-name words stands for those words and is cleaned up as
    // such; only a record without them is treated as a rule.
    const auto tokens = strings_of(p.value("non_name_tokens", Json::array()));
    if (!tokens.empty()) l.non_names = tokens;
    else l.removed_rule = p;
    return l;
  }
  // Categories are tried only when no pattern has the id, the same order in which
  // remove_learning_entry searches.
  for (const auto& c : as_list(v.load_learned_categories()))
    if (text_field(c, "id") == entry_id) l.removed_rule = c;
  return l;
}

std::vector<Text> values_of(const std::vector<Json>& entries) {
  std::vector<Text> out;
  for (const auto& e : entries) out.push_back(core::to_u32_lenient(text_field(e, "value")));
  return out;
}

// Removes the entries with one of the ids; whether any was removed.
bool remove_by_id(core::Json& entries, const std::set<std::string>& ids) {
  if (!entries.is_array()) return false;
  // The size is taken before the entries are moved out and the list is replaced, since the
  // comparison at the end needs the old count.
  const std::size_t before = entries.size();
  core::Json kept = core::Json::array();
  for (auto& e : entries)
    if (!ids.count(text_field(e, "id"))) kept.push_back(std::move(e));
  entries = std::move(kept);
  return entries.size() != before;
}

}  // namespace

LearningLookup learning_entry_lookup(vault::Vault& v, const std::string& entry_id) { return lookup(v, entry_id); }

// ---- the stores ---------------------------------------------------------------------------

void append_learned_pattern(vault::Vault& v, const Json& entry) {
  // The pattern is checked before the lock is taken and the list loaded, so a refusal leaves the
  // store untouched.
  require_usable_pattern(entry);
  learn::LearningLock lock(learn::learning_mutex());
  Json list = v.load_learned_patterns();
  // A store that does not hold an array yet starts as an empty one.
  if (!list.is_array()) list = Json::array();
  list.push_back(entry);
  v.save_learned_patterns(list);
}

std::optional<Json> take_learned_pattern(vault::Vault& v, const std::string& id) {
  // Only the stored record goes. Unlearning the words it carries is left to the caller, as
  // remove_learning_entry does.
  return take_by_id(id, [&] { return v.load_learned_patterns(); }, [&](const Json& l) { v.save_learned_patterns(l); });
}

void append_learned_category(vault::Vault& v, const Json& category) {
  require_usable_pattern(category);
  learn::LearningLock lock(learn::learning_mutex());
  Json list = v.load_learned_categories();
  if (!list.is_array()) list = Json::array();
  list.push_back(category);
  v.save_learned_categories(list);
}

std::optional<Json> take_learned_category(vault::Vault& v, const std::string& id) {
  return take_by_id(id, [&] { return v.load_learned_categories(); },
                    [&](const Json& l) { v.save_learned_categories(l); });
}

// The result tells whether the category exists, not whether an example was added: a category that
// does not match exactly, an empty text and an example already present all answer true without
// saving.
bool add_category_example(vault::Vault& v, const std::string& id, const std::string& text) {
  learn::LearningLock lock(learn::learning_mutex());
  Json list = v.load_learned_categories();
  if (!list.is_array()) return false;
  for (auto& c : list) {
    if (!c.is_object() || text_field(c, "id") != id) continue;
    const std::string example = core::strip(text);
    if (text_field(c, "match") != "exact" || example.empty()) return true;
    if (!c.contains("examples") || !c["examples"].is_array()) c["examples"] = Json::array();
    // Stripped examples are compared with their case, so "Abc" and "abc" are kept as two.
    for (const auto& e : c["examples"])
      if (e.is_string() && e.get<std::string>() == example) return true;
    c["examples"].push_back(example);
    v.save_learned_categories(list);
    return true;
  }
  return false;
}

std::vector<std::string> store_case_entries(vault::Vault& v, const std::string& case_id,
                                            const std::vector<Json>& entries) {
  // All patterns are checked before anything is stored, so one unusable pattern refuses the whole
  // batch.
  for (const auto& e : entries) require_usable_pattern(e);
  learn::LearningLock lock(learn::learning_mutex());
  std::vector<Json> stored = as_list(v.load_case_learning(case_id));
  std::vector<std::string> added, existing;
  for (const auto& e : entries) {
    // The search covers entries added earlier in this loop as well, so a duplicate within the
    // batch is stored once.
    auto same = std::find_if(stored.begin(), stored.end(), [&](const Json& s) { return same_entry(s, e); });
    if (same != stored.end()) {
      existing.push_back(text_field(*same, "id"));
      continue;
    }
    stored.push_back(e);
    added.push_back(text_field(e, "id"));
  }
  // When everything was known already, nothing is saved and the caller gets the ids of the stored
  // equivalents. As soon as one entry is new, only new ids are returned: three entries of which
  // one is known give two ids.
  if (added.empty()) return existing;
  v.save_case_learning(case_id, to_array(stored));
  return added;
}

// ---- removal ------------------------------------------------------------------------------

bool remove_learning_entry(vault::Vault& vault, const std::string& entry_id) {
  vault::Vault* v = &vault;
  // Case entries are removed from the list of their case only; no learned words are touched.
  if (entry_id.rfind("case:", 0) == 0) {
    const auto parts = core::split(std::string_view(entry_id), ":", 2);
    if (parts.size() < 3) return false;
    std::unordered_set<std::string> ids;
    for (const auto& id : core::split(std::string_view(parts[2]), "|")) ids.insert(id);
    learn::LearningLock lock(learn::learning_mutex());
    std::vector<Json> entries = as_list(v->load_case_learning(parts[1]));
    const auto before = entries.size();
    std::erase_if(entries, [&](const Json& e) { return ids.count(text_field(e, "id")) > 0; });
    // Ids that match nothing leave the case's list unsaved and answer false.
    if (entries.size() == before) return false;
    v->save_case_learning(parts[1], to_array(entries));
    return true;
  }
  const bool names = entry_id.rfind("name_overrides:", 0) == 0;
  if (names || entry_id.rfind("title_overrides:", 0) == 0) {
    const auto parts = split_colons(entry_id);
    // Title ids have no action part and carry their words in the second part, name ids in the
    // third. "learn_title" matches none of the special actions below, so titles take the general
    // unlearn branch.
    const std::string action = names && parts.size() > 1 ? parts[1] : "learn_title";
    std::vector<Text> tokens, displaced;
    std::string pattern_id;
    if (names) {
      if (parts.size() > 2) tokens = tokens_of(parts[2]);
      // The parts after the words are optional: one with the ten-character prefix "displaced="
      // lists displaced words, and the first other non-empty part is a pattern id.
      // "name_overrides:learn_non_name:a|b:displaced=a:p1" gives the words a and b, the displaced
      // word a and the pattern p1.
      for (std::size_t i = 3; i < parts.size(); ++i) {
        if (parts[i].rfind("displaced=", 0) == 0) displaced = tokens_of(parts[i].substr(10));
        else if (pattern_id.empty()) pattern_id = parts[i];
      }
    } else if (parts.size() > 1) {
      tokens = tokens_of(parts[1]);
    }
    // Held through the nested call below, which locks learning_mutex again on the same thread, so
    // that mutex has to be re-entrant.
    learn::LearningLock lock(learn::learning_mutex());
    bool removed = false;
    for (const auto& t : tokens) {
      if (action == "learn_phrase_term") removed |= learn::unlearn_phrase_term(t);
      else if (action == "learn_non_name") removed |= learn::unlearn_non_name(t);
      else removed |= learn::unlearn(t);
    }
    // The pattern id is a piece between colons and so holds none itself. It cannot match a
    // prefixed form, and the recursion ends after one level.
    if (!pattern_id.empty()) removed |= remove_learning_entry(vault, pattern_id);
    // Words the entry had displaced go back to the opposite side, after its own words were
    // unlearned. With the id above, a and b stop being non-names and a becomes a name again.
    for (const auto& t : displaced) {
      if (action == "learn_non_name") learn::learn_name(t);
      else learn::learn_non_name(t);
    }
    return removed;
  }
  if (auto pattern = take_learned_pattern(*v, entry_id)) {
    const auto tokens = strings_of(pattern->value("non_name_tokens", Json::array()));
    std::unordered_set<Text> displaced;
    // Both sides are compared in canonical form, so a displaced word is recognised even when the
    // two lists spell it differently.
    for (const auto& d : strings_of(pattern->value("displaced_tokens", Json::array()))) displaced.insert(learn::canon(d));
    for (const auto& t : tokens) {
      learn::unlearn_non_name(t);
      // Only words that the record also lists as its own are restored as names; the others are
      // just unlearned.
      if (displaced.count(learn::canon(t))) learn::learn_name(t);
    }
    return true;
  }
  // Reached only when no pattern has the id. A category carries no words to unlearn, so taking the
  // record is enough.
  return take_learned_category(*v, entry_id).has_value();
}

// Changes only the lists stored in the vault: no word is unlearned or restored and no cleanup
// runs. It returns whether a stored record was removed.
bool remove_learning_entry_plain(vault::Vault& vault, const std::string& entry_id) {
  if (entry_id.rfind("case:", 0) == 0) {
    // The search starts behind the five characters of "case:". In "case:c1:x|y" the second colon
    // is at 7, so the case id is the two characters from 5 on, "c1".
    const std::size_t second = entry_id.find(':', 5);
    if (second == std::string::npos) return false;
    const std::string case_id = entry_id.substr(5, second - 5);
    std::set<std::string> ids;
    for (const auto& id : core::split(std::string_view(entry_id).substr(second + 1), "|"))
      if (!id.empty()) ids.insert(id);
    core::Json entries = vault.load_case_learning(case_id);
    if (!remove_by_id(entries, ids)) return false;
    vault.save_case_learning(case_id, entries);
    return true;
  }
  // These ids name learned words and not a record in the lists handled here, so there is nothing
  // to remove.
  if (entry_id.rfind("name_overrides:", 0) == 0 || entry_id.rfind("title_overrides:", 0) == 0) return false;
  core::Json patterns = vault.load_learned_patterns();
  // remove_by_id edits the loaded copy, which is written back only if an entry went. Categories
  // are loaded only after the patterns had no match.
  if (remove_by_id(patterns, {entry_id})) {
    vault.save_learned_patterns(patterns);
    return true;
  }
  core::Json categories = vault.load_learned_categories();
  if (remove_by_id(categories, {entry_id})) {
    vault.save_learned_categories(categories);
    return true;
  }
  return false;
}

Json remove_learning_entry_and_cleanup(KestraVaneAPI& api, const std::string& entry_id) {
  auto v = turn::require_vault(api);
  // Must run before the removal: the cleanups need the record's category, value and pattern, which
  // are gone from the store afterwards.
  const LearningLookup l = lookup(*v, entry_id);
  const bool removed = remove_learning_entry(*v, entry_id);
  turn::CleanupReport report;
  // If nothing was removed, no cleanup runs, and the answer carries the empty report.
  if (removed) {
    if (l.removed_rule) report.add(turn::cleanup_after_rule_removal(api, *l.removed_rule));
    if (!l.names.empty()) report.add(turn::cleanup_name_unlearn(api, l.names));
    if (!l.non_names.empty()) report.add(turn::cleanup_non_name_unlearn(api, l.non_names));
    if (l.case_entries && (!l.case_names.empty() || !l.case_rules.empty() || !l.case_suppressions.empty())) {
      // Loaded after the removal, so it holds just the entries that still apply to the case. Each
      // case cleanup receives this list along with the case id, while the cleanups above are
      // called without a case.
      const std::vector<Json> remaining = as_list(v->load_case_learning(l.case_id));
      turn::CleanupReport one;
      // The block is entered when one of the three lists has entries, so the name and suppression
      // cleanups may be called with an empty list.
      one.add(turn::cleanup_name_unlearn(api, values_of(l.case_names), l.case_id, remaining));
      for (const auto& rule : l.case_rules) one.add(turn::cleanup_after_rule_removal(api, rule, l.case_id, remaining));
      one.add(turn::cleanup_non_name_unlearn(api, values_of(l.case_suppressions), l.case_id, remaining));
      report.add(one);
    }
  }
  Json data = Json::object();
  data["removed"] = removed;
  data["released"] = report.released_json();
  data["cleanup_errors"] = report.errors;
  return data;
}

}  // namespace kestravane::app

// The learned rules kept in the vault and the ids that name them.
//
// Global learned patterns, user categories and case learning entries are
// read-change-write sequences on the vault; each runs under the learning
// lock (engine/learn/learning_lock.h), so concurrent corrections never lose
// one another.
//
// A learning entry id, as learning_accept answers it:
//   "case:{case_id}:{id}|{id}|…"                   case learning entries
//   "name_overrides:{action}:{token}|…[:{pattern id}][:displaced={token}|…]"
//   "title_overrides:{token}|…"
//   the id of a global learned pattern or of a user category.
//
// Thread-safety: see above; the case clean-ups take one case lock at a time.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::vault {
class Vault;
}

namespace kestravane::app {

class KestraVaneAPI;

// ---- the stores ---------------------------------------------------------------------------
// A record whose `pattern` does not compile is refused (core::UserError)
// and nothing is stored.
void append_learned_pattern(vault::Vault& vault, const core::Json& entry);
// Removes the pattern with the id; the removed record, or none.
std::optional<core::Json> take_learned_pattern(vault::Vault& vault, const std::string& id);
void append_learned_category(vault::Vault& vault, const core::Json& category);
std::optional<core::Json> take_learned_category(vault::Vault& vault, const std::string& id);
// Adds the trimmed text to a user category's examples (match "exact");
// false when there is no category with the id.
bool add_category_example(vault::Vault& vault, const std::string& id, const std::string& text);
// Stores the case entries that are new (category, lower-cased value and
// pattern differ from every stored one) and returns their ids; when none is
// new, the ids of the stored equal entries, so that the answered id always
// names entries that exist (and undoing it never takes back more than this
// correction, nor nothing).
std::vector<std::string> store_case_entries(vault::Vault& vault, const std::string& case_id,
                                            const std::vector<core::Json>& entries);

// ---- removal by entry id ----------------------------------------------------------------------
// What removing an entry leaves to clean up in the cases, read before the
// removal: a learned rule or user category that goes away, words that stop
// being names or non-names, and for case entries the case with its entries
// that were names, rules, or released words and phrases (a released value
// alone needs no clean-up).
struct LearningLookup {
  std::optional<core::Json> removed_rule;
  std::vector<std::u32string> names, non_names;
  bool case_entries = false;
  std::string case_id;
  std::vector<core::Json> case_names, case_rules, case_suppressions;
  bool nothing_to_clean() const {
    return !removed_rule && names.empty() && non_names.empty() && case_names.empty() && case_rules.empty() &&
           case_suppressions.empty();
  }
};
LearningLookup learning_entry_lookup(vault::Vault& vault, const std::string& entry_id);

// Removes what the id names (without cleaning up the cases); true when
// anything was removed.
bool remove_learning_entry(vault::Vault& vault, const std::string& entry_id);
// Removes a global learned pattern, a user category or case entries by id,
// in the vault only: neither the learned-name store nor the learning lock
// is touched, and name and title overrides are left alone (false).
bool remove_learning_entry_plain(vault::Vault& vault, const std::string& entry_id);
// Removes it and cleans up the cases it affected: {removed, released,
// cleanup_errors}.
core::Json remove_learning_entry_and_cleanup(KestraVaneAPI& api, const std::string& entry_id);

}  // namespace kestravane::app

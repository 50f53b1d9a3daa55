// Keeping case sessions consistent with what was learned.
//
// After a correction: the stale mapping of the corrected text is retired in
// the case (and, for a release, confirmed name parts it justified are
// dropped), and open data-protection flags the release covers are closed.
// After a learned rule goes away: mappings it alone justified are retired
// ("rule_removed"), checked by a dry run that pseudonymises the value alone
// without the rule; mappings a release had retired come back with their old
// surrogate once nothing releases them any more.
//
// Every change of a session holds that case's lock from load to store, one
// case at a time, never nested and never under the learning lock. The
// clean-ups never fail their caller: a case whose clean-up raises is
// counted in `errors` and the next case follows.
//
// Thread-safety: see above; the vault locks itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/session/session.h"
#include "kestravane/turn/case/turn_host.h"
#include "kestravane/vault/vault.h"

namespace kestravane::turn {

struct CleanupReport {
  std::vector<std::pair<std::string, std::size_t>> released;  // case id, mappings released or restored
  std::size_t errors = 0;
  void add(const CleanupReport& other);
  // [{case_id, count}, ...]
  core::Json released_json() const;
};

// Retires the case's mappings that the corrected texts make stale (reason
// "kein_pii" for a release, else "correction"); a release also retires
// companies holding a released word and drops confirmed name parts no other
// person of the case needs. Nothing without a case id, vault or text.
void purge_stale_case_mapping(TurnHost& host, const std::string& case_id,
                              const std::vector<std::u32string>& texts, std::string_view category);

// Closes the case's open flags whose value the released text covers
// (resolution "false_positive", resolved_by "kein_pii"); the number closed
// (0 on any error).
std::size_t close_released_dpo_flags(TurnHost& host, const std::string& case_id, std::u32string_view text);

// The country a case's values are dry-run in: the case's own (trimmed,
// upper-cased) only where it is shipped and it or the active country is
// Turkey, whose rules differ; else the active country.
std::string cleanup_case_country(std::string_view case_country);

// Whether the built-in detection, the vault's user categories and its global
// learned patterns still find `value` on its own in the case's dry-run
// country: a dismissed value they find is mapped again by the next turn.
bool detection_finds_again(vault::Vault& v, const session::Session& s, std::u32string_view value);

// `only_case` empty: every case of the vault. `remaining` (the case's
// entries left after a removal) is used in single-case mode.
CleanupReport cleanup_after_rule_removal(TurnHost& host, const core::Json& removed_rule,
                                         const std::string& only_case = "",
                                         const std::optional<std::vector<core::Json>>& remaining = std::nullopt);
CleanupReport cleanup_name_unlearn(TurnHost& host, const std::vector<std::u32string>& tokens,
                                   const std::string& only_case = "",
                                   const std::optional<std::vector<core::Json>>& remaining = std::nullopt);
CleanupReport cleanup_non_name_unlearn(TurnHost& host, const std::vector<std::u32string>& tokens,
                                       const std::string& only_case = "",
                                       const std::optional<std::vector<core::Json>>& remaining = std::nullopt);

// A value still released: it or one of its words is a learned non-name, a
// remaining case entry suppresses it or one of its words, or a released
// value (global or of the remaining case entries) is the value.
bool value_still_suppressed(std::u32string_view value, const std::vector<core::Json>& global_patterns,
                            const std::vector<core::Json>* remaining);

}  // namespace kestravane::turn

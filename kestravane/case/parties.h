// The parties of a case: the persons and organisations its documents
// mention, kept under their pseudonyms (the surrogates the case's
// pseudonymisation gave them), never under their real names.
//
// The ingest feeds every change record of every pseudonymised chunk to
// merge_change: mentions are counted, a shortened mention (a surname beside
// the full name) is merged into the full name, and where a party was first
// seen is kept as a citation. A party's role comes from the kind of field
// its name stood in ("feld"), or from the user or the client register
// ("gesetzt"); a role set that way is never overwritten by a field.
//
// compact and compact_by_real_name repair an index whose shortened names
// came before their full form; the facade runs both each time it loads a
// case's party index.
//
// Thread-safety: plain value types; the facade holds the case's lock while
// it changes and stores an index.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/case/source_ref.h"
#include "kestravane/core/json.h"

namespace kestravane::cases {

// The subject kinds, in this order.
const std::vector<std::string>& SUBJECT_KINDS();

inline constexpr const char* ROLE_FROM_FIELD = "feld";
inline constexpr const char* ROLE_SET = "gesetzt";
inline constexpr const char* ROLE_SET_BY_USER = "vom Nutzer gesetzt";
inline constexpr const char* ROLE_FROM_CLIENT = "aus dem Kundendatensatz";

struct Party {
  std::string party_id;      // party_id_for(display_name)
  std::string display_name;  // the pseudonym as written in the case's pseudonymised text
  std::string subject_kind = "natural";
  std::string role;
  std::string role_source;  // "feld", "gesetzt" or empty
  std::string role_evidence;
  std::vector<std::string> aliases;  // merged display forms, each once, in merge order
  long long mentions = 0;
  std::optional<SourceRef> first_seen;

  core::Json to_dict() const;
  static Party from_dict(const core::Json& d);
};

class CasePartyIndex {
 public:
  const Party* get(const std::string& party_id) const;
  Party* get(const std::string& party_id);
  const std::vector<Party>& parties() const { return parties_; }
  bool empty() const { return parties_.empty(); }
  void add(Party party);  // appended; replaces a party of the same id in place
  void remove(const std::string& party_id);

  // Merges shortened names into the one wider name of the same kind (by
  // the pseudonyms' name tokens); the number of parties merged away.
  std::size_t compact();
  // The same by the real names' comparison words; `real_name_of` gives a
  // party's real name (empty when none).
  std::size_t compact_by_real_name(const std::function<std::string(const Party&)>& real_name_of);

  // {parties: {party_id: party}}; an absent or empty dictionary reads as an
  // empty index.
  core::Json to_dict() const;
  static CasePartyIndex from_dict(const core::Json& d);

 private:
  std::size_t compact_with(const std::function<std::set<std::string>(const Party&)>& tokens_of);
  std::vector<Party> parties_;  // insertion order, ids unique
};

// "p_" + the first 12 hex digits of SHA-256 over the display name.
std::string party_id_for(const std::string& display_name);

// The name tokens of a display name: lower-cased, every character but
// letters, digits, "_", white space and "-" as a blank, split at white
// space, without title words and one-character tokens.
std::set<std::string> name_tokens(const std::string& display_name);

// The subject kind and field role of a change category; none for a
// category that does not concern the party index.
struct CategoryPartyRule {
  std::string subject_kind;
  std::string field_role;  // empty: no role from the field
};
std::optional<CategoryPartyRule> party_rule_for(const std::string& category);

// Counts one change record (its `category` and `fake`) for the party index;
// the party counted, or nullptr when the change concerns no party. `ref`
// is the citation of the chunk the change came from.
const Party* merge_change(CasePartyIndex& index, const std::string& category, const std::string& fake,
                          const std::optional<SourceRef>& ref);

// Why the party has its role, in `lang`: the stored evidence (German, as
// written when the role was set) for German; the same reason in the other
// languages, a field named by its category's label ("from an employer
// field"); evidence this version does not know stays as stored.
std::string role_evidence_text(const Party& p, std::string_view lang);

}  // namespace kestravane::cases

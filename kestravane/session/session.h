// Session: one case's complete pseudonymisation state.
//
// Every text of a case is pseudonymised against one Session. It remembers,
// for the life of the case, which surrogate stands for which real value (both
// directions), which persona and organisation names were handed out, which
// name parts are confirmed, which mappings were retired and why, and the
// review material the checks leave behind. An anonymisation call changes the
// session in place; callers load it from the vault, pass it in, save it back.
//
// Text values (real values, surrogates, name parts) are UTF-32, the engine's
// text form; identifiers and codes (case id, mode, country, category keys)
// are UTF-8. Maps keep insertion order, which the stored JSON keeps too.
//
// Thread-safety: none. One call at a time uses a session; the API facade
// serialises a case's load-change-save with the case's lock. Callers that
// must not change the stored state work on a copy (Session is a value type).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/session/indexed_map.h"
#include "kestravane/session/name_part_list.h"

namespace kestravane::session {

using Text = std::u32string;

// One entry of the person coreference register: the words of a real name
// core and the words of its surrogate, position by position.
struct PersonIndexEntry {
  std::vector<Text> real_parts;
  std::vector<Text> fake_parts;
  bool operator==(const PersonIndexEntry&) const = default;
};

struct Session {
  std::string case_id;                       // empty for scratch sessions
  std::string mode = "fake";                 // "fake", "token" or "noise"
  std::string text_lang = "de";              // "de", "en" or "other"
  bool assisted_ever = false;
  bool rechnung = false;
  OrderedMap<std::string, std::int64_t> counters;       // category key -> minted count
  // The maps of real values and surrogates keep indexes over their keys
  // (indexed_map.h), so that a call's questions about all known values
  // cost what the text needs, not what the case holds.
  IndexedMap<Text, Text> real_to_fake;
  IndexedMap<Text, Text> fake_to_real;
  OrderedMap<Text, std::string> mapping_sources;        // real -> change-record source
  NamePartList confirmed_name_parts;                    // no duplicates, first-confirmed order
  std::vector<Text> purged_name_parts;
  OrderedMap<std::string, std::int64_t> statistics;     // category key -> found count
  OrderedMap<Text, std::int64_t> persona_map;           // name core -> persona index
  std::int64_t persona_counter = 0;
  std::int64_t persona_space_version = 2;
  OrderedMap<Text, Text> org_map;                       // org key (or "~alias") -> core name
  std::int64_t org_counter = 0;
  std::vector<core::Json> combination_risks;            // records of the combination rules
  std::vector<core::Json> regurgitation_hits;           // records of the regurgitation check
  std::vector<core::Json> dpo_flags;                    // review flags, at most 50
  IndexedMap<Text, PersonIndexEntry> person_index;      // real name core -> parts (the words of the core)
  std::string client_gender;                            // "", "female" or "male"
  std::string bound_client_id;
  std::vector<std::string> active_mcp_connectors;       // sorted
  std::int64_t date_shift_days = 0;                     // 0 = not fixed yet
  IndexedMap<Text, Text> retired;                       // former surrogate -> real value
  OrderedMap<Text, std::string> retired_by;             // former surrogate -> reason
  std::vector<Text> role_title_evidence;                // no duplicates
  std::string country;                                  // two-letter code, "" until the first call
  OrderedMap<Text, std::string> real_categories;        // real -> category key
  std::vector<std::pair<Text, Text>> history_rewrites;  // [old surrogate, new surrogate]

  // Not stored: the values released as "not personal data" for this run.
  // Absent until a call or the facade sets it.
  std::optional<std::unordered_set<Text>> kein_pii_allow;
  // Not stored: review flags dropped by the cut to the newest flags since
  // the session was loaded (the facade reports it with the flag list).
  std::size_t dpo_flags_dropped = 0;

  // Appends a name part unless it is already confirmed.
  void confirm_name_part(const Text& part);
  bool is_confirmed_name_part(const Text& part) const;
  // Appends to role_title_evidence unless present.
  void add_role_title_evidence(const Text& word);
};

// The stored field names, in declaration order (31 fields).
const std::vector<std::string>& session_field_names();

// All stored fields under their own names, in declaration order.
// kein_pii_allow is not written.
core::Json to_json(const Session& s);
// One stored field's JSON value (name from session_field_names()).
core::Json field_to_json(const Session& s, const std::string& name);

// Reads what is there; every missing field keeps its default, case_id
// defaults to `default_case_id`. Values of the wrong type are treated as
// missing (a damaged record must still load). Throws nothing for any JSON
// object; a non-object gives a default session.
Session from_json(const core::Json& j, const std::string& default_case_id = "");

}  // namespace kestravane::session

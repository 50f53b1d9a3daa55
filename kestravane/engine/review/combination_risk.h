// Combination risk: values that identify a person only together (a birth
// date and a place, a diagnosis and a place, a claim and a policy number, a
// plate and a vehicle number).
//
// Outside fake mode an anonymisation call checks its change records against
// five rules; when all trigger categories of a rule occur within PROXIMITY
// characters of each other, the values of the rule's generalisation
// categories are sent in a coarse form (generalizer.h) instead of their
// token, and the session records which rule fired. In fake mode realistic
// surrogates already hide the combination and nothing happens.
//
// Thread-safety: the rule table is constant; check() changes only the
// session passed in (one call at a time).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestravane/session/change_record.h"
#include "kestravane/session/session.h"

namespace kestravane::engine::combination_risk {

// Largest distance between the position hints of two values of one rule.
inline constexpr std::int64_t PROXIMITY = 500;

struct Rule {
  std::string id;
  std::vector<std::string> triggers;        // all must occur near each other
  std::vector<std::string> generalize;      // categories whose values are coarsened
};
// CNIL_REGEL_01, CNIL_REGEL_02, QUASI_ID_TRIO, VERSICHERUNG_SCHADEN_POLICE,
// VERSICHERUNG_KFZ_FIN, in this order.
const std::vector<Rule>& RULES();

// One value to send in its coarse form.
struct Instruction {
  std::u32string marker;       // the marker the session maps the real value to now, or empty
  std::u32string generalized;
  std::u32string real;
  std::string rule;
  std::string category;
};

// The instructions for this call's change records; appends one
// CombinationRisk record ({"rule", "categories" (sorted triggers),
// "actions": [{"real", "generalized", "category"}]}) to the session's
// combination_risks for every rule that coarsened at least one value.
// Nothing in fake mode.
std::vector<Instruction> check(const std::vector<session::ChangeRecord>& changes, session::Session& session);

}  // namespace kestravane::engine::combination_risk

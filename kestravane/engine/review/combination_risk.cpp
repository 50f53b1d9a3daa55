/*
 * Groups the call's change records by category, tests every rule of the fixed table against the
 * groups, and turns the records that qualify into instructions carrying a coarse value. The rules
 * run in table order and share one set of values already coarsened, so an earlier rule takes a
 * value before a later one can. A rule that yields instructions also leaves a record in the
 * session, which is otherwise only read.
 */
#include "kestravane/engine/review/combination_risk.h"

#include <algorithm>
#include <map>
#include <set>

#include "kestravane/core/utf.h"
#include "kestravane/engine/review/generalizer.h"
#include "kestravane/session/mode.h"

namespace kestravane::engine::combination_risk {
namespace {

using Records = std::vector<const session::ChangeRecord*>;

std::int64_t position_of(const session::ChangeRecord& c) { return c.position; }

// Trigger category -> its records that have a record of every other trigger
// category within PROXIMITY; empty when the rule does not fire.
std::map<std::string, Records> triggered(const Rule& rule, const std::map<std::string, Records>& by_category) {
  std::vector<std::string> triggers = rule.triggers;
  std::sort(triggers.begin(), triggers.end());
  // A category without records ends the test here, which also keeps the at() calls below from
  // throwing.
  for (const auto& t : triggers)
    if (!by_category.count(t)) return {};
  std::map<std::string, Records> out;
  for (const auto& t : triggers) {
    Records qualifying;
    for (const auto* rec : by_category.at(t)) {
      bool near_all = true;
      for (const auto& other : triggers) {
        if (other == t) continue;
        const auto& others = by_category.at(other);
        // Distance is measured from this record to each other category, not between those others.
        // With a person at 600, a birth date at 1000 and a place at 1400, the birth date
        // qualifies, but the person is 800 from the place and does not, so QUASI_ID_TRIO does not
        // fire.
        near_all = std::any_of(others.begin(), others.end(), [&](const session::ChangeRecord* o) {
          return std::llabs(position_of(*o) - position_of(*rec)) <= PROXIMITY;
        });
        if (!near_all) break;
      }
      if (near_all) qualifying.push_back(rec);
    }
    if (qualifying.empty()) return {};
    out.emplace(t, std::move(qualifying));
  }
  return out;
}

}  // namespace

const std::vector<Rule>& RULES() {
  static const std::vector<Rule> rules = {
      {"CNIL_REGEL_01", {"GEBDAT", "ORT"}, {"GEBDAT", "ORT"}},
      {"CNIL_REGEL_02", {"ICD", "ORT"}, {"ICD"}},
      {"QUASI_ID_TRIO", {"P", "ORT", "GEBDAT"}, {"GEBDAT", "ORT"}},
      {"VERSICHERUNG_SCHADEN_POLICE", {"SCHADEN", "POLICE"}, {"SCHADEN", "POLICE"}},
      {"VERSICHERUNG_KFZ_FIN", {"KFZ", "FIN"}, {"FIN", "KFZ"}},
  };
  return rules;
}

std::vector<Instruction> check(const std::vector<session::ChangeRecord>& changes, session::Session& session) {
  if (session::parse_mode(session.mode) == session::Mode::fake) return {};
  std::map<std::string, Records> by_category;
  // The groups hold pointers into `changes`, which must stay unmodified until the instructions are
  // built.
  for (const auto& c : changes) by_category[c.category].push_back(&c);

  std::vector<Instruction> result;
  // Real values already coarsened in this call, across all rules. A birth date handled under
  // CNIL_REGEL_01 is skipped by QUASI_ID_TRIO, so each real value gets at most one instruction.
  std::set<std::u32string> generalized;
  for (const Rule& rule : RULES()) {
    const auto hits = triggered(rule, by_category);
    if (hits.empty()) continue;
    std::vector<std::string> cats = rule.generalize;
    std::sort(cats.begin(), cats.end());
    std::vector<Instruction> made;
    for (const auto& cat : cats) {
      auto it = hits.find(cat);
      if (it == hits.end()) continue;
      for (const auto* rec : it->second) {
        if (generalized.count(rec->real)) continue;
        const std::u32string coarse = generalizer::apply(rec->real, cat);
        // A value the generalizer leaves unchanged gets no instruction and stays out of the set.
        if (coarse == rec->real) continue;
        Instruction ins;
        auto mk = session.real_to_fake.find(rec->real);
        if (mk != session.real_to_fake.end()) ins.marker = mk->second;
        ins.generalized = coarse;
        ins.real = rec->real;
        ins.rule = rule.id;
        ins.category = cat;
        generalized.insert(rec->real);
        made.push_back(std::move(ins));
      }
    }
    if (made.empty()) continue;
    std::vector<std::string> triggers = rule.triggers;
    std::sort(triggers.begin(), triggers.end());
    core::Json risk = core::Json::object();
    risk["rule"] = rule.id;
    risk["categories"] = triggers;
    core::Json actions = core::Json::array();
    // The actions must be built before the instructions are moved into the result below, which may
    // leave their strings empty.
    for (const auto& ins : made)
      actions.push_back({{"real", core::to_utf8(ins.real)},
                         {"generalized", core::to_utf8(ins.generalized)},
                         {"category", ins.category}});
    risk["actions"] = std::move(actions);
    session.combination_risks.push_back(std::move(risk));
    result.insert(result.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
  }
  return result;
}

}  // namespace kestravane::engine::combination_risk

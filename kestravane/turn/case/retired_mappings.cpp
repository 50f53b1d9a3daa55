/*
 * Moves mappings out of a session's active maps into its retirement records. Each path ends in
 * retire_mapping, which keeps the four maps in step; the other functions choose the values and the
 * reason.
 */
#include "kestravane/turn/case/retired_mappings.h"

#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/lexicon/fold.h"

namespace kestravane::turn {
namespace {

using core::text_field;

bool bool_field(const core::Json& j, const char* key) {
  return j.is_object() && j.contains(key) && j[key].is_boolean() && j[key].get<bool>();
}

}  // namespace

bool retire_mapping(session::Session& session, std::u32string_view real_in, std::string_view reason) {
  const std::u32string real = core::strip(real_in);
  if (real.empty()) return false;
  auto it = session.real_to_fake.find(real);
  if (it == session.real_to_fake.end()) return false;
  // Copied before the erase, which destroys the string `it` refers to.
  const std::u32string fake = it->second;
  session.real_to_fake.erase(it);
  session.fake_to_real.erase(fake);
  session.retired[fake] = real;
  session.retired_by[fake] = std::string(reason);
  return true;
}

int retire_released_pairs(session::Session& session) {
  if (!session.kein_pii_allow || session.kein_pii_allow->empty() || session.real_to_fake.empty()) return 0;
  const std::vector<std::u32string> released(session.kein_pii_allow->begin(), session.kein_pii_allow->end());
  const engine::ReleaseTest covered = engine::release_matcher(released);
  std::vector<std::u32string> reals;
  // Matches are collected first, because retiring erases from the map being read.
  for (const auto& [real, fake] : session.real_to_fake)
    if (covered(real, lexicon::is_case_ambiguous(real))) reals.push_back(real);
  int n = 0;
  for (const auto& real : reals) n += retire_mapping(session, real, "kein_pii") ? 1 : 0;
  return n;
}

bool purge_false_positive_mapping(session::Session& session, const core::Json& flag) {
  const std::u32string value = core::to_u32_lenient(text_field(flag, "value"));
  // Running this again for the same flag finds no mapping and stops here, so the statistic is not
  // lowered twice.
  if (!retire_mapping(session, value, "dismiss")) return false;
  auto stat = session.statistics.find(text_field(flag, "category_guess"));
  if (stat != session.statistics.end() && stat->second > 0) stat.value() -= 1;
  return true;
}

void drop_false_positive_mappings(session::Session& session) {
  // Works on a copy, so the loop does not depend on the session that is changed inside it.
  const std::vector<core::Json> flags = session.dpo_flags;
  for (const auto& f : flags) {
    if (!bool_field(f, "resolved") || text_field(f, "resolution") != "false_positive") continue;
    // A release has its own reason, "kein_pii". Retiring here would record "dismiss", and
    // cleanup_non_name_unlearn would then not restore the mapping.
    if (text_field(f, "resolved_by") == "kein_pii") continue;
    purge_false_positive_mapping(session, f);
  }
}

}  // namespace kestravane::turn

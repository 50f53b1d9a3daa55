/*
 * Replaces a labelled social insurance number once its digits prove valid. The handler tells the
 * German from the Austrian form by the group that matched, runs that form's checks and hands the
 * group to replace_span; a number that fails goes back unchanged.
 */
#include "kestravane/engine/detect/references/insurance_numbers.h"

#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/engine/rules/checksums.h"

namespace kestravane::engine::references {

namespace {

using View = std::u32string_view;

// The six digits of an Austrian number's birth date name a day and a month
// (DDMMYY; a few numbers carry months 13 and 14 for an unknown date).
bool birth_date_digits_ok(View value) {
  // Blanks are dropped first, so the indexes hold for grouped and ungrouped forms: "1189 110186"
  // gives day 11 from digits 4 and 5, month 01 from 6 and 7.
  std::u32string digits;
  for (char32_t c : value)
    if (c >= U'0' && c <= U'9') digits.push_back(c);
  if (digits.size() != 10) return false;
  const int day = int(digits[4] - U'0') * 10 + int(digits[5] - U'0');
  const int month = int(digits[6] - U'0') * 10 + int(digits[7] - U'0');
  return day >= 1 && day <= 31 && month >= 1 && month <= 14;
}

// The group must have matched, as its bounds are used unchecked.
std::u32string replace_span(const core::Match& m, const char* group, const std::string& category,
                            PipelineContext& ctx) {
  ReplaceArgs args;
  args.position = static_cast<std::int64_t>(m.start(group));
  return splice_match(m, m.start(group), m.end(group), ctx.replace_or_reuse(m.group(group), category, args));
}

}  // namespace

std::u32string handle_social_insurance_labeled(const core::Match& m, const PatternStep&, PipelineContext& ctx) {
  if (m.matched("de")) {
    if (!de_rvnr_valid(m.group("de"))) return m.str();
    return replace_span(m, "de", "SVNR", ctx);
  }
  if (m.matched("at")) {
    // The check digit alone is not enough here: the "sv" group and a plausible birth date must
    // back it.
    if (!m.matched("sv") || !at_svnr_valid(m.group("at")) || !birth_date_digits_ok(m.group("at"))) return m.str();
    return replace_span(m, "at", "SVNRAT", ctx);
  }
  return m.str();
}

void register_insurance_number_handlers(HandlerMap& map) {
  map.insert_or_assign("social_insurance_labeled", handle_social_insurance_labeled);
}

}  // namespace kestravane::engine::references

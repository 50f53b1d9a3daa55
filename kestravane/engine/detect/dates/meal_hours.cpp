/*
 * Looks back from a time for a breakfast or brunch word, with a regex whose gap must run unbroken
 * up to the time.
 */
#include "kestravane/engine/detect/dates/meal_hours.h"

#include "kestravane/core/regex.h"

namespace kestravane::engine::dates {

bool meal_service_time(std::u32string_view text, std::size_t start) {
  if (start > text.size()) return false;
  // How far before the time the meal's word may begin.
  constexpr std::size_t kReach = 64;
  const std::size_t from = start > kReach ? start - kReach : 0;
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:frühstück\w*|breakfast|brunch|petit[- ]d(?:é|e)jeuner|desayunos?|kahvaltı\w*))~"
                          UR"~((?!\w)[^,;.!?\n]{0,45}\Z)~"),
      core::RE_IGNORECASE);
  // The gap takes digits, colons and dashes, so in "Frühstück 6:30–10:30" the 10:30 passes like
  // the 6:30.
  return re->search(text.substr(from, start - from)).has_value();
}

}  // namespace kestravane::engine::dates

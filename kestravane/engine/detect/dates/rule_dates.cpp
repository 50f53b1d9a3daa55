/*
 * Decides whether a date starts a rule by reading back along its line: the text before it must end
 * in a start word, with an optional article, and a word of duty, ban or permission must come
 * shortly before that.
 */
#include "kestravane/engine/detect/dates/rule_dates.h"

#include "kestravane/core/regex.h"

namespace kestravane::engine::dates {

bool rule_start_before(std::u32string_view text, std::size_t start) {
  // `start` may equal the text's length; a larger one would make the loop below read past the end.
  if (start > text.size()) return false;
  // How far before the date the rule's word may stand, on its line.
  constexpr std::size_t kReach = 80;
  std::size_t from = start;
  while (from > 0 && start - from < kReach && text[from - 1] != U'\n') --from;
  const std::u32string_view before = text.substr(from, start - from);
  // The word of a start comes last: the cheap test first.
  static const auto start_word = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:desde|depuis|seit|since|ab|from|as[ \t]+of|a[ \t]+partir|à[ \t]+partir|dès)(?!\w)[ \t]*)~"
                          UR"~((?:el|le|du|del|dem|de)?[ \t]*\Z)~"),
      core::RE_IGNORECASE);
  if (!start_word->search(before)) return false;
  static const auto rule = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:obligatori[oa]s?|prohibid[oa]s?|permitid[oa]s?|obligatoires?|interdit(?:e|s|es)?|)~"
                          UR"~(autoris(?:é|e)(?:e|s|es)?|\w*[Pp]flicht(?:ig)?|verboten|vorgeschrieben|untersagt|)~"
                          UR"~(mandatory|compulsory|prohibited|banned|not[ \t]+(?:allowed|permitted))(?!\w))~"
                          UR"~([^.!?;:\n]{0,60}?)~"
                          UR"~((?<!\w)(?:desde|depuis|seit|since|ab|from|as[ \t]+of|a[ \t]+partir[ \t]+del?|à[ \t]+partir[ \t]+du|dès)(?!\w))~"
                          UR"~([ \t]*(?:el|le|dem)?[ \t]*\Z)~"),
      core::RE_IGNORECASE);
  // For "obligatoria desde el 1/1/2026", `before` is "obligatoria desde el ": "desde el " passes
  // the first test, and "obligatoria" with a gap of one blank passes this one.
  return rule->search(before).has_value();
}

}  // namespace kestravane::engine::dates

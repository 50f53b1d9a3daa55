#include "kestravane/engine/detect/public_text/rules_text.h"

#include "kestravane/core/regex.h"

namespace kestravane::engine {

bool text_of_rules(std::u32string_view text) {
  // Cheap cue first: every mark but "§" starts with one of these letters.
  if (text.find_first_of(U"§AaMmSsRr") == std::u32string_view::npos) return false;
  static const auto mark = core::Regex::compile(
      std::u32string_view(UR"~((?m)^[ \t]*(?:§|Art\.|Artikel|Article|Artículo|Madde|Section|Rule)[ \t]*\d{1,3}[a-z]?\b)~"),
      core::RE_NONE);
  int lines = 0;
  for (std::size_t at = 0; at < text.size();) {
    const auto m = mark->search(text, at);
    if (!m) break;
    if (++lines >= 2) return true;
    at = m->end() > at ? m->end() : at + 1;
  }
  return false;
}

}  // namespace kestravane::engine

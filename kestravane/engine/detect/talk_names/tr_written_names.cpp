#include "kestravane/engine/detect/talk_names/tr_written_names.h"

#include <string>

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine::talk_names {

bool tr_name_written_capitalised(std::u32string_view text, std::u32string_view stem) {
  if (stem.empty()) return false;
  const std::u32string cap = lexicon::tr_capitalize(stem);
  for (std::size_t at = text.find(cap); at != std::u32string_view::npos; at = text.find(cap, at + 1)) {
    const std::size_t end = at + cap.size();
    if (at > 0 && core::is_word_char(text[at - 1])) continue;
    if (end < text.size() && core::is_word_char(text[end])) continue;
    return true;
  }
  return false;
}

}  // namespace kestravane::engine::talk_names

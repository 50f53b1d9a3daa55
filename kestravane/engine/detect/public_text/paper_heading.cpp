/*
 * One early-stopping walk over the lines serves both functions; the heading search ends it by
 * returning true.
 */
#include "kestravane/engine/detect/public_text/paper_heading.h"

#include "kestravane/core/unicode.h"

namespace kestravane::engine {

bool any_line(std::u32string_view text, const std::function<bool(std::u32string_view)>& test) {
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t to = text.find(U'\n', from);
    if (to == std::u32string_view::npos) to = text.size();
    if (test(text.substr(from, to - from))) return true;
    // A line feed at the very end yields no extra empty line.
    from = to + 1;
  }
  return false;
}

std::u32string_view heading_line(std::u32string_view text) {
  std::u32string_view heading;
  any_line(text, [&](std::u32string_view line) {
    for (char32_t c : line)
      if (core::is_alpha(c)) {
        // A view into `text`, so it must not outlive those characters.
        heading = line;
        return true;
      }
    return false;
  });
  return heading;
}

}  // namespace kestravane::engine

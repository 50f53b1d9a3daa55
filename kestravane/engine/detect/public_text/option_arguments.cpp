/*
 * Walks back from a word over the joint and the option's name before it, then checks the character
 * in front and the shape of the dashes.
 */
#include "kestravane/engine/detect/public_text/option_arguments.h"

namespace kestravane::engine {

namespace {
bool ascii_alnum(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'); }
}  // namespace

bool after_command_option(std::u32string_view text, std::size_t start) {
  // The shortest match, "-x ", fills three characters, so a smaller start cannot follow an option.
  if (start < 3 || start > text.size()) return false;
  const char32_t joint = text[start - 1];
  if (joint != U'=' && joint != U' ') return false;
  const std::size_t end = start - 1;
  std::size_t b = end;
  while (b > 0 && (ascii_alnum(text[b - 1]) || text[b - 1] == U'-' || text[b - 1] == U'_')) --b;
  // Empty after two blanks, since the scan stops at the first; both size checks below then fail.
  const std::u32string_view option = text.substr(b, end - b);
  if (b > 0) {
    const char32_t before = text[b - 1];
    if (before != U' ' && before != U'\t' && before != U'\n' && before != U'[' && before != U'(' && before != U',' &&
        before != U'|')
      return false;
  }
  if (option.size() >= 3 && option[0] == U'-' && option[1] == U'-') return ascii_alnum(option[2]);
  // "-x Wort": a short option takes its argument after one blank, never
  // after "=".
  return joint == U' ' && option.size() == 2 && option[0] == U'-' && ascii_alnum(option[1]);
}

}  // namespace kestravane::engine

/*
 * Tests the letter's own line first, then tallies the label letters of all lines of the text and
 * looks for a language pair that holds the letter and has enough turns.
 */
#include "kestravane/engine/detect/transcript_labels.h"

#include <array>
#include <utility>

namespace kestravane::engine::transcript_labels {
namespace {

// The question and answer letters of the languages.
constexpr std::array<std::pair<char32_t, char32_t>, 6> kPairs = {
    {{U'Q', U'A'}, {U'F', U'A'}, {U'Q', U'R'}, {U'P', U'R'}, {U'S', U'C'}, {U'D', U'R'}}};

bool blank(char32_t c) { return c == U' ' || c == U'\t'; }

// The label letter opening the line that starts at `b`, or 0.
char32_t label_at(std::u32string_view text, std::size_t b) {
  while (b < text.size() && blank(text[b])) ++b;
  // Two characters must follow the letter, which keeps text[i + 1] below within the text.
  if (b + 2 >= text.size()) return 0;
  const char32_t c = text[b];
  if (c < U'A' || c > U'Z') return 0;
  std::size_t i = b + 1;
  if (blank(text[i]) && text[i + 1] == U':') ++i;  // "R :"
  if (text[i] != U'.' && text[i] != U':') return 0;
  return i + 1 < text.size() && blank(text[i + 1]) ? c : 0;
}

}  // namespace

bool is_turn_label(std::u32string_view text, std::size_t pos) {
  if (pos >= text.size()) return false;
  std::size_t line = pos;
  while (line > 0 && text[line - 1] != U'\n') --line;
  for (std::size_t k = line; k < pos; ++k)
    if (!blank(text[k])) return false;
  const char32_t own = label_at(text, line);
  // Only blanks stand before `pos`, so the letters differ just when `pos` itself is on a blank.
  if (own == 0 || own != text[pos]) return false;
  std::array<int, 26> count{};
  for (std::size_t b = 0; b < text.size();) {
    if (const char32_t c = label_at(text, b)) ++count[c - U'A'];
    const std::size_t nl = text.find(U'\n', b);
    if (nl == std::u32string_view::npos) break;
    b = nl + 1;
  }
  // A letter shared by pairs is tried in each: for "A" with Q=1, F=2, A=1, Q/A gives 2 turns and
  // fails, F/A gives 3 and passes.
  for (const auto& [q, a] : kPairs) {
    if (own != q && own != a) continue;
    const int nq = count[q - U'A'], na = count[a - U'A'];
    if (nq >= 1 && na >= 1 && nq + na >= 3) return true;
  }
  return false;
}

}  // namespace kestravane::engine::transcript_labels

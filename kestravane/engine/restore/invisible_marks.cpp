#include "kestravane/engine/restore/invisible_marks.h"

#include <algorithm>
#include <set>

#include "kestravane/core/unicode.h"

namespace kestravane::engine {

namespace {

// One character in small letters where that is one character; the Turkish
// dotted and dotless i as plain i.
char32_t fold_char(char32_t c) {
  if (c == U'\u0130' || c == U'\u0131' || c == U'I') return U'i';
  if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + (U'a' - U'A') : c;
  const std::u32string low = core::lower(std::u32string_view(&c, 1));
  return low.size() == 1 ? low.front() : c;
}

std::u32string folded(std::u32string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (char32_t c : s) out += fold_char(c);
  return out;
}

// The texts to look for: each surrogate and each of its runs of word
// characters, folded, without marks of their own; the longer first.
std::vector<std::u32string> needles_of(const std::vector<std::u32string>& surrogates) {
  std::set<std::u32string> set;
  for (const auto& s : surrogates) {
    std::u32string clean;
    for (char32_t c : s)
      if (!is_invisible_mark(c)) clean += c;
    const std::u32string f = folded(clean);
    if (f.size() >= 2) set.insert(f);
    std::size_t i = 0;
    while (i < f.size()) {
      if (!core::is_word_char(f[i])) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < f.size() && core::is_word_char(f[j])) ++j;
      if (j - i >= 2) set.insert(f.substr(i, j - i));
      i = j;
    }
  }
  std::vector<std::u32string> out(set.begin(), set.end());
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  return out;
}

}  // namespace

bool is_invisible_mark(char32_t c) {
  switch (c) {
    case U'\u200B':
    case U'\u200C':
    case U'\u200D':
    case U'\u2060':
    case U'\u00AD':
    case U'\uFEFF':
      return true;
    default:
      return false;
  }
}

std::u32string drop_marks_inside_surrogates(std::u32string_view text, const std::vector<std::u32string>& surrogates) {
  if (std::none_of(text.begin(), text.end(), is_invisible_mark)) return std::u32string(text);
  // The text without its marks, folded, and where each of its characters
  // stands in the text.
  std::u32string bare;
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_invisible_mark(text[i])) continue;
    bare += fold_char(text[i]);
    at.push_back(i);
  }
  std::vector<bool> drop(text.size(), false);
  for (const auto& needle : needles_of(surrogates)) {
    for (std::size_t p = bare.find(needle); p != std::u32string::npos; p = bare.find(needle, p + 1)) {
      const std::size_t first = at[p], last = at[p + needle.size() - 1];
      if (last - first + 1 == needle.size()) continue;  // written without marks
      // Inside a longer word ("Ge\u00ADwe\u00ADber\u00ADschule" for
      // "Weber") it is that word's own mark.
      const std::size_t end = p + needle.size();
      if ((p > 0 && core::is_word_char(needle.front()) && core::is_word_char(bare[p - 1])) ||
          (end < bare.size() && core::is_word_char(needle.back()) && core::is_word_char(bare[end])))
        continue;
      for (std::size_t k = first + 1; k < last; ++k)
        if (is_invisible_mark(text[k])) drop[k] = true;
    }
  }
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!drop[i]) out += text[i];
  return out;
}

}  // namespace kestravane::engine

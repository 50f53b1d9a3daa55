#include "kestravane/engine/detect/person_spans/joined_names.h"

#include <string>

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine::person_spans {
namespace {

using Text = std::u32string;
using View = std::u32string_view;

struct Side {
  std::size_t start = 0, end = 0;  // the side without its blanks
  std::vector<Text> words;
};

Side side_of(View value, std::size_t from, std::size_t to) {
  Side s;
  while (from < to && core::is_space(value[from])) ++from;
  while (to > from && core::is_space(value[to - 1])) --to;
  s.start = from;
  s.end = to;
  s.words = core::split(value.substr(from, to - from));
  return s;
}

// A word written like a name: a capital, then letters (a hyphen or an
// apostrophe between them).
bool name_shaped(View w) {
  if (w.size() < 2 || !core::is_upper_char(w.front())) return false;
  bool lower = false;
  for (char32_t c : w) {
    if (c == U'-' || c == U'\'' || c == U'\u2019') continue;
    if (!core::is_alpha(c)) return false;
    if (!core::is_upper_char(c)) lower = true;
  }
  return lower;
}

bool given(View w) { return lexicon::is_known_first_name(w); }

// "Given Surname" or "Given Given Surname": a known given name first, a
// word no list holds as a given name last.
bool full_name(const Side& s) {
  if (s.words.size() < 2 || s.words.size() > 4) return false;
  for (const Text& w : s.words)
    if (!name_shaped(w)) return false;
  return given(s.words.front()) && !given(s.words.back());
}

}  // namespace

std::vector<JoinedName> names_joined_by_comma(View value) {
  const std::size_t comma = value.find(U',');
  if (comma == View::npos || value.find(U',', comma + 1) != View::npos) return {};
  const Side left = side_of(value, 0, comma);
  const Side right = side_of(value, comma + 1, value.size());
  if (left.words.empty() || right.words.empty()) return {};
  if (!full_name(left) || !full_name(right)) return {};
  return {JoinedName{left.start, left.end}, JoinedName{right.start, right.end}};
}

}  // namespace kestravane::engine::person_spans

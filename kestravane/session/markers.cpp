/*
 * Builds the placeholder markers and finds them again in text. The scan pattern and the UTF-8
 * check spell the prefix out themselves, so a changed MARKER_PREFIX has to be carried into both.
 */
#include "kestravane/session/markers.h"

#include "kestravane/core/regex.h"

namespace kestravane::session {

// A marker is built in one buffer of its final size (a marker is made for
// every value a call replaces).
std::u32string category_marker(std::u32string_view category, std::int64_t n) {
  const std::string number = std::to_string(n);
  std::u32string out;
  // For category ORT and n = 12 this is 5 + 3 + 1 + 2 + 2 = 13, the length of __KQ_ORT_12__.
  out.reserve(MARKER_PREFIX.size() + category.size() + 1 + number.size() + 2);
  out += MARKER_PREFIX;
  out += category;
  out += U'_';
  out.append(number.begin(), number.end());
  out += U"__";
  return out;
}

std::u32string reuse_marker(std::int64_t n) { return category_marker(U"REUSE", n); }
std::u32string keep_marker(std::int64_t n) { return category_marker(U"KEEP", n); }

std::int64_t highest_marker_number(std::u32string_view input) {
  if (input.find(MARKER_PREFIX) == std::u32string_view::npos) return 0;
  static const auto re = core::Regex::compile(std::u32string_view(U"__KQ_[A-Za-z]+_([0-9]{1,9})__"));
  std::int64_t best = 0;
  for (const auto& m : re->finditer(input)) {
    std::int64_t n = 0;
    // The pattern admits at most nine digits, so n stays below 10^9 and cannot overflow; "42"
    // becomes 4, then 4 * 10 + 2.
    for (char32_t c : m.group(1)) n = n * 10 + static_cast<std::int64_t>(c - U'0');
    if (n > best) best = n;
  }
  return best;
}

bool is_unfinished(std::u32string_view value) { return value.find(MARKER_PREFIX) != std::u32string_view::npos; }
bool is_unfinished(std::string_view utf8_value) { return utf8_value.find("__KQ_") != std::string_view::npos; }

}  // namespace kestravane::session

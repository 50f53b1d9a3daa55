#include "kestravane/lexicon/fold.h"

#include <algorithm>
#include <unordered_set>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/lexicon/caution_words.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"

namespace kestravane::lexicon {

namespace {

// The case-folded forms of every word that makes a single-word value
// case-ambiguous. Built once.
const std::unordered_set<std::u32string>& ambiguous_words() {
  static const std::unordered_set<std::u32string> words = [] {
    std::unordered_set<std::u32string> out{U"schmidt"};
    auto add = [&out](const auto& set) {
      for (const auto& w : set) out.insert(core::casefold(std::u32string_view(w)));
    };
    add(STOPWORDS());
    add(STOPWORDS_EN());
    add(LOWERCASE_NON_SURNAMES());
    add(CAUTION_WORDS());
    return out;
  }();
  return words;
}

std::size_t ambiguous_words_longest() {
  static const std::size_t longest = [] {
    std::size_t n = 0;
    for (const auto& w : ambiguous_words()) n = std::max(n, w.size());
    return n;
  }();
  return longest;
}

// Runs of white space to one blank, trimmed (as core::collapse_whitespace),
// appended to `out` in one pass instead of through a list of words.
void append_collapsed(std::u32string& out, std::u32string_view text) {
  bool blank = false;
  for (char32_t c : text) {
    // No ASCII character above the blank is white space: most characters
    // need no look-up.
    if ((c <= U' ' || c >= 0x80) && core::is_space(c)) {
      blank = !out.empty();
      continue;
    }
    if (blank) out += U' ';
    blank = false;
    out += c;
  }
}

bool is_ascii(std::u32string_view text) {
  return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x80; });
}

}  // namespace

std::u32string norm(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  if (is_ascii(text)) {
    // Pure ASCII is already NFC, and its case folding is its lower case.
    append_collapsed(out, text);
    for (char32_t& c : out)
      if (c >= U'A' && c <= U'Z') c += 32;
    return out;
  }
  append_collapsed(out, core::nfc(text));
  return core::casefold(out);
}

std::string norm(std::string_view utf8_text) {
  return core::to_utf8(norm(std::u32string_view(core::to_u32(utf8_text))));
}

bool is_non_latin(std::u32string_view value) {
  for (char32_t c : value) {
    if (!core::is_alpha(c)) continue;
    if (c < 128) continue;
    if (core::char_name(c).rfind("LATIN", 0) != 0) return true;
  }
  return false;
}

bool is_case_ambiguous(std::u32string_view value) {
  std::size_t a = 0, b = value.size();
  while (a < b && core::is_space(value[a])) ++a;
  while (b > a && core::is_space(value[b - 1])) --b;
  const std::u32string_view v = value.substr(a, b - a);
  // Case folding never shortens a text: a value longer than the longest
  // folded word cannot be one of them.
  if (v.empty() || v.size() > ambiguous_words_longest()) return false;
  for (char32_t c : v)
    if (core::is_space(c)) return false;
  if (!core::isalpha(v)) return false;
  if (is_non_latin(v)) return false;
  return ambiguous_words().count(core::casefold(v)) != 0;
}

unsigned flags(std::u32string_view value) {
  return is_case_ambiguous(value) ? core::RE_NONE : core::RE_IGNORECASE;
}

std::u32string pattern(std::u32string_view value) {
  std::u32string body;
  for (const auto& part : core::split(value)) {
    if (!body.empty()) body += U"\\s+";
    body += core::regex_escape(std::u32string_view(part));
  }
  if (is_non_latin(value)) return body;
  return U"(?<!\\w)" + body + U"(?!\\w)";
}

}  // namespace kestravane::lexicon

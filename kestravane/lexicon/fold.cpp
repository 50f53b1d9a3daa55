#include "kestravane/lexicon/fold.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/lexicon/caution_words.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/lexicon/word_lists.h"

namespace kestravane::lexicon {

namespace {

// The case-folded forms of every word that makes a single-word value
// case-ambiguous. Built once.
const WordSet& ambiguous_words() {
  static const WordSet words = [] {
    WordSet out{U"schmidt"};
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

// norm of a pure ASCII text in one pass (ASCII is already NFC, and its case
// folding is its lower case); false, with `out` unspecified, at the first
// character outside ASCII.
bool norm_ascii(std::u32string_view text, std::u32string& out) {
  out.resize(text.size());
  std::size_t n = 0;
  bool blank = false;
  for (char32_t c : text) {
    if (c >= 0x80) return false;
    if (c <= U' ' && core::is_space(c)) {
      blank = n != 0;
      continue;
    }
    if (blank) out[n++] = U' ';
    blank = false;
    out[n++] = (c >= U'A' && c <= U'Z') ? c + 32 : c;
  }
  out.resize(n);
  return true;
}

// Below U+0300 (Latin-1 and Latin Extended-A/B) no character is changed by
// NFC or combines with a neighbour: a text of such characters is its own
// NFC, as core::nfc also knows.
constexpr char32_t kStableBelow = 0x300;

// The case folding of each character below kStableBelow, as core::casefold
// gives it (one character, or several for the few that fold to more: ß to
// "ss", İ to "i" and a combining dot). Case folding maps each character on
// its own, so a text folds to the folds of its characters one after the
// other. Built once.
const std::array<std::u32string, kStableBelow>& stable_folds() {
  static const auto folds = [] {
    std::array<std::u32string, kStableBelow> t;
    for (char32_t c = 0; c < kStableBelow; ++c) t[c] = core::casefold(std::u32string_view(&c, 1));
    return t;
  }();
  return folds;
}

// norm of a text all of whose characters lie below kStableBelow, in one
// pass into `out`: white space collapsed and each character folded from the
// table, where the general road copies the text for NFC and once more for
// the folding. False, with `out` unspecified, at the first character from
// kStableBelow on.
bool norm_stable(std::u32string_view text, std::u32string& out) {
  const auto& folds = stable_folds();
  out.clear();
  bool blank = false;
  for (char32_t c : text) {
    if (c >= kStableBelow) return false;
    if (core::is_space(c)) {
      blank = !out.empty();
      continue;
    }
    if (blank) out += U' ';
    blank = false;
    const std::u32string& f = folds[c];
    if (f.size() == 1) out += f[0];
    else out += f;
  }
  return true;
}

}  // namespace

std::u32string norm(std::u32string_view text) {
  std::u32string out;
  if (norm_ascii(text, out) || norm_stable(text, out)) return out;
  out.clear();
  out.reserve(text.size());
  append_collapsed(out, core::nfc(text));
  return core::casefold(out);
}

namespace {

// Whether the character is a letter outside ASCII whose Unicode name does
// not begin with LATIN. The Latin-1 and Latin Extended-A/B letters, which
// most texts here hold, are looked up once into a table; others ask ICU.
bool non_latin_letter(char32_t c) {
  constexpr char32_t kTableEnd = 0x250;
  auto uncached = [](char32_t ch) {
    return core::is_alpha(ch) && ch >= 128 && core::char_name(ch).rfind("LATIN", 0) != 0;
  };
  static const auto table = [&] {
    std::array<bool, kTableEnd> t{};
    for (char32_t ch = 0; ch < kTableEnd; ++ch) t[ch] = uncached(ch);
    return t;
  }();
  return c < kTableEnd ? table[c] : uncached(c);
}

// The case folding of `v` in `out`: ASCII folds to its lower case in place,
// anything else through core::casefold.
void casefold_into(std::u32string_view v, std::u32string& out) {
  out.resize(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    const char32_t c = v[i];
    if (c >= 0x80) {
      out = core::casefold(v);
      return;
    }
    out[i] = (c >= U'A' && c <= U'Z') ? c + 32 : c;
  }
}

}  // namespace

std::string norm(std::string_view utf8_text) {
  return core::to_utf8(norm(std::u32string_view(core::to_u32(utf8_text))));
}

bool is_non_latin(std::u32string_view value) {
  for (char32_t c : value)
    if (c >= 128 && non_latin_letter(c)) return true;
  return false;
}

bool is_case_ambiguous(std::u32string_view value) {
  // No ASCII character above the blank is white space: most characters
  // need no look-up.
  auto space = [](char32_t c) { return (c <= U' ' || c >= 0x80) && core::is_space(c); };
  std::size_t a = 0, b = value.size();
  while (a < b && space(value[a])) ++a;
  while (b > a && space(value[b - 1])) --b;
  const std::u32string_view v = value.substr(a, b - a);
  // Case folding never shortens a text: a value longer than the longest
  // folded word cannot be one of them.
  if (v.empty() || v.size() > ambiguous_words_longest()) return false;
  // The look-up first: most values are in no list, and the word, letter and
  // script tests that must also hold cost more.
  thread_local std::u32string folded;
  casefold_into(v, folded);
  static const WordIndex index(ambiguous_words());
  if (!index.contains(folded)) return false;
  if (std::any_of(v.begin(), v.end(), space)) return false;
  return core::isalpha(v) && !is_non_latin(v);
}

unsigned flags(std::u32string_view value) {
  return is_case_ambiguous(value) ? core::RE_NONE : core::RE_IGNORECASE;
}

std::u32string pattern(std::u32string_view value) {
  // The words of the value (as core::split) read in place and written into
  // one string.
  const bool guarded = !is_non_latin(value);
  std::u32string out;
  out.reserve(2 * value.size() + 16);
  if (guarded) out += U"(?<!\\w)";
  bool first = true;
  core::for_each_word(value, [&](std::size_t start, std::size_t end) {
    if (!first) out += U"\\s+";
    first = false;
    out += core::regex_escape(value.substr(start, end - start));
  });
  if (guarded) out += U"(?!\\w)";
  return out;
}

}  // namespace kestravane::lexicon

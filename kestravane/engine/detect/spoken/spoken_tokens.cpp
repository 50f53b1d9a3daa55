#include "kestravane/engine/detect/spoken/spoken_tokens.h"

#include <cstdint>

#include "kestravane/core/unicode.h"

namespace kestravane::engine::spoken_tokens {
namespace {

// What a character is to the scan, looked up once per character.
enum : std::uint8_t { kLetter = 1, kDigit = 2, kMark = 4 };

// The classes, and bounds of the number of words and of parts: a word
// opens only after a character of no word, a part only where the class
// changes. The token lists are reserved to them, so a long text's lists are
// not moved as they grow.
struct Classes {
  std::vector<std::uint8_t> of;
  std::size_t most_words = 0, most_parts = 0;
};

Classes classes_of(std::u32string_view text) {
  Classes out;
  out.of.assign(text.size(), 0);
  std::uint8_t before = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    std::uint8_t k = 0;
    if (core::is_alpha(c)) k = kLetter;
    else if (core::is_decimal(c)) k = kDigit;
    else if (c >= 0x80 && core::is_combining(c)) k = kMark;
    out.of[i] = k;
    if (k && !before) ++out.most_words;
    if ((k == kLetter || k == kDigit) && k != before) ++out.most_parts;
    before = k;
  }
  return out;
}

bool apostrophe_char(char32_t c) { return c == U'\'' || c == U'\u2019'; }

// Only blanks between the token before (ending at `prev_end`) and `b`.
bool joined_since(std::u32string_view text, bool first, std::size_t prev_end, std::size_t b) {
  if (first) return false;
  for (std::size_t k = prev_end; k < b; ++k)
    if (text[k] != U' ' && text[k] != U'\t') return false;
  return true;
}

std::vector<Token> words_of(std::u32string_view text, const std::vector<std::uint8_t>& cls, std::size_t most) {
  std::vector<Token> out;
  out.reserve(most);
  const std::size_t n = text.size();
  std::size_t i = 0, prev_end = 0;
  while (i < n) {
    if (!cls[i]) {
      ++i;
      continue;
    }
    const std::size_t b = i;
    bool digits = true, apostrophe = false;
    while (i < n) {
      const char32_t c = text[i];
      if (cls[i]) {
        if (cls[i] != kDigit) digits = false;
        ++i;
      } else if ((c == U'-' || apostrophe_char(c)) && i + 1 < n && cls[i + 1] == kLetter && i > b &&
                 cls[i - 1] == kLetter) {
        apostrophe = apostrophe || apostrophe_char(c);
        digits = false;
        ++i;
      } else {
        break;
      }
    }
    Token t;
    t.start = b;
    t.end = i;
    t.digits = digits;
    t.upper = core::is_upper_char(text[b]);
    t.apostrophe = apostrophe;
    t.folded = core::casefold(text.substr(b, i - b));
    t.joined = joined_since(text, out.empty(), prev_end, b);
    prev_end = i;
    out.push_back(std::move(t));
  }
  return out;
}

// The parts, with the folding of a word of the same span.
std::vector<Token> parts_of(std::u32string_view text, const std::vector<std::uint8_t>& cls,
                            const std::vector<Token>& words, std::size_t most) {
  std::vector<Token> out;
  out.reserve(most);
  const std::size_t n = text.size();
  std::size_t i = 0, prev_end = 0, w = 0;
  while (i < n) {
    if (cls[i] != kLetter && cls[i] != kDigit) {
      ++i;
      continue;
    }
    const std::size_t b = i;
    const bool digit = cls[i] == kDigit;
    if (digit) {
      while (i < n && cls[i] == kDigit) ++i;
    } else {
      while (i < n && (cls[i] == kLetter || cls[i] == kMark || (text[i] == U'-' && i + 1 < n && cls[i + 1] == kLetter)))
        ++i;
    }
    Token t;
    t.start = b;
    t.end = i;
    t.digits = digit;
    t.upper = core::is_upper_char(text[b]);
    while (w < words.size() && words[w].start < b) ++w;
    if (w < words.size() && words[w].start == b && words[w].end == i)
      t.folded = words[w].folded;
    else
      t.folded = core::casefold(text.substr(b, i - b));
    t.joined = joined_since(text, out.empty(), prev_end, b);
    prev_end = i;
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace

Tokens scan(std::u32string_view text) {
  Tokens out;
  out.text = text;
  const Classes cls = classes_of(text);
  out.words = words_of(text, cls.of, cls.most_words);
  out.parts = parts_of(text, cls.of, out.words, cls.most_parts);
  return out;
}

}  // namespace kestravane::engine::spoken_tokens

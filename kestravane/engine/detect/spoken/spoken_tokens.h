// The words of a transcript as the passes over values said aloud read them
// (detect/spoken/spoken_values.h, spoken_address/): one scan of the text, in two
// grains.
//
// - `parts`: a group of digits, or letters with a hyphen before a letter
//   inside them ("forty-two", "t-online"); a letter and a digit glued
//   together are two parts ("K00LS417" K, 00, LS, 417). The values read
//   number words and spelled letters in this grain.
// - `words`: letters and digits together, a hyphen or an apostrophe
//   between two letters inside the word ("t-online", "Brendan's",
//   "c'est"). Addresses and firms read this grain.
//
// Both carry whether only blanks (no line break, no mark) stand between a
// token and the one before it. A token whose span is a word's shares its
// folding with it: the text is case-folded once.
//
// Thread-safety: pure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::engine::spoken_tokens {

struct Token {
  std::size_t start = 0, end = 0;  // code points in the text
  std::u32string folded;           // case-folded
  bool digits = false;             // only digits
  bool upper = false;              // opens with a capital
  bool apostrophe = false;         // holds an apostrophe ("Brendan's", "c'est"; words only)
  bool joined = false;             // only blanks (no line break, no mark) since the token before
};

struct Tokens {
  std::u32string_view text;
  std::vector<Token> parts;
  std::vector<Token> words;
};

Tokens scan(std::u32string_view text);

}  // namespace kestravane::engine::spoken_tokens

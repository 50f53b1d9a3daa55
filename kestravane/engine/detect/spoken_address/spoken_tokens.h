// The words of a transcript as the passes over spoken addresses and firms
// read them: letters and digits, a hyphen or an apostrophe between two
// letters inside the word ("t-online", "forty-two", "Brendan's"), and
// whether only blanks stand between a word and the one before it.
//
// Thread-safety: pure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::engine::spoken_address::detail {

struct Token {
  std::size_t start = 0, end = 0;  // code points in the text
  std::u32string folded;           // case-folded
  bool digits = false;             // only digits
  bool upper = false;              // opens with a capital
  bool apostrophe = false;         // holds an apostrophe ("Brendan's", "c'est")
  bool joined = false;             // only blanks (no line break, no mark) since the token before
};

std::vector<Token> tokens_of(std::u32string_view text);

}  // namespace kestravane::engine::spoken_address::detail

#include "kestravane/engine/detect/addresses/service_numbers.h"

#include "kestravane/core/unicode.h"

#include <algorithm>
#include <array>

namespace kestravane::engine::addresses {

namespace {
bool upper_ascii(char32_t c) { return c >= U'A' && c <= U'Z'; }
bool digit_ascii(char32_t c) { return c >= U'0' && c <= U'9'; }

// The word in capitals (letters and digits) that ends right before the
// blanks before `start`, or an empty view.
std::u32string_view code_before(std::u32string_view text, std::size_t start) {
  std::size_t e = start;
  while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\u00A0')) --e;
  if (e == start) return {};
  std::size_t b = e;
  while (b > 0 && (upper_ascii(text[b - 1]) || digit_ascii(text[b - 1]))) --b;
  if (b > 0 && core::is_alnum(text[b - 1])) return {};
  return text.substr(b, e - b);
}

// The categories of long-distance and regional trains in Europe.
bool train_category(std::u32string_view code) {
  static constexpr std::array<std::u32string_view, 30> kCategories = {
      U"ICE",  U"IC",   U"EC",   U"ECE",   U"EN",    U"NJ",   U"RJ",    U"RJX",  U"IR",   U"IRE",
      U"RE",   U"RB",   U"TGV",  U"TER",   U"INOUI", U"OUIGO", U"AVE",  U"ALVIA", U"AVANT", U"AVLO",
      U"MD",   U"LD",   U"AV",   U"IRYO",  U"EST",   U"FLX",  U"TEE",   U"EXP",  U"REX",  U"CJX"};
  return std::find(kCategories.begin(), kCategories.end(), code) != kCategories.end();
}

// An airline's designator: two characters in capitals, a digit at most one
// of them ("LH", "LX", "U2", "4U").
bool airline_code(std::u32string_view code) {
  if (code.size() != 2) return false;
  const int letters = static_cast<int>(upper_ascii(code[0])) + static_cast<int>(upper_ascii(code[1]));
  return letters >= 1 && (upper_ascii(code[0]) || digit_ascii(code[0])) && (upper_ascii(code[1]) || digit_ascii(code[1]));
}
}  // namespace

bool service_number_before_place(std::u32string_view text, std::size_t start, std::u32string_view matched) {
  const std::u32string_view code = code_before(text, start);
  if (code.empty()) return false;
  if (train_category(code)) return true;
  if (!airline_code(code)) return false;
  std::size_t i = 0;
  while (i < matched.size() && digit_ascii(matched[i])) ++i;
  if (i > 4) return false;
  while (i < matched.size() && (matched[i] == U' ' || matched[i] == U'\u00A0' || matched[i] == U'\t')) ++i;
  const std::u32string_view place = matched.substr(i);
  return place.size() == 3 && std::all_of(place.begin(), place.end(), upper_ascii);
}

}  // namespace kestravane::engine::addresses

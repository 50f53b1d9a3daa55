// WrittenNumber: the number inside an amount as its writer wrote it.
//
// An amount keeps its writer's notation whatever the case's country is:
// "$3,412.50", "3.412,50 €", "CHF 1'234.50", "4 500,00 €", "EUR 68,500".
// read_written_number finds the first number of a text and tells which
// characters group its thousands and which one opens its decimals;
// write_like writes another number the same way, so an amount surrogate
// can replace only the digits and keep everything around them (currency,
// sign, blanks) exactly as written.
//
// Reading rules for a lone "." or ",": followed by exactly three digits (and
// not after a lone 0) it groups thousands ("1.500", "68,500"); otherwise it
// opens the decimals ("89,90", "12.5"). Where two different separators
// stand, the last one opens the decimals. Blanks (also no-break and thin
// spaces) and apostrophes only ever group thousands.
//
// Pure functions; callable from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestravane::engine {

struct WrittenNumber {
  std::size_t start = 0;      // first code point of the number in the text
  std::size_t end = 0;        // one past its last code point
  std::u32string whole;       // the whole part's ASCII digits, separators removed
  std::u32string fraction;    // the digits after the decimal separator ("" when none)
  char32_t group_sep = 0;     // thousands separator as written (0: none)
  char32_t decimal_sep = 0;   // decimal separator as written (0: no decimals)
};

// The first run of ASCII digits and separators in `text`, read as above;
// absent when the text holds no ASCII digit.
std::optional<WrittenNumber> read_written_number(std::u32string_view text);

// `whole` and `fraction` written with the separators of `like`: groups of
// three with its thousands separator when it had one, its decimal separator
// before a non-empty fraction.
std::u32string write_like(const WrittenNumber& like, std::u32string_view whole, std::u32string_view fraction);

}  // namespace kestravane::engine

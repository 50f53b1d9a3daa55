// Unicode text functions with the semantics of Python's str methods.
//
// The detection rules were written against Python's string behaviour, so the
// exact results matter: full case mappings ("ß".upper() == "SS",
// "İ".lower() == "i̇"), Python's whitespace set for split()/strip(), and the
// str predicates (isupper, isalpha, isdigit, ...). ICU supplies the Unicode
// character database; the Python-specific rules live here and nowhere else.
//
// UTF-32 is the primary form (engine text); UTF-8 overloads convert at the
// edge for callers outside the engine. All functions are pure and
// thread-safe.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::core {

// Whether two texts hold the same characters, compared as memory: the
// comparison of the standard string types reads UTF-32 text one character
// at a time, several times slower on the long texts a call compares with
// the one it saw last.
inline bool same_text(std::u32string_view a, std::u32string_view b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char32_t)) == 0);
}

// ---- single characters --------------------------------------------------
// The single-character predicates answer ASCII inline (most characters of a
// text are ASCII and the engine asks per character); the rest goes to the
// character database.
namespace unicode_detail {
bool is_space_beyond_ascii(char32_t c);
bool is_alpha_beyond_ascii(char32_t c);
bool is_digit_beyond_ascii(char32_t c);
bool is_decimal_beyond_ascii(char32_t c);
}  // namespace unicode_detail
// Python str.isspace for one character: White_Space plus U+001C..U+001F.
inline bool is_space(char32_t c) {
  if (c < 0x80) return c == U' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F);
  return unicode_detail::is_space_beyond_ascii(c);
}
// Categories L*.
inline bool is_alpha(char32_t c) {
  if (c < 0x80) return (c | 0x20) >= U'a' && (c | 0x20) <= U'z';
  return unicode_detail::is_alpha_beyond_ascii(c);
}
// Python isdigit: Numeric_Type Digit or Decimal.
inline bool is_digit(char32_t c) {
  if (c < 0x80) return c >= U'0' && c <= U'9';
  return unicode_detail::is_digit_beyond_ascii(c);
}
// Category Nd.
inline bool is_decimal(char32_t c) {
  if (c < 0x80) return c >= U'0' && c <= U'9';
  return unicode_detail::is_decimal_beyond_ascii(c);
}
bool is_alnum(char32_t c);    // Python isalnum
bool is_upper_char(char32_t c);  // Uppercase property
bool is_lower_char(char32_t c);  // Lowercase property
bool is_cased(char32_t c);
bool is_word_char(char32_t c);   // what Python's \w matches: isalnum() or "_"
bool is_combining(char32_t c);   // category Mn / Mc / Me
// Unicode character name ("LATIN SMALL LETTER A"); empty when unnamed.
std::string char_name(char32_t c);
// Two-letter general category ("Lu", "Nd", "Mn", ...).
std::string general_category(char32_t c);

// ---- case mapping (full mappings, as Python) ----------------------------
std::u32string lower(std::u32string_view s);
std::u32string upper(std::u32string_view s);
std::u32string casefold(std::u32string_view s);
std::u32string title(std::u32string_view s);       // Python str.title
std::u32string capitalize(std::u32string_view s);  // Python str.capitalize
std::u32string swapcase(std::u32string_view s);

std::string lower(std::string_view s);
std::string upper(std::string_view s);
std::string casefold(std::string_view s);
std::string title(std::string_view s);
std::string capitalize(std::string_view s);

// ---- predicates (Python str semantics; all false for the empty string) --
bool isupper(std::u32string_view s);  // has a cased char and no lower-case one
bool islower(std::u32string_view s);
bool istitle(std::u32string_view s);
bool isalpha(std::u32string_view s);
bool isdigit(std::u32string_view s);
bool isdecimal(std::u32string_view s);
bool isalnum(std::u32string_view s);
bool isspace(std::u32string_view s);
bool isupper(std::string_view s);
bool islower(std::string_view s);
bool isalpha(std::string_view s);
bool isdigit(std::string_view s);

// ---- splitting and trimming (Python whitespace set) ---------------------
// Calls fn(start, end) for each run of non-space characters (the words of
// split()), left to right: for callers that only read the words, without a
// string per word.
template <class Fn>
void for_each_word(std::u32string_view s, Fn&& fn) {
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_space(s[i])) ++i;
    if (i == s.size()) break;
    const std::size_t start = i;
    while (i < s.size() && !is_space(s[i])) ++i;
    fn(start, i);
  }
}
// split(): runs of whitespace separate; no empty parts.
std::vector<std::u32string> split(std::u32string_view s);
// split(sep): every occurrence separates; empty parts kept. maxsplit < 0 = all.
std::vector<std::u32string> split(std::u32string_view s, std::u32string_view sep, int maxsplit = -1);
std::vector<std::u32string> rsplit(std::u32string_view s, std::u32string_view sep, int maxsplit = -1);
std::vector<std::string> split(std::string_view s);
std::vector<std::string> split(std::string_view s, std::string_view sep, int maxsplit = -1);
// strip(): Python whitespace; strip(chars): any of the given characters.
std::u32string strip(std::u32string_view s);
std::u32string lstrip(std::u32string_view s);
std::u32string rstrip(std::u32string_view s);
std::u32string strip(std::u32string_view s, std::u32string_view chars);
std::u32string lstrip(std::u32string_view s, std::u32string_view chars);
std::u32string rstrip(std::u32string_view s, std::u32string_view chars);
std::string strip(std::string_view s);
std::string lstrip(std::string_view s);
std::string rstrip(std::string_view s);
std::string strip(std::string_view s, std::string_view chars);
// splitlines(): Python line boundaries (\n \r \r\n \v \f \x1c \x1d \x1e \x85 \u2028 \u2029).
std::vector<std::u32string> splitlines(std::u32string_view s, bool keepends = false);
std::vector<std::string> splitlines(std::string_view s, bool keepends = false);
// " ".join(...)
std::u32string join(std::u32string_view sep, const std::vector<std::u32string>& parts);
std::string join(std::string_view sep, const std::vector<std::string>& parts);
// Collapse every run of Python whitespace to one blank and trim.
std::u32string collapse_whitespace(std::u32string_view s);
std::string collapse_whitespace(std::string_view s);

bool startswith(std::u32string_view s, std::u32string_view prefix);
bool endswith(std::u32string_view s, std::u32string_view suffix);
// str.replace(old, new) (count < 0 = all).
std::u32string replace_all(std::u32string_view s, std::u32string_view from, std::u32string_view to, int count = -1);
std::string replace_all(std::string_view s, std::string_view from, std::string_view to, int count = -1);

// ---- normalisation ------------------------------------------------------
std::u32string nfc(std::u32string_view s);
std::u32string nfd(std::u32string_view s);
std::u32string nfkc(std::u32string_view s);
std::u32string nfkd(std::u32string_view s);
std::string nfc(std::string_view s);
std::string nfkd(std::string_view s);
// NFKD, then every combining mark removed ("Müller" -> "Muller").
std::u32string strip_accents(std::u32string_view s);
std::string strip_accents(std::string_view s);

}  // namespace kestravane::core

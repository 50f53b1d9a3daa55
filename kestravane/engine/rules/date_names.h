// Month names of five languages and spelled dates ("15. März 2024",
// "15 de marzo de 2024", "March 15, 2024", "15 Mart 2024").
//
// Holds the canonical month names (German, English, French, Spanish, and
// Turkish apart), the case-folded month lookup, the regular-expression
// fragments the date patterns are built from, and the parsing and
// formatting of spelled dates, so that a shifted fake date is written in the
// same language and form as the real one.
//
// Fragments are Python-dialect regex text without boundaries; their users add
// boundaries and match them without regard to case.
//
// Thread-safety: all tables and compiled patterns are built once on first use
// and are read-only afterwards; every function may be called from any thread.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::engine {

// The four languages of MONTH_CANON, in the order the lookup is filled.
inline constexpr std::array<std::string_view, 4> MONTH_LANGUAGES = {"de", "en", "fr", "es"};

// Canonical month names, January to December, for "de", "en", "fr", "es".
// Throws std::out_of_range for another language.
const std::array<std::u32string, 12>& month_canon(std::string_view lang);

// Turkish month names, Ocak to Aralık.
const std::array<std::u32string, 12>& tr_months();

struct MonthInfo {
  std::string lang;  // "de", "en", "fr" or "es"
  int month = 0;     // 1-12
};

// MONTH_PARSE: case-folded month word -> (language, month). Filled in the
// order de, en, fr, es (a shared word belongs to the last: "april" is
// English, "mai" French), plus "marz" (de 3), "fevrier" (fr 2), "aout"
// (fr 8), "decembre" (fr 12).
const std::map<std::u32string, MonthInfo>& month_parse();

// The month of a Turkish month word, by its Turkish key (ASCII
// transliteration, then the Turkish fold key); ASCII forms are accepted.
std::optional<int> tr_month_number(std::u32string_view word);

// Alternation of every word of month_parse(), escaped, longest first.
const std::u32string& MONTH_ALT_REGEX_FRAGMENT();
// One or two digits with an optional ordinal ending st/nd/rd/th.
const std::u32string& DAY_ORDINAL_REGEX_FRAGMENT();
// The optional Spanish filler: "de" followed by one or more characters of
// `ws_class` (a class or escape such as "\\s" or "[^\\S\\n]").
std::u32string spelled_filler(std::u32string_view ws_class = U"\\s");
// US order: English month, white space, day (ordinal ending optional), an
// optional comma, white space, four digits.
const std::u32string& MONTH_DAY_YEAR_REGEX_FRAGMENT();
// Turkish month names and their ASCII transliterations, longest first.
const std::u32string& TR_MONTH_ALT_REGEX_FRAGMENT();

// The whole month names of every language a letter crossing a border
// brings (those of month_parse(), the Turkish ones and their ASCII forms,
// Italian and Dutch), escaped, longest first; only for finding a day and
// month in text, no surrogate is written in the Italian or Dutch names.
const std::u32string& ANY_MONTH_ALT_REGEX_FRAGMENT();
// The short month forms mail programs and letters of those languages write
// before a year ("févr.", "avr.", "feb", "mrt", "giu", "Şub", "Haz"), and
// the whole Italian and Dutch names no language of month_parse() writes
// alike ("januari", "febbraio"), escaped, longest first.
const std::u32string& MONTH_ABBR_ALT_REGEX_FRAGMENT();

// A day and a whole month name without a year ("15 March", "March 15",
// "1er juin", "28 de abril", "20 Şubat", "20 febbraio", "15 januari"),
// moved by `shift_days` (read in a leap year, so "29 February" is a day)
// and written in the same language, order, link word and letter case; the
// Turkish month is kept and only the day moved inside it, so a suffix after
// the month ("20 Şubat'ta") still fits. Nothing for any other text.
std::optional<std::u32string> shift_spelled_day_month(std::u32string_view text, std::int64_t shift_days);

struct SpelledDate {
  std::chrono::year_month_day date;
  std::string lang;  // "de", "en", "fr", "es", "en-us" or "tr"
};

// Reads a whole (trimmed) text as a spelled date: day-month-year in any of
// the four languages, else the US order ("en-us"). Impossible dates give
// nothing. Turkish dates are not read here.
std::optional<SpelledDate> parse_spelled(std::u32string_view text);
bool is_spelled(std::u32string_view text);
// Day, full stop, white space, a German month name, white space, year.
bool dotted_german_month(std::u32string_view text);
// Writes a date: "en-us" March 5, 2024; "de" 5. März 2024; "es" 5 de marzo
// de 2024; "en"/"fr" 5 March 2024; any other key 5 März 2024.
std::u32string format_spelled(std::chrono::year_month_day date, std::string_view lang);

// Turkish: day, optional full stop, white space, month (or its ASCII form),
// white space, year; language "tr".
std::optional<SpelledDate> tr_parse_spelled(std::u32string_view text);
// Day, blank, Turkish month name, blank, year (5 Mart 2024).
std::u32string tr_format_spelled(std::chrono::year_month_day date);

}  // namespace kestravane::engine

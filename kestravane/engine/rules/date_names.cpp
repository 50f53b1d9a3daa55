/*
 * Reads dates written with month names, shifts those without a year and writes dates back in the
 * same language. The name tables feed month_parse(), which maps case-folded names to a language
 * and month, and the regex fragments are built from that map and the tables. Parsers match the
 * whole text first, then look the month word up and let make_date() judge the calendar date.
 * Turkish has its own lookup, parser and formatter, while Italian and Dutch serve the fragments
 * and the yearless shift. Maps, fragments and patterns are built on first use and then kept.
 */
#include "kestravane/engine/rules/date_names.h"

#include <algorithm>
#include <stdexcept>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine {

namespace {

using core::Regex;
using Names = std::array<std::u32string, 12>;

// In these tables index 0 is January. Their spelling and capitals are what gets written out, so a
// change here shows in the output.
const Names DE = {U"Januar", U"Februar", U"März",      U"April",   U"Mai",      U"Juni",
                  U"Juli",   U"August",  U"September", U"Oktober", U"November", U"Dezember"};
const Names EN = {U"January", U"February", U"March",     U"April",   U"May",      U"June",
                  U"July",    U"August",   U"September", U"October", U"November", U"December"};
const Names FR = {U"janvier", U"février", U"mars",      U"avril",   U"mai",      U"juin",
                  U"juillet", U"août",    U"septembre", U"octobre", U"novembre", U"décembre"};
const Names ES = {U"enero", U"febrero", U"marzo",      U"abril",   U"mayo",      U"junio",
                  U"julio", U"agosto",  U"septiembre", U"octubre", U"noviembre", U"diciembre"};
const Names TR = {U"Ocak",   U"Şubat",  U"Mart",   U"Nisan", U"Mayıs", U"Haziran",
                  U"Temmuz", U"Ağustos", U"Eylül", U"Ekim",  U"Kasım", U"Aralık"};
// Italian and Dutch, read in letters about a matter in Italy or the
// Netherlands; no surrogate date is written from them but a yearless one.
const Names IT = {U"gennaio", U"febbraio", U"marzo",     U"aprile",  U"maggio",   U"giugno",
                  U"luglio",  U"agosto",   U"settembre", U"ottobre", U"novembre", U"dicembre"};
const Names NL = {U"januari", U"februari", U"maart",     U"april",   U"mei",      U"juni",
                  U"juli",    U"augustus", U"september", U"oktober", U"november", U"december"};

// Austrian German month names beside the standard ones, case-folded.
constexpr std::array<std::pair<std::u32string_view, int>, 3> austrian_months_table = {
    {{U"jänner", 1}, {U"janner", 1}, {U"feber", 2}}};
const std::array<std::pair<std::u32string_view, int>, 3>& austrian_months() { return austrian_months_table; }

std::u32string num(int v) { return core::to_u32(std::to_string(v)); }

// Value of a run of ASCII digits; -1 when another character occurs.
int digits_value(std::u32string_view s) {
  // Without this test an empty run would read as 0. No overflow check is made; the patterns here
  // pass at most four digits.
  if (s.empty()) return -1;
  int v = 0;
  for (char32_t c : s) {
    if (c < U'0' || c > U'9') return -1;
    v = v * 10 + int(c - U'0');
  }
  return v;
}

std::optional<std::chrono::year_month_day> make_date(int y, int m, int d) {
  // The -1 of digits_value() is caught here, before the casts to unsigned. The ok() test below
  // then refuses days the month lacks, such as 31 April, or 29 February outside a leap year.
  if (y < 0 || m < 1 || m > 12 || d < 1) return std::nullopt;
  std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{unsigned(m)},
                                  std::chrono::day{unsigned(d)}};
  if (!ymd.ok()) return std::nullopt;
  return ymd;
}

std::u32string english_alternation() {
  std::vector<std::u32string> words;
  for (const auto& n : EN) words.push_back(core::casefold(n));
  return core::alternation(words);
}

const Regex& dmy_regex() {
  // The filler before the month and before the year admits Spanish "3 de marzo de 2024".
  // parse_spelled() reads groups 1, 2 and 3 as day, month and year, so another capturing group in
  // front of them would shift its reading.
  static const auto re = Regex::compile(U"\\b(\\d{1,2})(?:st|nd|rd|th)?\\.?\\s+" + spelled_filler() + U"(" +
                                            MONTH_ALT_REGEX_FRAGMENT() + U")\\s+" + spelled_filler() +
                                            U"(\\d{4})\\b",
                                        core::RE_IGNORECASE);
  return *re;
}

const Regex& us_regex() {
  static const auto re = Regex::compile(
      U"(" + english_alternation() + U")\\s+(\\d{1,2})(?:st|nd|rd|th)?,?\\s+(\\d{4})", core::RE_IGNORECASE);
  return *re;
}

const Regex& dotted_regex() {
  // Accepts any word in the month's place; dotted_german_month() compares it with the names
  // afterwards.
  static const auto re = Regex::compile(U"\\d{1,2}\\.\\s+(\\S+)\\s+\\d{4}");
  return *re;
}

const Regex& tr_regex() {
  static const auto re = Regex::compile(
      U"(\\d{1,2})\\.?\\s+(" + TR_MONTH_ALT_REGEX_FRAGMENT() + U")\\s+(\\d{4})", core::RE_IGNORECASE);
  return *re;
}

// Table names and searched words must both pass through this function, so that a Turkish name and
// its transliterated spelling meet under one key.
std::u32string tr_key(std::u32string_view word) { return lexicon::fold_key(lexicon::ascii_translit(word)); }

}  // namespace

const std::array<std::u32string, 12>& month_canon(std::string_view lang) {
  if (lang == "de") return DE;
  if (lang == "en") return EN;
  if (lang == "fr") return FR;
  if (lang == "es") return ES;
  // "tr", "it" and "nl" end here too, since their tables are not served by this function. An entry
  // in MONTH_LANGUAGES without a branch above would make month_parse() throw.
  throw std::out_of_range("no month names for language: " + std::string(lang));
}

const std::array<std::u32string, 12>& tr_months() { return TR; }

const std::map<std::u32string, MonthInfo>& month_parse() {
  static const std::map<std::u32string, MonthInfo> map = [] {
    std::map<std::u32string, MonthInfo> m;
    for (std::string_view lang : MONTH_LANGUAGES) {
      const Names& names = month_canon(lang);
      // Some names fold alike in two languages, such as "april" in German and English. The
      // assignment overwrites, so the language that comes later in MONTH_LANGUAGES owns the word.
      for (int i = 0; i < 12; ++i) m[core::casefold(names[std::size_t(i)])] = MonthInfo{std::string(lang), i + 1};
    }
    // Case folding keeps accents, so spellings without them need entries of their own.
    m[U"marz"] = {"de", 3};
    m[U"fevrier"] = {"fr", 2};
    m[U"aout"] = {"fr", 8};
    m[U"decembre"] = {"fr", 12};
    // Austrian German names of January and February ("17. Jänner 2025",
    // "3. Feber"), with and without the umlaut; a surrogate is written with
    // the standard name.
    for (const auto& [word, month] : austrian_months()) m[std::u32string(word)] = {"de", month};
    return m;
  }();
  return map;
}

std::optional<int> tr_month_number(std::u32string_view word) {
  // The keys come from the same tr_key() that is applied to the word, and the map is built once.
  static const std::map<std::u32string, int> keys = [] {
    std::map<std::u32string, int> m;
    for (int i = 0; i < 12; ++i) m[tr_key(TR[std::size_t(i)])] = i + 1;
    return m;
  }();
  auto it = keys.find(tr_key(word));
  if (it == keys.end()) return std::nullopt;
  return it->second;
}

const std::u32string& MONTH_ALT_REGEX_FRAGMENT() {
  static const std::u32string frag = [] {
    std::vector<std::u32string> words;
    // These are the case-folded keys of the map, so a pattern built on them has to ignore case, as
    // dmy_regex() does.
    for (const auto& [word, info] : month_parse()) words.push_back(word);
    return core::alternation(words);
  }();
  return frag;
}

const std::u32string& DAY_ORDINAL_REGEX_FRAGMENT() {
  static const std::u32string frag = U"\\d{1,2}(?:st|nd|rd|th)?";
  return frag;
}

std::u32string spelled_filler(std::u32string_view ws_class) {
  // The "+" is appended straight to ws_class, so this must be a single regex item, such as an
  // escape or a bracketed class. With several items the repeat would apply to the last one alone.
  return U"(?:de" + std::u32string(ws_class) + U"+)?";
}

const std::u32string& MONTH_DAY_YEAR_REGEX_FRAGMENT() {
  static const std::u32string frag =
      U"(?:" + english_alternation() + U")\\s+" + DAY_ORDINAL_REGEX_FRAGMENT() + U",?\\s+\\d{4}";
  return frag;
}

const std::u32string& TR_MONTH_ALT_REGEX_FRAGMENT() {
  static const std::u32string frag = [] {
    std::vector<std::u32string> words;
    for (const auto& n : TR) {
      words.push_back(n);
      std::u32string a = lexicon::ascii_translit(n);
      // A name that transliteration leaves unchanged is entered once.
      if (a != n) words.push_back(a);
    }
    return core::alternation(words);
  }();
  return frag;
}

const std::u32string& ANY_MONTH_ALT_REGEX_FRAGMENT() {
  static const std::u32string frag = [] {
    std::vector<std::u32string> words;
    for (const auto& [word, info] : month_parse()) words.push_back(word);
    for (const auto& n : TR) {
      words.push_back(n);
      std::u32string a = lexicon::ascii_translit(n);
      if (a != n) words.push_back(a);
    }
    for (const auto* names : {&IT, &NL}) words.insert(words.end(), names->begin(), names->end());
    // std::unique removes equal neighbours only, so the sort has to come first. Repeats do occur:
    // "agosto" is both Spanish and Italian.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return core::alternation(words);
  }();
  return frag;
}

const std::u32string& MONTH_ABBR_ALT_REGEX_FRAGMENT() {
  static const std::u32string frag = [] {
    std::vector<std::u32string> words = {
        // English and German
        U"jan", U"feb", U"mar", U"apr", U"jun", U"jul", U"aug", U"sep", U"sept", U"oct", U"nov", U"dec", U"mär",
        U"mrz", U"okt", U"dez",
        // French
        U"janv", U"févr", U"fevr", U"avr", U"juil", U"déc",
        // Spanish and Italian
        U"ene", U"abr", U"ago", U"dic", U"gen", U"mag", U"giu", U"lug", U"set", U"ott",
        // Dutch
        U"mrt", U"mei",
        // Turkish
        U"oca", U"şub", U"sub", U"nis", U"haz", U"tem", U"ağu", U"agu", U"eyl", U"eki", U"kas", U"ara"};
    // The whole Italian and Dutch names that no language of month_parse()
    // writes alike: a date the spelled date step reads (or keeps, as a
    // statute's date) is not read again here.
    for (const auto* names : {&IT, &NL})
      for (const auto& n : *names)
        if (!month_parse().count(n)) words.push_back(n);
    // "mei" arrives twice, from the list of short forms and from the Dutch table, so duplicates
    // are removed here as well.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return core::alternation(words);
  }();
  return frag;
}

namespace {

// The month names a yearless date is written back in, and the month of the
// word: the four languages of month_parse(), then Italian and Dutch.
std::optional<std::pair<const Names*, int>> month_of_word(std::u32string_view word) {
  const std::u32string folded = core::casefold(word);
  // This map is asked first, so a name it shares with Italian or Dutch, such as "april" or
  // "agosto", takes its language from here. The returned pointer refers to a table that lives as
  // long as the program.
  if (auto it = month_parse().find(folded); it != month_parse().end())
    return std::make_pair(&month_canon(it->second.lang), it->second.month);
  for (const Names* names : {&IT, &NL})
    for (int i = 0; i < 12; ++i)
      if ((*names)[std::size_t(i)] == folded) return std::make_pair(names, i + 1);
  return std::nullopt;
}

// `word` in the letter case of `like`: all small, all capitals or as the
// table writes it.
std::u32string in_case_of(const std::u32string& word, std::u32string_view like, bool turkish) {
  if (core::islower(like)) return turkish ? lexicon::tr_lower(word) : core::lower(word);
  // A single capital does not count as all capitals. "Marzo" fits neither case and gets the
  // table's own form.
  if (core::isupper(like) && like.size() > 1) return turkish ? lexicon::tr_upper(word) : core::upper(word);
  return word;
}

const Regex& day_month_regex() {
  // The groups are weekday, day, ordinal, link and month. The link takes in the blanks and a "de"
  // or "of", so the caller can write the spacing back exactly as it was.
  static const auto re = Regex::compile(std::u32string_view(
      UR"~(\A((?:[^\W\d]+\.?,?[ \t]+)?)(\d{1,2})(st|nd|rd|th|er|º|ª)?((?:[ \t]+(?:de|of))?[ \t]+)(\w+)\Z)~"));
  return *re;
}

const Regex& month_day_regex() {
  static const auto re = Regex::compile(std::u32string_view(UR"~(\A(\w+)([ \t]+)(\d{1,2})(st|nd|rd|th)?\Z)~"));
  return *re;
}

std::u32string english_ordinal(int d) {
  // 11, 12 and 13 take "th" although they end in 1, 2 and 3. The test against the single number is
  // enough because days stop at 31.
  if (d % 10 == 1 && d != 11) return U"st";
  if (d % 10 == 2 && d != 12) return U"nd";
  if (d % 10 == 3 && d != 13) return U"rd";
  return U"th";
}

}  // namespace

// Tries the day-first form and then the month-first one, and returns nothing when neither fits,
// the month is unknown or the day does not exist. Blanks, weekday and link words are carried over
// unchanged; day, ordinal and month name may change.
std::optional<std::u32string> shift_spelled_day_month(std::u32string_view text, std::int64_t shift_days) {
  const std::u32string t(text);
  std::u32string day_text, ordinal, link, word;
  bool month_first = false;
  std::u32string lead;  // a weekday before the day, kept: a session moves by whole weeks
  if (auto m = day_month_regex().match(t)) {
    lead = m->group(1);
    day_text = m->group(2);
    ordinal = m->group(3);
    link = m->group(4);
    word = m->group(5);
  } else if (auto m2 = month_day_regex().match(t)) {
    word = m2->group(1);
    link = m2->group(2);
    day_text = m2->group(3);
    ordinal = m2->group(4);
    month_first = true;
  } else {
    return std::nullopt;
  }
  const int day = digits_value(day_text);
  // Applies to day-first text. A month-first one goes on to month_of_word(), which knows no
  // Turkish names.
  if (auto tr = tr_month_number(word); tr && !month_first) {
    // Turkish: the month stays, the day moves inside it.
    const auto real = make_date(2024, *tr, day);
    if (!real) return std::nullopt;
    const unsigned last = unsigned(std::chrono::year_month_day_last{std::chrono::year{2024},
                                                                    std::chrono::month_day_last{real->month()}}
                                       .day());
    // The day is counted from 0 and wrapped within the month. C++ keeps the sign in %, so the
    // length is added and the remainder taken again. Day 3 moved by -5 in a month of 31 days gives
    // -3, then 28, and so day 29.
    const std::int64_t moved = ((day - 1 + shift_days) % std::int64_t(last) + std::int64_t(last)) % std::int64_t(last) + 1;
    return lead + num(int(moved)) + ordinal + link + word;
  }
  const auto names = month_of_word(word);
  if (!names) return std::nullopt;
  // 2024 is a leap year, so 29 February is accepted, and 1 March moved back one day becomes 29
  // February.
  const auto real = make_date(2024, names->second, day);
  if (!real) return std::nullopt;
  // Going through sys_days carries the move across month and year ends: 30 December plus 5 days is
  // 4 January. The year is then dropped.
  const std::chrono::year_month_day moved{std::chrono::sys_days{*real} + std::chrono::days{shift_days}};
  const int d = int(unsigned(moved.day()));
  const std::u32string month = in_case_of((*names->first)[unsigned(moved.month()) - 1], word, false);
  std::u32string suffix;
  // French "er" belongs to the first of the month, so "1er mars" moved by one day becomes "2
  // mars". The signs º and ª fit any day and stay, while English endings are worked out again for
  // the new day.
  if (ordinal == U"er" || ordinal == U"º" || ordinal == U"ª") suffix = d == 1 || ordinal != U"er" ? ordinal : U"";
  else if (!ordinal.empty()) suffix = english_ordinal(d);
  if (month_first) return month + link + num(d) + suffix;
  return lead + num(d) + suffix + link + month;
}

// Tries the day-first form before the month-first one. The language in the result chooses the
// layout in format_spelled(): "March 5, 2024" is tagged "en-us" and is written month first again,
// while "5 March 2024" takes its tag from month_parse().
std::optional<SpelledDate> parse_spelled(std::u32string_view text) {
  const std::u32string t = core::strip(text);
  if (auto m = dmy_regex().fullmatch(t)) {
    auto it = month_parse().find(core::casefold(m->group(2)));
    // The pattern ignores case by the regex engine's rules and the map uses core::casefold(), so a
    // match is not taken as proof that the word is in the map.
    if (it == month_parse().end()) return std::nullopt;
    auto d = make_date(digits_value(m->group(3)), it->second.month, digits_value(m->group(1)));
    if (!d) return std::nullopt;
    return SpelledDate{*d, it->second.lang};
  }
  if (auto m = us_regex().fullmatch(t)) {
    auto it = month_parse().find(core::casefold(m->group(1)));
    if (it == month_parse().end()) return std::nullopt;
    auto d = make_date(digits_value(m->group(3)), it->second.month, digits_value(m->group(2)));
    if (!d) return std::nullopt;
    return SpelledDate{*d, "en-us"};
  }
  return std::nullopt;
}

bool is_spelled(std::u32string_view text) { return parse_spelled(text).has_value(); }

bool dotted_german_month(std::u32string_view text) {
  const std::u32string t = core::strip(text);
  auto m = dotted_regex().fullmatch(t);
  if (!m) return false;
  // Just the month name is judged here; whether the day exists in that month is for
  // parse_spelled() to decide.
  const std::u32string word = core::casefold(m->group(1));
  for (const auto& n : DE)
    if (core::casefold(n) == word) return true;
  for (const auto& [austrian, month] : austrian_months())
    if (austrian == word) return true;
  return false;
}

std::u32string format_spelled(std::chrono::year_month_day date, std::string_view lang) {
  const int d = int(unsigned(date.day()));
  // Expects a month of 1 to 12, as in the dates the parsers return. Month 0 would wrap round to a
  // huge index.
  const std::size_t mi = unsigned(date.month()) - 1;
  const std::u32string y = num(int(date.year()));
  if (lang == "en-us") return EN[mi] + U" " + num(d) + U", " + y;
  if (lang == "de") return num(d) + U". " + DE[mi] + U" " + y;
  if (lang == "es") return num(d) + U" de " + ES[mi] + U" de " + y;
  if (lang == "en") return num(d) + U" " + EN[mi] + U" " + y;
  if (lang == "fr") return num(d) + U" " + FR[mi] + U" " + y;
  // Any other language tag, "tr" included, ends here with German names and no dot after the day,
  // so Turkish dates must go to tr_format_spelled().
  return num(d) + U" " + DE[mi] + U" " + y;
}

std::optional<SpelledDate> tr_parse_spelled(std::u32string_view text) {
  const std::u32string t = core::strip(text);
  auto m = tr_regex().fullmatch(t);
  if (!m) return std::nullopt;
  // The lookup goes through tr_key(), so a name and its transliterated spelling give the same
  // month.
  auto month = tr_month_number(m->group(2));
  if (!month) return std::nullopt;
  auto d = make_date(digits_value(m->group(3)), *month, digits_value(m->group(1)));
  if (!d) return std::nullopt;
  return SpelledDate{*d, "tr"};
}

std::u32string tr_format_spelled(std::chrono::year_month_day date) {
  return num(int(unsigned(date.day()))) + U" " + TR[unsigned(date.month()) - 1] + U" " + num(int(date.year()));
}

}  // namespace kestravane::engine

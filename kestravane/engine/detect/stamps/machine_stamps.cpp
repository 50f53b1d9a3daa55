/*
 * Decides whether text matched by a pattern is a date or time as programs write it, and exchanges
 * it for a marker if so. Each of the three handlers at the end returns the matched text unchanged
 * when a check fails, and otherwise what amount_marker gives for the value. The checks run from
 * shape to value to surroundings: digits_at proves that digits are there, number_at reads them,
 * date_exists judges them, and the field tests look at the characters next to the match. The only
 * state kept between calls is constant tables, regexes and sets.
 */
#include "kestravane/engine/detect/stamps/machine_stamps.h"

#include <algorithm>
#include <array>
#include <set>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/handlers_generic.h"

namespace kestravane::engine {

namespace {

using View = std::u32string_view;

// Position gives the month number (index plus one), so the order must stay; entries are lower case
// because month_of lowers its word before comparing.
constexpr std::array<View, 12> kMonths = {U"jan", U"feb", U"mar", U"apr", U"may", U"jun",
                                          U"jul", U"aug", U"sep", U"oct", U"nov", U"dec"};

// Doubles as the bounds check: a range past the end gives false, so callers may probe short values
// freely.
bool digits_at(View v, std::size_t at, std::size_t n) {
  if (at + n > v.size()) return false;
  for (std::size_t i = at; i < at + n; ++i)
    if (!core::is_digit(v[i])) return false;
  return true;
}

// Checks neither bounds nor digits, so the range must lie inside the view.
int number_at(View v, std::size_t at, std::size_t n) {
  int x = 0;
  for (std::size_t i = at; i < at + n; ++i) x = x * 10 + static_cast<int>(v[i] - U'0');
  return x;
}

bool date_exists(int year, int month, int day) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be tested before kDays is indexed; this also turns month_of's 0 for an unknown
  // name into a plain false.
  if (year < 1900 || year > 2099 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // February has 29 in the table, so its last day is settled here: 2026-02-29 passes the line
  // above but fails now, while 2000-02-29 passes by the 400 rule.
  return month != 2 || day <= 28 || leap;
}

// The month of an English abbreviation ("Mar", "nov"), 0 for none.
int month_of(View word) {
  if (word.size() != 3) return 0;
  std::u32string lower;
  for (char32_t c : word) lower.push_back(c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c);
  for (std::size_t i = 0; i < kMonths.size(); ++i)
    if (kMonths[i] == lower) return static_cast<int>(i) + 1;
  return 0;
}

// Every "hh:mm" or "hh:mm:ss" in the value names an hour that exists; a
// time of compact digits ("093000", "1012") is read by the caller.
bool clock_parts_valid(View v) {
  for (std::size_t i = 2; i + 2 < v.size(); ++i) {
    // A colon without two digits on both sides is skipped, not rejected. The colon of a zone
    // offset such as "+01:00" does qualify, so offsets are held to the same limits.
    if (v[i] != U':' || !digits_at(v, i - 2, 2) || !digits_at(v, i + 1, 2)) continue;
    // The hours before a clock's first colon, the minutes or seconds after
    // each; the colon after an access log's year ("2026:09") opens the clock.
    const bool first = i < 3 || (v[i - 3] != U':' && !core::is_digit(v[i - 3]));
    // In "T08:15:00" the first colon has "T" before its digits, so 08 is held to 23; at the
    // second, 15 follows a colon and was already checked as minutes.
    if (first && number_at(v, i - 2, 2) > 23) return false;
    if (number_at(v, i + 1, 2) > 59) return false;
  }
  return true;
}

// True means "nothing to object to": with fewer than four digits at `at`, as in the bare date
// "20260314", there is no time to judge.
bool compact_time_valid(View v, std::size_t at) {
  // hhmm, then optionally ss and a fraction.
  if (!digits_at(v, at, 4)) return true;
  if (number_at(v, at, 2) > 23 || number_at(v, at + 2, 2) > 59) return false;
  // Seconds up to 60 pass here, one more than clock_parts_valid allows. Digits after them are a
  // fraction and are not examined.
  return !digits_at(v, at + 4, 2) || number_at(v, at + 4, 2) <= 60;
}

bool is_field_delimiter(char32_t c) {
  return c == U'|' || c == U';' || c == U':' || c == U'"' || c == U'\'' || c == U'\t' || c == U'=' || c == U'^' ||
         c == U'~' || c == U'>' || c == U'<' || c == U',' || c == U'+';
}

// The empty test is needed because all_of is true for an empty range.
bool all_digits(View v) {
  return !v.empty() && std::all_of(v.begin(), v.end(), [](char32_t c) { return core::is_digit(c); });
}

}  // namespace

// The first layout whose shape fits gives the final answer; a date that fails there is not tried
// against the later ones.
bool stamp_is_valid(View v) {
  if (v.empty()) return false;
  // ISO: "2026-03-01T08:15:00", "2026-02-27 16:04:11,873".
  if (digits_at(v, 0, 4) && v.size() >= 10 && (v[4] == U'-' || v[4] == U'/') && digits_at(v, 5, 2) && digits_at(v, 8, 2))
    return date_exists(number_at(v, 0, 4), number_at(v, 5, 2), number_at(v, 8, 2)) && clock_parts_valid(v);
  // Compact: "20261114T093000Z", "20260314091233", "20260314".
  if (digits_at(v, 0, 8)) {
    if (!date_exists(number_at(v, 0, 4), number_at(v, 4, 2), number_at(v, 6, 2))) return false;
    // The time starts at 9 in "20261114T093000Z" and at 8 in "20260314091233".
    const std::size_t time_at = v.size() > 8 && v[8] == U'T' ? 9 : 8;
    return compact_time_valid(v, time_at);
  }
  // An access log's "14/Mar/2026:09:12:33 +0100".
  if (digits_at(v, 0, 2) && v.size() >= 11 && v[2] == U'/' && v[6] == U'/')
    return date_exists(number_at(v, 7, 4), month_of(v.substr(3, 3)), number_at(v, 0, 2)) && clock_parts_valid(v);
  // A commit's "Wed Nov 11 09:30:57 2026 -0500": weekday, month, day, clock,
  // year.
  if (v.size() >= 24 && v[3] == U' ') {
    const int month = month_of(v.substr(4, 3));
    // Index 7 is just past the month; all blanks are skipped because a one-digit day may be padded
    // with a second one.
    std::size_t i = 7;
    while (i < v.size() && v[i] == U' ') ++i;
    std::size_t j = i;
    while (j < v.size() && core::is_digit(v[j])) ++j;
    if (j == i || j - i > 2) return false;
    const int day = number_at(v, i, j - i);
    // From the blank after the day: that blank, eight characters of clock and another blank make
    // 10. In the example above j is 10, so the year is read at 20.
    const std::size_t year_at = j + 10;
    if (!digits_at(v, year_at, 4)) return false;
    return date_exists(number_at(v, year_at, 4), month, day) && clock_parts_valid(v);
  }
  return false;
}

bool fills_record_field(View text, std::size_t start, std::size_t end) {
  if (start >= end || end > text.size()) return false;
  const bool before = start == 0 || text[start - 1] == U'\n' || is_field_delimiter(text[start - 1]);
  // The carriage return counts only after the value, where a line ending of two characters puts
  // it.
  const bool after = end == text.size() || text[end] == U'\n' || text[end] == U'\r' || is_field_delimiter(text[end]);
  if (!before || !after) return false;
  // A sum or a list in a sentence ("für 20260314, bitte") is no field: a
  // comma counts only where the line holds no blank-separated words around.
  auto comma_only = [](char32_t c) { return c == U','; };
  if ((start > 0 && comma_only(text[start - 1])) || (end < text.size() && comma_only(text[end]))) {
    const std::size_t from = start > 0 ? start - 1 : 0;
    // In "für 20260314, bitte" the blank after the comma rules the number out; "a,20260314,b" has
    // none and stays a field.
    const bool blank_near = (from > 0 && text[from - 1] == U' ') || (end + 1 < text.size() && text[end + 1] == U' ');
    if (blank_near) return false;
  }
  return true;
}

bool stamp_fills_field(View text, std::size_t start, std::size_t end) {
  if (start >= end || end > text.size()) return false;
  // Narrower than is_field_delimiter: colons, equals signs and commas do not bound a stamp that
  // contains a blank.
  auto field_edge = [](char32_t c) { return c == U'\'' || c == U'"' || c == U'|' || c == U';' || c == U'\t'; };
  std::size_t b = start;
  while (b > 0 && text[b - 1] == U' ') --b;
  // The start of the text or of a line is no edge here, unlike the end, so a stamp that opens a
  // log line is refused.
  if (b == 0 || !field_edge(text[b - 1])) return false;
  std::size_t a = end;
  while (a < text.size() && text[a] == U' ') ++a;
  return a == text.size() || text[a] == U'\n' || text[a] == U'\r' || field_edge(text[a]);
}

bool interchange_segment_value(View text, std::size_t start) {
  if (start == 0 || start > text.size() || (text[start - 1] != U'+' && text[start - 1] != U':')) return false;
  std::size_t line = start;
  while (line > 0 && text[line - 1] != U'\n') --line;
  // Guarantees the four characters read next: three capitals and the plus sign.
  if (line + 4 > text.size()) return false;
  for (std::size_t i = line; i < line + 3; ++i)
    if (text[i] < U'A' || text[i] > U'Z') return false;
  if (text[line + 3] != U'+') return false;
  static const auto header = core::Regex::compile(std::u32string_view(UR"~((?:\A|\n)(?:UNA:|UNB\+|UNH\+))~"));
  // Searches the whole text, so the header may stand anywhere in it; it runs last, after the cheap
  // tests on the value's own line.
  return header->search(text).has_value();
}

// Tests shape only: "2026-13-45" passes. The size test comes first and makes the fixed indexes
// valid.
bool iso_calendar_date(View v) {
  return v.size() == 10 && digits_at(v, 0, 4) && v[4] == U'-' && digits_at(v, 5, 2) && v[7] == U'-' &&
         digits_at(v, 8, 2);
}

bool date_inside_name(View text, std::size_t start, std::size_t end) {
  if (start >= end || end > text.size()) return false;
  const bool word_before = start >= 2 && text[start - 1] == U'-' && core::is_alnum(text[start - 2]);
  const bool digit_after = end + 1 < text.size() && text[end] == U'-' && core::is_digit(text[end + 1]);
  return word_before || digit_after;
}

bool time_field_name(View name) {
  // Longer fragments match anywhere in the name, while short ones are anchored: "created_at" ends
  // in "_at", but "format" does not count for its "at".
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?:time|zeit|date|datum|stamp|created|creado|cree|updated|actualiz|modified|modif|)~"
                          UR"~(changed|login|logon|connexion|conexion|conexión|seen|expir|issued|sent|received|)~"
                          UR"~(fecha|heure|hora|tarih|zaman|last|(?:^|_)at$|(?:^|_)on$|^ts$|_ts$|^t$|^iat$|^exp$|^nbf$))~"),
      core::RE_IGNORECASE);
  return !name.empty() && re->search(name).has_value();
}

bool local_network_address(View value) {
  int parts[4] = {-1, -1, -1, -1};
  std::size_t i = 0;
  for (int k = 0; k < 4; ++k) {
    // At most three digits are taken per part; a fourth is left over and fails the test for a dot,
    // or the test of the tail after the last part.
    std::size_t j = i;
    while (j < value.size() && j - i < 3 && core::is_digit(value[j])) ++j;
    if (j == i) return false;
    parts[k] = number_at(value, i, j - i);
    if (parts[k] > 255) return false;
    if (k < 3) {
      if (j >= value.size() || value[j] != U'.') return false;
      i = j + 1;
    } else {
      i = j;
    }
  }
  if (i < value.size() && value[i] != U':' && value[i] != U'/') return false;
  const int a = parts[0], b = parts[1], c = parts[2];
  return a == 127 || a == 10 || (a == 192 && b == 168) || (a == 172 && b >= 16 && b <= 31) ||
         (a == 192 && b == 0 && c == 2) || (a == 198 && b == 51 && c == 100) || (a == 203 && b == 0 && c == 113) ||
         (a == 0 && b == 0 && c == 0 && parts[3] == 0);
}

bool machine_written(std::string_view category, View value) {
  if (category == "DAT") return stamp_is_valid(value);
  // Only the characters are tested, not the hour or minute, so "07:04:00" passes and "7 Uhr" does
  // not.
  if (category == "UHR")
    return !value.empty() && core::is_digit(value.front()) && core::is_digit(value.back()) &&
           std::all_of(value.begin(), value.end(), [](char32_t c) { return core::is_digit(c) || c == U':'; });
  return false;
}

bool machine_only_changes(const std::vector<std::pair<std::string, std::u32string>>& changes) {
  static const std::set<std::string, std::less<>> kMachine = {"UUID", "MAC", "URL", "B", "ORT"};
  // One value outside the rules makes the answer false; an empty list gives true.
  return std::all_of(changes.begin(), changes.end(), [](const auto& c) {
    if (c.first == "IPADDR") return local_network_address(c.second);
    if (c.first == "DAT" || c.first == "UHR") return machine_written(c.first, c.second);
    return kMachine.count(c.first) > 0;
  });
}

std::u32string handle_date_stamp(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View value = m.group(0);
  if (!stamp_is_valid(value)) return m.str();
  // Digits alone are a stamp only where they fill a field of a record (a
  // segment of a health message, a column of a booking export, a property
  // of a calendar entry); elsewhere they are a number.
  if (all_digits(value) && !fills_record_field(m.subject(), m.start(), m.end())) return m.str();
  // A date and a time with seconds after a blank are one stamp only where
  // they fill a field on their own (a column of a query's result, a value
  // of an insert); a log line's or a sentence's date and time are read
  // apart, by the date and the time rows.
  if (value.size() == 19 && value[10] == U' ' && !stamp_fills_field(m.subject(), m.start(), m.end())) return m.str();
  return amount_marker(value, step.category, ctx);
}

std::u32string handle_edifact_stamp(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!m.matched(1) || !m.matched(2)) return m.str();
  const View date = m.group(1), time = m.group(2);
  // The header carries two digits of the year: "260318" is read as 2026, month 3, day 18.
  const int year = 2000 + number_at(date, 0, 2);
  if (!date_exists(year, number_at(date, 2, 2), number_at(date, 4, 2))) return m.str();
  if (number_at(time, 0, 2) > 23 || number_at(time, 2, 2) > 59) return m.str();
  // Both values have passed their checks by now, so no marker is requested for a pair that is then
  // left as it was.
  const std::u32string date_marker = amount_marker(date, step.category, ctx);
  static const std::string kTime = "UHR";
  const std::u32string time_marker = amount_marker(time, kTime, ctx);
  const View all = m.subject();
  // Rebuilds the match around the two markers, keeping the text before, between and after the
  // groups, such as the colon in "260318:1042". Offsets count from the subject's start, and group
  // 1 must precede group 2.
  std::u32string out(all.substr(m.start(), m.start(1) - m.start()));
  out += date_marker;
  out += all.substr(m.end(1), m.start(2) - m.end(1));
  out += time_marker;
  out += all.substr(m.end(2), m.end() - m.end(2));
  return out;
}

std::u32string handle_epoch_field(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!m.matched(1) || !m.matched(2)) return m.str();
  // The field's name alone decides; the size of the number is not checked.
  if (!time_field_name(m.group(1))) return m.str();
  return splice_match(m, m.start(2), m.end(2), amount_marker(m.group(2), step.category, ctx));
}

}  // namespace kestravane::engine

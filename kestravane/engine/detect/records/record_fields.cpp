/*
 * Finds the fields of standard records in a text and holds the value checks that the format
 * readers share. find() looks for the frame of each format and starts the matching readers one
 * after another on a common Sink. A reader passes spans of the text; the Sink trims them, drops
 * empty ones and placeholders, and appends the rest to the result. The checks judge a value by its
 * shape, in some cases together with the country, and keep no state beyond patterns built once.
 */
#include "kestravane/engine/detect/records/record_fields.h"

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/records/record_parts.h"
#include "kestravane/engine/rules/patterns.h"

namespace kestravane::engine::records {
namespace detail {

// The result still indexes `text`. A span of nothing but blanks shrinks to an empty one, which
// callers detect with empty().
Span trimmed(View text, Span s) {
  while (s.begin < s.end && (text[s.begin] == U' ' || text[s.begin] == U'\t')) ++s.begin;
  // A carriage return is cut at the end because a line split at '\n' keeps it in "\r\n" texts.
  while (s.end > s.begin && (text[s.end - 1] == U' ' || text[s.end - 1] == U'\t' || text[s.end - 1] == U'\r'))
    --s.end;
  return s;
}

bool placeholder(View v) {
  // One mark anywhere in the value is enough, so a half-filled slot counts as a placeholder too.
  for (View mark : {View(U"{{"), View(U"}}"), View(U"{%"), View(U"${"), View(U"%("), View(U"<"), View(U">")})
    if (v.find(mark) != std::u32string_view::npos) return true;
  bool letters = false;
  for (char32_t c : v) {
    // A letter other than X settles the matter at once. A value with no letters leaves the flag
    // false, so a plain number is not taken for a mask.
    if (core::is_alpha(c) && c != U'X' && c != U'x') return false;
    letters = letters || core::is_alpha(c);
  }
  // Nothing but X's and punctuation ("XXXX", "xx-xxx"): a mask.
  return letters;
}

// The position stored is that of the trimmed value, not of the span passed in. The category is not
// checked here, so callers must test for an empty one themselves.
bool Sink::add(Span span, const std::string& category) {
  span = trimmed(text_, span);
  if (span.empty()) return false;
  const View v = text_.substr(span.begin, span.end - span.begin);
  if (placeholder(v)) return false;
  out_.push_back({Text(v), span.begin, category, false});
  return true;
}

// Unlike add(), this does not test for placeholders: the stretch is to stay as written whatever it
// holds.
void Sink::keep(Span span) {
  span = trimmed(text_, span);
  if (span.empty()) return;
  out_.push_back({Text(text_.substr(span.begin, span.end - span.begin)), span.begin, std::string(), true});
}

// The value with JSON's "\uXXXX" escapes read as the characters they stand for.
Text unescaped(View v) {
  // The result is for checking a value, not for locating it: an escape shrinks from six characters
  // to one, so offsets no longer fit the text.
  Text out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == U'\\' && i + 5 < v.size() && v[i + 1] == U'u') {
      char32_t c = 0;
      bool hex = true;
      for (std::size_t k = i + 2; k < i + 6; ++k) {
        const char32_t h = v[k];
        const int d = h >= U'0' && h <= U'9' ? int(h - U'0') : h >= U'a' && h <= U'f' ? int(h - U'a' + 10)
                      : h >= U'A' && h <= U'F' ? int(h - U'A' + 10) : -1;
        if (d < 0) hex = false;
        c = c * 16 + static_cast<char32_t>(d < 0 ? 0 : d);
      }
      if (hex) {
        out.push_back(c);
        // Five here and one from the loop step pass the six characters of the escape.
        i += 5;
        continue;
      }
    }
    out.push_back(v[i]);
  }
  return out;
}

bool street_value(View value) {
  const Text v = unescaped(value);
  bool digit = false, letter = false;
  for (char32_t c : v) {
    digit = digit || core::is_digit(c);
    letter = letter || core::is_alpha(c);
  }
  return digit && letter;
}

// Counts runs of letters as words and wants a capital at the start of at least one, so "von der
// Leyen" passes and "anna" does not. "O'Neil" counts as two words. A digit or other sign ends the
// check with false.
bool person_value(View value) {
  const Text v = unescaped(value);
  std::size_t words = 0;
  bool in_word = false, upper = false;
  for (const char32_t c : v) {
    if (core::is_alpha(c)) {
      if (!in_word) {
        ++words;
        upper = upper || core::is_upper_char(c);
      }
      in_word = true;
      continue;
    }
    in_word = false;
    if (c == U' ' || c == U'-' || c == U'\'' || c == U'\u2019' || c == U'.' || c == U',') continue;
    return false;
  }
  return words >= 1 && words <= 8 && upper;
}

// A legal form may stand anywhere in the value as a separate word. Failing that, a FIRMA match
// counts if it covers the value from first to last character.
bool firm_value(View v) {
  static const core::Regex& legal = core::Regex::pinned(
      UR"~((?i)(?:^|[\s&])(?:GmbH|AG|KG|OHG|GbR|UG|e\.\s?K\.|e\.\s?V\.|mbB|PartG|Partner|Ltd\.?|Limited|LLC|LLP|Inc\.?|plc|Corp\.?|SARL|SAS|SASU|EURL|SA|S\.A\.|S\.L\.|SL|S\.Coop\.?|S\.L\.U\.|Coop\.?|BV|NV|A\.Ş\.|Ltd\.\s?Şti\.)(?:$|[\s,]))~",
      core::RE_NONE);
  if (legal.search(v)) return true;
  bool found = false;
  patterns::get("FIRMA").for_each(v, [&](const core::Match& m) {
    found = found || (m.end() == v.size() && m.start() == 0);
    return !found;
  });
  return found;
}

// Shape comes first: "12345-6789" is USZIP in every country, while "12345" is USZIP for "US" and
// ORT elsewhere.
std::string post_code_category(View v, const std::string& country) {
  static const core::Regex& gb = core::Regex::pinned(UR"~([A-Z]{1,2}\d[A-Z\d]?\s?\d[A-Z]{2})~", core::RE_NONE);
  static const core::Regex& ie = core::Regex::pinned(UR"~((?:[A-Z]\d{2}|D6W)\s?[0-9ACDEFHKNPRTVWXY]{4})~", core::RE_NONE);
  static const core::Regex& us = core::Regex::pinned(UR"~(\d{5}(?:-\d{4})?)~", core::RE_NONE);
  static const core::Regex& other = core::Regex::pinned(UR"~((?:[A-Z]{1,2}-)?\d{4,5}|\d{3}\s\d{2})~", core::RE_NONE);
  if (ie.fullmatch(v) && (country == "IE" || !gb.fullmatch(v))) return "EIRCODE";
  if (gb.fullmatch(v)) return "POSTGB";
  if (us.fullmatch(v) && (country == "US" || v.size() == 10)) return "USZIP";
  if (other.fullmatch(v)) return "ORT";
  return "";
}

// The value's shape is tested for GB and ES alone, and there the second kind is the fallback.
// Elsewhere the country decides by itself, so callers must first check that the value looks like a
// number.
std::string national_number_category(View v, const std::string& country) {
  const auto full = [&](std::string_view name) { return patterns::get(name).fullmatch(v).has_value(); };
  if (country == "TR") return "TCKN";
  if (country == "US") return "SSN";
  if (country == "FR") return "NIR";
  if (country == "IE") return "PPSN";
  if (country == "GB") return full("GB_NHSNR") ? "NHSNR" : "NINO";
  if (country == "ES") return full("NIE") ? "NIE" : "DNI";
  if (country == "AT") return "SVNRAT";
  if (country == "DE") return "SVNR";
  return "";
}

Span street_without_floor(View text, Span s) {
  static const core::Regex& floor = core::Regex::pinned(
      UR"~((?:,\s*|\s+)(?:\d{1,2}\s?\.?\s?[ºª°][\s\-]*[A-Za-z]{0,4}\.?|bajo|entlo\.?|ático)(?:[\s,]+(?:izq|dcha|izda|dch|centro|puerta)\.?)?\s*$)~",
      core::RE_IGNORECASE);
  const View v = text.substr(s.begin, s.end - s.begin);
  if (auto m = floor.search(v)) {
    // Cuts if a street with its number remains: "C/ Burgos 9 3ºD" is cut at offset 11 to "C/
    // Burgos 9", but "Calle 3º" stays whole because "Calle" has no digit.
    if (m->start() > 0 && street_value(v.substr(0, m->start()))) s.end = s.begin + m->start();
  }
  return s;
}

}  // namespace detail

// The frame tests are plain searches that spare most work on ordinary text; the readers check the
// details. A text may hold several formats, and the fields then come grouped by reader, not sorted
// by position.
std::vector<Field> find(std::u32string_view text, const std::string& country) {
  std::vector<Field> out;
  detail::Sink sink(text, out);
  if (text.find(U"BEGIN:VCARD") != std::u32string_view::npos || text.find(U"BEGIN:VCALENDAR") != std::u32string_view::npos)
    detail::read_content_lines(text, sink, country);
  if (text.find(U"MSH|") != std::u32string_view::npos) detail::read_hl7(text, sink, country);
  if (text.find(U"UNA:") != std::u32string_view::npos || text.find(U"UNB+") != std::u32string_view::npos || text.find(U"UNH+") != std::u32string_view::npos)
    detail::read_edifact(text, sink, country);
  if (text.find(U"\"resourceType\"") != std::u32string_view::npos) detail::read_fhir(text, sink, country);
  return out;
}

}  // namespace kestravane::engine::records

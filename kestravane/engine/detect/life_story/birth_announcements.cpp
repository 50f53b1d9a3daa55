#include "kestravane/engine/detect/life_story/birth_announcements.h"

#include <algorithm>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/life_story/sentence_bounds.h"

namespace kestravane::engine {
namespace {

using View = std::u32string_view;

// How far a sentence reaches from its date, and how far back the sentence
// before it may begin, in characters.
constexpr std::size_t kSentenceReach = 160;
constexpr std::size_t kAnnouncementReach = 260;
// A birthday list's heading: a short line, at most this many lines above
// the date.
constexpr std::size_t kHeadingLength = 40;
constexpr int kListLines = 15;

// A sentence ends at "!", "?", ";", a line break, or a full stop after a
// word of two letters or more and before a blank ("weighing 7lb 4oz. A
// little sister", not "Feb. 22" nor "3. Mai").
bool sentence_end_at(View text, std::size_t i) {
  const char32_t c = text[i];
  if (c == U'!' || c == U'?' || c == U';' || c == U'\n') return true;
  if (c != U'.') return false;
  if (i + 1 < text.size() && text[i + 1] != U' ' && text[i + 1] != U'\t' && text[i + 1] != U'\n') return false;
  if (i < 2 || !core::is_alpha(text[i - 1]) || !core::is_alpha(text[i - 2])) return false;
  // A short month ("Feb.", "Nov.", "Sept.") before a day is no end.
  std::size_t letters = 0;
  while (letters < i && core::is_alpha(text[i - 1 - letters])) ++letters;
  std::size_t j = i + 1;
  while (j < text.size() && (text[j] == U' ' || text[j] == U'\t')) ++j;
  return !(letters >= 3 && letters <= 4 && j < text.size() && core::is_digit(text[j]));
}

std::size_t sentence_start(View text, std::size_t start, std::size_t reach) {
  return life_story::sentence_start(text, start, reach, sentence_end_at);
}

std::size_t sentence_end(View text, std::size_t end, std::size_t reach) {
  return life_story::sentence_end(text, end, reach, sentence_end_at);
}

// Words of a child's arrival or birth; a clinical record's "birth weight"
// beside a delivery is the mother's record, no announcement.
const core::Regex& arrival_word() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:arriv(?:al|ed)|born|birth(?![ \t]+weight)|new[ \-]?born|)~"
                          UR"~(arriv(?:é|ée|és|ées)|naissance|née?|naquit|nouveau-née?|)~"
                          UR"~(lleg(?:ó|o|ada)|naci(?:ó|o|miento|da|do)|recién[ \t]+nacid[oa]|)~"
                          UR"~(geboren|Geburt|erblickt\w*|zur[ \t]+Welt|angekommen|)~"
                          UR"~(dünyaya[ \t]+gel\w*|dunyaya[ \t]+gel\w*|aramıza[ \t]+katıl\w*|doğdu|doğum\w*)(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

// A newborn's weight in kilograms or grams ("3,4 kg", "3.420 gr", "3420
// g"), with the child's length ("50 cm") or a word of a baby beside it, as
// a parcel's weight is not; or in pounds and ounces ("7lb 4oz", "8 lbs 2
// oz"), as only a baby's is given.
const core::Regex& metric_weight() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<![\d.,])(?:[1-5][.,]\d{1,3}[ \t\u00A0]?kg|)~"
                          UR"~([1-5][.,]?\d{3}[ \t\u00A0]?(?:gr|g|grams?|gramos|grammes|Gramm))(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

const core::Regex& newborn_length_or_word() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<![\d.,])[45]\d(?:[.,]\d)?[ \t\u00A0]?cm(?!\w)|)~"
                          UR"~((?<!\w)(?:baby|bébé|bebé|bebek\w*|nouveau-née?|new[ \-]?born|Neugeboren\w*|)~"
                          UR"~(recién[ \t]+nacid[oa])(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

const core::Regex& imperial_weight() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<![\d.,])\d{1,2}[ \t]?(?:lbs?|pounds?)\.?[ \t,]*(?:and[ \t]+)?\d{1,2}[ \t]?)~"
                          UR"~((?:oz|ounces?)(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

bool newborn_weight(std::u32string_view sentence) {
  if (imperial_weight().search(sentence)) return true;
  return metric_weight().search(sentence) && newborn_length_or_word().search(sentence);
}

// Words of a birthday; not a lease's anniversary date nor a wedding's.
const core::Regex& birthday_word() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?<!date[ \t])(?:birthdays?|geburtstag\w*|cumpleaños|cumpleanos|)~"
                          UR"~(anniversaires?(?![ \t]+(?:de[ \t]+mariage|du[ \t]+bail|de[ \t]+(?:la|l['’])))|)~"
                          UR"~(doğum[ \t]+gün\w*|dogum[ \t]+gun\w*)(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

// The age reached: a number before the birthday or a unit of years ("90th
// birthday", "80. Geburtstag", "ses 80 ans", "80 yaşına"), or after a verb
// of turning ("turns 80", "wird 90", "cumple 80").
const core::Regex& age_reached() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<![\w.,:/])\d{1,3}(?:st|nd|rd|th|\.|e|ème|º)?[ \t]*(?:birthday|geburtstag\w*|)~"
                          UR"~(anniversaire|cumpleaños|ans|años|yaş\w*|years?|jahre?)(?!\w)|)~"
                          UR"~((?<!\w)(?:turns?|turned|wird|cumple|cumplió)[ \t]+\d{1,3}(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

bool newborn_arrival(View text, std::size_t start, std::size_t end) {
  const std::size_t from = sentence_start(text, start, kSentenceReach);
  const std::size_t to = sentence_end(text, end, kSentenceReach);
  if (!newborn_weight(text.substr(from, to - from))) return false;
  // The sentence before may announce the arrival ("Ailemizin yeni üyesi
  // dünyaya geldi!"), unless a blank line parts the two.
  std::size_t back = from;
  if (back > 0) {
    const std::size_t before = sentence_start(text, back - 1, kAnnouncementReach);
    const View gap = text.substr(before, back - before);
    if (gap.find(U"\n\n") == View::npos) back = before;
  }
  return arrival_word().search(text.substr(back, to - back)).has_value();
}

bool birthday_with_age(View text, std::size_t start, std::size_t end) {
  const std::size_t from = sentence_start(text, start, kSentenceReach);
  const std::size_t to = sentence_end(text, end, kSentenceReach);
  const View sentence = text.substr(from, to - from);
  return birthday_word().search(sentence) && age_reached().search(sentence);
}

std::size_t line_start(View text, std::size_t pos) {
  while (pos > 0 && text[pos - 1] != U'\n') --pos;
  return pos;
}

bool blank_line(View line) {
  return std::all_of(line.begin(), line.end(), [](char32_t c) { return core::is_space(c); });
}

// What may stand before a listed birthday on its line: a bullet, the
// indent of a column, or the month's column itself ("Apr.  03.04.  Name",
// "      11.04.  Name", "Mai   02.05.  Name").
const core::Regex& birthday_list_lead() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~(\A[^\w\n]{0,12}(?:[^\W\d_]{2,5}\.?[ \t]+)?\Z)~"));
  return *re;
}

// The date opens a line ("12 Mart: ...", "• 3 May – ...", "Apr.  03.04.
// ...") of a block whose first line is a short heading of birthdays.
bool in_birthday_list(View text, std::size_t start) {
  std::size_t line = line_start(text, start);
  const View lead = text.substr(line, start - line);
  if (lead.size() > 16 || !birthday_list_lead().match(lead)) return false;
  for (int n = 0; n < kListLines && line > 0; ++n) {
    const std::size_t above = line_start(text, line - 1);
    const View heading = text.substr(above, line - 1 - above);
    if (blank_line(heading)) return false;
    const bool top = above == 0 || (above >= 2 && blank_line(text.substr(line_start(text, above - 1),
                                                                         above - 1 - line_start(text, above - 1))));
    if (top) return heading.size() <= kHeadingLength && birthday_word().search(heading).has_value();
    line = above;
  }
  return false;
}

}  // namespace

bool birth_date_announced(std::u32string_view text, std::size_t start, std::size_t end) {
  if (start >= end || end > text.size()) return false;
  return newborn_arrival(text, start, end) || birthday_with_age(text, start, end) || in_birthday_list(text, start);
}

}  // namespace kestravane::engine

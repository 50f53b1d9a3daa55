#include "kestravane/engine/detect/handlers_dates.h"

#include <algorithm>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/engine/detect/life_story/birth_dates.h"
#include "kestravane/engine/detect/public_text/public_days.h"
#include "kestravane/lexicon/lexicon_context.h"

namespace kestravane::engine {

namespace {

using View = std::u32string_view;

// The line before a position, at most `reach` characters.
View line_before(View text, std::size_t pos, std::size_t reach) {
  std::size_t from = pos;
  while (from > 0 && pos - from < reach && text[from - 1] != U'\n') --from;
  return text.substr(from, pos - from);
}

View line_after(View text, std::size_t pos, std::size_t reach) {
  std::size_t to = pos;
  while (to < text.size() && to - pos < reach && text[to] != U'\n') ++to;
  return text.substr(pos, to - pos);
}

// The words a record puts before a date: prepositions of time, the words of
// an event that happens on a day, weekdays (whole and short) and date labels,
// in English, French and Spanish ("on 3/28", "issued 4/3", "TUE 5/13", "le
// 02/04", "au 03/04", "envoyée le 05/04", "desde el 4/3").
const core::Regex& date_word_before() {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:on|by|from|to|until|till|through|thru|due|since|before|after|as[ \t]+of|dated|date[ds]?|)~"
          UR"~(issued|opened|closed|received|sent|paid|booked|scheduled|held|seen|called|returned|accident|incident|)~"
          UR"~(appointment|appt|visit|review|deadline|expires?|expiry|starts?|ends?|effective|)~"
          UR"~(monday|tuesday|wednesday|thursday|friday|saturday|sunday|mon|tues?|wed|thu|thurs|fri|sat|sun|)~"
          UR"~(le|du|au|dès|depuis|jusqu['’]au|avant|après|daté|datée|échéance|)~"
          UR"~(lundi|mardi|mercredi|jeudi|vendredi|samedi|dimanche|lun|mar|mer|jeu|ven|sam|dim|)~"
          UR"~(el|del|al|desde|hasta|fecha|vence|)~"
          UR"~(lunes|martes|miércoles|miercoles|jueves|viernes|sábado|sabado|domingo))~"
          UR"~(\.?[ \t]*[:,]?[ \t]*\Z)~"),
      core::RE_IGNORECASE);
  return *re;
}

// A time of day after the pair ("14/03 09:12", "le 24/04 à 18h15", "4/15
// at 9am"), or the other end of a range of days ("10/02–23/02").
const core::Regex& time_or_range_after() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~(\A[ \t]*,?[ \t]*(?:(?:à|at|a[ \t]+las|@)[ \t]*)?\d{1,2}(?::\d\d|[ \t]?h|[ \t]?[ap]\.?m\b))~"
                          UR"~(|\A[ \t]*(?:[-–—]|to|au|al|a)[ \t]*\d{1,2}/\d{1,2}(?![\d/]))~"),
      core::RE_IGNORECASE);
  return *re;
}

const core::Regex& range_before() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<![\d/])\d{1,2}/\d{1,2}[ \t]*(?:[-–—]|to|au|al)[ \t]*\Z)~"), core::RE_IGNORECASE);
  return *re;
}

// A pair before this one in a list of days ("due 1/1, 4/1 and 7/1/2026",
// "le 02/04, 9/04 et 16/04"): group 1 the pair, a date when it is one by
// its own words.
const core::Regex& list_pair_before() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<![\w/.,:\-])(\d{1,2}/\d{1,2})[ \t]*(?:,|and|&|et|y|or|ou|o)[ \t]*\Z)~"),
      core::RE_IGNORECASE);
  return *re;
}

// Words before a pair that make it a score, a count or a part of something
// ("rated 4/5", "séance 7/15", "page 2/3", "note : 08/10", "No. 12/04").
const core::Regex& count_word_before() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:score[ds]?|rated?|rating|grade|marks?|note|notée?|avis|séance|session|)~"
                          UR"~(sesión|page|pages|p|pp|pg|step|étape|paso|part|partie|parte|lot|no|nos|nr|n°|nº|ref|réf|)~"
                          UR"~(dose|ratio|size|taille|talla)\.?[ \t]*[:#]?[ \t]*\Z|#[ \t]*\Z)~"),
      core::RE_IGNORECASE);
  return *re;
}

int two_digits(View v) {
  int n = 0;
  for (char32_t c : v) n = n * 10 + static_cast<int>(c - U'0');
  return n;
}

bool day_in_month(int day, int month) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month >= 1 && month <= 12 && day >= 1 && day <= kDays[month - 1];
}

// A street, square, school or hospital named after a day ("rue du 4
// Septembre", "Avenida 9 de Julio", "Plaza 2 de Mayo", "Hospital 12 de
// Octubre"): the name's word before the day.
const core::Regex& place_word_before() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:rue|avenue|av|bd|boulevard|place|pl|quai|cours|allée|impasse|)~"
                          UR"~(calle|c/|avenida|avda|plaza|pza|paseo|ronda|carrer|avinguda|passeig|plaça|)~"
                          UR"~(via|viale|piazza|corso|largo|straat|laan|plein|street|road|square|)~"
                          UR"~(hospital|hôpital|colegio|instituto|escuela|lycée|collège|école|estación|gare|stade|estadio))~"
                          UR"~(\.?[ \t]+(?:(?:du|des|de[ \t]+la|de|del|dels)[ \t]+)?\Z)~"),
      core::RE_IGNORECASE);
  return *re;
}

// A Turkish street, quarter, school or square named after a day ("29 Ekim
// Caddesi", "19 Mayıs Mah.", "23 Nisan İlkokulu"), or an English one ("4th
// July Street"): the name's word after the month.
const core::Regex& place_word_after() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~(\A[ \t]+(?:caddesi|cad|cd|sokak|sokağı|sk|bulvarı|blv|mahallesi|mah|meydanı|)~"
                          UR"~(parkı|köprüsü|stadyumu|üniversitesi|lisesi|okulu|ilkokulu|ortaokulu|anadolu|)~"
                          UR"~(street|st|road|rd|avenue|square|bridge|stadium|school|college)(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

// The day of a spelled day and month: the first run of digits.
int day_of_spelled(View value) {
  int day = 0;
  std::size_t i = 0;
  while (i < value.size() && !core::is_digit(value[i])) ++i;
  if (i == value.size()) return 0;
  for (; i < value.size() && core::is_digit(value[i]); ++i) day = day * 10 + static_cast<int>(value[i] - U'0');
  return day;
}

}  // namespace

bool slash_day_month_is_date(View text, std::size_t start, std::size_t end, std::string_view country) {
  if (start >= end || end > text.size()) return false;
  const View value = text.substr(start, end - start);
  const std::size_t slash = value.find(U'/');
  if (slash == View::npos || slash == 0 || slash + 1 >= value.size()) return false;
  const View first = value.substr(0, slash), second = value.substr(slash + 1);
  const int a = two_digits(first), b = two_digits(second);
  const bool month_first = country == "US";
  if (!day_in_month(month_first ? b : a, month_first ? a : b)) return false;
  const View before = line_before(text, start, 40);
  if (count_word_before().search(before)) return false;
  // Both parts with two digits is how a record writes a day ("03/02",
  // "14/03"); a shorter pair is a date after a word of time or before a time.
  if (first.size() == 2 && second.size() == 2) return true;
  if (date_word_before().search(before) || time_or_range_after().match(line_after(text, end, 30)) ||
      range_before().search(before))
    return true;
  const auto listed = list_pair_before().search(before);
  if (!listed) return false;
  const std::size_t at = start - before.size() + listed->start(1);
  return slash_day_month_is_date(text, at, at + listed->group(1).size(), country);
}

// A day and month without a year, as calendars, activity histories, claim
// logs and statements write them.
std::u32string handle_date_no_year(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  // German and Turkish records write a day with dots ("14.03."); the pair
  // is read in English, French and Spanish text and in the countries that
  // write it so.
  const std::string language = lexicon::active_text_language();
  const std::string country = ctx.session_country.empty() ? lexicon::active_country() : ctx.session_country;
  const bool slash_country = country == "FR" || country == "GB" || country == "IE" || country == "US" ||
                             country == "ES" || country == "BE" || country == "LU";
  if (language != "en" && language != "fr" && language != "es" && !slash_country) return m.str();
  // A span of days ("07-09/07") is a date where its last day and month
  // are one and its first day comes before the last.
  std::size_t pair_start = m.start();
  if (const std::size_t dash = m.group(0).find_first_of(U"-\u2013"); dash != View::npos) {
    const View value = m.group(0);
    const std::size_t slash = value.find(U'/');
    if (two_digits(value.substr(0, dash)) >= two_digits(value.substr(dash + 1, slash - dash - 1))) return m.str();
    pair_start += dash + 1;
  }
  if (!slash_day_month_is_date(m.subject(), pair_start, m.end(), country)) return m.str();
  // A shop's offer end or a day of every year is no one's ("Offer valid
  // through 10/31").
  if (public_day_before(m.subject(), m.start(), true)) return m.str();
  // A day without a year alone makes no text someone's matter ("your bill
  // is due 03/22"): it is held back like an amount and replaced once the
  // call finds a party or another value beside it.
  return amount_marker(m.group(0), step.category, ctx);
}

}  // namespace kestravane::engine

namespace kestravane::engine {

bool spelled_day_month_is_date(View text, std::size_t start, std::size_t end) {
  if (start >= end || end > text.size()) return false;
  const int day = day_of_spelled(text.substr(start, end - start));
  if (day < 1 || day > 31) return false;
  if (place_word_before().search(line_before(text, start, 40))) return false;
  return !place_word_after().match(line_after(text, end, 30)).has_value();
}

namespace {
// A date with its month right before a day alone, joined by a comma or a
// word of a list, and the day's article ("le 15 janvier, puis le 22", "el
// 3 de mayo y el 10"): the day shares that month. The date before may
// stand as a marker already.
const core::Regex& dated_day_before() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?:\d{1,2}(?:er|º)?[ \t]+(?:de[ \t]+)?(?:janvier|février|fevrier|mars|avril|mai|juin|)~"
                          UR"~(juillet|août|aout|septembre|octobre|novembre|décembre|decembre|enero|febrero|marzo|abril|)~"
                          UR"~(mayo|junio|julio|agosto|septiembre|setiembre|octubre|noviembre|diciembre)(?!\w)(?:[ \t]+(?:de[ \t]+)?\d{4})?|)~"
                          UR"~(__KQ_[A-Za-z0-9_]*?_\d+__))~"
                          UR"~([ \t]*,?[ \t]*(?:(?:puis|et|ou|ensuite|y|o|luego|después|despues|hasta|au|al)[ \t]+)?)~"
                          UR"~((?:le|el)[ \t]+\Z)~"),
      core::RE_IGNORECASE);
  return *re;
}

// A day before a short English month ("11 Feb", "6 Sept.") is a date of
// prose after a preposition of time, a weekday between them or not ("on 11
// Feb", "by Fri 6 Sept"); a schedule, a programme or a list writes the
// same form for its own rows ("14 Jan: talk", "Sat 9 Aug", "ended 28 Feb.").
bool short_month_after_day(View value) {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~(\d{1,2}(?:st|nd|rd|th)?[ \t]+(?:Jan|Feb|Mar|Apr|Jun|Jul|Aug|Sept?|Oct|Nov|Dec)\.?)~"));
  return re->fullmatch(value).has_value();
}

// A weekday right before the day names the day of a report or a meeting
// too ("match report Sun 6 Oct"); a public programme's rows that write the
// same form stay held back with every date no party stands beside.
const core::Regex& time_preposition_before() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:(?:on|by|from|until|till|since|before|after)[ \t]+)?)~"
                          UR"~((?:(?-i:Mon|Tue|Tues|Wed|Thu|Thur|Thurs|Fri|Sat|Sun)\.?,?[ \t]+)\Z|)~"
                          UR"~((?<!\w)(?:on|by|from|until|till|since|before|after)[ \t]+\Z)~"),
      core::RE_IGNORECASE);
  return *re;
}

bool only_digits(View value) {
  return !value.empty() && std::all_of(value.begin(), value.end(), [](char32_t c) { return core::is_digit(c); });
}
}  // namespace

// A day and a spelled month without a year, as letters and mails about a
// deadline, an appointment or a payment write it ("on 3 March", "el 28 de
// abril", "20 Şubat'ta"): held back like an amount and replaced once the
// call finds a party or another value beside it, as the slash pair is.
std::u32string handle_date_no_year_spelled(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!spelled_day_month_is_date(m.subject(), m.start(), m.end())) return m.str();
  // A span of days ("21-24 Haziran") runs forward; "3-1 March" is a score
  // before a month. Turkish bookings and letters write a stay so; French,
  // Spanish and English ones write it with words ("du 11 au 13 mai", "del
  // 3 al 5 de mayo"), the bare span being a label of a period of every year
  // or a programme's ("les Saints de glace (11-13 mai)").
  if (const std::size_t dash = m.group(0).find_first_of(U"-\u2013"); dash != View::npos) {
    static const auto turkish_month = core::Regex::compile(
        std::u32string_view(UR"~((?<!\w)(?:ocak|şubat|subat|mart|nisan|mayıs|mayis|haziran|temmuz|ağustos|agustos|eylül|)~"
                            UR"~(eylul|ekim|kasım|kasim|aralık|aralik)(?!\w))~"),
        core::RE_IGNORECASE);
    if (!turkish_month->search(m.group(0))) return m.str();
    const View value = m.group(0);
    std::size_t last_end = dash + 1;
    while (last_end < value.size() && core::is_digit(value[last_end])) ++last_end;
    if (two_digits(value.substr(0, dash)) >= two_digits(value.substr(dash + 1, last_end - dash - 1))) return m.str();
  }
  if (only_digits(m.group(0)) && !dated_day_before().search(line_before(m.subject(), m.start(), 60))) return m.str();
  if (short_month_after_day(m.group(0)) && !time_preposition_before().search(line_before(m.subject(), m.start(), 40)))
    return m.str();
  // So are a day of every year and an offer's end ("révisable chaque année
  // le 1er septembre", "sale ends March 3").
  if (public_day_before(m.subject(), m.start(), true) || public_event_day(m.subject(), m.start()) ||
      rule_year_day(m.subject(), m.end()))
    return m.str();
  // A birthday in club news or a newborn's day in an announcement ("Happy
  // 90th birthday to ... (Feb. 22)", "la naissance de la petite ... le 8
  // mars") is a birth date, held back the same way.
  static const std::string kBirthDate = "GEBDAT";
  const bool birth = step.category == "DAT" && birth_date_in_prose(m.subject(), m.start(), m.end());
  return amount_marker(m.group(0), birth ? kBirthDate : step.category, ctx);
}

}  // namespace kestravane::engine

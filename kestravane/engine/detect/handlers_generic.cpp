#include "kestravane/engine/detect/handlers_generic.h"

#include <algorithm>
#include <ctime>

#include "kestravane/core/clock.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/rules/checksums.h"
#include "kestravane/engine/detect/handlers_address.h"
#include "kestravane/engine/detect/addresses/place_names.h"
#include "kestravane/engine/detect/addresses/service_numbers.h"
#include "kestravane/engine/detect/dates/dotted_times.h"
#include "kestravane/engine/detect/dates/house_numbers.h"
#include "kestravane/engine/detect/dates/meal_hours.h"
#include "kestravane/engine/detect/dates/rule_dates.h"
#include "kestravane/engine/detect/life_story/birth_dates.h"
#include "kestravane/engine/detect/public_text/event_notice.h"
#include "kestravane/engine/detect/public_text/public_days.h"
#include "kestravane/engine/detect/public_text/office_hours.h"
#include "kestravane/engine/detect/public_text/personal_voice.h"
#include "kestravane/engine/detect/public_text/public_references.h"
#include "kestravane/engine/detect/public_text/table_cells.h"
#include "kestravane/engine/detect/stamps/machine_stamps.h"
#include "kestravane/engine/detect/technical_tokens.h"
#include "kestravane/engine/detect/transcript/time_codes.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/lang.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"

namespace kestravane::engine {
namespace {

std::int64_t pos_of(std::size_t p) { return static_cast<std::int64_t>(p); }

const core::Regex& number_label_re() {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<![^\W\d_])(?:(?:Debitor|Kreditor)(?:en)?(?:[- ]?(?:konto|nummer|nr))?|Personenkonto|Sachkonto|Konto(?:nummer|nr)?|PNr|Pers\.?[- ]?Nr|Personal(?:nummer|nr)|Mandant(?:en)?(?:nummer|nr)?|Mdt\.?(?:nummer|nr)?|Berater(?:nummer|nr)?)\.?[ \t:]*\Z)~"),
      core::RE_IGNORECASE);
  return *re;
}

lexicon::WordSet folded_set(std::initializer_list<std::u32string_view> words) {
  lexicon::WordSet s;
  for (auto w : words) s.insert(lexicon::norm(w));
  return s;
}

const lexicon::WordSet& plz_not_a_city() {
  static const auto s = folded_set(
      {U"Euro", U"EUR", U"Cent", U"Dollar", U"USD", U"Pfund", U"GBP", U"Franken", U"CHF", U"Prozent",
       U"Stück", U"Stueck", U"Stk", U"Personen", U"Mitarbeiter", U"Mitarbeitende", U"Besucher", U"Einwohner",
       U"Teilnehmer", U"Kunden", U"Nutzer", U"Mal", U"Tage", U"Tagen", U"Jahre", U"Jahren", U"Monate",
       U"Monaten", U"Wochen", U"Stunden", U"Minuten", U"Sekunden", U"Meter", U"Kilometer", U"Kilogramm",
       U"Kilo", U"Liter", U"Seiten", U"Zeichen", U"Wörter", U"Woerter", U"Fälle", U"Faelle", U"Punkte",
       U"Zeilen", U"Dateien", U"Einträge", U"Eintraege", U"Datensätze", U"Datensaetze", U"Exemplare",
       U"Mitglieder"});
  return s;
}

const lexicon::WordSet& zero_code_places() {
  static const auto s = folded_set({U"Roma", U"Rom", U"Rome", U"Helsinki", U"Helsingfors", U"Espoo", U"Vantaa",
                                    U"Vatikan", U"Vatikanstadt", U"Vaticano", U"Vatican", U"Lisboa", U"Lissabon",
                                    U"Lisbon", U"Fiumicino", U"Tivoli", U"Frascati", U"Ciampino", U"Pomezia",
                                    U"Guidonia", U"Anzio", U"Civitavecchia", U"Ostia"});
  return s;
}

std::u32string_view window_before(std::u32string_view text, std::size_t start, std::size_t n) {
  std::size_t from = start > n ? start - n : 0;
  return text.substr(from, start - from);
}

std::u32string strip_trailing_punct(std::u32string_view w) { return core::rstrip(w, U".,;:"); }

// Words of the matched post-code-and-city text after the code.
std::vector<std::u32string> words_after_code(std::u32string_view matched) {
  auto words = core::split(matched);
  if (!words.empty()) words.erase(words.begin());
  return words;
}

const core::Regex& enum_after_re() {
  static const auto re = core::Regex::compile(std::u32string_view(UR"~(,\s*\d{5}\s+[^\W\d_])~"));
  return *re;
}
const core::Regex& enum_before_re() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~(\d{5}\s+[A-ZÄÖÜ][\w.-]*(?:[ \t]+[A-ZÄÖÜ][\w.-]*)?,\s*\Z)~"));
  return *re;
}
const core::Regex& legal_form_word_re() {
  static const auto re =
      core::Regex::compile(U"(?<!\\w)(?:" + patterns::FIRMA_LEGAL_FORM() + U")(?!\\w)", core::RE_IGNORECASE);
  return *re;
}

bool is_upper_start(std::u32string_view w) { return !w.empty() && core::is_upper_char(w.front()); }

bool active_country_is(std::string_view code) { return lexicon::active_country() == code; }

// The checks that keep a PLZ_CITY match; true when the match must be kept.
bool plz_city_kept(const core::Match& m, const PipelineContext& ctx) {
  const std::u32string_view text = m.subject();
  const std::u32string_view matched = m.group(0);
  // Digits after a decimal comma or point are a number's fraction, no post
  // code ("1 Euro entsprach 1,95583 Mark").
  if (m.start() >= 2 && (text[m.start() - 1] == U',' || text[m.start() - 1] == U'.') &&
      core::is_digit(text[m.start() - 2]))
    return true;
  const bool zero = matched.size() >= 2 && matched[0] == U'0' && matched[1] == U'0';
  if ((ctx.hr_active || ctx.datev_active) && zero && !active_country_is("US") &&
      !_zero_plz_is_address(text, m.start(), matched))
    return true;
  if (ctx.datev_active && ends_with_number_label(window_before(text, m.start(), 30)) &&
      !_plz_city_at_clause_end(text, m.start()))
    return true;
  auto words = words_after_code(matched);
  // A log's counter or id ("*48213 connect() failed", "#2211") and a word
  // that is a call ("48213 connect()") are a program's, no post code and
  // place.
  if (technical_tokens::log_counter_at(text, m.start()) || technical_tokens::function_call_after(text, m.end()))
    return true;
  // A word with a capital inside it ("17248 PPid", "NSpgid") is a field
  // name of a program's output, no place.
  if (!words.empty()) {
    const std::u32string_view w = words.front();
    for (std::size_t i = 1; i < w.size(); ++i)
      if (core::is_upper_char(w[i]) && core::is_lower_char(w[i - 1])) return true;
    if (w.size() > 2 && core::is_upper_char(w[0]) && core::is_upper_char(w[1]) && core::is_lower_char(w[2])) return true;
  }
  if (active_country_is("TR")) return !words.empty() && is_tr_address_stop(words.front());
  // A word glued to digits after five digits is a program's or protocol's
  // name ("port 50114 ssh2"), no place.
  {
    const std::size_t end = m.end();
    if (end < text.size() && core::is_digit(text[end])) return true;
  }
  if (post_code_before_prose(m) || post_code_across_column_gap(m)) return true;
  if (number_is_no_post_code(text, m.start(), m.start() + 5)) return true;
  // A train's number after its category ("MD 12810") is no post code.
  if (addresses::service_number_before_place(text, m.start(), matched)) return true;
  // A court's or an authority's own address is public (after its street).
  if (lexicon::active_text_language() == "de" && public_body_address(text, m.start())) return true;
  if (!words.empty() && is_plz_not_a_city(strip_trailing_punct(words.front()))) return true;
  return false;
}

const core::Regex& ratio_word_end_re() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?:verhältnis|verhaeltnis|Maßstab|Massstab|Verdünnung|ratio|Ratio|scale)[\s:]*\Z)~"),
      core::RE_IGNORECASE);
  return *re;
}

bool ratio_word_before(std::u32string_view text, std::size_t start) {
  return ratio_word_end_re().search(window_before(text, start, 30)).has_value();
}

// An hour written without a colon before "am" in small letters ("9 am",
// "10.30am").
bool hour_before_small_am(std::u32string_view value) {
  return value.find(U':') == std::u32string_view::npos && value.size() >= 2 &&
         value.substr(value.size() - 2) == U"am";
}

// "TL" and "tl" after a small count are a spoon measure, not Turkish lira:
// in small letters outside Turkish text ("2 tl sugar"), and in capitals in
// German text ("2 TL Honig", "1,5 TL"), where TL is the Teelöffel.
bool is_spoon_measure(std::u32string_view amount, std::string_view language) {
  // The amount is a number, an optional blank and the currency word.
  std::size_t cut = amount.size();
  while (cut > 0 && !core::is_space(amount[cut - 1]) && !core::is_decimal(amount[cut - 1])) --cut;
  const std::u32string_view unit = amount.substr(cut);
  if (unit != U"TL" && unit != U"tl") return false;
  if (language == "tr") return false;
  // Lira in capitals stands in any text; in German it may be a spoon too.
  if (unit == U"TL" && language != "de") return false;
  // A spoon measure, in small letters in any text but Turkish, is a small
  // count: "2", "1,5", "0,5", never "150", "8.500" or "1.250,00" (lira in a
  // Turkish chat the language guess did not read as Turkish).
  const std::u32string number = core::rstrip(amount.substr(0, cut), U" \t\u00A0");
  const std::u32string_view nv = number;
  const auto comma = nv.find_first_of(U",.");
  const std::u32string_view whole = nv.substr(0, comma);
  const std::u32string_view frac = comma == std::u32string_view::npos ? U"" : nv.substr(comma + 1);
  auto digits = [](std::u32string_view d) {
    return std::all_of(d.begin(), d.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; });
  };
  return !whole.empty() && whole.size() <= 2 && digits(whole) && frac.size() <= 1 && digits(frac) &&
         (comma == std::u32string_view::npos || !frac.empty());
}

// A limit or threshold in German text ("ab 500 EUR", "bis zu 2.000 EUR",
// "ab einem Bestellwert von 50 EUR", "Kosten bis 1.000 EUR", "mindestens
// 20 €") is a condition of a tariff, an offer or a rule, not a sum a party
// paid or owes; "über" stays a sum ("Rechnung über 480 EUR").
bool amount_is_limit_de(std::u32string_view text, std::size_t start) {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:(?:ab|bis(?:\s+zu)?|unter|unterhalb|oberhalb|mindestens|höchstens|maximal|max\.|min\.)\s+|(?:ab|bis\s+zu|unter)\s+(?:einem|einer|einen)\s+[^\W\d_]+\s+von\s+)\Z)~"),
      core::RE_IGNORECASE);
  const std::size_t from = start > 60 ? start - 60 : 0;
  return re->search(text.substr(from, start - from)).has_value();
}

}  // namespace

bool ends_with_number_label(std::u32string_view window) { return number_label_re().search(window).has_value(); }

bool is_plz_not_a_city(std::u32string_view word) { return plz_not_a_city().count(lexicon::norm(word)) > 0; }

bool _zero_plz_is_address(std::u32string_view text, std::size_t start, std::u32string_view matched) {
  auto words = words_after_code(matched);
  if (words.empty()) return false;
  if (ends_with_number_label(window_before(text, start, 40))) return false;
  const std::u32string first = strip_trailing_punct(words.front());
  if (zero_code_places().count(lexicon::norm(first))) return true;
  if (lexicon::is_known_first_name(first)) return false;
  const std::size_t end = start + matched.size();
  if (end <= text.size() && enum_after_re().match(text.substr(end, 200))) return false;
  if (enum_before_re().search(window_before(text, start, 40))) return false;
  return true;
}

bool _plz_city_at_clause_end(std::u32string_view text, std::size_t start) {
  // A bounded window around the offset (look-behind room before it): a
  // match on the whole text would re-check the whole text for every call.
  const std::size_t from = start > 64 ? start - 64 : 0;
  const std::u32string_view window = text.substr(from, start - from + 200);
  const auto m = patterns::get("PLZ_CITY").match(window, start - from);
  if (!m) return false;
  auto words = words_after_code(m->group(0));
  if (words.empty() || !is_upper_start(words.front())) return false;
  const std::u32string_view matched = m->group(0);
  if (matched.size() >= 2 && matched[0] == U'0' && matched[1] == U'0' && !active_country_is("US") &&
      !_zero_plz_is_address(text, start, matched))
    return false;
  if (legal_form_word_re().search(matched)) return false;
  std::size_t i = from + m->end();
  while (i < text.size() && (text[i] == U' ' || text[i] == U'\t')) ++i;
  if (i == text.size()) return true;
  return std::u32string_view(U"\n,.;:!?)").find(text[i]) != std::u32string_view::npos;
}

std::u32string splice_match(const core::Match& m, std::size_t value_start, std::size_t value_end,
                            std::u32string_view marker) {
  const std::u32string_view text = m.subject();
  std::u32string out;
  out.reserve(m.end() - m.start() + marker.size());
  out.append(text.substr(m.start(), value_start - m.start()));
  out.append(marker);
  out.append(text.substr(value_end, m.end() - value_end));
  return out;
}

namespace {
// A release of software in the shape of a short date ("seit Linux 2.6.22",
// "glibc 2.3.11", "Linux 2.6.20 bis 2.6.22", "la versión 2.6.31"): three
// numbers without a leading zero and a two-digit last part, after the name
// of a program or a word for a version, or after another such number. The
// word may stand a few words before it in the same sentence ("in Linux seit
// 2.4.19", "Kerneln älter als 2.4.19", "Linux-spezifisch, wird seit 2.6.16
// unterstützt"), unless a word of a day's date comes right before the number
// ("Version des Vertrags vom 2.6.16"), or after it ("1.3.73 sürümünde").
// The same number read as a release at another place of the text is one
// here too ("Vor Linux 2.6.28 ... Seit 2.6.28 ...").
bool version_number_at(std::u32string_view text, std::size_t start, std::size_t end) {
  static const auto before = core::Regex::compile(
      std::u32string_view(UR"~((?<![\w.])(?:Linux|Kernel\w*|kernel\w*|noyau|núcleo|çekirdek|[Gg]libc|libc|GCC|gcc|[Vv]ersion\w*|)~"
                          UR"~(versión|sürüm|[Ss]ürümü|[Rr]elease|[Vv]er\.|v|OpenSSH|SSH|Python|Perl|[Bb]ash|systemd|)~"
                          UR"~(\d\.\d+\.\d+)(?:[-\s(,<>=]+(?!(?:vom|am|den|dem|le|du|el|del|on)\b)[^\W\d_]{1,12}){0,3}[-\s(,<>=]*\Z)~"));
  static const auto after = core::Regex::compile(
      std::u32string_view(UR"~(\A['’]?\w{0,4}\s+(?:çekirdek|sürüm\w*|[Vv]ersion\b))~"));
  const std::size_t from = start > 60 ? start - 60 : 0;
  std::u32string_view window = text.substr(from, start - from);
  // Back to the sentence's start only.
  for (std::size_t i = window.size(); i > 1; --i)
    if ((window[i - 2] == U'.' || window[i - 2] == U'!' || window[i - 2] == U'?') && core::is_space(window[i - 1])) {
      window = window.substr(i);
      break;
    }
  if (before->search(window)) return true;
  return after->search(text.substr(end, std::min<std::size_t>(text.size() - end, 30))).has_value();
}

bool version_number(std::u32string_view text, std::size_t start, std::size_t end) {
  static const auto shape = core::Regex::compile(std::u32string_view(UR"~(\A[1-9]\.[1-9]?\d\.\d{1,3}\Z)~"));
  const std::u32string_view value = text.substr(start, end - start);
  if (!shape->search(value)) return false;
  if (version_number_at(text, start, end)) return true;
  for (std::size_t at = text.find(value); at != std::u32string_view::npos; at = text.find(value, at + 1)) {
    if (at == start) continue;
    const bool whole = (at == 0 || !(core::is_digit(text[at - 1]) || text[at - 1] == U'.')) &&
                       (at + value.size() >= text.size() || !core::is_digit(text[at + value.size()]));
    if (whole && version_number_at(text, at, at + value.size())) return true;
  }
  return false;
}

// Whether a short numeric date names a day that exists in some reading: a
// dotted one as day.month, one with slashes as day/month or month/day. A
// month 0 or 13 or a day 0 or 32 makes a version or a code ("OpenSSL auf
// 3.0.15", "Abschnitt 4.13.20"), not a date. The ISO form passes as it is.
bool day_and_month_exist(std::u32string_view date) {
  const char32_t sep = date.find(U'.') != std::u32string_view::npos ? U'.' : U'/';
  if (date.find(U'-') != std::u32string_view::npos) return true;
  int parts[2] = {0, 0};
  std::size_t i = 0;
  for (int& part : parts) {
    while (i < date.size() && core::is_digit(date[i])) part = part * 10 + static_cast<int>(date[i++] - U'0');
    if (i >= date.size() || date[i] != sep) return true;
    ++i;
  }
  const auto day_month = [](int day, int month) { return day >= 1 && day <= 31 && month >= 1 && month <= 12; };
  return day_month(parts[0], parts[1]) || (sep == U'/' && day_month(parts[1], parts[0]));
}
}  // namespace

namespace {
// The year of today on the local calendar, from the injectable clock.
int clock_year() {
  const std::time_t t = static_cast<std::time_t>(core::clock().time());
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_year + 1900;
}
}  // namespace

namespace {
bool text_is_event_notice(std::u32string_view text, const PipelineContext& ctx) {
  if (!ctx.event_notice) ctx.event_notice = public_event_notice(ctx.input.empty() ? text : ctx.input);
  return *ctx.event_notice;
}

bool dublin_district_in_address(std::u32string_view text, std::size_t start, std::size_t end) {
  static const auto eircode_after =
      core::Regex::compile(std::u32string_view(UR"~(\A[ \t]*,?[ \t]*[AC-FHKNPRTV-Y]\d[\dW][ \t]?[0-9AC-FHKNPRTV-Y]{4}\b)~"));
  static const auto house_number = core::Regex::compile(std::u32string_view(UR"~((?<![\w.,])\d{1,4}[A-Za-z]?[ \t]+[A-Z])~"));
  if (eircode_after->match(text.substr(end, std::min<std::size_t>(text.size() - end, 16)))) return true;
  const std::size_t nl = start == 0 ? std::u32string_view::npos : text.rfind(U'\n', start - 1);
  const std::size_t from = nl == std::u32string_view::npos ? 0 : nl + 1;
  return house_number->search(text.substr(from, start - from)).has_value();
}
}  // namespace

std::u32string handle_full(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  const bool plz_city = step.name == "PLZ_CITY";
  if (plz_city && plz_city_kept(m, ctx)) return m.str();
  // A Dublin postal district alone ("Location: Dublin 8", "2 bed,
  // Portobello, Dublin 8") names a part of the city, as a job ad or a
  // listing gives it: kept back like an amount, it stays where the call
  // finds no one and is replaced beside a party. Inside an address (a house
  // number and a street before it on its line, an Eircode after it) it is
  // the address's, replaced at once.
  if (step.name == "IE_DUBLIN_CITY" && !dublin_district_in_address(m.subject(), m.start(), m.end()))
    return amount_marker(m.group(0), step.category, ctx);
  // "Mischungsverhältnis 1:10", "Maßstab 1:25" state a ratio, no time.
  if (step.name == "TIME" && ratio_word_before(m.subject(), m.start())) return m.str();
  // A place in a recording or its length ("00:00:05,120 --> ...",
  // "[00:12:31]", "runtime 38:12") is no time of day.
  if (step.name == "TIME" && transcript::is_time_code(m.subject(), m.start(), m.end())) return m.str();
  // Hours and minutes with a dot and no unit are an hour only right after
  // a date (dates::date_before_time); elsewhere they are a sum or a measure.
  if (step.name == "TIME" && m.matched("after_date") && !dates::date_before_time(m.subject(), m.start(), ctx))
    return m.str();
  // "am" after an hour without a colon is the German "am" of a day ("um 9 am
  // Montag", "10.30 am Bahnhof") outside English text.
  if (step.name == "TIME" && hour_before_small_am(m.group(0)) && lexicon::active_text_language() != "en") return m.str();
  // A date inside a longer dotted chain of numbers is a code ("GTİP
  // 8418.10.20.00.11", a version "4.12.10.3"), no date.
  if (step.name == "DATE") {
    const std::u32string_view t = m.subject();
    const bool chain_before = m.start() >= 2 && t[m.start() - 1] == U'.' && core::is_digit(t[m.start() - 2]);
    const bool chain_after = m.end() + 1 < t.size() && t[m.end()] == U'.' && core::is_digit(t[m.end() + 1]);
    if (chain_before || chain_after) return m.str();
    if (version_number(t, m.start(), m.end())) return m.str();
    // A date inside a file's or an attachment's name is a part of the name.
    if (iso_calendar_date(m.group(0)) && date_inside_name(t, m.start(), m.end())) return m.str();
    if (!day_and_month_exist(m.group(0))) return m.str();
    // Three numbers with slashes after a street's name are a house number
    // with its stair and door ("Hauptplatz 7/2/11"), the street's.
    if (m.group(0).find(U'/') != std::u32string_view::npos && dates::street_word_before(t, m.start())) return m.str();
    // A year of three digits ("5.4.176", "2.1.113") is a release or a code.
    {
      const std::u32string_view g = m.group(0);
      const std::size_t last = g.find_last_of(U"./");
      if (last != std::u32string_view::npos && g.size() - last - 1 == 3) return m.str();
    }
  }
  // An object's id (a build's, a request's, a record's) is someone's data
  // only beside a party: a log or a payload that names no one keeps its ids
  // (the decision waits for the end of the call, as an amount's does).
  if (step.category == "UUID") return amount_marker(m.group(0), step.category, ctx);
  // A statute's date or a published decision's date stays in clear.
  if ((step.name == "DATE" || step.name == "DATE_SPELLED") &&
      is_public_reference_date(m.subject(), m.start(), m.end(), ctx.lawyer_active))
    return m.str();
  // A published decision's file number stays in clear too.
  static constexpr std::string_view kCourtFileSteps[] = {"COURT_AZ",  "COURT_AZ_EXT",  "BVERWG_AZ",
                                                         "EU_COURT_AZ", "SIMPLE_AZ", "SIMPLE_AZ_EXT"};
  if (ctx.lawyer_active && (step.category == "AZ" || step.category == "EUAZ") &&
      std::find(std::begin(kCourtFileSteps), std::end(kCourtFileSteps), step.name) != std::end(kCourtFileSteps) &&
      is_public_reference_file_number(m.subject(), m.start(), m.end()))
    return m.str();
  // A time of day is someone's data only beside a party, as an amount is:
  // opening hours, a timetable or a log that names no one keep theirs (see
  // amount_marker); so is a date in a text that speaks to no one (a price
  // list, a calendar, a public notice, a log), and a date without its year
  // always waits for a party of the text (a school trip, a holiday list or
  // a maintenance window keep theirs).
  // An office's opening hours are the office's, never the person's.
  // So are the hours a house serves its meals (dates::meal_service_time).
  if (step.category == "UHR" &&
      (office_hours_time(m.subject(), m.start()) || dates::meal_service_time(m.subject(), m.start())))
    return office_hours_marker(m.group(0), step.category, ctx);
  // A quantity or a code of an interchange segment ("QTY+21:40'") is no time.
  if (step.category == "UHR" && interchange_segment_value(m.subject(), m.start())) return m.str();
  // A day of every year or a shop's offer end ("jedes Jahr am 3. Oktober",
  // "Angebot gültig bis 30.04.2025") is no one's date.
  if (step.category == "DAT" &&
      (public_day_before(m.subject(), m.start(), false) || rule_year_day(m.subject(), m.end())))
    return m.str();
  // So is the day from which a rule binds everyone ("obligatoria desde el
  // 1/1/2026").
  if (step.category == "DAT" && dates::rule_start_before(m.subject(), m.start())) return m.str();
  // A club's or a town's event keeps its day and hour ("Das Sommerfest
  // findet am 5. Juli ab 14 Uhr statt").
  if ((step.category == "DAT" || step.category == "UHR") && public_event_day(m.subject(), m.start()))
    return m.str();
  // A date that the clause of a life's story tells as a birth is a birth
  // date ("wurde am ... in Köln geboren", "born in Leeds on ...").
  static const std::string kBirthDate = "GEBDAT";
  const std::string& category = step.category == "DAT" && birth_date_in_prose(m.subject(), m.start(), m.end())
                                    ? kBirthDate
                                    : step.category;
  // A date older than any living person waits for a party too, whatever
  // ties it to an event: a chronicle's "am 28. Juli 1800 erstmals
  // bestiegen" names no one's day.
  if (step.category == "UHR" ||
      (step.category == "DAT" &&
       (step.name == "DATE_NO_YEAR_DE" || beyond_living_memory(m.group(0), clock_year()) ||
        // A date as machines write it ("2026-02-11") waits for a party:
        // a changelog, a feed or a configuration dates no one's matter.
        (step.name == "DATE" && iso_calendar_date(m.group(0))) ||
        // A public event's date ("JOBS FAIR ... Wednesday 23rd April 2025")
        // waits too, even where the notice says "you" to its readers.
        text_is_event_notice(m.subject(), ctx) ||
        date_beside_no_one(m.subject(), m.start(), m.end(), ctx.mail_text, ctx.voice_languages))))
    return amount_marker(m.group(0), category, ctx);
  ReplaceArgs args;
  if (step.position) args.position = pos_of(m.start());
  // A word in brackets or after a slash behind the place that is no part
  // of its name stays outside the value, as written.
  const bool bracketed = plz_city && m.matched("qual");
  const char* qual_group = bracketed ? "qual" : "qslash";
  if (plz_city && m.matched(qual_group) && !addresses::place_qualifier_belongs(m.group(qual_group), !bracketed)) {
    // " (" stands before a bracketed word, "/" before a slashed one.
    const std::size_t cut = m.start(qual_group) - (bracketed ? 2 : 1) - m.start();
    const std::u32string_view place = m.group(0).substr(0, cut);
    std::u32string marker = ctx.replace_or_reuse(place, category, args);
    ctx.register_place(place);
    return marker + std::u32string(m.group(0).substr(cut));
  }
  std::u32string marker = ctx.replace_or_reuse(m.group(0), category, args);
  if (plz_city) ctx.register_place(m.group(0));
  return marker;
}

namespace {
// The words around a French time written with "h" ("9h30", "18 h 05",
// "15h") that make it a time of day: a preposition or the word of an
// appointment before it ("à", "vers", "jusqu'à", "dès", "rdv"), a weekday,
// a date or a date's marker and its comma ("4 avril 2025, 10h"), the two
// ends of a range ("entre 14h et 16h", "de 9h à 12h", "7h-22h30").
const core::Regex& time_fr_cue_before() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?:(?<!\w)(?:à|vers|dès|avant|après|jusqu['’]à|rdv|rendez-vous|entre|lundi|mardi|mercredi|jeudi|vendredi|)~"
                          UR"~(samedi|dimanche|(?:lun|mar|mer|jeu|ven|sam|dim)\.?)|\d{4}[ \t]*,|)~"
                          UR"~(\d{1,2}[/.]\d{1,2}(?:[/.]\d{2,4})?[ \t]*,?|(?:janvier|février|mars|avril|mai|juin|juillet|)~"
                          UR"~(août|septembre|octobre|novembre|décembre)[ \t]*,|__KQ_[A-Z]+_\d+__[ \t]*,?|)~"
                          UR"~((?:\d[ \u00A0\u202F]?h(?:[ \u00A0\u202F]?\d\d)?|__KQ_[A-Z]+_\d+__)[ \t]*(?:[-–]|et)))~"
                          UR"~([ \t\u00A0\u202F]*\Z)~"),
      core::RE_IGNORECASE);
  return *re;
}

// Words before a number of hours that make it a length of time ("pendant
// 2 h", "env. 1 h 40" of a route, "1 h 30 de cuisson" is read after it,
// "toutes les 4 h").
const core::Regex& time_fr_duration_before() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:pendant|durant|en|environ|env\.|approx\.|soit|ou|de|toutes[ \t]+les|bout[ \t]+de|durée|)~"
                          UR"~(cuisson|temps|sous|plus[ \t]+de|moins[ \t]+de|il[ \t]+y[ \t]+a)[ \t\u00A0]*\Z)~"),
      core::RE_IGNORECASE);
  return *re;
}

// Another time of day and a word of choice before a bare hour: the hour
// is the other choice ("jeudi à 9h ou 17h", "à 11h plutôt que 10h", "à
// 14h30 au lieu de 15h").
const core::Regex& time_fr_choice_before() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?:\d[ \u00A0\u202F]?h(?:[ \u00A0\u202F]?\d\d)?|__KQ_[A-Z]+_\d+__)[ \t]*)~"
                          UR"~((?:ou(?:[ \t]+bien)?|plut(?:ô|o)t[ \t]+que|au[ \t]+lieu[ \t]+de|sinon|voire))~"
                          UR"~([ \t\u00A0\u202F]*\Z)~"),
      core::RE_IGNORECASE);
  return *re;
}

// The words of a point in time from which something holds ("check-in à
// partir de 16h", "à compter de 9h30"): the "de" of a length does not apply.
const core::Regex& time_fr_starting_before() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:à|a)[ \t]+(?:partir|compter)[ \t]+de[ \t\u00A0]*\Z)~"), core::RE_IGNORECASE);
  return *re;
}

const core::Regex& time_fr_from_before() {
  static const auto re = core::Regex::compile(std::u32string_view(UR"~((?<!\w)de[ \t\u00A0]*\Z)~"),
                                              core::RE_IGNORECASE);
  return *re;
}

// After the time: the end of a range, another time ("de 9h à 12h"), a unit of a length
// of time ("1 h 04 min"), "de" and a word ("à 2 h de Paris"), or the words of
// hours counted ("8 heures supplémentaires", "7 h par jour").
const core::Regex& time_fr_range_after() {
  static const auto re = core::Regex::compile(std::u32string_view(UR"~(\A[ \t\u00A0]*(?:à|-|–)[ \t\u00A0]*(?:\d|__KQ_))~"));
  return *re;
}
const core::Regex& time_fr_duration_after() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~(\A[ \t\u00A0]*(?:min|mn|s(?!\w)|de[ \t]+(?!\d)\w|d['’]\w|)~"
                          UR"~((?:suppl(?:é|e)mentaires?|compl(?:é|e)mentaires?|hebdomadaires?|par(?!\w)|au[ \t]+total)))~"),
      core::RE_IGNORECASE);
  return *re;
}
}  // namespace

// A French time of day with "h" for the hours: a time with minutes counts
// unless a word of a length of time stands before or after it; a bare hour
// ("15h") only after the words of a time of day (time_fr_cue_before). Like
// every time it is someone's data only beside a party (see handle_full).
std::u32string handle_time_fr(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (m.group_count() < 1 || !m.matched(1)) return m.str();
  const std::u32string_view text = m.subject();
  const std::u32string_view value = m.group(1);
  const bool minutes = core::is_digit(value.back());
  const std::u32string_view before = window_before(text, m.start(1), 40);
  const std::u32string_view after = text.substr(m.end(1), std::min<std::size_t>(30, text.size() - m.end(1)));
  const bool range = time_fr_range_after().match(after).has_value();
  if (time_fr_duration_after().match(after)) return m.str();
  // The first choice must be a time of day itself: "pendant 2h ou 3h" are
  // lengths.
  const auto first_choice = time_fr_choice_before().search(before);
  const bool choice =
      first_choice && !time_fr_duration_before().search(before.substr(0, first_choice->start())).has_value();
  const bool starting = time_fr_starting_before().search(before).has_value();
  const bool duration = !choice && !starting && time_fr_duration_before().search(before).has_value();
  bool time_of_day = choice || starting;
  if (duration) {
    // "de 9h à 12h" is a range of times, "de 12 h" and "pendant 2 h à feu
    // doux" are lengths.
    time_of_day = range && time_fr_from_before().search(before).has_value();
  } else if (!time_of_day) {
    time_of_day = minutes || range || time_fr_cue_before().search(before).has_value();
  }
  if (!time_of_day) return m.str();
  if (public_event_day(m.subject(), m.start(1))) return m.str();
  if (office_hours_time(m.subject(), m.start(1)) || dates::meal_service_time(m.subject(), m.start(1)))
    return splice_match(m, m.start(1), m.end(1), office_hours_marker(value, step.category, ctx));
  return splice_match(m, m.start(1), m.end(1), amount_marker(value, step.category, ctx));
}

namespace {
// A dollar sign before one digit is a positional parameter of a shell, awk
// or a mail filter's rule ("awk '{print $1, $2}'", "$0 is the script's
// name", "R$*<@$*> $1<@$2>") when the digit is 0 (no sum of zero dollars is
// written so) or the text holds another parameter of that shape ("$2",
// "$*", "$@", "$#", "$?"): a single-digit dollar amount beside another one
// is no one's sum.
bool shell_parameter(std::u32string_view text, std::size_t start, std::u32string_view value) {
  if (value.size() != 2 || value[0] != U'$' || !core::is_digit(value[1])) return false;
  if (start + 2 < text.size() && (text[start + 2] == U'.' || text[start + 2] == U',') && start + 3 < text.size() &&
      core::is_digit(text[start + 3]))
    return false;
  if (value[1] == U'0') return true;
  for (std::size_t at = text.find(U'$'); at != std::u32string_view::npos; at = text.find(U'$', at + 1)) {
    if (at == start || at + 1 >= text.size()) continue;
    const char32_t c = text[at + 1];
    const bool one_digit = core::is_digit(c) && !(at + 2 < text.size() && core::is_digit(text[at + 2]));
    if (one_digit || c == U'*' || c == U'@' || c == U'#' || c == U'?') return true;
  }
  return false;
}
}  // namespace

std::u32string handle_full_strip(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  const std::u32string_view g = m.group(0);
  std::size_t a = 0, b = g.size();
  while (a < b && core::is_space(g[a])) ++a;
  while (b > a && core::is_space(g[b - 1])) --b;
  if (a == b) return m.str();
  if (step.name == "AMOUNT_SUFFIX" && is_spoon_measure(g.substr(a, b - a), lexicon::active_text_language()))
    return m.str();
  if (lexicon::active_text_language() == "de" && amount_is_limit_de(m.subject(), m.start() + a)) return m.str();
  // A currency sign or name in a row of a character table ("200 128 80 €
  // EUROZEICHEN") names the character, no amount.
  if (step.category == "B" && code_table_row(m.subject(), m.start() + a, m.start() + b)) return m.str();
  if (step.category == "B" && shell_parameter(m.subject(), m.start() + a, g.substr(a, b - a))) return m.str();
  // A number and the currency of the next cell of a table row, which leads
  // that cell's own amount ("CHF 14'800.–\tCHF 14'350.–"): each cell's
  // amount is read with its own currency by the rows after this one.
  if (step.name == "AMOUNT_SUFFIX" && currency_leads_next_cell(m.subject(), m.start() + a, m.start() + b))
    return m.str();
  const std::u32string marker = step.category == "B" ? amount_marker(g.substr(a, b - a), step.category, ctx)
                                                     : ctx.replace_or_reuse(g.substr(a, b - a), step.category, ReplaceArgs{});
  return splice_match(m, m.start() + a, m.start() + b, marker);
}

std::u32string handle_prefix_group1(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (m.group_count() < 1 || !m.matched(1)) return m.str();
  // A date beside no party stays (see handle_full).
  if (step.category == "DAT" && date_beside_no_one(m.subject(), m.start(1), m.end(1), ctx.mail_text, ctx.voice_languages))
    return splice_match(m, m.start(1), m.end(1), amount_marker(m.group(1), step.category, ctx));
  ReplaceArgs args;
  args.position = pos_of(m.start(1));
  const std::u32string marker = ctx.replace_or_reuse(m.group(1), step.category, args);
  return splice_match(m, m.start(1), m.end(1), marker);
}

std::u32string handle_optional_group1(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  ReplaceArgs args;
  if (m.group_count() >= 1 && m.matched(1) && !m.group(1).empty()) {
    // A season or a financial year right after the bare word ("Rechnung
    // 2024/25", the accounts of that year in a budget's column) is no
    // invoice's number; after a number's label ("Rechnung Nr. 2024/25") it
    // is one.
    if (step.category == "RECHNR" && season_years(m.group(1))) {
      const auto label = m.subject().substr(m.start(), m.start(1) - m.start());
      if (std::all_of(label.begin(), label.end(), [](char32_t c) { return core::is_alpha(c) || core::is_space(c); }))
        return m.str();
    }
    if (step.position) args.position = pos_of(m.start(1));
    const std::u32string marker = ctx.replace_or_reuse(m.group(1), step.category, args);
    return splice_match(m, m.start(1), m.end(1), marker);
  }
  if (step.position) args.position = pos_of(m.start());
  return ctx.replace_or_reuse(m.group(0), step.category, args);
}

std::u32string handle_keep(const core::Match& m, const PatternStep&, PipelineContext&) { return m.str(); }

// ---- shared word checks ---------------------------------------------------------

bool _tr_active() { return lexicon::active_country() == "TR"; }

bool _tr_country(const PipelineContext& ctx) {
  if (!ctx.session_country.empty()) return ctx.session_country == "TR";
  return _tr_active();
}

namespace {
thread_local BlockedNameMemo* t_blocked_memo = nullptr;

// The token without white space around it, as a view (core::strip without
// the copy).
std::u32string_view stripped(std::u32string_view token) {
  std::size_t a = 0, b = token.size();
  while (a < b && core::is_space(token[a])) ++a;
  while (b > a && core::is_space(token[b - 1])) --b;
  return token.substr(a, b - a);
}

bool in_stopwords(std::u32string_view token) {
  static const lexicon::WordIndex index(lexicon::STOPWORDS());
  return index.contains(token);
}

bool blocked_as_name_uncached(std::u32string_view token) {
  const std::u32string_view t = stripped(token);
  if (t.empty()) return false;
  if (lexicon::learned_name(t)) return false;
  if (lexicon::active() == "en" && lexicon::STOPWORDS_EN().count(core::lower(t))) return true;
  if (_tr_active() && (lexicon::is_tr_stopword(t) || lexicon::is_tr_role_title(t))) return true;
  return in_stopwords(token) || lexicon::looks_like_non_name_v2(token);
}

// The answers the last outermost memo of the thread handed on, with what
// they were made under.
struct KeptAnswers {
  bool valid = false;
  BlockedNameMemo::Key key;
  BlockedNameMemo::Answers answers;
  std::string ordinary_lang;
};
thread_local KeptAnswers t_kept;
// Beyond this many words the kept answers are dropped, not handed on.
constexpr std::size_t kMaxKeptAnswers = 4096;
// Slots a memo starts with: a letter asks about some hundred words.
constexpr std::size_t kFirstSlots = 256;

BlockedNameMemo::Key current_memo_key() {
  BlockedNameMemo::Key k;
  k.country = lexicon::active_country();
  k.lexicon_country = lexicon::active_country();
  k.language = lexicon::active_text_language();
  k.language_slot = lexicon::active();
  k.learned_names = lexicon::learned_names_set();
  k.learned_non_names = lexicon::learned_non_names_set();
  return k;
}

std::uint64_t word_hash(std::u32string_view word) { return std::hash<std::u32string_view>()(word); }
std::uint32_t tag_of(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
}  // namespace

std::size_t BlockedNameMemo::Answers::slot_of(std::u32string_view word, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t tag = tag_of(hash);
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.length == 0) return i;
    if (s.tag == tag && s.length == word.size() &&
        std::u32string_view(arena_).substr(s.offset, s.length) == word)
      return i;
  }
}

const BlockedNameMemo::Answers::Answer* BlockedNameMemo::Answers::find(std::u32string_view word) const {
  if (slots_.empty() || word.empty()) return nullptr;
  const Slot& s = slots_[slot_of(word, word_hash(word))];
  return s.length ? &s.answer : nullptr;
}

BlockedNameMemo::Answers::Answer& BlockedNameMemo::Answers::at(std::u32string_view word) {
  // The empty word is never asked about through here (both checks answer
  // it without the memo); it would not fit the free-slot mark.
  if (slots_.empty() || 2 * (used_ + 1) > slots_.size()) grow();
  const std::uint64_t hash = word_hash(word);
  Slot& s = slots_[slot_of(word, hash)];
  if (s.length == 0) {
    s.offset = static_cast<std::uint32_t>(arena_.size());
    s.length = static_cast<std::uint32_t>(word.size());
    s.tag = tag_of(hash);
    arena_ += word;
    ++used_;
  }
  return s.answer;
}

void BlockedNameMemo::Answers::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? kFirstSlots : 2 * old.size(), Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.length == 0) continue;
    std::size_t i = word_hash(std::u32string_view(arena_).substr(s.offset, s.length)) & mask;
    while (slots_[i].length != 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void BlockedNameMemo::Answers::forget_ordinary() {
  for (Slot& s : slots_) s.answer.ordinary = -1;
}

BlockedNameMemo::BlockedNameMemo() : outer_(t_blocked_memo) {
  if (!outer_) {
    key_ = current_memo_key();
    if (t_kept.valid && t_kept.key == key_) {
      answers_ = std::move(t_kept.answers);
      ordinary_lang_ = std::move(t_kept.ordinary_lang);
    }
    t_kept = KeptAnswers{};
  }
  t_blocked_memo = this;
}

BlockedNameMemo::~BlockedNameMemo() {
  t_blocked_memo = outer_;
  if (outer_ || answers_.size() > kMaxKeptAnswers) return;
  t_kept.valid = true;
  t_kept.key = std::move(key_);
  t_kept.answers = std::move(answers_);
  t_kept.ordinary_lang = std::move(ordinary_lang_);
}

bool _blocked_as_name(std::u32string_view token) {
  if (!t_blocked_memo || token.empty()) return blocked_as_name_uncached(token);
  auto& known = t_blocked_memo->answers_;
  if (const auto* a = known.find(token); a && a->blocked >= 0) return a->blocked != 0;
  const bool blocked = blocked_as_name_uncached(token);
  known.at(token).blocked = blocked ? 1 : 0;
  return blocked;
}

bool _is_ordinary_word(std::u32string_view word, const std::string& lang) {
  BlockedNameMemo* memo = t_blocked_memo;
  if (!memo || word.empty()) return lexicon::is_ordinary_word(word, lang);
  if (memo->ordinary_lang_ != lang) {
    memo->answers_.forget_ordinary();
    memo->ordinary_lang_ = lang;
  }
  auto& known = memo->answers_;
  if (const auto* a = known.find(word); a && a->ordinary >= 0) return a->ordinary != 0;
  const bool ordinary = lexicon::is_ordinary_word(word, lang);
  known.at(word).ordinary = ordinary ? 1 : 0;
  return ordinary;
}

bool _is_compass_word(std::u32string_view word) {
  if (word.size() != 4 && word.size() != 5) return false;
  const std::u32string low = core::lower(word);
  return low == U"north" || low == U"south" || low == U"east" || low == U"west";
}

bool _surname_blocked(std::u32string_view word, bool name_evidence) {
  if (name_evidence && lexicon::is_ambiguous_surname(word)) return false;
  return _blocked_as_name(word) || lexicon::is_role_title(word);
}

std::pair<std::u32string, std::u32string> _split_particle_surname(std::u32string_view surname) {
  const std::size_t cut = surname.rfind(U' ');
  if (cut == std::u32string_view::npos) return {U"", std::u32string(surname)};
  return {std::u32string(surname.substr(0, cut + 1)), std::u32string(surname.substr(cut + 1))};
}

std::string _particle_surname_ok(std::u32string_view given, std::u32string_view final_word) {
  if (_surname_blocked(final_word, true)) return "blocked";
  if (!final_word.empty() && core::is_lower_char(final_word.front())) {
    if (lexicon::looks_like_verb_form(final_word)) return "verb";
    if (!given.empty() && core::is_lower_char(given.front())) return "ok";
    return "flagged";
  }
  return "ok";
}

bool _luhn_check(std::u32string_view digits) {
  if (digits.size() < 13) return false;
  for (char32_t c : digits)
    if (c < U'0' || c > U'9') return false;
  return luhn_check(core::to_utf8(digits));
}

}  // namespace kestravane::engine

#include "kestravane/engine/restore/restore_reworded.h"

#include <algorithm>
#include <bit>
#include <ctime>
#include <map>
#include <set>

#include "kestravane/engine/learn/call_context.h"
#include "kestravane/core/clock.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/rules/date_names.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/lexicon/lexicon_context.h"

namespace kestravane::engine {

using core::Regex;
using std::chrono::days;
using std::chrono::sys_days;

// ---- pairs ---------------------------------------------------------------------------------

RestorePairs _restorable_pairs(const session::Session& session) {
  RestorePairs pairs;
  for (const auto& [fake, real] : session.retired) pairs.insert_or_assign(fake, real);
  for (const auto& [fake, real] : session.fake_to_real) pairs.insert_or_assign(fake, real);
  return pairs;
}

bool _tr_way_back(const session::Session& session) {
  if (!session.country.empty()) return countries::normalize(session.country) == "TR";
  return lexicon::active_country() == "TR";
}

namespace {

bool session_is_tr(const session::Session& session) { return countries::normalize(session.country) == "TR"; }

// Runs body with the active country "TR" when the session's own country is
// TR (the date steps read Turkish forms only then), else as it is.
template <class F>
auto with_date_country(const session::Session& session, F&& body) {
  if (session_is_tr(session)) {
    CountryScope scope("TR");
    return body(true);
  }
  return body(false);
}

bool is_private_use(char32_t c) {
  return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0xFFFFD) || (c >= 0x100000 && c <= 0x10FFFD);
}

// Digits of long placeholders: the single supply of the basic plane without ESCAPE.
constexpr std::uint32_t LONG_DIGITS = RestorePlaceholders::ESCAPE - RestorePlaceholders::BASE;

Text long_placeholder(std::size_t n) {
  Text digits;
  do {
    digits.insert(digits.begin(), static_cast<char32_t>(RestorePlaceholders::BASE + n % LONG_DIGITS));
    n /= LONG_DIGITS;
  } while (n != 0);
  return Text(1, RestorePlaceholders::ESCAPE) + digits + Text(1, RestorePlaceholders::ESCAPE);
}

}  // namespace

// ---- placeholders --------------------------------------------------------------------------

RestorePlaceholders::RestorePlaceholders(std::size_t single_limit) : single_limit_(single_limit) {}

void RestorePlaceholders::reserve_chars_of(std::u32string_view text) {
  for (char32_t c : text) {
    if (is_private_use(c)) seen_.insert(c);
  }
}

void RestorePlaceholders::reserve_pairs(const RestorePairs& pairs) {
  for (const auto& [fake, real] : pairs) {
    reserve_chars_of(fake);
    reserve_chars_of(real);
  }
}

Text RestorePlaceholders::protect(std::u32string_view text) {
  reserve_chars_of(text);
  Text out;
  out.reserve(text.size());
  for (char32_t c : text) {
    out += c;
    if (c == ESCAPE) out += ESCAPE;
  }
  return out;
}

std::optional<char32_t> RestorePlaceholders::after(char32_t c) {
  if (c + 1 == ESCAPE) return 0xF0000;
  if (c == 0xFFFFD) return 0x100000;
  if (c == 0x10FFFD) return std::nullopt;
  return c + 1;
}

bool RestorePlaceholders::taken(char32_t c, std::u32string_view text_at_hand) const {
  return c == ESCAPE || keys_.count(c) != 0 || seen_.count(c) != 0 ||
         text_at_hand.find(c) != std::u32string_view::npos;
}

Text RestorePlaceholders::next_free(std::u32string_view text_at_hand) const {
  if (!singles_exhausted_ && singles_ < single_limit_) {
    std::optional<char32_t> c = cursor_;
    while (c && taken(*c, text_at_hand)) c = after(*c);
    if (c) return Text(1, *c);
  }
  return long_placeholder(long_index_.size());
}

Text RestorePlaceholders::park(std::u32string_view text_at_hand, Text final_text) {
  Text key = next_free(text_at_hand);
  if (key.size() == 1) {
    keys_.insert(key[0]);
    ++singles_;
    auto next = after(key[0]);
    if (next) {
      cursor_ = *next;
    } else {
      singles_exhausted_ = true;
    }
  } else {
    singles_exhausted_ = true;
    long_index_.push_back(finals_.size());
  }
  finals_.emplace_back(key, std::move(final_text));
  return key;
}

bool RestorePlaceholders::is_key(char32_t c) const { return keys_.count(c) != 0; }

Text RestorePlaceholders::resolve(std::u32string_view text) const {
  std::unordered_map<char32_t, const Text*> single;
  for (const auto& [key, final_text] : finals_) {
    if (key.size() == 1) single.emplace(key[0], &final_text);
  }
  Text out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == ESCAPE) {
      if (i + 1 < text.size() && text[i + 1] == ESCAPE) {
        out += ESCAPE;  // a doubled ESCAPE of the text itself
        ++i;
        continue;
      }
      const std::size_t close = text.find(ESCAPE, i + 1);
      if (close != std::u32string_view::npos) {
        std::size_t n = 0;
        bool ok = close > i + 1;
        for (std::size_t k = i + 1; ok && k < close; ++k) {
          if (text[k] < BASE || text[k] >= ESCAPE) ok = false;
          n = n * LONG_DIGITS + (text[k] - BASE);
        }
        if (ok && n < long_index_.size()) {
          out += finals_[long_index_[n]].second;
          i = close;
          continue;
        }
      }
      out += c;  // cannot happen for a protected text; kept as written
      continue;
    }
    auto it = single.find(c);
    if (it != single.end()) {
      out += *it->second;
    } else {
      out += c;
    }
  }
  return out;
}

Text _next_free_placeholder(std::u32string_view text, const RestorePlaceholders& map) { return map.next_free(text); }

Text _apply_amount_placeholders(std::u32string_view text, const RestorePlaceholders& map) { return map.resolve(text); }

// ---- dates ---------------------------------------------------------------------------------

namespace {

Text date_token_pattern(bool turkish) {
  const Text day = DAY_ORDINAL_REGEX_FRAGMENT();
  Text months = MONTH_ALT_REGEX_FRAGMENT();
  if (turkish) months = TR_MONTH_ALT_REGEX_FRAGMENT() + U"|" + months;
  Text p = U"(?<![0-9.])(?:[0-9]{1,2}\\.[0-9]{1,2}\\.[0-9]{4}|[0-9]{4}-[0-9]{2}-[0-9]{2}|[0-9]{1,2}/[0-9]{1,2}/[0-9]{4}";
  if (turkish) p += U"|[0-9]{1,2}-[0-9]{1,2}-[0-9]{4}";
  p += U"|" + day + U"\\.?\\s+" + spelled_filler() + U"(?:" + months + U")\\s+" + spelled_filler() + U"[0-9]{4}";
  p += U"|(?<!\\w)" + MONTH_DAY_YEAR_REGEX_FRAGMENT();
  p += U")(?!\\.?[0-9])";
  return p;
}

std::optional<Date> parse_whole_date(std::u32string_view text) {
  try {
    auto d = parse_date(text);
    if (d && d->ok()) return d;
  } catch (...) {
    // a date that cannot be read is simply not a date
  }
  return std::nullopt;
}

// Date value -> real values of the surrogates that parse to it.
std::map<sys_days, std::vector<Text>> surrogate_date_index(const RestorePairs& pairs) {
  std::map<sys_days, std::vector<Text>> index;
  for (const auto& [fake, real] : pairs) {
    auto d = parse_whole_date(fake);
    if (!d) continue;
    auto& reals = index[sys_days{*d}];
    if (std::find(reals.begin(), reals.end(), real) == reals.end()) reals.push_back(real);
  }
  return index;
}

// Whether the token at `at` of `text` lies inside a longer surrogate that
// stands there whole.
bool inside_longer_surrogate(std::u32string_view text, std::size_t at, std::u32string_view token,
                             const RestorePairs& pairs) {
  for (const auto& entry : pairs) {
    const Text& fake = entry.first;
    if (fake.size() <= token.size()) continue;
    for (std::size_t off = fake.find(token); off != Text::npos; off = fake.find(token, off + 1)) {
      if (at >= off && text.substr(at - off, fake.size()) == fake) return true;
    }
  }
  return false;
}

// A real value recorded as a date or date of birth.
bool is_date_value(const session::Session& session, const Text& real) {
  const auto it = session.real_categories.find(real);
  return it != session.real_categories.end() && (it->second == "DAT" || it->second == "GEBDAT");
}

template <class F>
Text substitute_dates(std::u32string_view text, bool turkish, F&& replacement) {
  const auto re = turkish ? _DATE_TOKEN_TR() : _DATE_TOKEN();
  return re->sub([&](const core::Match& m) -> Text { return replacement(m); }, text);
}

}  // namespace

std::shared_ptr<const Regex> _DATE_TOKEN() {
  static const auto re = Regex::compile(date_token_pattern(false), core::RE_IGNORECASE);
  return re;
}

std::shared_ptr<const Regex> _DATE_TOKEN_TR() {
  static const auto re = Regex::compile(date_token_pattern(true), core::RE_IGNORECASE);
  return re;
}

Text _restore_known_dates_by_value(std::u32string_view text, const session::Session& session,
                                   RestorePlaceholders* map) {
  const RestorePairs pairs = _restorable_pairs(session);
  return with_date_country(session, [&](bool turkish) -> Text {
    const auto index = surrogate_date_index(pairs);
    if (index.empty()) return Text(text);
    // Placeholders are handed out against the text as it stands; the
    // substitution below writes them in one pass.
    Text working(text);
    return substitute_dates(text, turkish, [&](const core::Match& m) -> Text {
      const Text token = m.str();
      if (pairs.count(core::strip(token)) != 0) return token;
      // A date inside a longer surrogate written whole ("26. und 27. Juni
      // 2024", "14./15.11.2024": a span of days) goes back with that
      // surrogate, by the exact pass.
      if (inside_longer_surrogate(m.subject(), m.start(), token, pairs)) return token;
      auto d = parse_whole_date(token);
      if (!d) return token;
      auto it = index.find(sys_days{*d});
      if (it == index.end()) return token;
      // One date written in two shapes ("03/10/2022" and "3 octobre 2022")
      // has a surrogate per shape, both of one surrogate date: the reals
      // agree on the date and the token is that date in the token's shape.
      auto real = parse_whole_date(it->second.front());
      Text restored;
      if (real) {
        for (std::size_t k = 1; k < it->second.size(); ++k) {
          const auto other = parse_whole_date(it->second[k]);
          if (!other || sys_days{*other} != sys_days{*real}) return token;
        }
        restored = format_like(*real, token);
      } else {
        // A real date in a shape the date reader does not take ("07 Apr
        // 2025", "02/04/25", "17 04 1952") still has a surrogate date the
        // answer may write in any shape: it goes back as it was written,
        // if it is the one date value that surrogate date stands for.
        const Text& only = it->second.front();
        if (it->second.size() != 1 || !is_date_value(session, only)) return token;
        restored = only;
      }
      if (!map) return restored;
      Text key = map->park(working, std::move(restored));
      working += key;  // keeps later keys distinct from this one
      return key;
    });
  });
}

std::vector<Date> surrogate_dates_named(std::u32string_view text, const session::Session& session) {
  const RestorePairs pairs = _restorable_pairs(session);
  return with_date_country(session, [&](bool turkish) {
    std::set<sys_days> surrogate_days;
    for (const auto& [fake, real] : pairs) {
      if (auto d = parse_whole_date(fake)) surrogate_days.insert(sys_days{*d});
    }
    std::vector<Date> named;
    if (surrogate_days.empty()) return named;
    const auto re = turkish ? _DATE_TOKEN_TR() : _DATE_TOKEN();
    for (const auto& m : re->finditer(text)) {
      auto d = parse_whole_date(m.group());
      if (!d || surrogate_days.count(sys_days{*d}) == 0) continue;
      if (std::find(named.begin(), named.end(), *d) == named.end()) named.push_back(*d);
    }
    return named;
  });
}

namespace {

constexpr std::int64_t DERIVED_DATE_WINDOW_DAYS = 730;
// Day counts of deadlines that are neither whole weeks nor calendar months.
constexpr std::int64_t MAX_WEEKS_DEADLINE = 12;
constexpr int MAX_MONTHS_DEADLINE = 6;
constexpr std::int64_t USUAL_DAY_COUNTS[] = {1, 2, 3, 5, 10, 30, 60, 90, 120, 180};

Date add_months(const Date& d, int months) {
  using namespace std::chrono;
  const year_month ym = year_month{d.year(), d.month()} + std::chrono::months{months};
  const auto last = year_month_day_last{ym.year(), month_day_last{ym.month()}}.day();
  return Date{ym.year(), ym.month(), std::min(d.day(), last)};
}

bool is_month_end(const Date& d) {
  return d.day() == std::chrono::year_month_day_last{d.year(), std::chrono::month_day_last{d.month()}}.day();
}

// True when `to` is a deadline period after or before `from`.
bool exact_period(const Date& from, const Date& to) {
  const std::int64_t diff = (sys_days{to} - sys_days{from}).count();
  if (diff == 0) return false;
  const std::int64_t abs = diff < 0 ? -diff : diff;
  // Deadlines in weeks run up to twelve weeks (longer ones are set in
  // months); a date a multiple of seven days further away (one day in seven
  // of the window) is no such deadline but, as a rule, a date the text
  // named in clear (a statute's, a decision's, a hearing's).
  if (diff % 7 == 0) return abs <= MAX_WEEKS_DEADLINE * 7;
  if (std::find(std::begin(USUAL_DAY_COUNTS), std::end(USUAL_DAY_COUNTS), abs) != std::end(USUAL_DAY_COUNTS)) {
    return true;
  }
  const int months = (static_cast<int>(to.year()) - static_cast<int>(from.year())) * 12 +
                     (static_cast<int>(static_cast<unsigned>(to.month())) -
                      static_cast<int>(static_cast<unsigned>(from.month())));
  // Deadlines in months run up to half a year, or whole years: the same day
  // of the month (or two month ends) eight or seventeen months apart is a
  // date of its own.
  const int abs_months = months < 0 ? -months : months;
  if (months == 0 || (abs_months > MAX_MONTHS_DEADLINE && abs_months % 12 != 0)) return false;
  if (add_months(from, months) == to) return true;
  return is_month_end(from) && is_month_end(to);
}

// Whether a time of day is glued to the date that ends at `end`, as an
// ISO timestamp writes it ("T17:40:02").
bool glued_time_follows(std::u32string_view text, std::size_t end) {
  return end + 1 < text.size() && (text[end] == U'T' || text[end] == U't') && core::is_digit(text[end + 1]);
}

bool derived_from(const Date& base, const Date& candidate) {
  if (exact_period(base, candidate)) return true;
  // A deadline that ends on a weekend runs on to the next Monday.
  const std::chrono::weekday wd{sys_days{candidate}};
  if (wd != std::chrono::Monday) return false;
  for (int back = 1; back <= 2; ++back) {
    const Date end{sys_days{candidate} - days{back}};
    if (exact_period(base, end)) return true;
  }
  return false;
}

// The date the system prompt shows the model as today: today's local date
// moved by the case's date shift, as the prompt's date line writes it.
sys_days shown_today(std::int64_t shift_days) {
  const std::time_t now = static_cast<std::time_t>(core::clock().time());
  std::tm tm{};
  localtime_r(&now, &tm);
  const Date local{std::chrono::year{tm.tm_year + 1900}, std::chrono::month{static_cast<unsigned>(tm.tm_mon + 1)},
                   std::chrono::day{static_cast<unsigned>(tm.tm_mday)}};
  return sys_days{local} + days{shift_days};
}

// Whether the answer counts from today: it names the shown today, or a
// word for today.
bool counts_from_today(std::u32string_view text, const std::vector<Date>& dates_in_text, sys_days today) {
  for (const Date& d : dates_in_text)
    if (sys_days{d} == today) return true;
  static const auto re = Regex::compile(
      std::u32string_view(U"(?<!\\w)(?:heute|heutige[mnrs]?|today|bug\u00fcn\\w*|hoy|aujourd)(?!\\w)"),
      core::RE_IGNORECASE);
  return re->search(text).has_value();
}

}  // namespace

Text _reverse_shift_unknown_dates(std::u32string_view text, const session::Session& session,
                                  const std::vector<Date>* named, RestorePlaceholders* map) {
  if (session.date_shift_days == 0) return Text(text);
  const RestorePairs pairs = _restorable_pairs(session);
  std::vector<Date> computed;
  if (!named) {
    computed = surrogate_dates_named(text, session);
    named = &computed;
  }
  // The shown today is a date of the shifted frame as well: the model
  // counts deadlines from it ("14 Tage ab heute") and may repeat it.
  const sys_days today = shown_today(session.date_shift_days);
  return with_date_country(session, [&](bool turkish) -> Text {
    std::set<sys_days> surrogate_days;
    for (const auto& [fake, real] : pairs) {
      if (auto d = parse_whole_date(fake)) surrogate_days.insert(sys_days{*d});
    }
    std::vector<Date> in_text;
    substitute_dates(text, turkish, [&](const core::Match& m) -> Text {
      if (auto d = parse_whole_date(m.str())) in_text.push_back(*d);
      return m.str();
    });
    const bool from_today = counts_from_today(text, in_text, today);
    if ((surrogate_days.empty() || named->empty()) && !from_today) return Text(text);
    std::set<sys_days> frame = surrogate_days;
    if (from_today) frame.insert(today);
    const sys_days low = *frame.begin() - days{DERIVED_DATE_WINDOW_DAYS};
    const sys_days high = *frame.rbegin() + days{DERIVED_DATE_WINDOW_DAYS};
    Text working(text);
    return substitute_dates(text, turkish, [&](const core::Match& m) -> Text {
      const Text token = m.str();
      if (pairs.count(core::strip(token)) != 0) return token;
      // A date inside a longer surrogate written whole ("26. und 27. Juni
      // 2024", "14./15.11.2024": a span of days) goes back with that
      // surrogate, by the exact pass.
      if (inside_longer_surrogate(m.subject(), m.start(), token, pairs)) return token;
      auto d = parse_whole_date(token);
      if (!d) return token;
      const sys_days day{*d};
      if (day < low || day > high || surrogate_days.count(day) != 0) return token;
      // The date of a timestamp ("2026-10-28T17:40:02") records when
      // something happened; no deadline is counted to the second, so it is
      // a date the text gave, never one derived from a surrogate date.
      if (glued_time_follows(m.subject(), m.end())) return token;
      const sys_days real_today = today - days{session.date_shift_days};
      const bool derived = (from_today && day >= today && day != real_today &&
                            (day == today || derived_from(Date{today}, *d))) ||
                           std::any_of(named->begin(), named->end(), [&](const Date& base) {
                             return derived_from(base, *d);
                           });
      if (!derived) return token;
      Text moved = format_like(Date{day - days{session.date_shift_days}}, token);
      if (!map) return moved;
      Text key = map->park(working, std::move(moved));
      working += key;
      return key;
    });
  });
}

// ---- amounts -------------------------------------------------------------------------------

const std::vector<std::string>& _TABLE_CURRENCIES() {
  static const std::vector<std::string> v = {"EUR", "USD", "GBP", "TRY", "JPY", "CHF",
                                             "PLN", "CZK", "SEK", "NOK", "DKK", "HUF"};
  return v;
}

namespace {

bool is_table_currency(const std::string& code) {
  const auto& t = _TABLE_CURRENCIES();
  return std::find(t.begin(), t.end(), code) != t.end();
}

// The currency signs of U+20A0..U+20CF (general category Sc), with ¢ and ¤.
const Text& currency_sign_chars() {
  static const Text chars = [] {
    Text s = U"\u00A2\u00A4";
    for (char32_t c = 0x20A0; c <= 0x20CF; ++c) {
      if (core::general_category(c) == "Sc") s += c;
    }
    return s;
  }();
  return chars;
}

Text sign_class() { return U"[€£$¥₺" + currency_sign_chars() + U"]"; }

const Text& AMOUNT_NUMBER() {
  static const Text p = U"[0-9]{1,3}(?:[.\\s][0-9]{3})*(?:,[0-9]{2})?|[0-9]+(?:,[0-9]{2})?";
  return p;
}

Text currency_alternation(const std::vector<Text>& units) {
  Text p = sign_class() +
           U"|(?i:euros|euro|eur|usd|dollars|dollar|chf|gbp|pfund|yen|jpy|tl|zł|kč)|TRY|PLN|CZK|SEK|NOK|DKK|HUF";
  if (!units.empty()) p += U"|(?i:" + core::alternation(units) + U")";
  return p;
}

Text amount_token_pattern(const Text& currency) {
  const Text n = AMOUNT_NUMBER();
  return U"(?<![\\w,.])(?:(?P<n1>" + n + U")\\s*(?P<c1>" + currency + U")|(?P<c2>" + currency + U")\\s*(?P<n2>" + n +
         U"))(?!\\w)(?![,.][0-9])";
}

std::shared_ptr<const Regex> surrogate_amount_regex() {
  static const auto re = Regex::compile(amount_token_pattern(currency_alternation({}) + U"|[^\\W\\d_]{1,4}"));
  return re;
}

AmountToken token_of(const core::Match& m) {
  AmountToken t;
  t.start = m.start();
  t.end = m.end();
  if (m.matched("n1")) {
    t.number = m.str("n1");
    t.currency = m.str("c1");
  } else {
    t.number = m.str("n2");
    t.currency = m.str("c2");
  }
  return t;
}

bool all_letters(std::u32string_view s) { return !s.empty() && core::isalpha(s); }

// The case's own units: a unit of 1-4 letters of a surrogate amount that its
// real value carries too.
std::vector<Text> case_units(const RestorePairs& pairs) {
  std::vector<Text> units;
  for (const auto& [fake, real] : pairs) {
    auto f = _surrogate_amount(fake);
    if (!f || !all_letters(f->currency) || f->currency.size() > 4) continue;
    auto r = _surrogate_amount(real);
    if (!r || core::casefold(r->currency) != core::casefold(f->currency)) continue;
    const Text unit = core::casefold(f->currency);
    if (std::find(units.begin(), units.end(), unit) == units.end()) units.push_back(unit);
  }
  return units;
}

struct AmountEntry {
  std::string currency;
  Text fake;
  Text real;
  std::optional<std::int64_t> fake_cents;
};

}  // namespace

std::string _canonical_currency(std::u32string_view currency) {
  static const std::map<Text, std::string> table = {
      {U"eur", "EUR"}, {U"euro", "EUR"},  {U"euros", "EUR"}, {U"€", "EUR"},   {U"usd", "USD"},
      {U"dollar", "USD"}, {U"dollars", "USD"}, {U"$", "USD"}, {U"gbp", "GBP"}, {U"pfund", "GBP"},
      {U"£", "GBP"},   {U"try", "TRY"},   {U"tl", "TRY"},    {U"₺", "TRY"},   {U"jpy", "JPY"},
      {U"yen", "JPY"}, {U"¥", "JPY"},     {U"chf", "CHF"},   {U"pln", "PLN"}, {U"zł", "PLN"},
      {U"czk", "CZK"}, {U"kč", "CZK"},    {U"sek", "SEK"},   {U"nok", "NOK"}, {U"dkk", "DKK"},
      {U"huf", "HUF"}};
  const Text key = core::casefold(core::strip(currency));
  auto it = table.find(key);
  if (it != table.end()) return it->second;
  return core::to_utf8(key);
}

Text _amount_key(std::u32string_view number) {
  Text k;
  for (char32_t c : number) {
    if (c == U'.' || c == U' ' || c == U'\u00A0') continue;
    k += c;
  }
  if (core::endswith(k, U",00")) k.resize(k.size() - 3);
  std::replace(k.begin(), k.end(), U',', U'.');
  return k;
}

std::optional<std::int64_t> _amount_cents(std::u32string_view number) {
  Text k;
  for (char32_t c : number) {
    if (c == U'.' || c == U' ' || c == U'\u00A0' || c == U'\u202F') continue;
    k += c;
  }
  auto digits = [](std::u32string_view s) {
    return !s.empty() && s.size() <= 15 && std::all_of(s.begin(), s.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; });
  };
  auto value = [](std::u32string_view s) {
    std::int64_t v = 0;
    for (char32_t c : s) v = v * 10 + (c - U'0');
    return v;
  };
  const auto comma = k.find(U',');
  if (comma == Text::npos) {
    if (!digits(k)) return std::nullopt;
    return value(k) * 100;
  }
  const std::u32string_view whole = std::u32string_view(k).substr(0, comma);
  const std::u32string_view frac = std::u32string_view(k).substr(comma + 1);
  if (!digits(whole) || frac.size() != 2 || !digits(frac)) return std::nullopt;
  return value(whole) * 100 + value(frac);
}

std::optional<AmountToken> _surrogate_amount(std::u32string_view value) {
  const Text t = core::strip(value);
  auto m = surrogate_amount_regex()->fullmatch(t);
  if (!m) return std::nullopt;
  return token_of(*m);
}

std::vector<AmountToken> _amount_tokens(std::u32string_view text, const RestorePairs& pairs) {
  const auto units = case_units(pairs);
  std::shared_ptr<const Regex> re;
  if (units.empty()) {
    static const auto plain = Regex::compile(amount_token_pattern(currency_alternation({})));
    re = plain;
  } else {
    re = Regex::cached(amount_token_pattern(currency_alternation(units)));
  }
  std::vector<AmountToken> out;
  for (const auto& m : re->finditer(text)) out.push_back(token_of(m));
  return out;
}

namespace {

// The pairs whose values may be amounts: a clock time written with an hour
// letter ("13 h", "18 h 30") reads like a number with a unit, but its
// letter is no case unit and its surrogate no amount.
RestorePairs amount_pairs(const session::Session& session) {
  RestorePairs out;
  for (const auto& [fake, real] : _restorable_pairs(session)) {
    const auto cat = session.real_categories.find(real);
    if (cat != session.real_categories.end() && cat->second == "UHR") continue;
    out.insert({fake, real});
  }
  return out;
}

std::vector<AmountEntry> surrogate_amounts(const RestorePairs& pairs) {
  std::vector<AmountEntry> out;
  for (const auto& [fake, real] : pairs) {
    auto f = _surrogate_amount(fake);
    if (!f) continue;
    out.push_back({_canonical_currency(f->currency), fake, real, _amount_cents(f->number)});
  }
  return out;
}

// Rewrites the tokens for which `decide` returns a final text, each behind a
// placeholder, left to right.
template <class F>
Text park_tokens(std::u32string_view text, const std::vector<AmountToken>& tokens, RestorePlaceholders& map,
                 F&& decide) {
  Text out;
  std::size_t last = 0;
  Text working(text);
  for (const auto& t : tokens) {
    std::optional<Text> final_text = decide(t);
    if (!final_text) continue;
    out.append(text.substr(last, t.start - last));
    Text key = map.park(working, std::move(*final_text));
    working += key;
    out += key;
    last = t.end;
  }
  out.append(text.substr(last));
  return out;
}

}  // namespace

Text _restore_reworded_amounts(std::u32string_view text, const session::Session& session,
                               RestorePlaceholders& map) {
  const RestorePairs pairs = amount_pairs(session);
  const auto entries = surrogate_amounts(pairs);
  if (entries.empty()) return Text(text);
  std::map<Text, std::vector<const AmountEntry*>> by_key;
  for (const auto& e : entries) by_key[_amount_key(_surrogate_amount(e.fake)->number)].push_back(&e);
  const auto tokens = _amount_tokens(text, pairs);
  return park_tokens(text, tokens, map, [&](const AmountToken& t) -> std::optional<Text> {
    auto it = by_key.find(_amount_key(t.number));
    if (it == by_key.end()) return std::nullopt;
    const std::string currency = _canonical_currency(t.currency);
    std::vector<const AmountEntry*> exact;
    for (const auto* e : it->second) {
      if (e->currency == currency) exact.push_back(e);
    }
    if (exact.size() == 1) return exact.front()->real;
    if (!exact.empty() || !is_table_currency(currency)) return std::nullopt;
    std::vector<const AmountEntry*> fallback;
    for (const auto* e : it->second) {
      if (is_table_currency(e->currency)) fallback.push_back(e);
    }
    if (fallback.size() == 1) return fallback.front()->real;
    return std::nullopt;
  });
}

namespace {

constexpr std::size_t MIN_POOL = 2;
constexpr std::size_t MAX_POOL = 14;

struct PoolEntry {
  std::optional<std::int64_t> real_cents;
  std::int64_t fake_cents = 0;
};

Text group_thousands(std::int64_t whole, bool grouped) {
  Text digits = core::to_u32(std::to_string(whole));
  if (!grouped) return digits;
  Text out;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i != 0 && (n - i) % 3 == 0) out += U'.';
    out += digits[i];
  }
  return out;
}

Text format_sum_like(std::int64_t cents, std::u32string_view number) {
  const bool grouped = number.find_first_of(U". \u00A0") != std::u32string_view::npos;
  const bool decimals = number.find(U',') != std::u32string_view::npos || cents % 100 != 0;
  Text out = group_thousands(cents / 100, grouped);
  if (decimals) {
    const auto frac = cents % 100;
    out += U',';
    out += static_cast<char32_t>(U'0' + frac / 10);
    out += static_cast<char32_t>(U'0' + frac % 10);
  }
  return out;
}

}  // namespace

Text _restore_derived_amount_sums(std::u32string_view text, const session::Session& session,
                                  std::u32string_view pre_amount_text, RestorePlaceholders& map) {
  const RestorePairs pairs = amount_pairs(session);
  const auto entries = surrogate_amounts(pairs);
  if (entries.size() < MIN_POOL) return Text(text);
  std::set<std::int64_t> known;
  std::map<std::string, std::vector<PoolEntry>> pools;
  for (const auto& e : entries) {
    if (!e.fake_cents) continue;
    known.insert(*e.fake_cents);
    if (!is_table_currency(e.currency)) continue;
    PoolEntry p;
    p.fake_cents = *e.fake_cents;
    if (auto r = _surrogate_amount(e.real); r && _canonical_currency(r->currency) == e.currency) {
      p.real_cents = _amount_cents(r->number);
    }
    pools[e.currency].push_back(p);
  }
  for (auto it = pools.begin(); it != pools.end();) {
    if (it->second.size() < MIN_POOL || it->second.size() > MAX_POOL) {
      it = pools.erase(it);
    } else {
      ++it;
    }
  }
  if (pools.empty()) return Text(text);

  const auto tokens = _amount_tokens(text, pairs);
  std::set<std::pair<std::int64_t, std::string>> proof;
  for (const auto& t : _amount_tokens(pre_amount_text, pairs)) {
    if (auto c = _amount_cents(t.number)) proof.emplace(*c, _canonical_currency(t.currency));
  }
  // Subset index per currency, built only for currencies with a candidate:
  // sum of surrogate cents -> (number of subsets, the last subset's mask).
  std::map<std::string, std::map<std::int64_t, std::pair<int, std::uint32_t>>> index;
  auto subsets_of = [&](const std::string& currency) -> const std::map<std::int64_t, std::pair<int, std::uint32_t>>& {
    auto found = index.find(currency);
    if (found != index.end()) return found->second;
    auto& sums = index[currency];
    const auto& pool = pools.at(currency);
    const std::uint32_t limit = 1u << pool.size();
    for (std::uint32_t mask = 0; mask < limit; ++mask) {
      if (std::popcount(mask) < 2) continue;
      std::int64_t sum = 0;
      for (std::size_t i = 0; i < pool.size(); ++i) {
        if (mask & (1u << i)) sum += pool[i].fake_cents;
      }
      auto& slot = sums[sum];
      ++slot.first;
      slot.second = mask;
    }
    return sums;
  };

  return park_tokens(text, tokens, map, [&](const AmountToken& t) -> std::optional<Text> {
    auto cents = _amount_cents(t.number);
    if (!cents || known.count(*cents) != 0) return std::nullopt;
    const std::string currency = _canonical_currency(t.currency);
    if (pools.count(currency) == 0) return std::nullopt;
    const auto& sums = subsets_of(currency);
    auto s = sums.find(*cents);
    if (s == sums.end() || s->second.first != 1) return std::nullopt;
    const auto& pool = pools.at(currency);
    std::int64_t real_sum = 0;
    for (std::size_t i = 0; i < pool.size(); ++i) {
      if (!(s->second.second & (1u << i))) continue;
      if (!pool[i].real_cents) return std::nullopt;
      if (proof.count({pool[i].fake_cents, currency}) == 0) return std::nullopt;
      real_sum += *pool[i].real_cents;
    }
    const Text token(text.substr(t.start, t.end - t.start));
    return core::replace_all(token, t.number, format_sum_like(real_sum, t.number), 1);
  });
}

// ---- identifiers ---------------------------------------------------------------------------

std::vector<Text> _phone_country_codes(bool turkish) {
  std::vector<Text> codes = {U"49", U"43", U"41", U"44", U"353", U"33", U"34", U"1"};
  if (turkish) codes.push_back(U"90");
  return codes;
}

std::optional<Text> _iban_key(std::u32string_view value) {
  Text k;
  for (char32_t c : value) {
    if (!core::is_space(c)) k += c;
  }
  k = core::upper(k);
  static const auto shape = Regex::compile(std::u32string_view(U"[A-Z]{2}[0-9]{2}[A-Z0-9]{6,30}"));
  if (!shape->fullmatch(k)) return std::nullopt;
  return k;
}

std::optional<Text> _phone_key(std::u32string_view value, const std::vector<Text>& country_codes) {
  Text t = core::strip(value);
  bool international = false;
  if (core::startswith(t, U"+")) {
    international = true;
    t.erase(0, 1);
  } else if (core::startswith(t, U"00")) {
    international = true;
    t.erase(0, 2);
  }
  Text digits;
  for (char32_t c : t) {
    if (c >= U'0' && c <= U'9') digits += c;
  }
  if (international) {
    std::vector<Text> codes = country_codes;
    std::stable_sort(codes.begin(), codes.end(), [](const Text& a, const Text& b) { return a.size() > b.size(); });
    for (const auto& code : codes) {
      if (core::startswith(digits, code) && digits.size() - code.size() >= 6) {
        digits.erase(0, code.size());
        break;
      }
    }
  }
  const auto nz = digits.find_first_not_of(U'0');
  digits = nz == Text::npos ? Text() : digits.substr(nz);
  if (digits.size() < 6) return std::nullopt;
  return digits;
}

namespace {

std::shared_ptr<const Regex> iban_value_shape() {
  static const auto re = Regex::compile(std::u32string_view(U"[A-Z]{2}[0-9]{2}(?:\\s?[A-Z0-9]){10,30}"));
  return re;
}

std::shared_ptr<const Regex> phone_value_shape() {
  static const auto re =
      Regex::compile(std::u32string_view(U"(?:\\+|00)?\\(?[0-9][0-9\\s/().\\-]{3,20}[0-9]"));
  return re;
}

void add_to_index(KeyIndex& index, const Text& key, const Text& real) { index[key].push_back(real); }

// Distinct real values behind a key.
std::size_t distinct(const std::vector<Text>& reals) {
  std::vector<Text> seen;
  for (const auto& r : reals) {
    if (std::find(seen.begin(), seen.end(), r) == seen.end()) seen.push_back(r);
  }
  return seen.size();
}

}  // namespace

KeyIndex _iban_fake_map(const RestorePairs& pairs) {
  KeyIndex index;
  for (const auto& [fake, real] : pairs) {
    const Text t = core::strip(fake);
    if (!iban_value_shape()->fullmatch(t)) continue;
    if (auto key = _iban_key(t)) add_to_index(index, *key, real);
  }
  return index;
}

KeyIndex _phone_fake_map(const RestorePairs& pairs, const std::vector<Text>& country_codes) {
  KeyIndex index;
  for (const auto& [fake, real] : pairs) {
    const Text t = core::strip(fake);
    if (!phone_value_shape()->fullmatch(t) || parse_whole_date(t)) continue;
    if (auto key = _phone_key(t, country_codes)) add_to_index(index, *key, real);
  }
  return index;
}

std::shared_ptr<const Regex> _IBAN_RUN() {
  static const auto re =
      Regex::compile(std::u32string_view(U"(?<![A-Z0-9])[A-Z]{2}[0-9]{2}(?:[ \\t]?[A-Z0-9]){10,30}(?![A-Z0-9])"));
  return re;
}

std::shared_ptr<const Regex> _PHONE_RUN() {
  static const auto re =
      Regex::compile(std::u32string_view(U"(?<!\\w)(?:\\+|00)?\\(?[0-9][0-9 \\t/().\\-]{5,20}[0-9](?!\\w)"));
  return re;
}

bool _looks_like_currency_context(std::u32string_view text, std::size_t start, std::size_t end, std::size_t radius) {
  static const auto words = Regex::compile(
      std::u32string_view(U"eur|usd|gbp|chf|try|tl|jpy|pln|czk|sek|nok|dkk|huf|euro|dollar|pfund"),
      core::RE_IGNORECASE);
  auto has_currency = [&](std::u32string_view part) {
    if (words->contains(part)) return true;
    for (char32_t c : part) {
      if (currency_sign_chars().find(c) != Text::npos) return true;
    }
    return false;
  };
  const std::size_t from = start > radius ? start - radius : 0;
  const std::size_t to = std::min(text.size(), end + radius);
  return has_currency(text.substr(from, start - from)) || (end < to && has_currency(text.substr(end, to - end)));
}

namespace {

// The restorable prefix of an IBAN run: the whole run, else the longest
// prefix that ends before a blank of the run and still has the IBAN shape
// (a capitalised word or number right after the IBAN is not part of it).
std::optional<std::pair<std::size_t, Text>> iban_restore(std::u32string_view run, const KeyIndex& index) {
  for (std::size_t len = run.size(); len >= 14; --len) {
    if (len != run.size() && !(core::is_space(run[len]) && !core::is_space(run[len - 1]))) continue;
    const std::u32string_view part = run.substr(0, len);
    if (!iban_value_shape()->fullmatch(part)) continue;
    auto key = _iban_key(part);
    if (!key) continue;
    auto it = index.find(*key);
    if (it == index.end()) continue;
    if (distinct(it->second) != 1) return std::nullopt;
    return std::make_pair(len, it->second.front());
  }
  return std::nullopt;
}

}  // namespace

Text _restore_reformatted_identifiers(std::u32string_view text, const session::Session& session,
                                      RestorePlaceholders& map) {
  const RestorePairs pairs = _restorable_pairs(session);
  Text out(text);
  const auto ibans = _iban_fake_map(pairs);
  if (!ibans.empty()) {
    Text working = out;
    out = _IBAN_RUN()->sub(
        [&](const core::Match& m) -> Text {
          const Text run = m.str();
          auto hit = iban_restore(run, ibans);
          if (!hit) return run;
          Text key = map.park(working, hit->second);
          working += key;
          return key + run.substr(hit->first);
        },
        out);
  }
  const auto codes = _phone_country_codes(_tr_way_back(session));
  const auto phones = _phone_fake_map(pairs, codes);
  if (!phones.empty()) {
    Text working = out;
    const Text source = out;
    out = _PHONE_RUN()->sub(
        [&](const core::Match& m) -> Text {
          const Text whole = m.str();
          if (parse_whole_date(whole)) return whole;
          if (_looks_like_currency_context(source, m.start(), m.end())) return whole;
          // An opening parenthesis that no closing one inside the run
          // answers belongs to the sentence ("by phone (0141 496 0556)"),
          // not to the number: it stays in front of the restored value.
          Text before, run = whole;
          if (run.front() == U'(' && std::count(run.begin(), run.end(), U')') < std::count(run.begin(), run.end(), U'(')) {
            before = U"(";
            run.erase(0, 1);
          }
          auto key = _phone_key(run, codes);
          if (!key) return whole;
          auto it = phones.find(*key);
          if (it == phones.end() || distinct(it->second) != 1) return whole;
          const Text& real = it->second.front();
          // The surrogate written as it was sent, after a lead group the
          // text had in front of it ("+353 " before a number whose country
          // code the detection left outside, "00/" before a register
          // number): only the surrogate goes, the group stays as written.
          for (const auto& [fake, fake_real] : pairs) {
            if (fake_real != real) continue;
            const Text f = core::strip(fake);
            if (f.empty() || f.size() >= run.size()) continue;
            if (!core::endswith(run, f)) continue;
            const std::size_t at = run.size() - f.size();
            const char32_t sep = run[at - 1];
            // Plus signs glued to the surrogate are the text's own ("+++"
            // framing a Belgian payment reference): the surrogate carries
            // its own lead, so they stay as written.
            const bool only_plus = run.find_first_not_of(U'+') >= at;
            const bool apart = core::is_space(sep) || sep == U'/' || sep == U'-' || sep == U'.' || only_plus;
            if (!apart || _phone_key(f, codes) != key) continue;
            before += run.substr(0, at);
            break;
          }
          Text ph = map.park(working, real);
          working += ph;
          return before + ph;
        },
        out);
  }
  return out;
}

}  // namespace kestravane::engine

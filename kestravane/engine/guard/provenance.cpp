/*
 * Compares an answer with its sources and reports identifiers, past dates and statute citations
 * that the sources do not support. The sources are first reduced to a SourceIndex: one normalised
 * blob for substring lookups, plus a set of parsed dates. The answer is searched in its original
 * form, so reported offsets refer to it, and each found value is normalised just before the
 * lookup. Both sides must therefore go through the same normalize, or equal values stop matching.
 */
#include "kestravane/engine/guard/provenance.h"

#include <algorithm>
#include <ctime>
#include <map>

#include "kestravane/core/clock.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/patterns.h"

namespace kestravane::engine::provenance {
namespace {

using Text = std::u32string;
using View = std::u32string_view;
using RegexPtr = std::shared_ptr<const core::Regex>;

// The identifier detectors in the order they run: (kind, pattern name).
const std::vector<std::pair<std::string, std::string>>& DETECTORS() {
  // Order matters only for ties: when two detectors hit exactly the same span, the stable sort in
  // check_provenance keeps the kind listed first.
  static const std::vector<std::pair<std::string, std::string>> d = {
      {"iban", "IBAN"},
      {"ustid", "UST_ID"},
      {"bic", "BIC_CODE_CTX"},
      {"bic", "BIC_CODE_STRICT"},
      {"kontonummer", "KONTONUMMER"},
      {"steuernummer", "STEUERNUMMER"},
      {"steuernummer", "STEUER_ID"},
      {"svnr", "SVNR"},
      {"aktenzeichen", "COURT_AZ"},
      {"aktenzeichen", "SIMPLE_AZ"},
      {"rechnungsnr", "RECHNUNGSNR"},
  };
  return d;
}

// The German month names the date reader accepts (compared case-folded).
int month_number(View word) {
  // Unknown words give 0, which makes find_dates drop the candidate.
  const Text folded = core::casefold(word);
  static const std::map<Text, int> numbers = {
      {U"januar", 1}, {U"februar", 2}, {U"märz", 3},     {U"maerz", 3},     {U"april", 4},
      {U"mai", 5},    {U"juni", 6},    {U"juli", 7},     {U"august", 8},    {U"september", 9},
      {U"oktober", 10}, {U"november", 11}, {U"dezember", 12}};
  auto it = numbers.find(folded);
  return it == numbers.end() ? 0 : it->second;
}

// Expects decimal digits only. The patterns feeding it capture at most four, so the int cannot
// overflow.
int to_int(View digits) {
  int n = 0;
  for (char32_t c : digits) n = n * 10 + static_cast<int>(c - U'0');
  return n;
}

// The range checks come first because the month indexes `days`. February has 29 days in 2000 and
// 2024, but 28 in 1900.
bool valid(const Date& d) {
  if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  const int last = d.month == 2 && leap ? 29 : days[d.month - 1];
  return d.day <= last;
}

struct DateForms {
  RegexPtr dotted = core::Regex::compile(std::u32string_view(UR"~(\b(\d{1,2})\.\s?(\d{1,2})\.(\d{4})\b)~"));
  RegexPtr iso = core::Regex::compile(std::u32string_view(UR"~(\b(\d{4})-(\d{2})-(\d{2})\b)~"));
  RegexPtr slashed = core::Regex::compile(std::u32string_view(UR"~(\b(\d{1,2})/(\d{1,2})/(\d{4})\b)~"));
  RegexPtr spelled =
      core::Regex::compile(std::u32string_view(UR"~(\b(\d{1,2})\.\s?([A-Za-zÄÖÜäöü]+)\s+(\d{4})\b)~"));
};

const DateForms& DATE_FORMS() {
  static const DateForms f;
  return f;
}

// The statute reader: "§ 823 Abs. 1 BGB", "Art. 6 Abs. 1 lit. f DSGVO".
const core::Regex& STATUTE() {
  // Only section and law are captured; the paragraph, sentence, number and letter parts are
  // matched merely to reach the law. "§ 312a BGB" gives section 312 and law BGB.
  static const RegexPtr r = core::Regex::compile(std::u32string_view(
      UR"~((?:§§?|\bArt(?:ikel)?\.?)\s*(?P<sec>\d{1,4})\s*(?:[a-z]\s*)?(?:(?:Abs\.|Absatz)\s*\d+[a-z]?\s*)?(?:(?:S\.|Satz)\s*\d+\s*)?(?:(?:Nr\.|Nummer)\s*\d+\s*)?(?:lit\.\s*[a-z]\s*)?(?:ff?\.\s*)?(?P<law>[A-ZÄÖÜ][A-Za-z0-9ÄÖÜäöüß]{1,14})\b)~"));
  return *r;
}

const std::map<Text, int>& STATUTE_MAX_U32() {
  // Widening byte by byte is correct only while the table's keys are plain ASCII.
  static const std::map<Text, int> m = [] {
    std::map<Text, int> out;
    for (const auto& [law, max] : _STATUTE_MAX()) out[Text(law.begin(), law.end())] = max;
    return out;
  }();
  return m;
}

struct StatuteHit {
  Text text;       // the citation as found
  Text section;    // its digits
  Text law;        // as written
  int number = 0;  // the section
  int max = 0;     // the law's highest section
  std::size_t start = 0, end = 0;
};

// The citations of laws of the table, in text order.
std::vector<StatuteHit> statutes(View text) {
  std::vector<StatuteHit> out;
  for (const auto& m : STATUTE().finditer(text)) {
    // Upper-casing lets "StGB" and "GmbHG" find their table keys. A law that is not in the table
    // yields no hit, so it is never reported.
    auto it = STATUTE_MAX_U32().find(core::upper(m.group("law")));
    if (it == STATUTE_MAX_U32().end()) continue;
    StatuteHit h;
    h.text = m.str();
    h.section = m.str("sec");
    h.law = m.str("law");
    h.number = to_int(h.section);
    h.max = it->second;
    h.start = m.start();
    h.end = m.end();
    out.push_back(std::move(h));
  }
  return out;
}

// Ends are exclusive, so spans that merely touch do not overlap.
bool overlaps_any(std::size_t s, std::size_t e, const std::vector<std::pair<std::size_t, std::size_t>>& spans) {
  return std::any_of(spans.begin(), spans.end(), [&](const auto& b) { return s < b.second && b.first < e; });
}

Date today_local() {
  const std::time_t now = static_cast<std::time_t>(core::clock().time());
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm counts years from 1900 and months from 0.
  return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

bool contains(const Text& blob, const Text& needle) { return blob.find(needle) != Text::npos; }

}  // namespace

// Highest section accepted for each law. Keys must be upper case, as statutes() upper-cases the
// law before the lookup.
const std::vector<std::pair<std::string, int>>& _STATUTE_MAX() {
  static const std::vector<std::pair<std::string, int>> t = {
      {"BGB", 2385},   {"EGBGB", 250}, {"ZPO", 1120},  {"STGB", 370},  {"STPO", 510},    {"HGB", 920},
      {"GG", 146},     {"DSGVO", 99},  {"BDSG", 90},   {"AO", 420},    {"FGO", 190},     {"USTG", 30},
      {"ESTG", 120},   {"KSTG", 42},   {"GEWSTG", 40}, {"INSO", 360},  {"GMBHG", 90},    {"AKTG", 420},
      {"VWGO", 200},   {"VWVFG", 110}, {"OWIG", 140},  {"ARBGG", 125}, {"KSCHG", 30},    {"BURLG", 16},
      {"TZBFG", 25},   {"BETRVG", 135}, {"MILOG", 25}, {"AGG", 35},    {"WEG", 50},      {"UWG", 30},
      {"URHG", 145},   {"MARKENG", 170}, {"PATG", 150}, {"STVG", 70},  {"STVO", 55},     {"ZVG", 190},
      {"FAMFG", 500},  {"RVG", 65},    {"GKG", 75},    {"GVG", 200},   {"GEWO", 160},    {"PRODHAFTG", 20},
      {"EFZG", 13},    {"ERBSTG", 40}, {"GRESTG", 30}, {"NACHWG", 6}};
  return t;
}

// Drops whitespace, hyphens, dots and slashes and folds case, so "DE12 3456" and "de12-3456" both
// become "de123456", and 03.04.2021 equals 03/04/2021. Changing this set changes what counts as
// found in every check.
std::u32string normalize(std::u32string_view text) {
  Text kept;
  kept.reserve(text.size());
  for (char32_t c : text) {
    if (core::is_space(c) || c == U'-' || c == U'.' || c == U'/') continue;
    kept.push_back(c);
  }
  return core::casefold(kept);
}

std::vector<FoundDate> find_dates(std::u32string_view text) {
  std::vector<FoundDate> out;
  const auto& f = DATE_FORMS();
  auto add = [&](const core::Match& m, Date d) {
    if (valid(d)) out.push_back({d, m.start(), m.end()});
  };
  // The ISO form has the year in group 1, the others the day. Slashed dates are read day first:
  // 03/04/2021 is 3 April, and 12/31/2021 is dropped because there is no month 31.
  for (const auto& m : f.dotted->finditer(text)) add(m, {to_int(m.group(3)), to_int(m.group(2)), to_int(m.group(1))});
  for (const auto& m : f.iso->finditer(text)) add(m, {to_int(m.group(1)), to_int(m.group(2)), to_int(m.group(3))});
  for (const auto& m : f.slashed->finditer(text)) add(m, {to_int(m.group(3)), to_int(m.group(2)), to_int(m.group(1))});
  for (const auto& m : f.spelled->finditer(text)) {
    const int month = month_number(m.group(2));
    if (month) add(m, {to_int(m.group(3)), month, to_int(m.group(1))});
  }
  std::stable_sort(out.begin(), out.end(), [](const FoundDate& a, const FoundDate& b) { return a.start < b.start; });
  return out;
}

SourceIndex provenance_sources(std::u32string_view text, const session::Session* session,
                               const std::vector<std::u32string>& extra) {
  std::vector<Text> parts = {Text(text)};
  if (session) {
    // Both sides of each replacement count as sources, so an answer may use the real value or its
    // fake.
    for (const auto& [real, fake] : session->real_to_fake) {
      parts.push_back(real);
      parts.push_back(fake);
    }
  }
  parts.insert(parts.end(), extra.begin(), extra.end());
  SourceIndex index;
  bool first = true;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    // normalize removes line breaks inside a part, so a newline in the blob only ever separates
    // parts, and no lookup can match across two of them.
    if (!first) index.blob.push_back(U'\n');
    first = false;
    index.blob += normalize(p);
    // Dates are read from the raw part, since normalize strips the separators the date patterns
    // need.
    for (const auto& d : find_dates(p)) index.dates.insert(d.date);
  }
  return index;
}

// The blob must already be normalised, because the checks normalise only the value they look for.
// The date set stays empty, so dates then match by their written form alone.
SourceIndex sources_from_blob(std::u32string blob) {
  SourceIndex index;
  index.blob = std::move(blob);
  return index;
}

std::vector<InventedValue> check_provenance(std::u32string_view answer, const SourceIndex& sources,
                                            std::optional<Date> today) {
  if (answer.empty()) return {};
  const Date now = today.value_or(today_local());

  // 1. identifiers
  struct Hit {
    std::size_t start, end;
    Text value;
    std::string kind;
  };
  std::vector<Hit> hits;
  for (const auto& [kind, name] : DETECTORS()) {
    std::vector<core::Match> matches;
    try {
      matches = patterns::get(name).finditer(answer);
    } catch (const core::RegexLimitError&) {
      continue;  // the checks are advisory; a detector that gives up finds nothing
    }
    for (const auto& m : matches) {
      // When the pattern captures a first group, only that part is the value; the surrounding
      // context stays out of the lookup and the reported span.
      if (m.group_count() >= 1 && m.matched(1) && !m.group(1).empty())
        hits.push_back({m.start(1), m.end(1), m.str(1), kind});
      else
        hits.push_back({m.start(), m.end(), m.str(), kind});
    }
  }
  // Earliest start first, then longest, so the sweep below keeps the widest hit: of [0,22) and
  // [4,12) only the first survives.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.start != b.start) return a.start < b.start;
    return (a.end - a.start) > (b.end - b.start);
  });
  std::vector<InventedValue> out;
  std::vector<std::pair<std::size_t, std::size_t>> blocked;
  std::size_t kept_end = 0;
  bool any_kept = false;
  for (const auto& h : hits) {
    if (any_kept && h.start < kept_end) continue;
    any_kept = true;
    kept_end = h.end;
    // Blocked even when the sources hold it, so that digits inside a known identifier are not
    // reported again as a date or a statute.
    blocked.emplace_back(h.start, h.end);
    if (!contains(sources.blob, normalize(h.value))) out.push_back({h.value, h.kind, h.start, h.end});
  }

  // 2. past dates the sources do not hold
  for (const auto& d : find_dates(answer)) {
    if (overlaps_any(d.start, d.end, blocked)) continue;
    // Today and later dates are never reported.
    if (d.date >= now) continue;
    const Text written(answer.substr(d.start, d.end - d.start));
    // The date set catches a change of notation: "3. April 2021" normalises to "3april2021", which
    // a source with "03.04.2021" lacks, but both parse to the same date.
    if (contains(sources.blob, normalize(written)) || sources.dates.count(d.date)) continue;
    out.push_back({written, "datum", d.start, d.end});
    blocked.emplace_back(d.start, d.end);
  }

  // 3. impossible statute sections
  for (const auto& s : statutes(answer)) {
    if (overlaps_any(s.start, s.end, blocked)) continue;
    // Sources are not consulted here: "§ 2400 BGB" exceeds 2385 and is reported even if a source
    // cites it.
    if (s.number == 0 || s.number > s.max) {
      out.push_back({core::strip(s.text), "paragraph", s.start, s.end});
      blocked.emplace_back(s.start, s.end);
    }
  }

  std::stable_sort(out.begin(), out.end(),
                   [](const InventedValue& a, const InventedValue& b) { return a.start < b.start; });
  return out;
}

std::vector<Citation> check_citations(std::u32string_view answer, const SourceIndex& sources) {
  if (answer.empty()) return {};
  std::vector<Citation> out;
  std::vector<Text> listed;
  for (const auto& s : statutes(answer)) {
    // Impossible sections are left to check_provenance, so no citation is reported by both.
    if (s.number < 1 || s.number > s.max) continue;
    const Text key = normalize(s.section + s.law);
    // The key is section plus law, such as "823bgb", so Abs. 1 and Abs. 2 of § 823 BGB are listed
    // once, at the first place. The blob must hold the two side by side, the form
    // statute_citation_key returns.
    if (contains(sources.blob, key) || std::find(listed.begin(), listed.end(), key) != listed.end()) continue;
    listed.push_back(key);
    out.push_back({core::strip(s.text), s.start, s.end});
  }
  return out;
}

// Uses the first citation of a listed law and does not check the section's range; without such a
// citation the result is nullopt.
std::optional<std::u32string> statute_citation_key(std::u32string_view text) {
  const auto hits = statutes(text);
  if (hits.empty()) return std::nullopt;
  return normalize(hits.front().section + hits.front().law);
}

}  // namespace kestravane::engine::provenance

// parse_timeline_date: the date forms a model copies out of German
// documents, tried in a fixed order; a form that matches with values out
// of range ends the parse with none.
#include <map>

#include "kestravane/case/case_timeline.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::cases {
namespace {

using core::Match;
using core::Regex;

// Lowercases the word before the lookup, so the table keys have to be lower case; "Oktober" and
// "OKT" both give 10. An unknown word gives 0, which callers test before they build a date from
// it.
int month_of_word(const std::u32string& word) {
  static const std::map<std::u32string, int> months = {
      {U"januar", 1},    {U"jan", 1},  {U"februar", 2}, {U"feb", 2},      {U"maerz", 3},     {U"märz", 3},
      {U"mrz", 3},       {U"april", 4}, {U"apr", 4},    {U"mai", 5},      {U"juni", 6},      {U"jun", 6},
      {U"juli", 7},      {U"jul", 7},  {U"august", 8},  {U"aug", 8},      {U"september", 9}, {U"sep", 9},
      {U"sept", 9},      {U"oktober", 10}, {U"okt", 10}, {U"november", 11}, {U"nov", 11},    {U"dezember", 12},
      {U"dez", 12},
      // The English names a mail's Date header and English documents use
      // ("Thu, 02 Oct 2025"), where they differ from the German ones: a
      // restored header date would otherwise drop out of the timeline.
      {U"january", 1},   {U"february", 2}, {U"march", 3}, {U"mar", 3},      {U"may", 5},       {U"june", 6},
      {U"july", 7},      {U"october", 10}, {U"oct", 10},  {U"december", 12}, {U"dec", 12}};
  auto it = months.find(core::lower(word));
  return it == months.end() ? 0 : it->second;
}

// std::stoi throws on text without digits, so this is for groups the pattern limits to digits; the
// callers pass groups of at most two, which fit an int.
int num(const Match& m, std::size_t g) { return std::stoi(core::to_utf8(m.group(g))); }

std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

using Result = std::optional<std::pair<std::string, std::string>>;

// The reader relies on the group numbers of its pattern, so a group added or removed there means
// changing the reader beside it.
struct Form {
  const char* pattern;
  // The answer for a match: a value, or none (out of range).
  Result (*read)(const Match&);
};

// Each of these macros brings one capturing group, which counts in the numbering of the pattern it
// is put into; the inner (?:19|20) does not count. Years run from 1900 to 2099.
#define KV_Y4 "((?:19|20)[0-9]{2})"
#define KV_MONTH_WORD "([A-Za-zÄÖÜäöüß]+)"
#define KV_SEASONS "(fruehjahr|frühjahr|fruehling|frühling|fruehsommer|frühsommer|sommer|spaetsommer|spätsommer|herbst|winter)"

// Reads the day before the month: "3.4.2025" has the groups 3, 4 and 2025 and becomes
// "2025-04-03".
Result day_form(const Match& m) {
  const int d = num(m, 1), mo = num(m, 2);
  if (d < 1 || d > 31 || mo < 1 || mo > 12) return std::nullopt;
  return std::make_pair(core::to_utf8(m.group(3)) + "-" + two(mo) + "-" + two(d), std::string(PRECISION_DAY));
}

// The first full match decides, so order matters where forms overlap: "Sommer 2025" also fits the
// month-word form, where "sommer" is no month and would give none, hence the season form stands
// before it. A season keeps its first year: "Winter 2024/25" gives "2024".
const std::vector<Form>& forms() {
  static const std::vector<Form> table = {
      {KV_Y4 "-([0-9]{2})-([0-9]{2})",
       [](const Match& m) -> Result {
         const int mo = num(m, 2), d = num(m, 3);
         if (mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
         // The matched text is already in ISO order with two-digit parts, so it is returned as it
         // stands.
         return std::make_pair(core::to_utf8(m.group()), std::string(PRECISION_DAY));
       }},
      {"([0-9]{1,2})\\.([0-9]{1,2})\\." KV_Y4, &day_form},
      {"([0-9]{1,2})/([0-9]{1,2})/" KV_Y4, &day_form},
      {KV_Y4 "-([0-9]{2})",
       [](const Match& m) -> Result {
         const int mo = num(m, 2);
         if (mo < 1 || mo > 12) return std::nullopt;
         return std::make_pair(core::to_utf8(m.group(1)) + "-" + two(mo), std::string(PRECISION_MONTH));
       }},
      {KV_SEASONS "\\s+" KV_Y4 "(?:/(?:[0-9]{2}|(?:19|20)[0-9]{2}))?",
       [](const Match& m) -> Result { return std::make_pair(core::to_utf8(m.group(2)), std::string(PRECISION_SEASON)); }},
      {"([0-9]{1,2})\\.?\\s+" KV_MONTH_WORD "\\s+" KV_Y4,
       [](const Match& m) -> Result {
         const int d = num(m, 1), mo = month_of_word(m.str(2));
         if (mo == 0 || d < 1 || d > 31) return std::nullopt;
         return std::make_pair(core::to_utf8(m.group(3)) + "-" + two(mo) + "-" + two(d), std::string(PRECISION_DAY));
       }},
      {KV_MONTH_WORD "\\s+" KV_Y4,
       [](const Match& m) -> Result {
         const int mo = month_of_word(m.str(1));
         if (mo == 0) return std::nullopt;
         return std::make_pair(core::to_utf8(m.group(2)) + "-" + two(mo), std::string(PRECISION_MONTH));
       }},
      {"([0-9]{1,2})[./]([0-9]{2}|(?:19|20)[0-9]{2})",
       [](const Match& m) -> Result {
         const int mo = num(m, 1);
         if (mo < 1 || mo > 12) return std::nullopt;
         const std::string y = core::to_utf8(m.group(2));
         // A two-digit year is placed in the 2000s: "3/24" becomes "2024-03", while "3/1998" keeps
         // its year.
         const std::string year = y.size() == 2 ? std::to_string(2000 + std::stoi(y)) : y;
         return std::make_pair(year + "-" + two(mo), std::string(PRECISION_MONTH));
       }},
      {KV_Y4, [](const Match& m) -> Result { return std::make_pair(core::to_utf8(m.group(1)), std::string(PRECISION_YEAR)); }},
  };
  return table;
}

const std::vector<std::shared_ptr<const Regex>>& compiled_forms() {
  // Built once from forms() in the same order, so entry i here is the pattern of forms()[i];
  // parse_timeline_date depends on that pairing.
  static const std::vector<std::shared_ptr<const Regex>> res = [] {
    std::vector<std::shared_ptr<const Regex>> out;
    for (const auto& f : forms()) out.push_back(Regex::compile(std::string_view(f.pattern), core::RE_IGNORECASE));
    return out;
  }();
  return res;
}

}  // namespace

std::optional<std::pair<std::string, std::string>> parse_timeline_date(std::string_view text) {
  const std::u32string t = core::strip(core::to_u32_lenient(text));
  if (t.empty()) return std::nullopt;
  // fullmatch needs the whole stripped text to be the date, so "am 3.4.2025" fits no form and
  // gives none.
  for (std::size_t i = 0; i < forms().size(); ++i)
    if (auto m = compiled_forms()[i]->fullmatch(t)) return forms()[i].read(*m);
  return std::nullopt;
}

}  // namespace kestravane::cases

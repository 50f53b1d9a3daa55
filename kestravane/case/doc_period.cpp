/*
 * Finds a document's period by running a fixed table of case-insensitive patterns over the head of
 * its text. Each rule pairs a pattern with a kind and a function that builds the value from the
 * match, and the compiled expressions sit in a parallel list under the same index. extract_period
 * walks both in table order and stops at the first rule that gives a non-empty value, keeping the
 * matched text as evidence.
 */
#include "kestravane/case/doc_period.h"

#include <algorithm>
#include <functional>
#include <map>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::cases {
namespace {

using core::Match;
using core::Regex;

// Both the blanks and the colon are optional, so "VZ: 2023" and "VZ2023" match alike.
#define KV_SEP R"(\s*:?\s*)"
#define KV_YEAR R"(((?:19|20)[0-9]{2}))"
// Adds three capture groups: day, month, year. Used twice in a pattern, the second date therefore
// has groups 4 to 6, and a new group in front would shift what the value functions read.
#define KV_DATE R"(([0-9]{1,2})\.([0-9]{1,2})\.((?:19|20)[0-9]{2}))"
// Groups without capturing, so the numbering of the groups after it does not change.
#define KV_SERVICE R"((?:Leistungszeitraum|Abrechnungszeitraum|Rechnungszeitraum|Zeitraum))"

std::string pad2(std::u32string_view digits) {
  std::string s = core::to_utf8(digits);
  return s.size() == 1 ? "0" + s : s;
}

std::string group(const Match& m, std::size_t g) { return core::to_utf8(m.group(g)); }

// Knows full month names only, in any letter case; an abbreviation or any other word gives 0.
int german_month(const std::u32string& word) {
  static const std::map<std::u32string, int> months = {
      {U"januar", 1}, {U"februar", 2}, {U"märz", 3},     {U"maerz", 3},    {U"april", 4},    {U"mai", 5},
      {U"juni", 6},   {U"juli", 7},    {U"august", 8},   {U"september", 9}, {U"oktober", 10}, {U"november", 11},
      {U"dezember", 12}};
  auto it = months.find(core::lower(word));
  return it == months.end() ? 0 : it->second;
}

struct Rule {
  const char* pattern;
  const char* kind;
  // The value of the rule's first match; empty when the match yields none.
  std::function<std::string(const Match&)> value;
};

const std::vector<Rule>& rules() {
  static const std::vector<Rule> table = {
      {"(?:Veranlagungszeitraum|VZ)" KV_SEP KV_YEAR, "VZ", [](const Match& m) { return group(m, 1); }},
      {"(?:Geschäftsjahr|Geschaeftsjahr|Wirtschaftsjahr)" KV_SEP KV_YEAR, "Geschäftsjahr",
       [](const Match& m) { return group(m, 1); }},
      {"Schadenjahr" KV_SEP KV_YEAR, "Schadenjahr", [](const Match& m) { return group(m, 1); }},
      {"(?:Steuerjahr|Kalenderjahr)" KV_SEP KV_YEAR, "Kalenderjahr", [](const Match& m) { return group(m, 1); }},
      {KV_SERVICE KV_SEP KV_DATE R"(\s*(?:-|–|bis)\s*)" KV_DATE, "Leistungszeitraum",
       [](const Match& m) {
         // "Zeitraum: 1.2.2024 bis 29.2.2024" becomes "2024-02-01/2024-02-29".
         return group(m, 3) + "-" + pad2(m.group(2)) + "-" + pad2(m.group(1)) + "/" + group(m, 6) + "-" +
                pad2(m.group(5)) + "-" + pad2(m.group(4));
       }},
      {KV_SERVICE KV_SEP R"(([0-9]{1,2})[./])" KV_YEAR, "Leistungszeitraum",
       [](const Match& m) { return group(m, 2) + "-" + pad2(m.group(1)); }},
      {"(?:" KV_SERVICE "|für den Monat|fuer den Monat)" KV_SEP R"(([A-Za-zÄÖÜäöü]+)\s+)" KV_YEAR,
       "Leistungszeitraum",
       [](const Match& m) {
         // The pattern accepts any word before the year, so the month is checked here.
         // "Abrechnungszeitraum: März 2024" gives "2024-03"; a word that is no month gives an
         // empty value, and extract_period moves on.
         const int month = german_month(m.str(1));
         if (month == 0) return std::string();
         return group(m, 2) + "-" + (month < 10 ? "0" : "") + std::to_string(month);
       }},
  };
  return table;
}

// Built from rules() in table order, once on first use. extract_period relies on equal indexes in
// both lists.
const std::vector<std::shared_ptr<const Regex>>& compiled() {
  static const std::vector<std::shared_ptr<const Regex>> res = [] {
    std::vector<std::shared_ptr<const Regex>> out;
    for (const auto& r : rules()) out.push_back(Regex::compile(std::string_view(r.pattern), core::RE_IGNORECASE));
    return out;
  }();
  return res;
}

}  // namespace

Period extract_period(std::u32string_view text, std::size_t head_chars) {
  const std::u32string_view head = text.substr(0, std::min(text.size(), head_chars));
  for (std::size_t i = 0; i < rules().size(); ++i) {
    auto m = compiled()[i]->search(head);
    if (!m) continue;
    std::string value = rules()[i].value(*m);
    if (value.empty()) continue;
    return Period{std::move(value), rules()[i].kind, core::to_utf8(core::strip(m->group()))};
  }
  return Period{};
}

Period extract_period(std::string_view text, std::size_t head_chars) {
  const std::u32string t = core::to_u32_lenient(text);
  return extract_period(std::u32string_view(t), head_chars);
}

}  // namespace kestravane::cases

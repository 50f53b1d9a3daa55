/*
 * Parses the closing notes of a model's answer and weighs them against independent findings.
 * split_self_report looks for the two marker lines from the end upwards, cuts them off with all
 * that follows, and has split_items turn each value into a list. reconcile then puts the added
 * items through tests in a fixed order: sources first, then invented values, then statute
 * citations; what passes none is unconfirmed. The marker words and the words for an empty list
 * occur both in the prompts and in the parser, so they must change together.
 */
#include "kestravane/engine/guard/self_report.h"

#include <algorithm>
#include <memory>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"

namespace kestravane::engine::self_report {
namespace {

using Text = std::u32string;
using View = std::u32string_view;

const core::Regex& MISSING_LINE() {
  static const auto r = core::Regex::compile(
      std::u32string_view(UR"~(^\s*[*_>\-•]*\s*(?:KQ-FEHLT|KQ-MISSING)\s*:\s*(.*)$)~"), core::RE_IGNORECASE);
  return *r;
}

const core::Regex& ADDED_LINE() {
  static const auto r = core::Regex::compile(
      std::u32string_view(UR"~(^\s*[*_>\-•]*\s*(?:KQ-ERGAENZT|KQ-ERGÄNZT|KQ-ADDED)\s*:\s*(.*)$)~"),
      core::RE_IGNORECASE);
  return *r;
}

const core::Regex& CLOSING_FORMULA() {
  static const auto r = core::Regex::compile(
      std::u32string_view(
          UR"~(mit\s+freundlichen\s+gr(?:ü|ue|u)(?:ß|ss|s)en|hochachtungsvoll|best\s+regards|kind\s+regards|sincerely)~"),
      core::RE_IGNORECASE);
  return *r;
}

// A comma separates unless digits stand directly on both sides: "1.234,56 EUR, Frist" is parted
// only at the second comma.
const core::Regex& ITEM_SEPARATOR() {
  static const auto r =
      core::Regex::compile(std::u32string_view(UR"~(;|\n|(?<!\d),|,(?!\d)|\s+(?:und|and)\s+)~"));
  return *r;
}

bool blank(View line) { return core::strip(line).empty(); }

}  // namespace

const std::string_view PROMPT_ADDITION_DE =
    "Haenge nach dem Dokument genau zwei Zeilen an, beginnend mit \"KQ-FEHLT:\" und \"KQ-ERGAENZT:\". Nach "
    "KQ-FEHLT: Angaben, die du fuer das Dokument gebraucht haettest, aber nicht im Eingabetext standen (sonst "
    "\"keine\"). Nach KQ-ERGAENZT: alle konkreten Zahlen, Betraege, Nummern, Daten und Paragrafen in deinem Text, "
    "die nicht im Eingabetext stehen (sonst \"keine\"). Schreibe diese Hinweise nirgendwo sonst.";

const std::string_view PROMPT_ADDITION_EN =
    "After the document, append exactly two lines, starting with \"KQ-MISSING:\" and \"KQ-ADDED:\". After "
    "KQ-MISSING: information you would have needed for the document but that was not in the input text "
    "(otherwise \"none\"). After KQ-ADDED: every concrete number, amount, reference, date and statute in your "
    "text that is not in the input text (otherwise \"none\"). Do not write these notes anywhere else.";

std::vector<std::u32string> split_items(std::u32string_view value) {
  const Text v = core::strip(value);
  if (v.empty()) return {};
  // The whole value must be one of these words: "KEINE" gives no items, "keine Frist" gives one.
  const Text lowered = core::casefold(v);
  for (const View none : {View(U"keine"), View(U"none"), View(U"-"), View(U"–"), View(U"—"), View(U"n/a")})
    if (lowered == none) return {};
  std::vector<Text> out;
  for (const auto& piece : ITEM_SEPARATOR().split(v)) {
    if (!piece) continue;
    Text item = core::strip(*piece, U" .");
    if (!item.empty()) out.push_back(std::move(item));
  }
  return out;
}

std::pair<std::u32string, std::optional<SelfReport>> split_self_report(std::u32string_view text) {
  auto unchanged = [&] { return std::make_pair(Text(text), std::optional<SelfReport>{}); };
  if (text.empty()) return unchanged();
  const std::vector<Text> lines = core::splitlines(text);
  std::optional<std::size_t> missing_at, added_at;
  Text missing_value, added_value;
  // Going upwards takes the last line of each kind, in either order; a marker line further up
  // stays part of the document.
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (!missing_at) {
      if (auto m = MISSING_LINE().fullmatch(lines[i])) {
        missing_at = i;
        missing_value = m->str(1);
        continue;
      }
    }
    if (!added_at) {
      if (auto m = ADDED_LINE().fullmatch(lines[i])) {
        added_at = i;
        added_value = m->str(1);
      }
    }
    if (missing_at && added_at) break;
  }
  if (!missing_at || !added_at) return unchanged();
  const std::size_t upper = std::min(*missing_at, *added_at);
  const std::size_t lower = std::max(*missing_at, *added_at);
  // Text below or between the two lines means they are no closing block, and cutting from the
  // upper one would lose that text.
  for (std::size_t i = lower + 1; i < lines.size(); ++i)
    if (!blank(lines[i])) return unchanged();
  for (std::size_t i = upper + 1; i < lower; ++i)
    if (!blank(lines[i])) return unchanged();
  Text block;
  for (std::size_t i = upper; i < lines.size(); ++i) {
    if (i > upper) block.push_back(U'\n');
    block += lines[i];
  }
  if (block.size() > MAX_BLOCK_CHARS) return unchanged();
  // A closing formula here means that part of the letter ran into a marker line and would be cut
  // off with the block.
  if (CLOSING_FORMULA().search(block)) return unchanged();

  Text remainder;
  for (std::size_t i = 0; i < upper; ++i) {
    if (i > 0) remainder.push_back(U'\n');
    remainder += lines[i];
  }
  SelfReport report;
  report.missing = split_items(missing_value);
  report.added = split_items(added_value);
  report.raw = std::move(block);
  // Both values may be "keine": the report is then present with empty lists, unlike the absent
  // report of a rejected block.
  return {core::rstrip(remainder), std::move(report)};
}

ReconciledReport reconcile(const std::optional<SelfReport>& report,
                           const std::vector<provenance::InventedValue>& invented,
                           const provenance::SourceIndex& sources,
                           const std::vector<provenance::Citation>& citations) {
  ReconciledReport out;
  if (!report) return out;
  std::vector<Text> invented_norms;
  for (const auto& v : invented) {
    Text n = provenance::normalize(v.value);
    if (!n.empty()) invented_norms.push_back(std::move(n));
  }
  std::set<Text> citation_keys;
  for (const auto& c : citations)
    if (auto k = provenance::statute_citation_key(c.value); k && !k->empty()) citation_keys.insert(*k);

  std::set<Text> seen;
  for (const auto& item : report->added) {
    const Text n = provenance::normalize(item);
    // Items with the same normal form count once, in the wording that came first: "12-34" and "12
    // 34" are both "1234".
    if (n.empty() || !seen.insert(n).second) continue;
    // The parts of the blob are joined by line feeds and a normal form holds no whitespace, so a
    // match never spans two parts.
    if (sources.blob.find(n) != Text::npos) {
      out.in_sources.push_back(item);
      continue;
    }
    bool matched = false;
    for (const auto& inv : invented_norms) {
      // Containment needs six characters on both sides, or "500" would confirm "1500". "Az. 12 O
      // 345/23" becomes "az12o34523" and covers the finding "12o34523"; the loop goes on after a
      // match, since one item may cover several findings.
      const bool long_enough = n.size() >= MIN_SUBSTRING_MATCH_LEN && inv.size() >= MIN_SUBSTRING_MATCH_LEN;
      if (n == inv || (long_enough && (n.find(inv) != Text::npos || inv.find(n) != Text::npos))) {
        out.confirmed_invented_norms.insert(inv);
        matched = true;
      }
    }
    if (matched) {
      out.confirmed.push_back(item);
      continue;
    }
    // Such an item joins none of the lists; only its key, "823bgb" for "§ 823 BGB", is recorded.
    if (auto key = provenance::statute_citation_key(item); key && citation_keys.count(*key)) {
      out.confirmed_citation_norms.insert(*key);
      continue;
    }
    out.unconfirmed.push_back(item);
  }
  out.missing = report->missing;
  return out;
}

}  // namespace kestravane::engine::self_report

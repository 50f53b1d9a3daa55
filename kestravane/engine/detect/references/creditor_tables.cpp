/*
 * Rewrites one column of a tab-separated table and copies all other text as it stands. The handler
 * finds the first header cell that names accounts or references, then takes the cell at the same
 * index from each later line and lets creditor_reference cut the number out of it. The column
 * index only holds for rows with as many cells as the header, so other rows pass through
 * unchanged.
 */
#include "kestravane/engine/detect/references/creditor_tables.h"

#include <algorithm>
#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/references/table_cells.h"
#include "kestravane/engine/detect/references/contract_numbers.h"

namespace kestravane::engine::references {

namespace {

using View = std::u32string_view;
using Text = std::u32string;

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Whether a header cell names the column of accounts or references.
bool reference_header(View cell) {
  static const core::Regex& re = core::Regex::pinned(
      UR"~(\A[ \t]*(?:account(?:[ ]+(?:no\.?|number|ref(?:erence)?))?|acct\.?|ref(?:erence)?\.?|r(?:é|e)f(?:é|e)rence|)~"
      UR"~(n[°º][ ]+de[ ]+(?:compte|contrat|dossier|client)|referencia|n(?:ú|u)mero|konto(?:nummer)?|kundennummer|)~"
      UR"~(vertragsnummer|referenz|aktenzeichen|hesap(?:[ ]+no)?|referans|dosya[ ]+no)[ \t]*\Z)~",
      core::RE_IGNORECASE);
  return re.search(cell).has_value();
}

// A card's number masked between its first and its last four digits.
bool masked_card(View value) {
  static const core::Regex& re =
      core::Regex::pinned(UR"~(\A[3-6]\d{3}[ ]?(?:\.{2,4}|…|\*{2,12}|[xX]{2,12})[ ]?\d{4}\Z)~");
  return re.search(value).has_value();
}

std::vector<TableCell> tab_cells(View line) { return table_cells(line, U'\t'); }

}  // namespace

// Returns the number's start and length, not its end: "locataire 003917" drops the word up to the
// blank at 9 and gives (10, 6). An empty cell has no digits and gives nullopt.
std::optional<std::pair<std::size_t, std::size_t>> creditor_reference(View cell) {
  // Words of letters before the number ("locataire", "compte", "n°") stay
  // outside it; the number itself holds no small letters.
  std::size_t start = 0;
  while (start < cell.size()) {
    // The whole rest is tested, not just the next word, so a small letter after the number also
    // moves the start forward.
    const View rest = cell.substr(start);
    const bool lower = std::any_of(rest.begin(), rest.end(), [](char32_t c) { return core::is_lower_char(c); });
    if (!lower) break;
    const std::size_t blank = cell.find(U' ', start);
    if (blank == View::npos) return std::nullopt;
    // A digit in a word about to be skipped means the number comes before small letters, as in
    // "4412 solde"; the cell is refused rather than cut in the middle.
    for (std::size_t i = start; i < blank; ++i)
      if (is_digit(cell[i])) return std::nullopt;
    start = blank + 1;
  }
  const View value = cell.substr(start);
  // This count must come before the front() calls below, since it also turns away an empty value.
  if (std::count_if(value.begin(), value.end(), is_digit) < 4) return std::nullopt;
  if (!is_digit(value.front()) && !core::is_upper_char(value.front())) return std::nullopt;
  // an amount or a date is no reference
  static const core::Regex& amount_or_date = core::Regex::pinned(
      UR"~([€£$%]|\A\d{1,3}(?:[ .,]\d{3})*(?:[.,]\d{2})?\Z|\A\d{1,4}[./-]\d{1,2}[./-]\d{2,4}\Z)~");
  // "12 450,00" and "12.04.2023" are refused here. "003917" passes, because the amount pattern
  // wants a separator before each further group of three digits.
  if (amount_or_date.search(value)) return std::nullopt;
  return std::make_pair(start, value.size());
}

std::u32string handle_creditor_table(const core::Match& m, const PatternStep&, PipelineContext& ctx) {
  const View block = m.group(0);
  std::size_t nl = block.find(U'\n');
  if (nl == View::npos) return m.str();
  const std::vector<TableCell> heads = tab_cells(block.substr(0, nl));
  // heads.size() stands for "no column found" until a header cell matches.
  std::size_t column = heads.size();
  for (std::size_t i = 0; i < heads.size(); ++i)
    if (reference_header(block.substr(heads[i].begin, heads[i].end - heads[i].begin))) {
      column = i;
      break;
    }
  if (column == heads.size()) return m.str();
  Text out(block.substr(0, nl + 1));
  std::size_t pos = nl + 1;
  // The bound includes block.size() so that a block ending in a newline still yields its last,
  // empty line; the break below ends the loop.
  while (pos <= block.size()) {
    std::size_t end = block.find(U'\n', pos);
    if (end == View::npos) end = block.size();
    const View line = block.substr(pos, end - pos);
    const std::vector<TableCell> cells = tab_cells(line);
    std::optional<std::pair<std::size_t, std::size_t>> ref;
    if (cells.size() == heads.size())
      ref = creditor_reference(line.substr(cells[column].begin, cells[column].end - cells[column].begin));
    if (!ref) {
      out.append(line);
    } else {
      const std::size_t b = cells[column].begin + ref->first;
      const View value = line.substr(b, ref->second);
      // The card's mask is tested first, so a masked number stays KREDIT even when its row also
      // names a loan. names_credit reads the whole row, since the creditor or the kind of debt
      // stands in another cell.
      const std::string category = masked_card(value) ? "KREDIT" : names_credit(line) ? "KREDITNR" : "KUNDNR";
      ReplaceArgs args;
      // Three offsets add up to the place in the full text: the block's start, the line's start in
      // the block and the value's start in the line.
      args.position = static_cast<std::int64_t>(m.start() + pos + b);
      out.append(line.substr(0, b));
      out += ctx.replace_or_reuse(value, category, args);
      out.append(line.substr(b + value.size()));
    }
    if (end == block.size()) break;
    // The newline is put back only between lines, so the output keeps the block's line structure.
    out.push_back(U'\n');
    pos = end + 1;
  }
  return out;
}

void register_creditor_table_handlers(HandlerMap& map) { map.insert_or_assign("creditor_table", handle_creditor_table); }

}  // namespace kestravane::engine::references

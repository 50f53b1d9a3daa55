#include "kestravane/engine/detect/references/member_tables.h"

#include <optional>
#include <vector>

#include "kestravane/engine/detect/references/payment_refs.h"
#include "kestravane/engine/detect/references/table_cells.h"

namespace kestravane::engine::references {

namespace {

using View = std::u32string_view;

View cell_text(View line, const TableCell& c) { return line.substr(c.begin, c.end - c.begin); }

// A header cell that names the members' numbers by its own word.
bool member_number_header(View cell) {
  static const core::Regex& re = core::Regex::pinned(
      UR"~(\A(?:mem(?:ber(?:ship)?)?\.?[ ]*(?:no\.?|nr\.?|number|#|id)|mitgl(?:ieds)?\.?[ \-]?(?:nr\.?|nummer)|)~"
      UR"~(mitgliedsnummer|n[°º]\.?[ ]*(?:d['’][ ]?|de[ ]+)?(?:adh(?:\.|(?:é|e)rent(?:e)?)|membre|soci(?:é|e)taire|licence)|)~"
      UR"~(n(?:[°º]\.?|o\.|(?:ú|u)m\.?)[ ]*(?:de[ ]+)?soci[oa]|(?:ü|Ü)ye[ ]+(?:no|numaras[ıi]))\Z)~",
      core::RE_IGNORECASE);
  return re.search(cell).has_value();
}

// A bare number word as a header cell.
bool number_word_header(View cell) {
  static const core::Regex& re =
      core::Regex::pinned(UR"~(\A(?:no\.?|nr\.?|n[°º]\.?|r(?:é|e)f\.?)\Z)~", core::RE_IGNORECASE);
  return re.search(cell).has_value();
}

// A header cell that names the members.
bool members_header(View cell) {
  static const core::Regex& re = core::Regex::pinned(
      UR"~(\A(?:members?|membres?|mitglied(?:er)?|socios?|socias?|adh(?:é|e)rente?s?|(?:ü|Ü)ye(?:ler)?)\Z)~",
      core::RE_IGNORECASE);
  return re.search(cell).has_value();
}

// A header cell that names the persons of the rows by their names.
bool names_header(View cell) {
  static const core::Regex& re = core::Regex::pinned(
      UR"~(\A(?:name|nom|nombre|surname|nachname|ad[ ]+soyad)\Z)~", core::RE_IGNORECASE);
  return re.search(cell).has_value();
}

// A member's number as a cell holds it.
bool member_value(View cell) {
  static const core::Regex& re = core::Regex::pinned(UR"~(\A(?:[A-Z]{1,4}-?\d{2,7}|\d{3,8})\Z)~");
  return re.search(cell).has_value();
}

// A header cell of an owners' table: an apartment's or a lot's number or
// the owner's share, beside which a bare number word counts the units.
bool units_header(View cell) {
  static const core::Regex& re = core::Regex::pinned(
      UR"~(\b(?:lot|lots|tanti(?:è|e)mes?|apt|apartment|flat|unit|wohnung|whg|anteile?|MEA|daire|arsa[ ]+pay[ıi]|)~"
      UR"~(piso|puerta|coeficiente|share|shares)\b)~",
      core::RE_IGNORECASE);
  return re.search(cell).has_value();
}

// The column of the members' numbers in a header line, if it is one; a
// bare number word beside a column of names only in a text that names a
// club or its dues, and never in an owners' table of units or shares.
std::optional<std::size_t> member_column(View line, const std::vector<TableCell>& heads, View text) {
  if (heads.size() < 2) return std::nullopt;
  for (std::size_t i = 0; i < heads.size(); ++i)
    if (member_number_header(cell_text(line, heads[i]))) return i;
  std::optional<std::size_t> number;
  bool members = false, names = false;
  for (std::size_t i = 0; i < heads.size(); ++i) {
    const View cell = cell_text(line, heads[i]);
    if (!number && number_word_header(cell)) number = i;
    members = members || members_header(cell);
    names = names || names_header(cell);
    if (units_header(cell)) return std::nullopt;
  }
  if (number && (members || (names && names_club(text)))) return number;
  return std::nullopt;
}

struct MemberCell {
  std::size_t at;  // offset of the value in the block
  View value;
};

// Whether the values are years or a count of rows (1, 2, 3 … also as
// "001", "002"): no members' numbers then.
bool years_or_row_numbers(const std::vector<MemberCell>& found) {
  bool years = true, rows = found.size() >= 2;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const View v = found[i].value;
    bool digits = true;
    long n = 0;
    for (const char32_t c : v) {
      if (c < U'0' || c > U'9') {
        digits = false;
        break;
      }
      n = n * 10 + static_cast<long>(c - U'0');
    }
    years = years && digits && v.size() == 4 && n >= 1900 && n <= 2099;
    rows = rows && digits && n == static_cast<long>(i + 1);
  }
  return years || rows;
}

}  // namespace

std::u32string handle_member_table(const core::Match& m, const PatternStep&, PipelineContext& ctx) {
  const View block = m.group(0);
  // The header is the first line of the block that names the column; the
  // rows follow it.
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  for (std::size_t pos = 0; pos <= block.size();) {
    std::size_t end = block.find(U'\n', pos);
    if (end == View::npos) end = block.size();
    lines.emplace_back(pos, end);
    if (end == block.size()) break;
    pos = end + 1;
  }
  std::vector<MemberCell> found;
  std::optional<std::size_t> column;
  std::size_t columns = 0;
  for (const auto& [b, e] : lines) {
    const View line = block.substr(b, e - b);
    const std::vector<TableCell> cells = aligned_cells(line);
    if (!column) {
      column = member_column(line, cells, m.subject());
      columns = cells.size();
      continue;
    }
    // A row lines up with the header when it has as many cells, or when
    // the numbers stand in its first column.
    if (cells.size() != columns && !(*column == 0 && cells.size() >= 2)) continue;
    const View value = cell_text(line, cells[*column]);
    if (member_value(value)) found.push_back({b + cells[*column].begin, value});
  }
  if (found.empty() || years_or_row_numbers(found)) return m.str();
  std::u32string out;
  std::size_t last = 0;
  for (const MemberCell& f : found) {
    out.append(block.substr(last, f.at - last));
    ReplaceArgs args;
    args.position = static_cast<std::int64_t>(m.start() + f.at);
    out += ctx.replace_or_reuse(f.value, "KUNDNR", args);
    last = f.at + f.value.size();
  }
  out.append(block.substr(last));
  return out;
}

void register_member_table_handlers(HandlerMap& map) { map.insert_or_assign("member_table", handle_member_table); }

}  // namespace kestravane::engine::references

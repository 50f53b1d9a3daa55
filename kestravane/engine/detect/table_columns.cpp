#include "kestravane/engine/detect/table_columns.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/person_spans/joined_names.h"
#include "kestravane/engine/detect/structured/field_names.h"
#include "kestravane/engine/detect/structured/field_pairs.h"
#include "kestravane/engine/detect/threads/thread_names.h"
#include "kestravane/engine/rules/date_names.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"

namespace kestravane::engine::table_columns {
namespace {

using structured::CellKind;
using structured::Kind;
using structured::category_of;
using structured::date_cell;
using structured::header_kind;
using structured::person_cell;
using structured::shape_fits;

using Text = std::u32string;
using View = std::u32string_view;

// The kind a column's header names; a header of one word may be a key
// ("last_name", "fechaNacimiento", "MRN") as an export or a query result
// writes it. A word with the dots or dashes of an abbreviation ("SV-Nr.")
// is read as a header only.
Kind column_kind(View h) {
  const Kind k = header_kind(h);
  if (k != Kind::none || h.find(U' ') != View::npos || h.find_first_of(U".-") != View::npos) return k;
  return structured::field_kind(h);
}

struct Cell {
  Text text;
  std::size_t position = 0;
};

struct Line {
  std::vector<Cell> cells;
  char32_t sep = 0;
};

// ---- reading the tables ------------------------------------------------------------------------

// The commas of a line outside its quoted fields; npos where a quote is
// left open.
std::size_t commas_outside_quotes(View line) {
  std::size_t n = 0;
  bool quoted = false;
  for (const char32_t ch : line) {
    if (ch == U'"') quoted = !quoted;
    else if (ch == U',' && !quoted) ++n;
  }
  return quoted ? View::npos : n;
}

char32_t separator_of(View line) {
  if (line.find(U'\t') != View::npos) return U'\t';
  if (std::count(line.begin(), line.end(), U'|') >= 2) return U'|';
  if (line.find(U';') != View::npos) return U';';
  // A comma-separated export: at least three commas outside its quoted
  // fields (a quoted cell may hold a comma of its own).
  if (const std::size_t n = commas_outside_quotes(line); n != View::npos && n >= 3) return U',';
  return 0;
}

Line split_line(View line, std::size_t offset, char32_t sep) {
  Line out;
  out.sep = sep;
  std::size_t start = 0;
  // An exported cell may be quoted ("10231";"Rademacher"): a separator
  // inside its quotes is part of it, and the quotes are not.
  bool quoted = false;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && sep != U'|' && line[i] == U'"') {
      std::size_t a = start;
      while (a < i && core::is_space(line[a])) ++a;
      if (quoted || a == i) quoted = !quoted;
      continue;
    }
    if (i < line.size() && (line[i] != sep || quoted)) continue;
    const View raw = line.substr(start, i - start);
    std::size_t a = 0, b = raw.size();
    while (a < b && core::is_space(raw[a])) ++a;
    while (b > a && core::is_space(raw[b - 1])) --b;
    if (sep != U'|' && b - a >= 2 && raw[a] == U'"' && raw[b - 1] == U'"') {
      ++a;
      --b;
    }
    out.cells.push_back({Text(raw.substr(a, b - a)), offset + start + a});
    start = i + 1;
    quoted = false;
  }
  // A pipe table written with outer bars ("| a | b |") has an empty cell at
  // each end.
  if (sep == U'|') {
    if (!out.cells.empty() && out.cells.front().text.empty()) out.cells.erase(out.cells.begin());
    if (!out.cells.empty() && out.cells.back().text.empty()) out.cells.pop_back();
  }
  return out;
}

// A Markdown rule line under a header ("|---|:--:|").
bool rule_line(const Line& l) {
  return std::all_of(l.cells.begin(), l.cells.end(), [](const Cell& c) {
    return !c.text.empty() && std::all_of(c.text.begin(), c.text.end(), [](char32_t ch) {
      return ch == U'-' || ch == U':' || ch == U'=' || ch == U' ';
    });
  });
}

// A line of a fixed-width table: text pieces set apart by at least two
// blanks ("250612-01  884120   Schöttle, Ida        02.02.1938"). Each
// piece is [start, end) in the line.
std::vector<std::pair<std::size_t, std::size_t>> pieces_of(View line) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && core::is_space(line[i])) ++i;
    if (i >= line.size()) break;
    const std::size_t start = i;
    std::size_t end = i;
    while (i < line.size()) {
      if (!core::is_space(line[i])) {
        end = ++i;
        continue;
      }
      std::size_t j = i;
      while (j < line.size() && core::is_space(line[j])) ++j;
      if (j - i >= 2 || j >= line.size()) break;
      i = j;
    }
    out.emplace_back(start, end);
    i = end;
  }
  return out;
}

// The rows of a fixed-width table under `header`: each piece of a row goes
// to the column whose header it overlaps most (numbers stand right-aligned
// under or beside their header), else to the nearest one.
Line fixed_row(View line, std::size_t offset, const std::vector<std::pair<std::size_t, std::size_t>>& header) {
  Line out;
  out.sep = U' ';
  out.cells.resize(header.size());
  for (auto& c : out.cells) c.position = offset;
  for (const auto& [a, b] : pieces_of(line)) {
    std::vector<std::pair<long, std::size_t>> order;  // (score, column), best first
    for (std::size_t col = 0; col < header.size(); ++col) {
      const long lo = static_cast<long>(std::max(a, header[col].first));
      const long hi = static_cast<long>(std::min(b, header[col].second));
      // Overlap counts positive; a gap counts negative.
      order.emplace_back(hi - lo, col);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    for (const auto& [score, col] : order) {
      if (!out.cells[col].text.empty()) continue;
      out.cells[col] = {Text(line.substr(a, b - a)), offset + a};
      break;
    }
  }
  return out;
}

// Runs of at least three lines (a header and two rows) with the same
// separator and the same number of cells; and fixed-width tables, whose
// header is the first line of a run of pieces set apart by blanks that
// names a kind of column.
std::vector<std::vector<Line>> tables_of(View text) {
  std::vector<std::vector<Line>> out;
  std::vector<Line> run;
  auto close = [&] {
    if (run.size() >= 3) out.push_back(std::move(run));
    run.clear();
  };
  // The fixed-width table being read: its header's pieces, or none.
  std::vector<std::pair<std::size_t, std::size_t>> fixed_header;
  std::vector<Line> fixed;
  auto close_fixed = [&] {
    if (fixed.size() >= 3) out.push_back(std::move(fixed));
    fixed.clear();
    fixed_header.clear();
  };
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find(U'\n', pos);
    if (end == View::npos) end = text.size();
    const View line = text.substr(pos, end - pos);
    const char32_t sep = separator_of(line);
    if (!sep) {
      close();
      const auto pieces = pieces_of(line);
      if (pieces.size() < 2) {
        close_fixed();
      } else if (!fixed_header.empty()) {
        fixed.push_back(fixed_row(line, pos, fixed_header));
      } else if (pieces.size() >= 3) {
        std::size_t named = 0;
        for (const auto& [a, b] : pieces)
          if (header_kind(line.substr(a, b - a)) != Kind::none) ++named;
        bool person = false;
        for (const auto& [a, b] : pieces) {
          const Kind k = header_kind(line.substr(a, b - a));
          person = person || k == Kind::person || k == Kind::person_generic;
        }
        if (named >= 2 || (named == 1 && person)) {
          fixed_header = pieces;
          Line head;
          head.sep = U' ';
          for (const auto& [a, b] : pieces) head.cells.push_back({Text(line.substr(a, b - a)), pos + a});
          fixed.push_back(std::move(head));
        }
      }
    } else {
      close_fixed();
      Line l = split_line(line, pos, sep);
      if (l.cells.size() < 2) {
        close();
      } else if (!rule_line(l)) {
        if (!run.empty() && (run.front().sep != sep || run.front().cells.size() != l.cells.size())) close();
        run.push_back(std::move(l));
      }
    }
    if (end == text.size()) break;
    pos = end + 1;
  }
  close();
  close_fixed();
  return out;
}

CellFinding firm_finding(const Cell& cell) {
  for (View lead : {View(U"Fa. "), View(U"Fa "), View(U"Firma ")}) {
    if (cell.text.size() > lead.size() + 2 && View(cell.text).substr(0, lead.size()) == lead)
      return {cell.text.substr(lead.size()), cell.position + lead.size(), "FIRMA"};
  }
  return {cell.text, cell.position, "FIRMA"};
}

// Where the date of a cell "<place> <date>" begins: one to three words of
// letters, a blank and a date; npos for any other cell.
std::size_t date_after_place(View c) {
  const std::size_t blank = c.find_last_of(U' ');
  if (blank == View::npos || blank == 0 || !date_cell(c.substr(blank + 1))) return View::npos;
  const auto words = core::split(c.substr(0, blank));
  if (words.empty() || words.size() > 3) return View::npos;
  for (const Text& w : words)
    if (!std::all_of(w.begin(), w.end(), [](char32_t ch) { return core::is_alpha(ch) || ch == U'-'; }))
      return View::npos;
  return blank + 1;
}

void read_table(const std::vector<Line>& table, const std::function<bool(const std::string&)>& active,
                const std::string& lang, std::vector<CellFinding>& out) {
  const auto& header = table.front().cells;
  std::vector<Kind> kinds;
  for (const auto& h : header) kinds.push_back(column_kind(h.text));
  // Per row: what its person cells name (a person, a firm or nothing).
  const std::size_t rows = table.size() - 1;
  std::vector<CellKind> row_party(rows, CellKind::none);
  std::vector<CellFinding> people;
  bool person_column = false;
  const auto has = [&](Kind k) { return std::find(kinds.begin(), kinds.end(), k) != kinds.end(); };
  // A header of goods, fares or results: a column headed only "Name" there
  // names things.
  const bool public_table = has(Kind::public_data);
  // The columns headed by a word for a person first; a column headed only
  // "Name" beside one ("Name", "Vorname") holds surnames, read like it.
  std::vector<std::size_t> order;
  for (std::size_t col = 0; col < kinds.size(); ++col)
    if (kinds[col] == Kind::person) order.push_back(col);
  for (std::size_t col = 0; col < kinds.size(); ++col)
    if (kinds[col] == Kind::person_generic && !public_table) order.push_back(col);
  for (const std::size_t col : order) {
    const bool generic = kinds[col] == Kind::person_generic && !person_column;
    std::size_t filled = 0, taken = 0;
    std::vector<CellKind> column_kinds(rows, CellKind::none);
    for (std::size_t r = 0; r < rows; ++r) {
      const Cell& cell = table[r + 1].cells[col];
      if (cell.text.empty()) continue;
      ++filled;
      column_kinds[r] = person_cell(cell.text, generic, lang);
      if (column_kinds[r] != CellKind::none) ++taken;
    }
    // Most cells of a person column read as people or firms; a column of
    // products or places headed "Name" does not.
    if (filled == 0 || taken * 2 < filled) continue;
    // In a column that is mostly people, a name no list knows ("Milos
    // Đorđević" under "Name") is read like a cell under "Mandant".
    std::vector<CellFinding> column;
    for (std::size_t r = 0; r < rows; ++r) {
      const Cell& cell = table[r + 1].cells[col];
      if (generic && column_kinds[r] == CellKind::none && !cell.text.empty())
        column_kinds[r] = person_cell(cell.text, false, lang);
      if (column_kinds[r] == CellKind::person)
        column.push_back({cell.text, cell.position, "P", structured::surname_field(header[col].text)});
      if (column_kinds[r] == CellKind::firm) column.push_back(firm_finding(cell));
    }
    person_column = true;
    for (std::size_t r = 0; r < rows; ++r)
      if (row_party[r] == CellKind::none) row_party[r] = column_kinds[r];
    for (auto& f : column)
      if (active(f.category)) people.push_back(std::move(f));
  }
  // An account statement: dated bookings with their text and sums. It is
  // one holder's, and every row is theirs.
  // The booking text may stand under a header of its own ("Vorgang",
  // "Empfänger/Auftraggeber"): a column whose cells are mostly words.
  bool text_column = has(Kind::booking_text);
  for (std::size_t col = 0; col < kinds.size() && !text_column; ++col) {
    if (kinds[col] != Kind::none && kinds[col] != Kind::case_no) continue;
    std::size_t filled = 0, wordy = 0;
    for (std::size_t r = 0; r < rows; ++r) {
      const Text& t = table[r + 1].cells[col].text;
      if (t.empty()) continue;
      ++filled;
      if (core::split(t).size() >= 2 && std::any_of(t.begin(), t.end(), [](char32_t ch) { return core::is_alpha(ch); }))
        ++wordy;
    }
    text_column = filled >= 2 && wordy * 2 > filled;
  }
  if (!person_column && !public_table && text_column && has(Kind::amount) && has(Kind::date)) {
    person_column = true;
    std::fill(row_party.begin(), row_party.end(), CellKind::person);
  }
  if (!person_column) return;
  std::vector<CellFinding> found = std::move(people);
  for (std::size_t col = 0; col < kinds.size(); ++col) {
    const Kind k = kinds[col];
    const std::string category = category_of(k);
    if (category.empty() || !active(category)) continue;
    for (std::size_t r = 0; r < rows; ++r) {
      if (row_party[r] == CellKind::none) continue;
      // A firm's own amounts are no person's data.
      if (k == Kind::amount && row_party[r] == CellKind::firm) continue;
      const Cell& cell = table[r + 1].cells[col];
      if (cell.text.empty()) continue;
      if (!shape_fits(k, cell.text)) {
        // A register's column of the place and the date of birth ("Trabzon
        // 17.01.1976"): the date after the place's words is the birth date.
        if (k == Kind::birth_date)
          if (const std::size_t at = date_after_place(cell.text); at != View::npos)
            found.push_back({cell.text.substr(at), cell.position + at, category});
        continue;
      }
      // A post code's category follows its shape ("SW1A 1AA", "D02 X285").
      const std::string cell_category = k == Kind::postcode ? category_of(k, cell.text) : category;
      if (!active(cell_category)) continue;
      found.push_back({cell.text, cell.position, cell_category});
    }
  }
  out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

// ---- lists without a header --------------------------------------------------------------------

// "Surname, Given": one comma, at most three words each side, and a given
// name of the name lists after it ("Kaminski, Roman"; not "Oxford,
// Gloucester Green" or "Blutbild, CRP").
bool list_form_name(View cell, const std::string& lang) {
  const std::size_t comma = cell.find(U',');
  if (comma == View::npos || cell.find(U',', comma + 1) != View::npos) return false;
  const auto surname = core::split(cell.substr(0, comma));
  const auto given = core::split(cell.substr(comma + 1));
  if (surname.empty() || given.empty() || surname.size() > 3 || given.size() > 3) return false;
  const bool known_given = std::any_of(given.begin(), given.end(), [](const Text& w) {
    const Text lw = core::lower(w);
    return lexicon::FIRST_NAMES().count(lw) > 0 || lexicon::FIRST_NAMES_TR().count(lw) > 0;
  });
  return known_given && person_cell(cell, true, lang) == CellKind::person;
}

// Two persons in one cell, each written given name first ("Kadir Uçar,
// Erol Bilgin" in a rota): each side of the one comma is a listed given
// name and a word no list gives as a given name, both capitalised. The
// list form "Surname, Given" never has a given name and a surname before
// its comma. Gives the start and length of each name in the cell.
std::optional<std::array<std::pair<std::size_t, std::size_t>, 2>> two_given_first_names(View cell) {
  const std::size_t comma = cell.find(U',');
  if (comma == View::npos || cell.find(U',', comma + 1) != View::npos) return std::nullopt;
  const auto given_then_surname = [](View side) -> std::optional<std::pair<std::size_t, std::size_t>> {
    std::size_t a = 0, b = side.size();
    while (a < b && core::is_space(side[a])) ++a;
    while (b > a && core::is_space(side[b - 1])) --b;
    const View name = side.substr(a, b - a);
    const auto words = core::split(name);
    if (words.size() != 2) return std::nullopt;
    const auto given = [](const Text& w) {
      const Text lw = core::lower(w);
      return lexicon::FIRST_NAMES().count(lw) > 0 || lexicon::FIRST_NAMES_TR().count(lw) > 0;
    };
    for (const Text& w : words)
      if (w.size() < 2 || !core::is_upper_char(w.front()) || !std::all_of(w.begin(), w.end(), [](char32_t c) { return core::is_alpha(c); }))
        return std::nullopt;
    if (!given(words[0]) || given(words[1])) return std::nullopt;
    return std::make_pair(a, b - a);
  };
  const auto left = given_then_surname(cell.substr(0, comma));
  const auto right = given_then_surname(cell.substr(comma + 1));
  if (!left || !right) return std::nullopt;
  return std::array<std::pair<std::size_t, std::size_t>, 2>{
      *left, std::make_pair(comma + 1 + right->first, right->second)};
}

// An appointment list or a roster without a header line ("08:00  Kaminski,
// Roman  KG"): the list form "Surname, Given" in a cell of its own, set apart
// by two or more blanks or a separator, names a person where at least two
// lines of the same run write one.
void read_list_form_names(View text, const std::function<bool(const std::string&)>& active, const std::string& lang,
                          std::vector<CellFinding>& out) {
  if (!active("P")) return;
  std::vector<CellFinding> run;
  std::size_t lines_with_name = 0;
  auto close = [&] {
    if (lines_with_name >= 2) out.insert(out.end(), run.begin(), run.end());
    run.clear();
    lines_with_name = 0;
  };
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find(U'\n', pos);
    if (end == View::npos) end = text.size();
    const View line = text.substr(pos, end - pos);
    std::vector<Cell> cells;
    if (const char32_t sep = separator_of(line); sep && sep != U',') {
      cells = split_line(line, pos, sep).cells;
    } else if (const auto pieces = pieces_of(line); pieces.size() >= 2) {
      // A line of one piece is no row: its text is not copied.
      for (const auto& [a, b] : pieces) cells.push_back({Text(line.substr(a, b - a)), pos + a});
    }
    if (cells.size() < 2) {
      close();
    } else {
      bool named = false;
      for (const auto& c : cells) {
        if (const auto two = two_given_first_names(c.text)) {
          for (const auto& [at, n] : *two) run.push_back({c.text.substr(at, n), c.position + at, "P"});
          named = true;
          continue;
        }
        if (!list_form_name(c.text, lang)) continue;
        run.push_back({c.text, c.position, "P"});
        named = true;
      }
      if (named) ++lines_with_name;
    }
    if (end == text.size()) break;
    pos = end + 1;
  }
  close();
}

// ---- activity histories --------------------------------------------------------------------------

// A ticket history or a practice log opens each entry with the day and the
// time ("12.08. 08:40 MFA: ...", "14/03 09:12 — mk : ..."): where at least
// two lines do, the day of each is a date of the matter, written without
// its year.
void read_dated_lines(View text, const std::function<bool(const std::string&)>& active,
                      std::vector<CellFinding>& out) {
  if (!active("DAT")) return;
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?m:^[ \t]*((0?[1-9]|[12]\d|3[01])([./])(0?[1-9]|1[0-2])\3?)[ \t]+(?:[01]?\d|2[0-3])[:.h][0-5]\d(?!\d)))~"));
  std::vector<CellFinding> found;
  re->for_each(text, [&](const core::Match& m) {
    found.push_back({m.str(1), m.start(1), "DAT"});
    return true;
  });
  if (found.size() >= 2) out.insert(out.end(), found.begin(), found.end());
}

// ---- statement lines without a header ------------------------------------------------------------

// Bookings listed one a line without a header ("03/02 RECIBO IBERDROLA 88,14-
// saldo 2.310,55", "14.03  14.03  POS MİGROS ...  -843,20"): a line that
// opens with the day and closes with a sum in cents. Where at least two
// lines do and one of their sums carries a sign (a debit or a credit), the
// block is one holder's account: the days and the sums are taken, a sign
// before a sum with it, a sign after it without.
void read_statement_lines(View text, const std::function<bool(const std::string&)>& active,
                          std::vector<CellFinding>& out) {
  if (!active("B") || !active("DAT")) return;
  static const auto line_re = core::Regex::compile(std::u32string_view(
      UR"~(^[ \t]*((?:0?[1-9]|[12]\d|3[01])[./](?:0?[1-9]|1[0-2])(?:[./](?:\d{4}|\d{2}))?\.?)(?:[ \t]+((?:0?[1-9]|[12]\d|3[01])[./](?:0?[1-9]|1[0-2])(?:[./](?:\d{4}|\d{2}))?\.?))?[ \t]+\S.*?[-+]?\d[\d.,' ]*[.,]\d{2}[-+]?[ \t]*$)~"));
  static const auto amount_re = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w.,])([-+−]?\d{1,3}(?:[.,' ]\d{3})*[.,]\d{2})([-+])?(?![\w.,]))~"));
  std::vector<CellFinding> block;
  std::size_t lines = 0;
  bool signed_sum = false;
  auto close = [&] {
    if (lines >= 2 && signed_sum) out.insert(out.end(), block.begin(), block.end());
    block.clear();
    lines = 0;
    signed_sum = false;
  };
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find(U'\n', pos);
    if (end == View::npos) end = text.size();
    const View line = text.substr(pos, end - pos);
    const auto m = line_re->search(line);
    if (!m) {
      close();
    } else {
      ++lines;
      block.push_back({m->str(1), pos + m->start(1), "DAT"});
      // A value date beside the booking date.
      if (m->matched(2)) block.push_back({m->str(2), pos + m->start(2), "DAT"});
      const std::size_t rest = m->matched(2) ? m->end(2) : m->end(1);
      amount_re->for_each(line.substr(rest), [&](const core::Match& a) {
        const Text value = a.str(1);
        if (value.front() == U'-' || value.front() == U'+' || value.front() == U'−' || a.matched(2)) signed_sum = true;
        block.push_back({value, pos + rest + a.start(1), "B"});
        return true;
      });
    }
    if (end == text.size()) break;
    pos = end + 1;
  }
  close();
}

// ---- sums after their label ----------------------------------------------------------------------

// A payslip, a tax working note or an invoice lists sums one a line after
// their label, set apart by two or more blanks ("Lohnsteuer      -97,12",
// "PAYE tax        -£305.20", "Miete\t\t1.085,00 €"); a currency written
// right after the sum belongs to its value, as it would outside the block.
// A Swiss column sets "CHF" at the cell's left edge and pads the sum to
// its right ("Location de l'instrument      CHF    90.00"): the padding
// stays inside the value, as the amount rows read it outside a block.
// Where a block of at least two such lines names a pay, a tax or a sum in
// one of its labels (as a column header would), its sums are the person's.
// A block below a line that gives its figures per square metre or per
// kilowatt hour ("Richtwerte, € pro m² und Monat", "prix en € par m²",
// "ct/kWh") lists rates, a tariff's or a guide's, not anyone's sums.
void read_labelled_sums(View text, const std::function<bool(const std::string&)>& active,
                        std::vector<CellFinding>& out) {
  if (!active("B")) return;
  static const auto per_unit_re = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:€|EUR|ct|Cent|CHF|£|p|\$)[ \t]*(?:/|pro|je|per|par|por)[ \t]*(?:m²|m2|qm|kWh|sq[ .]?ft)(?!\w))~"),
      core::RE_IGNORECASE);
  static const auto line_re = core::Regex::compile(std::u32string_view(
      UR"~(^[ \t]*([^\W\d_][^\n]{0,60}?)[ \t]{2,}([-−+]?[ ]?(?:(?:€|EUR|£|\$)[ ]?|CHF[ ]*)?[-−]?\d{1,3}(?:[.,' ]\d{3})*[.,]\d{2}(?:[ \t\u00A0]?(?:€|EUR|CHF|TL|£))?)[ \t]*(?:€|EUR|CHF|TL|£)?[ \t]*$)~"));
  std::vector<CellFinding> block;
  bool named = false;
  auto close = [&] {
    if (block.size() >= 2 && named && !per_unit_re->search(text.substr(0, block.front().position)))
      out.insert(out.end(), block.begin(), block.end());
    block.clear();
    named = false;
  };
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find(U'\n', pos);
    if (end == View::npos) end = text.size();
    const View line = text.substr(pos, end - pos);
    const auto m = line_re->search(line);
    if (!m) {
      close();
    } else {
      // The label is read up to its first run of blanks ("Basic pay   173.33 h").
      Text label = m->str(1);
      if (const std::size_t gap = label.find(U"  "); gap != Text::npos) label.resize(gap);
      if (header_kind(label) == Kind::amount) named = true;
      block.push_back({m->str(2), pos + m->start(2), "B"});
    }
    if (end == text.size()) break;
    pos = end + 1;
  }
  close();
}

// ---- numbers after their label ------------------------------------------------------------------

// "Hosp No: RVJ0448120", "Barkod: LB25-778104", "Nº muestra: L25-118407":
// a record block or a form names a number by the same words a column
// header does. The label's last one to three words are read as a header;
// a label of a patient, lab, staff, customer, invoice or case number gives
// the number after the colon.
const core::Regex& labelled_number_re() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w.])([^\W\d_][^\n:;|]{0,30}?)[ \t]?:[ \t]*((?:[A-Z]{1,6}[ -]?)?\d[\dA-Za-z/.\-]{1,25})(?![\w\-/])(?![ ]\d))~"));
  return *re;
}

void read_labelled_numbers(View text, const std::function<bool(const std::string&)>& active,
                           std::vector<CellFinding>& out) {
  if (text.find(U':') == View::npos) return;
  labelled_number_re().for_each(text, [&](const core::Match& m) {
    const auto words = core::split(m.str(1));
    Kind kind = Kind::none;
    for (std::size_t n = std::min<std::size_t>(3, words.size()); n >= 1 && kind == Kind::none; --n) {
      Text label;
      for (std::size_t i = words.size() - n; i < words.size(); ++i) label += (label.empty() ? U"" : U" ") + words[i];
      kind = header_kind(label);
    }
    if (kind != Kind::patient_no && kind != Kind::lab_no && kind != Kind::staff_no && kind != Kind::customer_no &&
        kind != Kind::invoice_no && kind != Kind::case_no)
      return true;
    // An account is no customer number; a booking code of letters after
    // "PNR" is a travel booking, no staff number.
    const Text label = core::casefold(m.str(1));
    if (label.find(U"account") != Text::npos || label.find(U"konto") != Text::npos) return true;
    Text value = m.str(2);
    if (kind == Kind::staff_no && std::any_of(value.begin(), value.end(), [](char32_t ch) { return core::is_alpha(ch); }) &&
        words.back().size() <= 4)
      return true;
    while (!value.empty() && (value.back() == U'.' || value.back() == U'-' || value.back() == U'/')) value.pop_back();
    const std::string category = category_of(kind);
    if (!active(category) || !shape_fits(kind, value)) return true;
    out.push_back({value, m.start(2), category});
    return true;
  });
}

// A person's cell that holds two names joined by a comma ("Xabier
// Etxeberria, Ainhoa Zabala" under "Voluntarios") is two persons' values,
// not one name in the list form (see person_spans/joined_names.h).
void split_joined_names(std::vector<CellFinding>& out) {
  std::vector<CellFinding> parts;
  for (auto it = out.begin(); it != out.end();) {
    if (it->category != "P" || it->surname || it->keep || it->value.find(U',') == Text::npos) {
      ++it;
      continue;
    }
    const auto names = person_spans::names_joined_by_comma(it->value);
    if (names.empty()) {
      ++it;
      continue;
    }
    for (const auto& n : names)
      parts.push_back({it->value.substr(n.start, n.end - n.start), it->position + n.start, "P"});
    it = out.erase(it);
  }
  out.insert(out.end(), std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end()));
}

}  // namespace

std::vector<CellFinding> find(std::u32string_view text, const std::function<bool(const std::string&)>& active,
                              const std::string& lang) {
  std::vector<CellFinding> out;
  // A record may stand on one line (a compact JSON answer, a form post);
  // tables and lists need lines.
  if (text.find(U'\n') == View::npos) {
    structured::read_field_pairs(text, active, lang, out);
    threads::read_mail_signer(text, active, lang, out);
    std::stable_partition(out.begin(), out.end(), [](const CellFinding& f) { return f.category == "FIRMA"; });
    return out;
  }
  for (const auto& table : tables_of(text)) read_table(table, active, lang, out);
  read_list_form_names(text, active, lang, out);
  read_labelled_numbers(text, active, out);
  read_dated_lines(text, active, out);
  read_statement_lines(text, active, out);
  read_labelled_sums(text, active, out);
  structured::read_field_pairs(text, active, lang, out);
  threads::read_thread_names(text, active, lang, out);
  threads::read_mail_signer(text, active, lang, out);
  split_joined_names(out);
  std::stable_sort(out.begin(), out.end(),
                   [](const CellFinding& a, const CellFinding& b) { return a.position < b.position; });
  // A firm's name first: a person's name inside it ("Boulangerie Tessier
  // SARL", "Tessier") is then no longer read there.
  std::stable_partition(out.begin(), out.end(), [](const CellFinding& f) { return f.category == "FIRMA"; });
  return out;
}

}  // namespace kestravane::engine::table_columns

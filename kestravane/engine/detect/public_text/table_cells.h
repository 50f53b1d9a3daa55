// Cells of a table written with tabs, and the years a season or a
// financial year spans.
//
//   table cells   a tab in a line that holds several of them separates the
//                 cells of a table row ("geprüft 03/2024\t290 €"): digits
//                 on both sides of it belong to two cells, never to one
//                 phone number or one code, and a currency right after it
//                 leads the amount of its own cell, not the number before
//                 the tab
//   season        a year and the next one joined by a slash or a dash
//                 ("2024/25", "2024/2025", "2025-26"): a club's season, a
//                 school or a financial year, a budget's column, never an
//                 invoice's or a file's number by itself
//
// Thread-safety: pure functions over their arguments.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine {

// True when [start, end) of `text` holds a tab and its line holds at least
// two tabs: the span joins cells of a table row.
bool joins_table_cells(std::u32string_view text, std::size_t start, std::size_t end);

// True when the amount at [start, end) of `text` joins cells of a table row
// (joins_table_cells) and a digit follows its end after blanks: the
// currency it ends in leads the next cell's number ("14'800.–\tCHF
// 14'350.–").
bool currency_leads_next_cell(std::u32string_view text, std::size_t start, std::size_t end);

// True when `value` is a year from 1900 to 2099 and the next year, joined by
// "/" or "-", the next one written with two or four digits.
bool season_years(std::u32string_view value);

}  // namespace kestravane::engine

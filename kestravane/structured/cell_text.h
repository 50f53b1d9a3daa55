// Small text tests and edits on table cells, shared by the table and DATEV
// code: blank tests, trimming that keeps a cell's surrounding blanks, the
// "word" of the table rules (a run of at least four letters) and digit
// tests. Cells are UTF-32, as the pseudonymisation core works on them.
//
// Thread-safety: pure functions.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kestravane::structured {

using Text = std::u32string;
using TextView = std::u32string_view;

// Nothing but white space (or empty).
bool is_blank(TextView s);
// The cell with its trimmed part replaced by `trimmed_new`; the leading and
// trailing white space of the cell stays.
Text replace_trimmed(TextView cell, TextView trimmed_new);
// Every run of at least four letters (no digits, no "_"), lower-cased.
std::vector<Text> letter_words(TextView s);
std::unordered_set<Text> letter_word_set(TextView s);
bool has_letter_word(TextView s);
// Not empty and every character one of 0-9.
bool all_ascii_digits(TextView s);
bool has_ascii_digit(TextView s);
// Holds a decimal digit of any script (Python's isdigit on one character).
bool has_digit(TextView s);
bool is_ascii_letter(char32_t c);

// The name of a column beyond the header's width (index from 0): "Spalte n",
// n from 1.
std::string extra_column_name(std::size_t index);
bool is_ascii_digit(char32_t c);

}  // namespace kestravane::structured

// Internal to the pattern library: the four families add their rows to the
// table, and the small notation pieces they share.
//
// Thread-safety: pure builders, called once while the table is assembled.
#pragma once

#include <string>
#include <vector>

#include "kestravane/engine/rules/patterns.h"

namespace kestravane::engine::patterns::detail {

// Notation of the pattern texts.
inline const std::u32string BLANK = U"[^\\S\\n]";       // whitespace other than a line feed
inline const std::u32string BLANKS = U"[^\\S\\n]+";
// The gap between two words of one name: a single blank (or no-break
// space), never a tab, a line break or a run of blanks, which part the
// columns of a table or form ("ROSS, ALMA   Tel. 0...").
inline const std::u32string NAME_GAP = U"[^\\S\\n\\r\\t\\v\\f](?!\\s)";
inline const std::u32string LABEL_SEP = U"[\\s:.]+";    // one or more whitespace, ":" or "."
inline const std::u32string PHONE_SEP = U"(?:[^\\S\\n]|[-/])";  // one blank, "-" or "/"
inline const std::u32string NOT_AFTER_LETTER = U"(?<![A-Za-zÄÖÜäöüß])";
inline const std::u32string CITY_LETTERS = U"A-Za-zÄÖÜÀÂÉÈÊËÎÏÔÙÛÇŒÁÍÓÚÑäöüßàâéèêëîïôùûçœáíóúñ";
inline const std::u32string CITY_CAPITALS = U"A-ZÄÖÜÀÂÉÈÊËÎÏÔÙÛÇŒÁÍÓÚÑ";
inline const std::u32string CITY_LOWER = U"a-zäöüßàâéèêëîïôùûçœáíóúñ";

// "(?:a|b|c)" of the words, escaped, longest first.
std::u32string alt(const std::vector<std::u32string>& words);
// An upper followed by one or more lowers (NAME_UPPER / NAME_LOWER).
std::u32string cap_word();

// The kind of a street named in Irish that stands before its name ("Sráid",
// "Bóthar", "Ard", "Cluain"), with the name's article after it.
const std::u32string& IRISH_STREET_HEAD();
// The two-letter codes of the American states and the District of
// Columbia, and the states' names spelled out, as alternations.
const std::u32string& US_STATE_CODES();
const std::u32string& US_STATE_NAMES();

void add_core_patterns(std::vector<PatternSource>& out);
void add_legal_patterns(std::vector<PatternSource>& out);
void add_de_patterns(std::vector<PatternSource>& out);
void add_intl_patterns(std::vector<PatternSource>& out);
void add_reference_patterns(std::vector<PatternSource>& out);
void add_service_ref_patterns(std::vector<PatternSource>& out);
void add_edu_ref_patterns(std::vector<PatternSource>& out);
void add_account_patterns(std::vector<PatternSource>& out);
void add_foreign_address_patterns(std::vector<PatternSource>& out);

// A negative lookahead: no unit of measure follows (after optional blanks),
// so the number before it is a quantity ("20 min", "82 kg", "1,78 m"), no
// house number. Units are read in their own letter case.
const std::u32string& QUANTITY_UNIT_AFTER();

// Roman senate numbers and the mixed-case register signs of court file
// numbers (shared by the court patterns and the vehicle-plate guard).
const std::u32string& ROMAN_SENATE();
const std::u32string& REGISTER_SIGNS();

}  // namespace kestravane::engine::patterns::detail

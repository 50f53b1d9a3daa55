// DATEV column rules: for every column of the two supported data categories
// (21 Buchungsstapel, 16 Debitoren/Kreditoren) and for the replaceable
// fields of the header record, the rule that tells how a cell is replaced
// (category shown in the plan, replacement mode, label put in front of the
// value, forced category, DATEV field length, confidence); the per-row
// context and the column roles that bind names and postcodes to places; the
// placeholder test.
//
// Headers are matched in normalised form (trimmed, lower-cased, umlauts
// written ae/oe/ue/ss, only letters and digits kept). A category's rows are
// tried in order ("=" equal, "^" starts with); in category 16 a header
// without a row may still get the free-text or the name rule from its words,
// unless it is a code column (types, codes, dates, country keys).
//
// Thread-safety: the tables are immutable; the functions are pure.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kestravane/structured/cell_text.h"

namespace kestravane::structured::datev {

// How the cells of one column (or one header field) are replaced.
struct Rule {
  std::string category;  // a category code, or FREITEXT
  // konto, label, fulltext, numfield, stid, ustid, iban, kundnr, stnr, dob,
  // first, last, kurz, plz, ort
  std::string mode;
  Text label;            // put in front of the value ("Konto")
  std::string force;     // category forced when the labelled run finds nothing
  int max_len = 0;       // DATEV field length; 0 = no limit
  double confidence = 0.95;

  bool is_free_text() const { return mode == "fulltext"; }
};

inline constexpr const char* PSEUDO_CATEGORY_FREETEXT = "FREITEXT";

// The shared rules.
const Rule& free_text_rule();     // FREITEXT, fulltext, 0.9
const Rule& name_rule();          // P, label "Name", force P
const Rule& unregulated_rule();   // FREITEXT, fulltext, 0.5 (approved column without a rule)

// A replaceable field of the header record.
struct HeaderRule {
  std::size_t index;
  const char* name;  // shown name ("Beraternummer")
  Rule rule;
};
// Fields 8, 9, 10, 11 and 16, in that order.
const std::vector<HeaderRule>& header_rules();

// "Kopfzeile: " + shown name.
std::string header_field_name(const char* shown_name);

// The normalised header ('EU-Land u. UStID (Bestimmung)' ->
// 'eulanduustidbestimmung'); ASCII-only in practice, UTF-8.
std::string norm(TextView header);
// The runs of a-z after the same lower-casing and folding.
std::vector<std::string> header_words(TextView header);

// The column's rule, or none.
std::optional<Rule> rule_for(int kategorie, TextView header);
std::vector<std::optional<Rule>> column_rules(int kategorie, const std::vector<Text>& headers);
// Types, codes, dates and keys that are never personal (category 16
// heuristics and the plan's unregulated columns).
bool is_code_column(TextView header);

// Per data row (category 16 only): the EU country and the addressee type.
struct RowContext {
  Text land;  // cell of the column whose normalised header is "euland"
  Text typ;   // cell of the column whose normalised header is "adressatentyp"
};
RowContext row_context(int kategorie, const std::vector<Text>& headers, const std::vector<Text>& row);
// The column indexes of those two headers, for per-row use on large files.
struct RowContextColumns {
  std::optional<std::size_t> land;
  std::optional<std::size_t> typ;
};
RowContextColumns row_context_columns(int kategorie, const std::vector<Text>& headers);
RowContext row_context(const RowContextColumns& columns, const std::vector<Text>& row);

// The columns that are replaced together.
struct Roles {
  std::optional<std::size_t> first;  // first column of mode "first"
  std::optional<std::size_t> last;   // first column of mode "last"
  std::vector<std::pair<std::size_t, std::size_t>> places;  // (postcode column, place column)
};
Roles roles(const std::vector<std::optional<Rule>>& rules, const std::vector<Text>& headers);

// A value that says "no value" ('-', 'k.A.', 'n/a', 'entfällt', 'Keine
// Angabe'); never one with a digit, never an empty one.
bool is_placeholder(TextView value);

}  // namespace kestravane::structured::datev

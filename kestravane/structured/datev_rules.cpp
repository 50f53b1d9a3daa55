/*
 * Decides from a column's header which rule applies to its cells. A header is folded and reduced
 * to letters and digits by norm, then compared with the rule list of the file's category; for
 * category 16 word lists catch headers the list does not name. column_rules gives one entry per
 * header, and roles and callers index it by column position. roles then finds the columns that
 * belong together, and row_context picks the cells that other cells of the row depend on.
 */
#include "kestravane/structured/datev_rules.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::structured::datev {
namespace {

Rule make(const char* category, const char* mode, const char32_t* label = U"", const char* force = "",
          int max_len = 0, double confidence = 0.95) {
  // Rule is filled by position, so the order of these arguments must follow the order of its
  // fields.
  return Rule{category, mode, label, force, max_len, confidence};
}

// One row of a category's rule list: kind '=' (equal) or '^' (starts with).
struct RuleRow {
  char kind;
  // Must be written as norm returns headers: lower case, no spaces or punctuation, "strasse" and
  // not "straße". A key in another form would not match.
  std::string_view key;
  Rule rule;
};

// rule_for takes the first row that matches, so the order counts when a new row overlaps an
// existing one. "konto" needs an equal header, while "gegenkonto" also covers headers with more
// text after it.
const std::vector<RuleRow>& rows_21() {
  static const std::vector<RuleRow> rows = {
      {'=', "konto", make("PKONTO", "konto", U"Konto")},
      {'^', "gegenkonto", make("PKONTO", "konto", U"Konto")},
      {'=', "buchungstext", make("FREITEXT", "fulltext", U"", "", 60, 0.9)},
      {'^', "beleginfoinhalt", make("FREITEXT", "fulltext", U"", "", 210, 0.9)},
      {'^', "zusatzinformationinhalt", make("FREITEXT", "fulltext", U"", "", 210, 0.9)},
      {'^', "kost1", free_text_rule()},
      {'^', "kost2", free_text_rule()},
      {'^', "eulanduustid", make("USTID", "ustid", U"USt-IdNr.")},
      {'=', "sepamandatsreferenz", make("MANDREF", "label", U"SEPA-Mandatsreferenz", "", 35)},
      {'=', "gesellschaftername", name_rule()},
      {'=', "identifikationsnummer", make("STID", "stid", U"Steuer-ID")},
      {'^', "belegfeld", make("FREITEXT", "fulltext", U"", "", 36, 0.9)},
      {'=', "auftragsnummer", free_text_rule()},
      {'=', "abrechnungsreferenz", free_text_rule()},
      {'^', "bezeichnungsobilsachverhalt", free_text_rule()},
      {'=', "diverseadressnummer", free_text_rule()},
  };
  return rows;
}

// Several keys appear both as equal and as prefix with the same rule, so that headers with an
// addition are covered: "Straße (Rechnungsadresse)" becomes "strasserechnungsadresse" and matches
// the prefix "strasse". Prefixes are also cut short on purpose of the match: "Name (Adressatentyp
// natürl. Person)" becomes "nameadressatentypnatuerlperson" and matches "nameadressatentypnat".
const std::vector<RuleRow>& rows_16() {
  static const Rule tel = make("TEL", "label", U"Tel.");
  static const Rule bic = make("BIC", "label", U"BIC");
  static const Rule street = make("ORT_STREET", "label", U"Straße", "ORT_STREET");
  static const Rule postbox = make("POSTFACH", "label", U"Postfach");
  static const Rule plz = make("ORT", "plz");
  static const Rule ort = make("ORT", "ort");
  static const Rule mandate = make("MANDREF", "label", U"SEPA-Mandatsreferenz", "", 35);
  static const Rule iban = make("IBAN", "iban", U"IBAN");
  static const Rule ustid = make("USTID", "ustid", U"USt-IdNr.");
  static const std::vector<RuleRow> rows = {
      {'=', "konto", make("PKONTO", "konto", U"Konto")},
      {'=', "nameadressatentypunternehmen", make("FIRMA", "label", U"Firma", "FIRMA")},
      {'^', "nameadressatentypnat", make("P", "last", U"Name", "P")},
      {'^', "vornameadressatentypnat", make("P", "first", U"Name", "P")},
      {'^', "nameadressatentypkeine", name_rule()},
      {'=', "kurzbezeichnung", make("FIRMA", "kurz", U"Firma", "FIRMA")},
      {'=', "euustid", ustid},
      {'=', "strasse", street},
      {'=', "postfach", postbox},
      {'=', "postleitzahl", plz},
      {'=', "ort", ort},
      {'=', "adresszusatz", free_text_rule()},
      {'=', "abweichendeanrede", free_text_rule()},
      {'^', "abwzustellbezeichnung", free_text_rule()},
      {'^', "anschriftindividuell", free_text_rule()},
      {'=', "briefanrede", free_text_rule()},
      {'=', "telefon", tel},
      {'=', "telefongl", tel},
      {'=', "fax", tel},
      {'=', "email", make("MAIL", "label", U"E-Mail")},
      {'^', "ibannr", iban},
      {'^', "swiftcode", bic},
      {'^', "bankkontonummer", make("KTONR", "label", U"Kontonummer")},
      {'^', "abwkontoinhaber", name_rule()},
      {'=', "kundennummer", make("KUNDNR", "kundnr", U"Kunden-Nr.")},
      {'=', "steuernummer", make("STNR", "stnr", U"Steuernummer")},
      {'^', "ansprechpartner", name_rule()},
      {'^', "kontoinhaber", name_rule()},
      {'^', "mobil", tel},
      {'^', "handy", tel},
      {'^', "geburtsdatum", make("GEBDAT", "dob", U"Geburtsdatum")},
      {'^', "ustid", ustid},
      {'=', "bic", bic},
      {'^', "swift", bic},
      {'^', "mandat", mandate},
      {'=', "iban", iban},
      {'=', "vertreter", name_rule()},
      {'=', "sachbearbeiter", name_rule()},
      {'^', "sepamandatsreferenz", mandate},
      {'^', "strasse", street},
      {'^', "postfach", postbox},
      {'^', "postleitzahl", plz},
      {'^', "ort", ort},
      {'^', "adresszusatz", free_text_rule()},
      {'^', "versandzusatz", free_text_rule()},
      {'^', "alternativersuchname", free_text_rule()},
      {'^', "indivfeld", free_text_rule()},
      {'^', "bemerkung", free_text_rule()},
      {'=', "sonstige", free_text_rule()},
      {'=', "internet", free_text_rule()},
      {'^', "bankbezeichnung", free_text_rule()},
      {'^', "nummerfremdsystem", free_text_rule()},
  };
  return rows;
}

// Word lists of the category-16 heuristics (normalised headers).
constexpr std::array<std::string_view, 21> PARTNER_KEYWORDS = {
    "person", "adress", "bank", "bemerkung", "telefon", "mail", "internet", "fax", "name", "inhaber", "ansprech",
    "kontakt", "strasse", "suchname", "indiv", "sonstig", "fremdsystem", "zusatz", "vertreter", "bearbeiter",
    "anschrift"};
// Tested at the start of a header only, since such short words also occur inside others: "tel" is
// in "titel" and "ort" in "sortierung".
constexpr std::array<std::string_view, 4> PARTNER_PREFIXES = {"ort", "plz", "postleitzahl", "tel"};
// Headers starting with one of these count as codes without personal content, unless a word from
// FREE_WORDS also occurs in them.
constexpr std::array<std::string_view, 18> CODE_PREFIXES = {
    "adressatentyp", "adressart", "namensvorsatz", "kennz", "laenderkennzeichen", "adressegueltig",
    "adelstitel", "titel", "anrede", "land", "sprache", "kreditlimit", "zahlungsbedingung", "ausgabeziel",
    "waehrung", "diverse", "bankleitzahl", "blz"};
constexpr std::array<std::string_view, 5> FREE_WORDS = {"text", "frei", "bezeichnung", "bemerk", "hinweis"};
// Compared with whole words of the header, not with parts, because "art" also occurs in "partner"
// and "von" could stand inside a longer word.
constexpr std::array<std::string_view, 9> NEVER_PERSONAL_WORDS = {
    "art", "bis", "typ", "von", "code", "datum", "kennz", "gueltig", "kennzeichen"};
constexpr std::array<std::string_view, 7> PERSON_WORDS = {"ansprech", "person", "inhaber", "kontakt",
                                                          "name", "vertreter", "bearbeiter"};
// Overrides PERSON_WORDS: "Bankname" contains "name" but also "bank", so it gets the free-text
// rule and not the name rule.
constexpr std::array<std::string_view, 16> NOT_PERSON_WORDS = {
    "tel", "fax", "mail", "internet", "adress", "strasse", "bank", "bemerkung", "anschrift", "zusatz",
    "firma", "unternehmen", "suchname", "gegenstand", "text", "ort"};

// Compared after case folding with everything but letters, digits and "_"
// removed.
constexpr std::array<std::u32string_view, 12> PLACEHOLDER_WORDS = {
    U"ka", U"na", U"nv", U"kein", U"ohne", U"keine", U"entfaellt", U"entfällt", U"unbekannt",
    U"keineangabe", U"nichtbekannt", U"nichtvorhanden"};

template <std::size_t N>
bool contains_any(std::string_view s, const std::array<std::string_view, N>& words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return s.find(w) != std::string_view::npos; });
}

template <std::size_t N>
bool starts_with_any(std::string_view s, const std::array<std::string_view, N>& words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return s.starts_with(w); });
}

// Lower-cased with the German letters folded.
Text fold_header(TextView header) {
  // Lower-casing comes first, so the switch needs the small umlauts alone.
  const Text lowered = core::lower(core::strip(header));
  Text out;
  out.reserve(lowered.size());
  for (char32_t c : lowered) {
    switch (c) {
      case U'ä': out += U"ae"; break;
      case U'ö': out += U"oe"; break;
      case U'ü': out += U"ue"; break;
      case U'ß': out += U"ss"; break;
      default: out += c;
    }
  }
  return out;
}

const std::vector<RuleRow>* rows_of(int kategorie) {
  if (kategorie == 21) return &rows_21();
  if (kategorie == 16) return &rows_16();
  return nullptr;
}

}  // namespace

const Rule& free_text_rule() {
  // Built on first use, so the rule lists can copy it while they are being built themselves.
  static const Rule r = make("FREITEXT", "fulltext", U"", "", 0, 0.9);
  return r;
}

const Rule& name_rule() {
  static const Rule r = make("P", "label", U"Name", "P");
  return r;
}

// Same as the free-text rule but with a confidence of 0.5. rule_for does not return it: a column
// without a rule is reported there as none.
const Rule& unregulated_rule() {
  static const Rule r = make("FREITEXT", "fulltext", U"", "", 0, 0.5);
  return r;
}

const std::vector<HeaderRule>& header_rules() {
  // Indexes count from 0 in the header record. A record may be shorter, so a caller must compare
  // the index with its size, as restore does.
  static const std::vector<HeaderRule> rules = {
      {8, "Exportiert von", name_rule()},
      {9, "Importiert von", name_rule()},
      {10, "Beraternummer", make("BERATNR", "numfield", U"Beraternummer")},
      {11, "Mandantennummer", make("MAND", "numfield", U"Mandantennummer")},
      {16, "Bezeichnung", free_text_rule()},
  };
  return rules;
}

std::string header_field_name(const char* shown_name) { return std::string("Kopfzeile: ") + shown_name; }

// Brings a header to the form of the rule keys: "E-Mail" becomes "email" and "IBAN-Nr. 1" becomes
// "ibannr1". A header without letters or digits gives an empty string.
std::string norm(TextView header) {
  Text kept;
  for (char32_t c : fold_header(header))
    if (core::is_alnum(c)) kept += c;
  return core::to_utf8(kept);
}

// Splits at everything except a to z, digits included: "EU-Land 2" gives "eu" and "land". Umlauts
// are already folded at this point, so they do not split a word.
std::vector<std::string> header_words(TextView header) {
  std::vector<std::string> out;
  std::string current;
  for (char32_t c : fold_header(header)) {
    if (c >= U'a' && c <= U'z') {
      current += static_cast<char>(c);
    } else if (!current.empty()) {
      out.push_back(std::move(current));
      current.clear();
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

// "Gültig bis" is a code column through its word "bis". "Titelbezeichnung" starts with "titel" but
// contains "bezeichnung", so it is not. The whole-word test goes first, and FREE_WORDS cannot undo
// it.
bool is_code_column(TextView header) {
  for (const std::string& w : header_words(header))
    if (std::find(NEVER_PERSONAL_WORDS.begin(), NEVER_PERSONAL_WORDS.end(), w) != NEVER_PERSONAL_WORDS.end())
      return true;
  const std::string n = norm(header);
  return starts_with_any(n, CODE_PREFIXES) && !contains_any(n, FREE_WORDS);
}

std::optional<Rule> rule_for(int kategorie, TextView header) {
  const auto* rows = rows_of(kategorie);
  if (!rows) return std::nullopt;
  const std::string n = norm(header);
  for (const RuleRow& row : *rows) {
    if (row.kind == '=' ? n == row.key : n.starts_with(row.key)) return row.rule;
  }
  // Category 21 ends here and uses its list alone. The code test must stand before the keyword
  // test, or "Kontakt Art" would get a rule because of "kontakt".
  if (kategorie != 16 || n.empty() || is_code_column(header)) return std::nullopt;
  if (starts_with_any(n, PARTNER_PREFIXES) || contains_any(n, PARTNER_KEYWORDS)) {
    // "Kontaktperson 3" contains a person word and none of the excluded ones, so it is treated as
    // a name. Other partner headers become free text.
    if (contains_any(n, PERSON_WORDS) && !contains_any(n, NOT_PERSON_WORDS)) return name_rule();
    return free_text_rule();
  }
  return std::nullopt;
}

std::vector<std::optional<Rule>> column_rules(int kategorie, const std::vector<Text>& headers) {
  std::vector<std::optional<Rule>> out;
  out.reserve(headers.size());
  // A header without a rule still adds an empty entry, which keeps positions in the result equal
  // to column positions.
  for (const Text& h : headers) out.push_back(rule_for(kategorie, h));
  return out;
}

RowContextColumns row_context_columns(int kategorie, const std::vector<Text>& headers) {
  RowContextColumns cols;
  if (kategorie != 16) return cols;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    const std::string n = norm(headers[i]);
    // If a header occurs twice, the first column counts. The comparison is for equality, so
    // "EU-Land" matches but a plain "Land" does not.
    if (n == "euland" && !cols.land) cols.land = i;
    if (n == "adressatentyp" && !cols.typ) cols.typ = i;
  }
  return cols;
}

RowContext row_context(const RowContextColumns& columns, const std::vector<Text>& row) {
  RowContext ctx;
  // A row shorter than the headers leaves the field at its default instead of reading past the
  // end.
  if (columns.land && *columns.land < row.size()) ctx.land = row[*columns.land];
  if (columns.typ && *columns.typ < row.size()) ctx.typ = row[*columns.typ];
  return ctx;
}

RowContext row_context(int kategorie, const std::vector<Text>& headers, const std::vector<Text>& row) {
  return row_context(row_context_columns(kategorie, headers), row);
}

// Finds the columns that are handled together: the first column of mode "first", the first of mode
// "last", and pairs of postcode and place.
Roles roles(const std::vector<std::optional<Rule>>& rules, const std::vector<Text>& headers) {
  Roles out;
  // Postcode and place columns grouped by what follows "postleitzahl" and
  // "ort" in their normalised headers.
  std::map<std::string, std::vector<std::size_t>> plz_by_suffix, ort_by_suffix;
  for (std::size_t i = 0; i < rules.size() && i < headers.size(); ++i) {
    if (!rules[i]) continue;
    const std::string& mode = rules[i]->mode;
    if (mode == "first" && !out.first) out.first = i;
    if (mode == "last" && !out.last) out.last = i;
    const std::string n = norm(headers[i]);
    // The text after the 12 letters of "postleitzahl" or the 3 of "ort" tells which address a
    // column belongs to: "Postleitzahl (Rechnungsadresse)" and "Ort (Rechnungsadresse)" both leave
    // "rechnungsadresse".
    if (mode == "plz" && n.starts_with("postleitzahl")) plz_by_suffix[n.substr(12)].push_back(i);
    if (mode == "ort" && n.starts_with("ort")) ort_by_suffix[n.substr(3)].push_back(i);
  }
  for (const auto& [suffix, plz_cols] : plz_by_suffix) {
    const auto it = ort_by_suffix.find(suffix);
    if (it == ort_by_suffix.end()) continue;
    // Columns with the same suffix are paired in order, the first postcode with the first place. A
    // surplus column on either side stays unpaired and is treated as a single cell.
    for (std::size_t k = 0; k < plz_cols.size() && k < it->second.size(); ++k)
      out.places.emplace_back(plz_cols[k], it->second[k]);
  }
  // The map yields pairs in order of their suffix; sorting puts them back in column order.
  std::sort(out.places.begin(), out.places.end());
  return out;
}

bool is_placeholder(TextView value) {
  const Text v = core::strip(value);
  // An empty value is no placeholder, and a digit may mean real content, so both end here.
  if (v.empty() || has_digit(v)) return false;
  // Values without any letter, such as "-" or "---", count as placeholders without a look at the
  // list.
  if (std::none_of(v.begin(), v.end(), [](char32_t c) { return core::is_alpha(c); })) return true;
  Text key;
  // Punctuation and spaces are dropped, so "k. A." becomes "ka" and "n/a" becomes "na". Case
  // folding keeps "ä", so a word with it must be listed in both spellings.
  for (char32_t c : core::casefold(v))
    if (core::is_word_char(c)) key += c;
  return std::find(PLACEHOLDER_WORDS.begin(), PLACEHOLDER_WORDS.end(), key) != PLACEHOLDER_WORDS.end();
}

}  // namespace kestravane::structured::datev

// DATEV header record recognition, the refusals, column rules, row
// context, column roles and the placeholder test.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/structured/datev_format.h"
#include "kestravane/structured/datev_rules.h"
#include "table_fixtures.h"

using namespace kestravane;
using namespace kestravane::structured;
using namespace kestravane::structured::datev;

namespace {

// Turns the literals into owned texts, in order; an empty literal gives an empty field and keeps
// its position.
std::vector<Text> fields(std::initializer_list<const char32_t*> list) {
  std::vector<Text> out;
  for (const char32_t* f : list) out.emplace_back(f);
  return out;
}

// Reduces a rule to one word for the table below. The order of the tests matters: a label rule of
// category P is reported as name, a free text rule as free whatever its mode, and the remaining
// rules by their mode. A label rule of another category thus stays label, and a column without a
// rule gives a hyphen.
std::string mode_of(int kategorie, const char32_t* header) {
  const auto rule = rule_for(kategorie, header);
  if (!rule) return "-";
  if (rule->category == "P" && rule->mode == "label") return "name";
  if (rule->category == "FREITEXT") return "free";
  return rule->mode;
}

}  // namespace

TEST(DatevDetect, RecognisesHeaderRecords) {
  struct Case {
    std::vector<Text> record;
    bool recognised;
    int kategorie;
    std::string formatname;
    bool supported;
  };
  // Recognised and supported are two separate answers: category 20 is a valid header record but
  // has no format name and no support. In the second case the record carries no name, so
  // Debitoren/Kreditoren has to come from the category. The blank in "21 " is ignored, whereas a
  // lower-case tag, a letter in the version or a missing third field rules the record out.
  const std::vector<Case> cases = {
      {fields({U"EXTF", U"700", U"21", U"Buchungsstapel"}), true, 21, "Buchungsstapel", true},
      {fields({U"DTVF", U"700", U"16"}), true, 16, "Debitoren/Kreditoren", true},
      {fields({U"EXTF", U"700", U"21 "}), true, 21, "Buchungsstapel", true},
      {fields({U"EXTF", U"700", U"20"}), true, 20, "", false},
      {fields({U"extf", U"700", U"21"}), false, 0, "", false},
      {fields({U"EXTF", U"7a0", U"21"}), false, 0, "", false},
      {fields({U"EXTF", U"700"}), false, 0, "", false},
      {fields({U"Konto", U"Name", U"Ort"}), false, 0, "", false},
  };
  for (const Case& c : cases) {
    const auto info = detect(c.record);
    // Has to stop the test on a mismatch, as the lines below read through the optional value.
    ASSERT_EQ(info.has_value(), c.recognised) << core::to_utf8(c.record[0]);
    if (!info) continue;
    EXPECT_EQ(info->kategorie, c.kategorie);
    EXPECT_EQ(info->formatname, c.formatname);
    EXPECT_EQ(info->supported, c.supported);
  }
}

TEST(DatevDetect, RefusesWhatCannotBeProcessedSafely) {
  // Builds a record that is recognised for any numeric category. Index 13 holds the length of the
  // ledger account numbers, the second thing a refusal can rest on.
  auto header = [](const char32_t* category, const char32_t* length) {
    std::vector<Text> f(20, Text());
    f[0] = U"EXTF";
    f[1] = U"700";
    f[2] = category;
    f[13] = length;
    return f;
  };
  // The record is kept in a variable because it is needed twice: once for the detection and once
  // for the field with the length.
  const auto reason = [&](const char32_t* category, const char32_t* length) {
    const auto h = header(category, length);
    return unsupported_reason(*detect(h), h);
  };
  // The length 4 is acceptable here, so the refusal can come from the category alone.
  EXPECT_EQ(reason(U"20", U"4"),
            "Diese DATEV-Datei (Formatkategorie 20) wird noch nicht unterstützt. Unterstützt sind Buchungsstapel "
            "und Debitoren/Kreditoren. Es wurde nichts verändert.");
  EXPECT_TRUE(reason(U"21", U"").starts_with("In der Kopfzeile dieser DATEV-Datei fehlt die Sachkontenlänge."));
  EXPECT_EQ(reason(U"21", U"5"),
            "Diese DATEV-Datei hat die Sachkontenlänge 5. Unterstützt ist nur die Länge 4 (Personenkonten mit 5 "
            "Stellen); bei anderen Längen würden die Personenkonten im Klartext bleiben. Es wurde nichts verändert.");
  // The length is read as a number: 06 is reported as 6. In the same way 04 and a 4 between blanks
  // equal 4 and are accepted, which an empty reason stands for.
  EXPECT_TRUE(reason(U"16", U"06").find("Sachkontenlänge 6.") != std::string::npos);
  EXPECT_EQ(reason(U"21", U"04"), "");
  EXPECT_EQ(reason(U"16", U" 4 "), "");
  // Too short a record to hold the length at all.
  const auto short_header = fields({U"EXTF", U"700", U"21"});
  // With three fields there is no index 13. The missing field has to lead to a refusal, just as an
  // empty one does, and not to a read beyond the end.
  EXPECT_FALSE(unsupported_reason(*detect(short_header), short_header).empty());
}

TEST(DatevDetect, SniffsTheFirstLine) {
  table_fixtures::TempDir dir;
  struct Case {
    std::string bytes;
    std::optional<int> kategorie;
  };
  // Longer than the 4096 bytes that are read, so the first line is cut inside a quoted field and
  // neither the closing quote nor the line end is seen.
  const std::string long_tail(5000, 'x');
  // The first two cases are whole files, the second with a byte order mark that must not become
  // part of the tag. The last ones show that an ordinary table and an empty file give no result
  // instead of an error.
  const std::vector<Case> cases = {
      {table_fixtures::datev21_bytes(), 21},
      {"\xEF\xBB\xBF" + table_fixtures::datev16_bytes(true), 16},
      {"\"EXTF\";700;21;\"Buchungsstapel\";12;\"" + long_tail + "\"\r\nKonto\r\n", 21},  // cut after 4096 bytes
      {"Name;Ort\r\nMüller;Köln\r\n", std::nullopt},
      {"\"EXTF\";700;21;\"offen\r\n", 21},  // a quote that never closes ends with the line
      {"", std::nullopt},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto path = dir / ("f" + std::to_string(i) + ".csv");
    table_fixtures::write_bytes(path, cases[i].bytes);
    const auto info = sniff_file(path);
    // The index is printed, not the bytes, which would be unreadable for the long case. The
    // assertion also guards the access to the expected category below.
    ASSERT_EQ(info.has_value(), cases[i].kategorie.has_value()) << i;
    if (info) {
      EXPECT_EQ(info->kategorie, *cases[i].kategorie);
    }
  }
  // A file that does not exist is answered like one that is not a DATEV file: with an empty
  // result.
  EXPECT_FALSE(sniff_file(dir / "missing.csv"));
}

TEST(DatevRules, ColumnRulesByHeader) {
  struct Case {
    int kategorie;
    const char32_t* header;
    std::string mode;
  };
  // The same header can have different rules: Telefon 2 is free text in category 16 and has no
  // rule in 21. Kontoinhaber 1 is a name although it begins with Konto. Columns such as Anrede,
  // Land and Adressatentyp have no rule and so stay out of the replacement. Category 20 has no
  // rules at all, not even for Konto.
  const std::vector<Case> cases = {
      {21, U"Konto", "konto"},
      {21, U"Gegenkonto (ohne BU-Schlüssel)", "konto"},
      {21, U"Buchungstext", "free"},
      {21, U"EU-Land u. UStID (Bestimmung)", "ustid"},
      {21, U"SEPA-Mandatsreferenz", "label"},
      {21, U"Umsatz (ohne Soll/Haben-Kz)", "-"},
      {21, U"Telefon 2", "-"},  // category 21 knows no heuristics
      {16, U"Konto", "konto"},
      {16, U"Kontoinhaber 1", "name"},
      {16, U"Name (Adressatentyp natürl. Person)", "last"},
      {16, U"Vorname (Adressatentyp natürl. Person)", "first"},
      {16, U"Name (Adressatentyp Unternehmen)", "label"},
      {16, U"Name (Adressatentyp keine Angabe)", "name"},
      {16, U"Kurzbezeichnung", "kurz"},
      {16, U"Postleitzahl", "plz"},
      {16, U"Ort Rechnungsadresse", "ort"},
      {16, U"IBAN-Nr. 1", "iban"},
      {16, U"Telefon 2", "free"},
      {16, U"Rechnungsadresse", "free"},
      {16, U"Kontaktperson Rechnung", "name"},
      {16, U"Anrede", "-"},
      {16, U"Land", "-"},
      {16, U"Adressatentyp", "-"},
      {16, U"Bankleitzahl 1", "-"},
      {16, U"Länderkennzeichen 1", "-"},
      {16, U"Gültig von", "-"},
      {16, U"", "-"},
      {20, U"Konto", "-"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mode_of(c.kategorie, c.header), c.mode) << c.kategorie << " " << core::to_utf8(c.header);
  // Headers are compared in this form: lower case, without blanks, dots, hyphens or brackets.
  // Variants in spacing or punctuation therefore reach the same rule.
  EXPECT_EQ(norm(U"EU-Land u. UStID (Bestimmung)"), "eulanduustidbestimmung");
  // This limit decides from which length on a posting text counts as too long after its
  // replacement.
  EXPECT_EQ(rule_for(21, U"Buchungstext")->max_len, 60);
  // The company column names its kind outright, so the kind is not left to be worked out from the
  // cell.
  EXPECT_EQ(rule_for(16, U"Name (Adressatentyp Unternehmen)")->force, "FIRMA");
}

TEST(DatevRules, RowContextAndRoles) {
  const std::vector<Text> headers = fields({U"Konto", U"Name (Adressatentyp natürl. Person)",
                                            U"Vorname (Adressatentyp natürl. Person)", U"Postleitzahl", U"Ort",
                                            U"Postleitzahl Postfach", U"Ort Postfach", U"Postleitzahl Rechnung",
                                            U"EU-Land", U"Adressatentyp"});
  // The roles are column positions. They are worked out once from the headers and the rules, and
  // then hold for every row.
  const Roles r = roles(column_rules(16, headers), headers);
  EXPECT_EQ(r.last, 1u);
  EXPECT_EQ(r.first, 2u);
  // Each postal code is joined with its own place column: 3 with 4 and 5 with 6. A wrong partner
  // would put a postal code together with the place of another address.
  const std::vector<std::pair<std::size_t, std::size_t>> places = {{3, 4}, {5, 6}};
  EXPECT_EQ(r.places, places);  // the lone "Postleitzahl Rechnung" has no place column

  // The country is read from position 8 and the addressee type from position 9; the empty cells
  // between them do not shift anything.
  const RowContext ctx = row_context(16, headers, fields({U"10001", U"", U"", U"", U"", U"", U"", U"", U"AT", U"1"}));
  EXPECT_EQ(ctx.land, U"AT");
  EXPECT_EQ(ctx.typ, U"1");
  // The row has one field for ten headers. A short row gives an empty country and must not be read
  // beyond its end.
  EXPECT_TRUE(row_context(21, headers, fields({U"x"})).land.empty());
}

TEST(DatevRules, Placeholders) {
  // The value as a whole decides, after the blanks around it are ignored: k.A. is a placeholder,
  // k.A. 1 is not. An empty cell and a plain number do not count either, so callers have to deal
  // with empty cells themselves.
  const std::vector<std::pair<const char32_t*, bool>> cases = {
      {U"-", true},          {U"...", true},      {U"/", true},        {U"k.A.", true},  {U"n/a", true},
      {U"entfällt", true},   {U"Keine Angabe", true}, {U" unbekannt ", true},
      {U"k.A. 1", false},    {U"Müller", false},  {U"", false},        {U"12345", false}, {U"ohne Befund", false},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(is_placeholder(value), expected) << core::to_utf8(value);
}

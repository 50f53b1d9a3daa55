// The way back of a DATEV file: cell restores by column rule.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/structured/datev_restore.h"

using namespace kestravane;
using namespace kestravane::structured;
using namespace kestravane::structured::datev;

namespace {

// The first text of each pair is the surrogate, the second the real value. Both maps are filled so
// that they mirror each other, as the two directions of a session have to agree. A surrogate
// listed twice would keep the later real value.
session::Session with_pairs(std::initializer_list<std::pair<const char32_t*, const char32_t*>> pairs) {
  session::Session s;
  for (const auto& [fake, real] : pairs) {
    s.fake_to_real[fake] = real;
    s.real_to_fake[real] = fake;
  }
  return s;
}

const Info CAT16{"EXTF", 16, "Debitoren/Kreditoren", true};

// Gives a row as wide as the headers with every other cell empty, so a result can depend on the
// cell under test alone. The column has to be below the number of headers.
std::vector<Text> one_row(const std::vector<Text>& headers, std::size_t column, const Text& value) {
  std::vector<Text> row(headers.size());
  row[column] = value;
  return row;
}

}  // namespace

TEST(DatevRestore, CellsComeBackByTheirRules) {
  const std::vector<Text> headers = {U"Konto",        U"IBAN-Nr. 1", U"Bemerkung",     U"EU-Land",
                                     U"EU-UStID",     U"Kundennummer", U"Unbekannt",   U"Straße"};
  // Some pairs exist to be refused or to compete. 5555 fits the account cell exactly and must
  // still not be used there, and Anna is also the beginning of Anna Fischer.
  const session::Session s = with_pairs({
      {U"DE12 3456 7890 1234 5678 90", U"DE89370400440532013000"},
      {U"4711", U"0815"},
      {U"Anna", U"Hans"},
      {U"Anna Fischer", U"Hans Müller"},
      {U"DE987654321", U"DE123456789"},
      {U"5555", U"4930"},
      {U"100200300", U"100234"},
      {U"Ahornweg 7", U"Hauptstraße 12"},
  });
  struct Case {
    std::size_t column;
    Text cell;
    Text land;
    Text expected;
  };
  // The session holds the full VAT surrogate DE987654321, but the cell has just the digits. With
  // the country de the surrogate is found, its real value is DE123456789, and the letters are
  // dropped again, giving 123456789. KD-100200300 works in a similar way: the pair covers the
  // digits, and the prefix is carried over.
  const std::vector<Case> cases = {
      {1, U"DE12345678901234567890", U"", U"DE89370400440532013000"},  // compact form of a grouped surrogate
      {2, U"Beleg 47110 und 4711", U"", U"Beleg 47110 und 0815"},      // digits only as a whole number
      {2, U"Anna Fischer und Anna", U"", U"Hans Müller und Hans"},     // the longest surrogate first
      {4, U"987654321", U"de", U"123456789"},                            // found through the country letters
      {0, U"5555", U"", U"5555"},                                        // a four-digit account is never touched
      {5, U"KD-100200300", U"", U"KD-100234"},
      {6, U"Besuch von Anna Fischer", U"", U"Besuch von Hans Müller"},  // no rule, but words
      {6, U"4711", U"", U"4711"},                                         // no rule and no word
      {7, U" Ahornweg 7 ", U"", U" Hauptstraße 12 "},
  };
  for (const Case& c : cases) {
    std::vector<Text> row = one_row(headers, c.column, c.cell);
    // Column 3 is the country column, and the VAT case reads it. It is set after the cell, so no
    // case may test column 3 itself.
    row[3] = c.land;
    const Restored back = restore(CAT16, {}, headers, {row}, s);
    EXPECT_EQ(back.rows[0][c.column], c.expected) << core::to_utf8(c.cell);
  }
}

TEST(DatevRestore, TaxIdAndVatNumberForms) {
  const std::vector<Text> headers = {U"EU-Land", U"EU-UStID"};
  // Two surrogates fit the cell and the country: nothing is guessed.
  const session::Session ambiguous = with_pairs({{U"DE987654321", U"DE123456789"}, {U"DX987654321", U"DE555555555"}});
  // The cell could stand for 123456789 or 555555555: the surrogates share their digits, and both
  // real values begin with DE. The cell stays as it is, because a wrong real value would be harder
  // to notice than a surrogate.
  EXPECT_EQ(restore(CAT16, {}, headers, {{U"DE", U"987654321"}}, ambiguous).rows[0][1], U"987654321");

  const std::vector<Text> cat21 = {U"Identifikationsnummer"};
  // The surrogate is stored with blanks, the cell holds it without. Both have to be compared by
  // their digits, and the real value comes back in its stored, compact form.
  const session::Session s = with_pairs({{U"74 387 447 590", U"65929970489"}});
  const Info info21{"EXTF", 21, "Buchungsstapel", true};
  EXPECT_EQ(restore(info21, {}, cat21, {{U"74387447590"}}, s).rows[0][0], U"65929970489");
}

TEST(DatevRestore, PairsOfNamesAndPlaces) {
  const std::vector<Text> headers = {U"Name (Adressatentyp natürl. Person)", U"Vorname (Adressatentyp natürl. Person)",
                                     U"Postleitzahl", U"Ort"};
  // The real name has three words where the surrogate has two. It is divided at the last blank, so
  // Müller goes to the surname and Hans Peter to the given name.
  const session::Session s = with_pairs({{U"Anna Fischer", U"Hans Peter Müller"}, {U"28195 Bremen", U"50667 Köln"}});
  // The surname column stands before the given name column, while the stored name begins with the
  // given name. The cells therefore have to be joined by their role and not from left to right.
  const Restored back = restore(CAT16, {}, headers, {{U"Fischer", U"Anna", U"28195", U"Bremen"}}, s);
  const std::vector<Text> expected = {U"Müller", U"Hans Peter", U"50667", U"Köln"};
  EXPECT_EQ(back.rows[0], expected);
}

TEST(DatevRestore, HeaderFieldsAndMarkerPairs) {
  // Eighteen fields reach up to index 17, the highest one used here. Fields 8 and 10 hold a
  // surrogate as their whole value, and field 16 holds one inside a longer text.
  std::vector<Text> header(18);
  header[0] = U"EXTF";
  header[8] = U"Anna Fischer";
  header[10] = U"7654321";
  header[16] = U"Buchungen Anna Fischer";
  header[17] = U"AF";
  const session::Session s = with_pairs({{U"Anna Fischer", U"Maria Schneider"}, {U"7654321", U"1234567"}});
  // Without column headers and rows the header record is still restored on its own.
  const Restored back = restore(CAT16, header, {}, {}, s);
  EXPECT_EQ(back.preamble[8], U"Maria Schneider");
  EXPECT_EQ(back.preamble[10], U"1234567");
  EXPECT_EQ(back.preamble[16], U"Buchungen Maria Schneider");
  // The initials stay AF although they fit the surrogate Anna Fischer; they are not derived anew
  // from the real name.
  EXPECT_EQ(back.preamble[17], U"AF");

  // A marker pair never restores a cell.
  const session::Session marked = with_pairs({{U"Anna Fischer", U"__KQ_P_1__ Schneider"}});
  // The two columns cover both ways of looking up a surrogate: as the whole cell and as words
  // inside a text. The marker in the real value has to block both, or it would be written into the
  // file.
  const std::vector<Text> headers = {U"Ansprechpartner", U"Bemerkung"};
  const Restored kept = restore(CAT16, {}, headers, {{U"Anna Fischer", U"mit Anna Fischer"}}, marked);
  EXPECT_EQ(kept.rows[0][0], U"Anna Fischer");
  EXPECT_EQ(kept.rows[0][1], U"mit Anna Fischer");
}

TEST(DatevRestore, TheCheckNamesTheColumnsThatDoNotComeBack) {
  const std::vector<Text> headers = {U"Konto", U"Bemerkung", U"Telefon"};
  // Three cells and the exporter in field 8 differ between the two versions, which makes the four
  // fields counted below. The account and the name in the remark have pairs, so two of the four
  // come back.
  const std::vector<std::vector<Text>> rows = {{U"10001", U"Anruf Hans Müller", U"0221 1234567"}};
  const std::vector<std::vector<Text>> replaced = {{U"52796", U"Anruf Anna Fischer", U"0351 7654321"}};
  std::vector<Text> header(18), new_header(18);
  header[8] = U"Maria Schneider";
  new_header[8] = U"Petra Lang";
  // The telephone number and the exporter have no pair: they cannot come back.
  const session::Session s = with_pairs({{U"52796", U"10001"}, {U"Anna Fischer", U"Hans Müller"}});
  const RestoreCheck check = check_restore(CAT16, header, headers, rows, new_header, replaced, s);
  EXPECT_EQ(check.cells, 4u);
  EXPECT_EQ(check.not_restorable, 2u);
  // The header field is listed first, then the columns under their own header.
  EXPECT_EQ(check.columns, (std::vector<std::string>{"Kopfzeile: Exportiert von", "Telefon"}));
  // The whole sentence is compared, so a change of wording, quotation marks or column order shows
  // up here.
  EXPECT_EQ(restore_check_warning(check),
            "Die Rückprüfung ist fehlgeschlagen: 2 von 4 ersetzten Feldern lassen sich mit den Paaren dieser Akte "
            "nicht zurückführen (Spalten: „Kopfzeile: Exportiert von“, „Telefon“). Die Datei wurde geschrieben; "
            "diese Spalten kommen bei der Rückführung nicht vollständig zurück.");
}

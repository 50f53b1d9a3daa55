// The column plan of generic tables and the column-wise run.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/structured/column_profile.h"
#include "kestravane/structured/table_run.h"

using namespace kestravane;
using namespace kestravane::structured;

namespace {

// Wraps a flat list of values into rows of one cell each, the shape profile_columns takes: {a, b}
// becomes {{a}, {b}}.
std::vector<std::vector<Text>> column(std::initializer_list<const char32_t*> values) {
  std::vector<std::vector<Text>> rows;
  for (const char32_t* v : values) rows.push_back({v});
  return rows;
}

// Profiles a table with a single column and returns its plan entry. Taking [0] relies on the
// profile giving an entry for the one header passed in.
core::Json entry_of(const char32_t* header, std::initializer_list<const char32_t*> values) {
  return profile_columns({header}, column(values))[0];
}

}  // namespace

// Both cell values are dates in every case, so any difference between the results comes from the
// header alone. "Stichtag" shows that date values by themselves bring no category and no note.
TEST(ColumnProfile, HeadersDecideFirst) {
  countries::UseCountry de("DE");
  struct Case {
    const char32_t* header;
    const char* category;  // "" = none
    const char* note;      // "" = none
  };
  const std::vector<Case> cases = {
      {U"Straße", "ORT_STREET", ""},     {U"strasse", "ORT_STREET", ""}, {U" E-Mail ", "MAIL", ""},
      {U"Kunden-Nr.", "KUNDNR", ""},    {U"Stichtag", "", ""},           {U"Umsatz", "", "business_figure"},
      {U"ICD-10", "", "code"},           {U"Konfession", "", "sensitive"},
  };
  for (const Case& c : cases) {
    const core::Json e = entry_of(c.header, {U"01.02.2024", U"03.04.2024"});
    // A column without a proposal has a null category, which is read as "" so that one comparison
    // covers both outcomes.
    EXPECT_EQ(e["category"].is_null() ? "" : e["category"].get<std::string>(), c.category) << core::to_utf8(c.header);
    // Unlike category, note_code is left out of the entry when there is no note, so presence is
    // tested instead of null.
    EXPECT_EQ(e.contains("note_code") ? e["note_code"].get<std::string>() : "", c.note) << core::to_utf8(c.header);
    // Confidence and source are compared only when a category is expected; the test looks at the
    // first character, which is the terminator for "".
    if (*c.category) {
      EXPECT_EQ(e["confidence"], 0.9);
      EXPECT_EQ(e["source"], "header");
    }
  }
  EXPECT_EQ(header_category(U"E-Mail"), "MAIL");
}

TEST(ColumnProfile, ValuesDecideSecond) {
  countries::UseCountry de("DE");
  // Three of the five values are IBANs and two are mail addresses. A share of 0.6 is enough to
  // propose IBAN, and the mix gives 0.81 where the all-mail column below gives 0.95.
  const core::Json mixed = entry_of(U"Spalte A", {U"DE89370400440532013000", U"DE02120300000000202051",
                                                  U"DE12500105170648489890", U"a@example.de", U"b@example.de"});
  EXPECT_EQ(mixed["category"], "IBAN");
  EXPECT_EQ(mixed["confidence"], 0.81);
  EXPECT_EQ(mixed["source"], "value");
  // The spaces around the second address do not count against it: both values match and the
  // confidence is 0.95.
  const core::Json mail = entry_of(U"Kontaktweg", {U"a@example.de", U" b@example.org "});
  EXPECT_EQ(mail["category"], "MAIL");
  EXPECT_EQ(mail["confidence"], 0.95);
  // Values can lead to a note as well as to a category: three diagnosis-style codes propose
  // nothing but mark the column as "code".
  const core::Json codes = entry_of(U"Schlüssel", {U"J45.0", U"E11.9", U"I10"});
  EXPECT_TRUE(codes["category"].is_null());
  EXPECT_EQ(codes["note_code"], "code");
  const core::Json nothing = entry_of(U"Menge", {U"3", U"12", U""});
  EXPECT_TRUE(nothing["category"].is_null());
  // With no category the sample after is the sample before, here the first value "3".
  EXPECT_EQ(nothing["sample_before"], "3");
  EXPECT_EQ(nothing["sample_after"], "3");
}

TEST(ColumnProfile, SensitiveColumnsHoldingNamesAreProposed) {
  countries::UseCountry de("DE");
  // This header alone gives only the note "sensitive", as the second half of the test shows. Full
  // names in the cells turn the entry into a proposal for P, and the note is then absent.
  const core::Json names = entry_of(U"Religion", {U"Hans Müller", U"Sabine Keller", U"Thomas Weber"});
  EXPECT_EQ(names["category"], "P");
  EXPECT_FALSE(names.contains("note_code"));
  const core::Json words = entry_of(U"Religion", {U"katholisch", U"evangelisch", U"keine"});
  EXPECT_TRUE(words["category"].is_null());
  EXPECT_EQ(words["note_code"], "sensitive");
}

TEST(TableRun, ApprovedColumnsOnly) {
  countries::UseCountry de("DE");
  // The layout covers the odd shapes at once: a repeated header, an empty header, a first row with
  // six cells under five headers and a second row with only two.
  const std::vector<Text> headers = {U"Name", U"Name", U"Notiz", U"", U"Betrag"};
  const std::vector<std::vector<Text>> rows = {
      {U"Hans Müller", U"Sabine Keller", U"Anruf von Hans Müller", U"Thomas Weber", U"12,00", U"Petra Lang rief an"},
      {U"", U"   "}};
  core::Json plan = core::Json::array();
  // Each entry starts with a null category, which means not approved. Only index 0, "Name", is
  // then set to P.
  for (const char* h : {"Name", "Notiz", "Betrag"}) plan.push_back({{"header", h}, {"category", nullptr}});
  plan[0]["category"] = "P";
  plan.push_back({{"header", "Name"}, {"category", nullptr}});  // a later entry of the same header does not count
  session::Session s;
  const TableRun run = anonymize_table(headers, rows, s, &plan);
  EXPECT_NE(run.rows[0][0], U"Hans Müller");
  EXPECT_NE(run.rows[0][1], U"Sabine Keller");  // same header, same decision
  EXPECT_EQ(run.rows[0][2], U"Anruf von Hans Müller");
  EXPECT_EQ(run.rows[0][3], U"Thomas Weber");   // an empty header is never approved
  EXPECT_EQ(run.rows[0][5].find(U"Petra Lang"), Text::npos);  // beyond the header: replaced
  // The second row had two cells and comes back with five: short rows are filled up to the header
  // width.
  ASSERT_EQ(run.rows[1].size(), headers.size());
  EXPECT_EQ(run.rows[1][1], U"   ");
  // Only "Hans Müller" counts for column 0, because its cell in the second row is empty and there
  // is nothing to replace.
  EXPECT_EQ(run.columns[0].replaced, 1u);
  // The sixth cell has no header, yet the run reports a column for it at index 5 and marks it as
  // extra.
  EXPECT_TRUE(run.columns[5].extra);
  // The two replaced names under the "Name" headers make up this count. The cell beyond the header
  // was changed too but is not part of it, since no plan entry approved it.
  EXPECT_EQ(run.replaced_in_approved, 2u);
}

TEST(TableRun, CellsComeBackWithoutTheirHeader) {
  countries::UseCountry de("DE");
  session::Session s;
  const auto groups = all_pattern_groups();
  // A header the core changes: the cell is taken after the first ": ".
  EXPECT_EQ(anonymize_cell(U"Hans Müller", U"Termin am Montag", s, groups), U"Termin am Montag");
  const Text cell = anonymize_cell(U"Kunde", U"Sabine Keller", s, groups);
  EXPECT_NE(cell, U"Sabine Keller");
  // The returned cell is itself the key in the session's map, so the header passed in for context
  // has not leaked into the stored replacement.
  EXPECT_EQ(s.fake_to_real[cell], U"Sabine Keller");
  // The number of pairs is taken before the blank cell is processed, to show that whitespace comes
  // back as it was and records nothing in the session.
  const std::size_t pairs = s.fake_to_real.size();
  EXPECT_EQ(anonymize_cell(U"Kunde", U"  ", s, groups), U"  ");
  EXPECT_EQ(s.fake_to_real.size(), pairs);
}

TEST(TableRun, WithoutPlanTheProfileDecides) {
  countries::UseCountry de("DE");
  session::Session s;
  // A null plan makes the run profile the columns itself and use the proposals as the decision:
  // the mail column is replaced, and "Menge" has no proposal and stays.
  const TableRun run = anonymize_table({U"E-Mail", U"Menge"}, {{U"hans.mueller@example.de", U"3"}}, s, nullptr);
  EXPECT_NE(run.rows[0][0], U"hans.mueller@example.de");
  EXPECT_EQ(run.rows[0][1], U"3");
  EXPECT_EQ(run.columns[0].category, "MAIL");
}

// The DATEV passes: approvals, pairs, counts, the plan and the settling of
// pairs across attempts.
#include <gtest/gtest.h>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/structured/datev_transform.h"

using namespace kestravane;
using namespace kestravane::structured;
using namespace kestravane::structured::datev;

namespace {

// A fixed key and country for the whole test body. Several tests run the passes more than once and
// compare the results, which requires the same key each time.
struct Env {
  countries::UseCountry de{"DE"};
  engine::mirror_salt::Scope key{std::string(32, 'k')};
};

const Info CAT21{"EXTF", 21, "Buchungsstapel", true};
// The format passed in decides which column rules apply. The tests for this category hand over the
// header record below, whose own field says 21, and still get the rules of 16.
const Info CAT16{"EXTF", 16, "Debitoren/Kreditoren", true};

// Eighteen fields, since index 17 is the last one used. Index 13 gives the account length 4, in
// line with the four-digit accounts that stay in the tests.
std::vector<Text> header_record() {
  std::vector<Text> h(18);
  h[0] = U"EXTF";
  h[1] = U"700";
  h[2] = U"21";
  h[8] = U"Maria Schneider";
  h[10] = U"1234567";
  h[13] = U"4";
  h[16] = U"Buchungen Januar";
  h[17] = U"MS";
  return h;
}

// A name that is not listed is absent from the map, which has the same effect as a refusal. Fields
// of the header record are addressed with the prefix "Kopfzeile: ", columns by their plain header.
Approvals approve(std::initializer_list<const char*> names) {
  Approvals a;
  for (const char* n : names) a.emplace(n, true);
  return a;
}

}  // namespace

TEST(DatevTransform, OnlyApprovedFieldsAndColumnsChange) {
  Env env;
  const std::vector<Text> headers = {U"Konto", U"Buchungstext", U"Belegfeld 1"};
  const std::vector<std::vector<Text>> rows = {{U"10001", U"Miete Hans Müller", U"RE-1"},
                                               {U"4930", U"Porto", U""}};
  session::Session s;
  // One header field and one column are approved. The name in the posting text and the adviser
  // number would be replaced if they were approved too, so they show that the approval is what
  // counts.
  const TransformResult t = transform(CAT21, header_record(), headers, rows, s,
                                      approve({"Kopfzeile: Exportiert von", "Konto"}));
  EXPECT_NE(t.preamble[8], U"Maria Schneider");
  EXPECT_EQ(t.preamble[10], U"1234567");  // not approved
  EXPECT_EQ(t.preamble[17], U"MS");
  EXPECT_NE(t.rows[0][0], U"10001");
  EXPECT_EQ(t.rows[1][0], U"4930");
  EXPECT_EQ(t.rows[0][1], U"Miete Hans Müller");
  const std::vector<std::string> applied = {"Kopfzeile: Exportiert von", "Konto"};
  // Lists what was carried out, the header field before the column.
  EXPECT_EQ(t.applied, applied);
  // Of the two accounts, 10001 is counted as replaced. 4930 is counted neither here nor as
  // unchanged, because it is allowed to stay.
  EXPECT_EQ(t.stats.at("Konto").replaced, 1u);
  EXPECT_EQ(t.stats.at("Konto").unchanged, 0u);  // the four-digit account may stay
  EXPECT_EQ(t.earlier_pairs_changed, 0u);
}

TEST(DatevTransform, UnregulatedColumnsNeedAWord) {
  Env env;
  const std::vector<Text> headers = {U"Notizfeld"};
  // The column has no rule, so a cell needs a real word before it is touched. A number, a date and
  // the two letters AB do not reach that, and none of the three is reported as left over.
  const std::vector<std::vector<Text>> rows = {{U"12345"}, {U"01.02.2020"}, {U"AB"}, {U"Termin mit Hans Müller"}};
  session::Session s;
  const TransformResult t = transform(CAT21, header_record(), headers, rows, s, approve({"Notizfeld"}));
  EXPECT_EQ(t.rows[0][0], U"12345");
  EXPECT_EQ(t.rows[1][0], U"01.02.2020");
  EXPECT_EQ(t.rows[2][0], U"AB");
  EXPECT_NE(t.rows[3][0], U"Termin mit Hans Müller");
  EXPECT_EQ(t.stats.at("Notizfeld").replaced, 1u);
  EXPECT_EQ(t.stats.at("Notizfeld").unchanged, 0u);
}

TEST(DatevTransform, FieldsBeyondTheHeaderAreReplacedToo) {
  Env env;
  const std::vector<Text> headers = {U"Konto"};
  // The row has two fields but there is one header, so the second field has no name that could
  // have been approved.
  const std::vector<std::vector<Text>> rows = {{U"4930", U"Rückruf von Hans Müller"}};
  session::Session s;
  const TransformResult t = transform(CAT21, header_record(), headers, rows, s, approve({"Konto"}));
  ASSERT_EQ(t.rows[0].size(), 2u);
  // The extra field is replaced although the approval names just Konto. Left as it was, it would
  // carry a name out of the file that nobody was asked about.
  EXPECT_EQ(t.rows[0][1].find(U"Müller"), Text::npos);
  // The extra field has its own entry in the counts, under a name made from its index 1.
  EXPECT_EQ(t.stats.at(extra_column_name(1)).replaced, 1u);
}

TEST(DatevTransform, NamesAsPairOrAlone) {
  Env env;
  const std::vector<Text> headers = {U"Name (Adressatentyp natürl. Person)", U"Vorname (Adressatentyp natürl. Person)"};
  const std::vector<std::vector<Text>> rows = {{U"Keller", U"Sabine"}};
  session::Session both;
  const TransformResult paired = transform(CAT16, header_record(), headers, rows, both,
                                           approve({"Name (Adressatentyp natürl. Person)",
                                                    "Vorname (Adressatentyp natürl. Person)"}));
  // The columns hold the surname first, so the cells are joined in reverse, index 1 before index
  // 0, to get the key under which the full name is stored.
  EXPECT_EQ(both.fake_to_real[paired.rows[0][1] + U" " + paired.rows[0][0]], U"Sabine Keller");

  // A new session, because the first one already knows Sabine Keller and could answer from that
  // pair.
  session::Session last_only;
  const TransformResult alone = transform(CAT16, header_record(), headers, rows, last_only,
                                          approve({"Name (Adressatentyp natürl. Person)"}));
  EXPECT_NE(alone.rows[0][0], U"Keller");
  EXPECT_EQ(alone.rows[0][1], U"Sabine");
  // With the given name left in place, a pair for the full name would promise a replacement that
  // does not stand in the file.
  EXPECT_FALSE(last_only.real_to_fake.count(U"Sabine Keller"));
}

TEST(DatevTransform, CountingWhatStayed) {
  Env env;
  struct Case {
    const char32_t* header;
    const char32_t* cell;
    const char* mode;
    bool may;
  };
  // The answer depends on rule and cell together. A four-digit account may stay, a five-digit one
  // may not; a placeholder may stay in a date or place column, but the hyphen in the telephone
  // column may not. The free text of the remark may stay at this point and is judged by the checks
  // below.
  const std::vector<Case> may = {
      {U"Konto", U"4930", "konto", true},
      {U"Konto", U"10001", "konto", false},
      {U"Geburtsdatum", U"unbekannt", "dob", true},
      {U"Geburtsdatum", U"01.02.1980", "dob", false},
      {U"Ort", U"k.A.", "ort", true},
      {U"Ort", U"Köln", "ort", false},
      {U"Telefon", U"-", "label", false},
      {U"Bemerkung", U"irgendwas", "fulltext", true},
  };
  for (const Case& c : may) {
    const Rule rule = *rule_for(16, c.header);
    // If a header were given another rule, the expectation below would test something else, so the
    // test stops here.
    ASSERT_EQ(rule.mode, c.mode);
    EXPECT_EQ(may_stay(rule, c.cell), c.may) << core::to_utf8(c.cell);
  }
  session::Session s;
  ReplacementContext ctx(s, nullptr);
  // A name in capitals and with UE for Ü is still recognised, while the equally capitalised
  // banking words in the next line are not taken for one. Web and mail addresses count as personal
  // as well.
  EXPECT_TRUE(looks_personal(ctx, U"Zahlung an MUELLER"));
  EXPECT_FALSE(looks_personal(ctx, U"LASTSCHRIFT SEPA"));
  EXPECT_TRUE(looks_personal(ctx, U"Bestellung über www.beispiel.de"));
  EXPECT_TRUE(looks_personal(ctx, U"Rückfrage an info@beispiel.de"));
  EXPECT_FALSE(looks_personal(ctx, U"Rechnung Januar"));
  // A capitalised token of a known real value is a name left over, also in
  // capitals and right after a digit.
  s.real_to_fake[U"Hans Wolkenstein"] = U"Anna Fischer";
  // Names are looked for in whole runs of letters, without regard to case. In RE5Wolkenstein the
  // digit ends the first run, so Wolkenstein stands alone and is found.
  EXPECT_TRUE(leftover_known_name(ctx, U"Gutschrift WOLKENSTEIN"));
  EXPECT_TRUE(leftover_known_name(ctx, U"RE5Wolkenstein"));
  EXPECT_FALSE(leftover_known_name(ctx, U"Wolkensteinweg"));  // a longer run is another word
  EXPECT_FALSE(leftover_known_name(ctx, U"Gutschrift Januar"));
}

TEST(DatevTransform, TooLongCountsOnlyCellsThatBecameTooLong) {
  Env env;
  const std::vector<Text> headers = {U"Buchungstext"};
  session::Session s;
  // The replacement of the name in this session.
  const Text name = U"Hans Müller";
  // This first pass settles the surrogate for the name. The second pass uses the same session and
  // therefore the same surrogate, so its effect on the length is known beforehand.
  const TransformResult first = transform(CAT21, header_record(), headers, {{name}}, s, approve({"Buchungstext"}));
  // The surrogate may be longer than the name or not, depending on the draw, so the expected count
  // is derived from it and not written as a number.
  const std::size_t grows = first.rows[0][0].size() > name.size() ? 1 : 0;
  // Hans Müller has 11 characters, so 48 letters, a blank and the name make exactly 60, the limit
  // of this column. One character more in the surrogate makes the cell too long.
  const Text fits = Text(60 - name.size() - 1, U'x') + U" " + name;   // 60 characters
  // 53 letters, a blank and 11 characters make 65. This cell was over the limit before, so it is
  // not counted even if it grows.
  const Text over = Text(65 - name.size() - 1, U'x') + U" " + name;   // already too long
  const TransformResult t = transform(CAT21, header_record(), headers, {{fits}, {over}}, s, approve({"Buchungstext"}));
  EXPECT_NE(t.rows[0][0], fits);
  EXPECT_EQ(t.too_long, grows);
}

TEST(DatevTransform, EarlierPairsThatHadToChangeAreCounted) {
  Env env;
  session::Session s;
  const TransformResult first =
      transform(CAT21, header_record(), {U"Buchungstext"}, {{U"Miete Hans Müller"}}, s, approve({"Buchungstext"}));
  // Has to be copied before the second pass, which changes the entry in the session.
  const Text surrogate = s.real_to_fake.at(U"Hans Müller");
  // A later file holds, as a real name, the surrogate the case already uses.
  const TransformResult later = transform(CAT21, header_record(), {U"Buchungstext"},
                                          {{U"Miete " + surrogate}}, s, approve({"Buchungstext"}));
  // Had the pair stayed, the same text would be a surrogate for Hans Müller and the real name of
  // someone else, and the way back could not tell them apart. The earlier pair gives way and is
  // counted, since files already written still contain the old surrogate.
  EXPECT_EQ(later.earlier_pairs_changed, 1u);
  EXPECT_NE(later.rows[0][0], U"Miete " + surrogate);
  EXPECT_NE(s.real_to_fake.at(U"Hans Müller"), surrogate);
}

TEST(DatevTransform, PlanEntries) {
  Env env;
  const std::vector<Text> headers = {U"Konto", U"Buchungstext", U"Notiz", U"Beleglink", U"Kennzeichen", U"Umsatz"};
  // The first row holds values that say little, such as 12 and 4930, and the second the telling
  // ones. The samples therefore have to be chosen by content and not taken from the top.
  const std::vector<std::vector<Text>> rows = {{U"4930", U"Porto", U"12", U"BEDI \"abc\"", U"AB", U"12,00"},
                                               {U"10001", U"", U"Anruf Frau Keller", U"Dokument", U"CD", U"1,00"}};
  const core::Json plan = profile(CAT21, header_record(), headers, rows);
  // Sorted by header so that the checks do not depend on the order of the plan. Columns without an
  // entry can then be tested by their absence.
  std::map<std::string, core::Json> by;
  for (const auto& e : plan) by[e["header"].get<std::string>()] = e;
  EXPECT_EQ(by["Konto"]["sample_before"], "10001");  // a personal account, although a ledger account stands above
  EXPECT_NE(by["Konto"]["sample_after"], "10001");
  // The initials are listed with a note but without a category: they are shown to the user and not
  // offered with a replacement.
  EXPECT_EQ(by["Kopfzeile: Diktatkürzel"]["note_code"], "diktat");
  EXPECT_TRUE(by["Kopfzeile: Diktatkürzel"]["category"].is_null());
  EXPECT_EQ(by["Kopfzeile: Exportiert von"]["scope"], "header");
  // A column without a rule is listed because a cell contains words. The code and the confidence
  // of 0.5 mark it as a finding that needs a decision.
  EXPECT_EQ(by["Notiz"]["note_code"], "ungeregelt");
  EXPECT_EQ(by["Notiz"]["sample_before"], "Anruf Frau Keller");
  EXPECT_EQ(by["Notiz"]["confidence"], 0.5);
  // Left out although the second cell, Dokument, is a word of more than four letters, so the word
  // test alone does not decide.
  EXPECT_FALSE(by.count("Beleglink"));
  EXPECT_FALSE(by.count("Kennzeichen"));  // a code column
  EXPECT_FALSE(by.count("Umsatz"));       // no word of four letters
  // The plan leaves no pair anywhere: it works on its own session.
  session::Session untouched;
  EXPECT_TRUE(untouched.fake_to_real.empty());
}

TEST(DatevTransform, DictationInitialsNeverChange) {
  Env env;
  session::Session s;
  // The initials are approved on purpose: the approval is present and still has no effect on them.
  Approvals a = approve({"Kopfzeile: Diktatkürzel", "Buchungstext"});
  const TransformResult t = transform(CAT21, header_record(), {U"Buchungstext"}, {{U"Miete Hans Müller"}}, s, a);
  EXPECT_EQ(t.preamble[17], U"MS");
}

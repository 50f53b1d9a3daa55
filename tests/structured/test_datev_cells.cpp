// Replacing single DATEV cells by their column rules: shapes, drawn
// replacements, labelled values and the pairs of names and places.
#include <gtest/gtest.h>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/structured/datev_cells.h"

using namespace kestravane;
using namespace kestravane::structured;
using namespace kestravane::structured::datev;

namespace {

// Both members live until the end of the test body, so every draw in a test runs under the German
// setting and the same 32-byte key. Replacements are derived from that key: with a key that
// changed per run, comparisons between two contexts of one test would have no fixed base.
struct Env {
  countries::UseCountry de{"DE"};
  engine::mirror_salt::Scope key{std::string(32, 'k')};
};

// Uses a full match, not a search, so an extra blank, a missing digit or a trailing character
// makes the result false.
bool full(const char32_t* pattern, const Text& text) {
  return core::Regex::compile(std::u32string_view(pattern))->fullmatch(text).has_value();
}

// The cells go in as a list with one element and the other constructor argument stays empty, so
// the file text consists of these cells alone.
FileText file_of(std::vector<Text> cells) { return FileText({}, {std::move(cells)}); }

}  // namespace

TEST(DatevCells, ShapeKeepsEveryPositionAndNeverStartsWithZero) {
  Env env;
  session::Session s;
  ReplacementContext ctx(s, nullptr);
  // The surrounding blanks belong to the cell and survive, while the pair in the session is stored
  // without them. The result therefore has to be stripped before it can serve as a key. The
  // leading zero of 01067 is not kept: the first digit of the replacement is drawn from 1 to 9.
  const Text shaped = shape_cell(ctx, U" 01067 ", "plz", false);
  ASSERT_TRUE(full(U" [1-9]\\d{4} ", shaped)) << core::to_utf8(shaped);
  EXPECT_EQ(s.fake_to_real[core::strip(shaped)], U"01067");

  // The ban on a leading zero applies to the value as a whole, not to each group: the third group
  // of 21/815/08150 may start with a zero again. digit_form writes a 9 for each digit, which
  // leaves the separators and group lengths 2, 3 and 5 to compare.
  const Text tax = shape_cell(ctx, U"21/815/08150", "stnr", false);
  EXPECT_TRUE(full(U"[1-9]\\d/\\d{3}/\\d{5}", tax)) << core::to_utf8(tax);
  EXPECT_EQ(digit_form(tax), U"99/999/99999");

  // Letters only change when asked to; a value without digits stays.
  EXPECT_EQ(shape_cell(ctx, U"Hauptstraße", "numfree", false), U"Hauptstraße");
  // plz_alone changes letters as well as digits, each within its own kind: S and W give two
  // capitals, the first digit is drawn from 1 to 9, and the later digit may be 0. A placeholder
  // such as k.A. comes back as it is.
  const Text postcode = plz_alone(ctx, U"SW1A 1AA");
  EXPECT_TRUE(full(U"[A-Z]{2}[1-9][A-Z] \\d[A-Z]{2}", postcode)) << core::to_utf8(postcode);
  EXPECT_NE(postcode, U"SW1A 1AA");
  EXPECT_EQ(plz_alone(ctx, U"k.A."), U"k.A.");

  // Met twice in the context: the same replacement.
  EXPECT_EQ(shape_cell(ctx, U"01067", "plz", false), core::strip(shaped));
}

TEST(DatevCells, DrawnReplacementsDependOnTheKeyAndAreStableUnderIt) {
  countries::UseCountry de("DE");
  // Each call opens a new session, so equal results cannot come from a remembered pair; they have
  // to follow from the key. The key scope ends with the call and does not reach into the next
  // draw.
  auto draw = [](const std::string& key) {
    engine::mirror_salt::Scope scope(key);
    session::Session s;
    ReplacementContext ctx(s, nullptr);
    // Three kinds of replacement are joined into one text. Equality of two draws thus proves that
    // all three are stable, while inequality proves that at least one of them follows the key.
    return shape_cell(ctx, U"4711081512", "numfree", false) + U"|" + date_cell(ctx, U"14.03.1978") + U"|" +
           street_cell(ctx, U"Hauptstraße 12");
  };
  const Text a = draw(std::string(32, 'a'));
  EXPECT_EQ(a, draw(std::string(32, 'a')));
  EXPECT_NE(a, draw(std::string(32, 'b')));
}

TEST(DatevCells, CandidatesStandingInTheFileAreRefused) {
  Env env;
  session::Session first_session;
  ReplacementContext first(first_session, nullptr);
  // Number and date are drawn here without any file text, which shows what the key yields first.
  // The contexts below use the same key but new sessions, so a different result there can be
  // caused by the file text alone.
  const Text number = shape_cell(first, U"4711", "numfree", false);
  const Text date = date_cell(first, U"14.03.1978");

  // Inside a longer number the digits do not count; standing alone they do.
  const FileText inside = file_of({U"9" + number + U"9"});
  // A new session is needed here, because a session that already held the pair for 4711 would
  // return it without testing the candidate against the file.
  session::Session s1;
  ReplacementContext c1(s1, &inside);
  // With a 9 on either side the four digits are part of a six-digit number, so the candidate is
  // still free and the first draw stands.
  EXPECT_EQ(shape_cell(c1, U"4711", "numfree", false), number);

  const FileText alone = file_of({U"Beleg " + number});
  session::Session s2;
  ReplacementContext c2(s2, &alone);
  // Here a blank and the end of the cell bound the number, so the candidate counts as present in
  // the file and another one is drawn.
  EXPECT_NE(shape_cell(c2, U"4711", "numfree", false), number);

  // Any other candidate counts anywhere, also inside a longer text.
  const FileText text = file_of({U"Termin am" + date + U"abgesagt"});
  session::Session s3;
  ReplacementContext c3(s3, &text);
  // The date is glued to letters on both sides and is refused all the same, unlike the number
  // inside a longer number above.
  const Text other = date_cell(c3, U"14.03.1978");
  EXPECT_NE(other, date);
  // The second draw keeps the limits of the first: days 01 to 28, which exist in every month, and
  // years 1940 to 2004.
  EXPECT_TRUE(full(U"(0[1-9]|1\\d|2[0-8])\\.(0[1-9]|1[0-2])\\.(19[4-9]\\d|200[0-4])", other));
}

TEST(DatevCells, ShapingThatFindsNoFreeCandidateIsRecorded) {
  Env env;
  // Every one-digit candidate stands in the file.
  const FileText all = file_of({U"1 2 3 4 5 6 7 8 9"});
  // A one-digit value has nine candidates, since 0 is excluded as the first digit, and the file
  // holds all nine.
  session::Session s;
  ReplacementContext ctx(s, &all);
  // The position has to be set before the cell is shaped, as a failure is recorded under the
  // position that is current at that moment.
  ctx.set_where({"Belegfeld 1", 3});
  // Without a free candidate the real value is returned unchanged. The caller cannot tell this
  // from the text alone, so the count and the position are what reports it.
  EXPECT_EQ(shape_cell(ctx, U"7", "numfree", false), U"7");
  EXPECT_EQ(ctx.shape_failures(), 1u);
  // Stops the test on a wrong count, because the next line reads element 0.
  ASSERT_EQ(ctx.failed_where().size(), 1u);
  EXPECT_EQ(ctx.failed_where()[0], (Location{"Belegfeld 1", 3}));
}

TEST(DatevCells, ShapingFindsTheOneFreeValueOfADenseFile) {
  Env env;
  // Every four-digit number but one stands in the file, as nearly every
  // number of a short field does in a file of 100,000 bookings.
  std::vector<Text> cells;
  // The loop covers 1000 to 9999, the 9000 numbers without a leading zero, and leaves out 6174.
  // The file thus holds 8999 numbers, among them the 4711 that is to be replaced.
  for (int n = 1000; n <= 9999; ++n)
    if (n != 6174) cells.push_back(core::to_u32(std::to_string(n)));
  const FileText dense = file_of(std::move(cells));
  session::Session s;
  ReplacementContext ctx(s, &dense);
  // One free value in 9000 has to be found, so giving up after a limited number of random draws
  // would not be enough. The blanks around 4711 stay in place and do not enter the stored pair.
  EXPECT_EQ(shape_cell(ctx, U" 4711 ", "numfield", false), U" 6174 ");
  EXPECT_EQ(ctx.shape_failures(), 0u);
  EXPECT_EQ(s.fake_to_real.at(U"6174"), U"4711");
  // Taken now: the next value has none left.
  EXPECT_EQ(shape_cell(ctx, U"4712", "numfield", false), U"4712");
  // The count belongs to the context and runs on: it was 0 after 4711 and rises to 1 with 4712, as
  // 6174 is now a surrogate in this session.
  EXPECT_EQ(ctx.shape_failures(), 1u);
}

TEST(DatevCells, Dates) {
  Env env;
  session::Session s;
  ReplacementContext ctx(s, nullptr);
  struct Case {
    const char32_t* value;
    const char32_t* shape;
  };
  // The three known notations share one range of days, months and years and differ in order and
  // separators. The last shape is looser: the first digit is not 0 and the others are free, so
  // 7.0.3816 would match although it is no date.
  const std::vector<Case> cases = {
      {U"01.02.1980", U"(0[1-9]|1\\d|2[0-8])\\.(0[1-9]|1[0-2])\\.(19[4-9]\\d|200[0-4])"},
      {U"01021980", U"(0[1-9]|1\\d|2[0-8])(0[1-9]|1[0-2])(19[4-9]\\d|200[0-4])"},
      {U"1980-02-01", U"(19[4-9]\\d|200[0-4])-(0[1-9]|1[0-2])-(0[1-9]|1\\d|2[0-8])"},
      {U"1.2.1980", U"[1-9]\\.\\d\\.\\d{4}"},  // no notation: the digits are reshaped
  };
  for (const Case& c : cases) {
    const Text out = date_cell(ctx, c.value);
    EXPECT_TRUE(full(c.shape, out)) << core::to_utf8(c.value) << " -> " << core::to_utf8(out);
    EXPECT_NE(out, c.value);
    // The pair is stored in the notation of the cell. 01.02.1980 and 01021980 are the same day but
    // two separate real values in the session.
    EXPECT_EQ(s.fake_to_real[out], c.value);
  }
}

TEST(DatevCells, StreetsShareNoWordWithTheRealStreetOrTheFile) {
  Env env;
  const FileText file = file_of({U"Ahornweg", U"Eichenstraße 4"});
  session::Session s;
  ReplacementContext ctx(s, &file);
  // The third street contains a word that also stands in the file, so both reasons for refusal
  // apply to it at once.
  for (const char32_t* street : {U"Hauptstraße 12", U"Gartenstraße 3", U"Am Ahornweg 1"}) {
    const Text out = street_cell(ctx, street);
    EXPECT_NE(out, street);
    // The check goes word by word, because a replacement such as Ahornweg 9 would differ from
    // every text in the file and still share a street name with it.
    for (const Text& w : letter_words(out)) {
      EXPECT_FALSE(letter_word_set(street).count(w)) << core::to_utf8(out);
      EXPECT_NE(w, U"ahornweg");
      EXPECT_NE(w, U"eichenstraße");
    }
  }
  // Every replacement street stands in the file: the street stays.
  std::vector<Text> names = replacement_streets();
  const FileText full_file = file_of(names);
  session::Session t;
  ReplacementContext blocked(t, &full_file);
  // The street comes back whole, with its house number, once no name is left to draw. Unlike a
  // failure in shape_cell, this one does not raise shape_failures.
  EXPECT_EQ(street_cell(blocked, U"Hauptstraße 12"), U"Hauptstraße 12");
  EXPECT_EQ(blocked.shape_failures(), 0u);
}

TEST(DatevCells, ModesByRule) {
  Env env;
  session::Session s;
  ReplacementContext ctx(s, nullptr);
  const Rule konto = *rule_for(21, U"Konto");
  // The rule tells accounts apart by length: the four digits of 4930 stay, the five digits of
  // 10001 are replaced by five others. The empty session has to be checked between the two calls,
  // since the second one stores a pair.
  EXPECT_EQ(apply(ctx, konto, U"4930", {}), U"4930");
  EXPECT_TRUE(s.fake_to_real.empty());  // a general-ledger account is never sent
  const Text account = apply(ctx, konto, U"10001", {});
  EXPECT_TRUE(full(U"\\d{5}", account));
  EXPECT_NE(account, U"10001");
  EXPECT_EQ(s.fake_to_real[account], U"10001");

  // The letters and the hyphen in front of the number are kept and the digits are replaced. KD123,
  // with three digits, is left as it is.
  const Rule kundnr = *rule_for(16, U"Kundennummer");
  const Text customer = apply(ctx, kundnr, U"KD-123456", {});
  EXPECT_TRUE(customer.starts_with(U"KD-")) << core::to_utf8(customer);
  EXPECT_NE(customer, U"KD-123456");
  EXPECT_EQ(apply(ctx, kundnr, U"KD123", {}), U"KD123");

  const Rule iban = *rule_for(16, U"IBAN-Nr. 1");
  // The replacement follows the layout of the cell: no blanks for a compact number, blanks for a
  // grouped one.
  const Text compact = apply(ctx, iban, U"DE89370400440532013000", {});
  EXPECT_EQ(compact.find(U' '), Text::npos);
  EXPECT_NE(compact, U"DE89370400440532013000");
  const Text grouped = apply(ctx, iban, U"DE02 1203 0000 0000 2020 51", {});
  EXPECT_NE(grouped.find(U' '), Text::npos);

  const Rule ustid = *rule_for(16, U"EU-UStID");
  // The VAT number 811907980 carries no country letters, so the country comes from the row, here
  // in lower case. The answer has no letters either. DE123456789 brings its own letters and works
  // with an empty row context.
  RowContext germany;
  germany.land = U"de";
  const Text vat = apply(ctx, ustid, U"811907980", germany);
  EXPECT_TRUE(full(U"\\d{9}", vat)) << core::to_utf8(vat);
  EXPECT_NE(vat, U"811907980");
  const Text prefixed = apply(ctx, ustid, U"DE123456789", {});
  EXPECT_TRUE(full(U"DE\\d{9}", prefixed)) << core::to_utf8(prefixed);

  const Rule stnr = *rule_for(16, U"Steuernummer");
  // The grouping 3, 3 and 5 of this tax number is kept, as a different grouping would stand out as
  // another format.
  EXPECT_EQ(digit_form(apply(ctx, stnr, U"143/234/56789", {})), U"999/999/99999");

  // Taken by position, not by name: an entry inserted before it in header_rules would put another
  // rule here.
  const Rule numfield = header_rules()[2].rule;  // Beraternummer
  const Text adviser = apply(ctx, numfield, U"1234567", {});
  EXPECT_TRUE(full(U"[1-9]\\d{6}", adviser)) << core::to_utf8(adviser);

  // The short name of a natural person is a name, otherwise a company.
  const Rule kurz = *rule_for(16, U"Kurzbezeichnung");
  // The blanks around the 1 are part of the case: the type is still recognised as that of a
  // natural person.
  RowContext person;
  person.typ = U" 1 ";
  const Text as_person = apply(ctx, kurz, U"Sabine Keller", person);
  EXPECT_NE(as_person, U"Sabine Keller");
  // A personal name of two words is replaced by one of two words.
  EXPECT_EQ(core::split(as_person).size(), 2u);
  const Text as_company = apply(ctx, kurz, U"Bäckerei Schmitz", {});
  EXPECT_NE(as_company, U"Bäckerei Schmitz");

  // A cell of blanks counts as empty and keeps its exact length.
  EXPECT_EQ(apply(ctx, konto, U"   ", {}), U"   ");
}

TEST(DatevCells, NamePairsSplitAtTheLastWord) {
  Env env;
  session::Session s;
  ReplacementContext ctx(s, nullptr);
  // Given name and surname are replaced as one name and then divided again at the last blank. The
  // session holds the full name as a single pair, not one pair for each column.
  const auto pair = pair_names(ctx, U"Sabine", U"Keller");
  ASSERT_TRUE(pair);
  EXPECT_EQ(core::split(pair->second).size(), 1u);
  EXPECT_EQ(s.fake_to_real[pair->first + U" " + pair->second], U"Sabine Keller");
  // Two given names: a pair only when the replacement keeps the word count.
  if (const auto two = pair_names(ctx, U"Hans Peter", U"Müller")) {
    EXPECT_EQ(core::split(two->first).size(), 2u);
    EXPECT_EQ(core::split(two->second).size(), 1u);
  }
  EXPECT_FALSE(pair_names(ctx, U"Anna", U"von Berg"));  // the last name is not one word
}

TEST(DatevCells, PlacePairs) {
  Env env;
  session::Session s;
  ReplacementContext ctx(s, nullptr);
  // Postal code and place are drawn together and stored as one pair, joined by a blank, so that
  // the way back can look up both columns at once.
  const auto pair = pair_place(ctx, U"50667", U"Köln");
  ASSERT_TRUE(pair);
  EXPECT_TRUE(full(U"\\d{5}", pair->first));
  EXPECT_TRUE(place_ok(U"Köln", pair->second));
  EXPECT_EQ(s.fake_to_real[pair->first + U" " + pair->second], U"50667 Köln");
  // A pair needs both halves to be usable: k.A. is a placeholder and names no place, and 1060 has
  // four digits where five are expected.
  EXPECT_FALSE(pair_place(ctx, U"12345", U"k.A."));
  EXPECT_FALSE(pair_place(ctx, U"1060", U"Wien"));
  // A place without a usable postal code is still replaced, under a pair of its own. Wien, refused
  // as part of a pair above, goes this way.
  const Text alone = place_alone(ctx, U"Wien");
  EXPECT_NE(alone, U"Wien");
  EXPECT_EQ(s.fake_to_real[alone], U"Wien");
  EXPECT_EQ(place_alone(ctx, U"entfällt"), U"entfällt");
}

TEST(DatevCells, PlaceCheck) {
  // Three rules decide. The candidate must be neither empty nor a marker. It must be of the same
  // kind, so a form of address on one side alone is refused. It must not share a word of four or
  // more letters: Herr and Frankfurt refuse a candidate, Bad does not.
  const std::vector<std::tuple<const char32_t*, const char32_t*, bool>> cases = {
      {U"Köln", U"Bremen", true},
      {U"Köln", U"", false},
      {U"Köln", U"__KQ_ORT_1__", false},
      {U"Köln", U"Herr Meier", false},
      {U"Herr Meier", U"Frau Schulz", true},
      {U"Herr Meier", U"Herr Schulz", false},  // shares a word
      {U"Frankfurt am Main", U"Frankfurt (Oder)", false},
      {U"Bad Homburg", U"Bad Kissingen", true},  // "Bad" has three letters
  };
  for (const auto& [real, candidate, ok] : cases)
    EXPECT_EQ(place_ok(real, candidate), ok) << core::to_utf8(real) << " / " << core::to_utf8(candidate);
}

// The model's self-report block: where it is split off, how its items are
// read, and how they are reconciled with the provenance findings.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/engine/guard/self_report.h"

using namespace kestravane;
namespace sr = kestravane::engine::self_report;
namespace pv = kestravane::engine::provenance;

namespace {

// Converts to UTF-8 so that expected lists can be written as plain literals and a failed
// comparison prints readable text.
std::vector<std::string> utf8(const std::vector<std::u32string>& v) {
  std::vector<std::string> out;
  for (const auto& s : v) out.push_back(core::to_utf8(s));
  return out;
}

// Holds a blank line of its own and ends without a line break, so a comparison with it shows both
// that inner blank lines survive and that those before the block go.
const std::u32string LETTER = U"Sehr geehrte Frau Berg,\n\nanbei der Entwurf.";

}  // namespace

// A split needs both marker lines, in either order, with nothing but white space between and after
// them. A single marker or a sentence in the wrong place leaves the whole answer as it was.
TEST(SelfReport, WhereTheBlockIsSplitOff) {
  struct Case {
    std::u32string text;
    bool split;
  } cases[] = {
      {LETTER + U"\nKQ-FEHLT: keine\nKQ-ERGAENZT: keine", true},
      {LETTER + U"\n\nKQ-ERGAENZT: 1.234,56 €\n\nKQ-FEHLT: Datum\n  \n", true},  // added first, blank lines
      {LETTER + U"\n- KQ-MISSING: none\n- KQ-ADDED: none", true},                  // list items
      {LETTER + U"\n**KQ-FEHLT:** keine\n**KQ-ERGÄNZT:** keine", true},           // bold markers
      {LETTER + U"\nkq-fehlt: keine\nKq-Added: none", true},                       // any case, either language
      {LETTER + U"\nKQ-FEHLT: keine\nKQ-ERGAENZT: keine\nDanke.", false},          // text after the block
      {LETTER + U"\nKQ-FEHLT: keine\nNoch ein Satz.\nKQ-ERGAENZT: keine", false},  // text between the lines
      {LETTER + U"\nKQ-FEHLT: keine", false},                                      // one line only
      {U"KQ-FEHLT: keine\nKQ-ERGAENZT: keine\nMit freundlichen Grüssen", false},   // closing formula
      {U"KQ-FEHLT: keine\nKQ-ERGAENZT: keine\nMit  freundlichen Gruessen", false},
      {U"", false},
  };
  for (const auto& c : cases) {
    const auto [rest, report] = sr::split_self_report(c.text);
    EXPECT_EQ(report.has_value(), c.split) << core::to_utf8(c.text);
    // After a split the line breaks that led to the block are gone too; without one the text must
    // come back unchanged, markers included.
    if (c.split) EXPECT_EQ(rest, LETTER);
    else EXPECT_EQ(rest, c.text);
  }
}

// Pins the limit from both sides: a block of 600 characters is split off, one of 601 stays in the
// text.
TEST(SelfReport, BlockLengthLimit) {
  auto answer = [](std::size_t block_chars) {
    const std::u32string head = U"KQ-FEHLT: ";
    const std::u32string tail = U"\nKQ-ERGAENZT: keine";
    // The length counts both lines and the break between them, not the break before the block.
    // Head and tail take 10 and 19 characters, so 600 leaves 571 to fill. The subtraction is
    // unsigned: a length below 29 would wrap around.
    const std::size_t fill = block_chars - head.size() - tail.size();
    return LETTER + U"\n" + head + std::u32string(fill, U'x') + tail;
  };
  EXPECT_TRUE(sr::split_self_report(answer(600)).second.has_value());
  EXPECT_FALSE(sr::split_self_report(answer(601)).second.has_value());
}

// Items part at semicolons, at commas and at the words "und" and "and". The decimal comma in
// "1.234,56 €" parts nothing, and the full stop closing the line is dropped while the one inside
// "Az. 3" stays.
TEST(SelfReport, ItemsAndRaw) {
  const auto [rest, report] = sr::split_self_report(
      U"Text.\nKQ-FEHLT: Geburtsdatum; Anschrift und Telefon\nKQ-ERGAENZT: 1.234,56 €, IBAN DE12 3456, § 823 BGB and Az. 3.");
  // Stops the test here, since the lines below dereference the report.
  ASSERT_TRUE(report);
  EXPECT_EQ(rest, U"Text.");
  EXPECT_EQ(utf8(report->missing), (std::vector<std::string>{"Geburtsdatum", "Anschrift", "Telefon"}));
  EXPECT_EQ(utf8(report->added), (std::vector<std::string>{"1.234,56 €", "IBAN DE12 3456", "§ 823 BGB", "Az. 3"}));
  // The raw text is the block as written, from the first marker on, still with the closing full
  // stop that the last item loses.
  EXPECT_EQ(report->raw,
            U"KQ-FEHLT: Geburtsdatum; Anschrift und Telefon\nKQ-ERGAENZT: 1.234,56 €, IBAN DE12 3456, § 823 BGB and Az. 3.");
  // Words and dashes for "nothing" give no items, whatever their case or the spaces around them.
  // The three dashes are different characters.
  for (const std::u32string none : {U"keine", U" NONE ", U"-", U"–", U"—", U"n/a", U""})
    EXPECT_TRUE(sr::split_items(none).empty()) << core::to_utf8(none);
  // "Mundt" and "Sand" contain "und" and "and": the conjunctions part items only as words of their
  // own.
  EXPECT_EQ(utf8(sr::split_items(U"Mundt, Sand")), (std::vector<std::string>{"Mundt", "Sand"}));
  EXPECT_EQ(utf8(sr::split_items(U"Kündigung, Mund und Kiefer")), (std::vector<std::string>{"Kündigung", "Mund", "Kiefer"}));
}

TEST(SelfReport, Reconcile) {
  const std::u32string answer = U"Konto DE44 5001 0517 5407 3249 31, Anspruch aus § 823 BGB, Betrag 500 €.";
  const auto sources = pv::provenance_sources(U"Betrag 500 € aus dem Vertrag");
  const auto invented = pv::check_provenance(answer, sources, pv::Date{2025, 1, 1});
  const auto cites = pv::check_citations(answer, sources);
  // One finding each: the IBAN as invented, the paragraph as citation. The amount stands in the
  // sources and so raises none.
  ASSERT_EQ(invented.size(), 1u);
  ASSERT_EQ(cites.size(), 1u);

  sr::SelfReport report;
  report.missing = {U"Geburtsdatum"};
  // One item for each outcome, plus leftover bold markers, a second spelling of the amount and an
  // empty item, which must end up in no list.
  report.added = {U"**IBAN DE44 5001 0517 5407 3249 31", U"§ 823 BGB", U"500 €", U"500€", U"Frist 14 Tage", U""};
  const auto r = sr::reconcile(report, invented, sources, cites);
  EXPECT_EQ(utf8(r.confirmed), std::vector<std::string>{"**IBAN DE44 5001 0517 5407 3249 31"});
  // The finding's normal form is in small letters without spaces. The item matches it despite the
  // asterisks and the word "IBAN" in front.
  EXPECT_EQ(r.confirmed_invented_norms, std::set<std::u32string>{U"de44500105175407324931"});
  EXPECT_EQ(r.confirmed_citation_norms, std::set<std::u32string>{U"823bgb"});  // listed nowhere else
  EXPECT_EQ(utf8(r.in_sources), std::vector<std::string>{"500 €"});          // "500€" is the same form
  EXPECT_EQ(utf8(r.unconfirmed), std::vector<std::string>{"Frist 14 Tage"});
  EXPECT_EQ(utf8(r.missing), std::vector<std::string>{"Geburtsdatum"});

  // Short items match only exactly; no report gives an empty result.
  sr::SelfReport shorty;
  // The invented IBAN begins with these four characters, yet so short an item does not match a
  // part of it and stays unconfirmed.
  shorty.added = {U"DE44"};
  EXPECT_EQ(utf8(sr::reconcile(shorty, invented, sources, cites).unconfirmed), std::vector<std::string>{"DE44"});
  const auto empty = sr::reconcile(std::nullopt, invented, sources, cites);
  EXPECT_TRUE(empty.confirmed.empty() && empty.unconfirmed.empty() && empty.missing.empty());
}

TEST(SelfReport, PromptAdditionsAreOneLineEach) {
  for (const auto text : {sr::PROMPT_ADDITION_DE, sr::PROMPT_ADDITION_EN}) {
    EXPECT_EQ(text.find('\n'), std::string_view::npos);
    // The German and English markers share this prefix, so one check serves both texts.
    EXPECT_NE(text.find("KQ-"), std::string_view::npos);
  }
  // An answer that follows the instruction is split.
  EXPECT_TRUE(sr::split_self_report(U"Entwurf.\nKQ-MISSING: none\nKQ-ADDED: none").second.has_value());
}

// Review hints: passages left in clear that may identify a person or reveal
// data of a special category, and the open name candidates.
#include <gtest/gtest.h>

#include "kestravane/core/json.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/review/review_hints.h"

using namespace kestravane;
namespace rh = kestravane::engine::review_hints;

namespace {

// "kind:covered text" for every hint, in order.
std::vector<std::string> hints(const std::u32string& text, const std::vector<session::ChangeRecord>& changes = {},
                               const std::vector<std::u32string>& replaced = {}) {
  // Flattens hints to strings so that a failed comparison shows the kind and the passage at once.
  // The order is part of the comparison.
  std::vector<std::string> out;
  for (const auto& h : rh::context_hints(text, changes, replaced))
    out.push_back(h.kind + ":" + core::to_utf8(text.substr(h.start, h.end - h.start)));
  // The offsets refer to the NFC text while the helper cuts from the text as given. Pass composed
  // characters only, or the cut is shifted.
  return out;
}

using Hints = std::vector<std::string>;

// An empty want states that no hint of any kind may appear, which makes the near misses as
// important as the hits.
struct Case {
  std::u32string text;
  Hints want;
};

// Uses EXPECT, so one failing row does not hide the rows after it. No replaced values are passed,
// so nothing is blocked here.
void run(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(hints(c.text), c.want) << core::to_utf8(c.text);
}

}  // namespace

// A hint covers the passage as written: the double blank in "Multiple  Sklerose" stays in it, and
// hyphenated names are taken whole. A word like "einzige" needs a role after it, so "die einzige
// Möglichkeit" gives nothing.
TEST(ReviewHints, DiagnosesAndUniqueRoles) {
  run({
      {U"Der Patient leidet an Morbus Crohn.", {"diagnosis:Morbus Crohn"}},
      {U"Bei ihr wurde ein Down-Syndrom festgestellt.", {"diagnosis:Down-Syndrom"}},
      {U"Verdacht auf Basedow-Krankheit.", {"diagnosis:Basedow-Krankheit"}},
      {U"Er hat Multiple  Sklerose und Diabetes mellitus.",
       {"diagnosis:Multiple  Sklerose", "diagnosis:Diabetes mellitus"}},
      {U"Hepatitis C, Trisomie 21 und eine Depression.",
       {"diagnosis:Hepatitis C", "diagnosis:Trisomie 21", "diagnosis:Depression"}},
      {U"Die Krebsvorsorge ist kostenlos.", {}},  // a longer word is no diagnosis
      {U"Sie ist die einzige Ärztin im Ort.", {"unique:die einzige Ärztin"}},
      {U"Der ehemalige Bürgermeister kam.", {"unique:ehemalige Bürgermeister"}  /* the article is lower case */},
      {U"unser örtlicher Apotheker", {"unique:örtlicher Apotheker"}},
      {U"die erste Lehrerin der Schule", {"unique:die erste Lehrerin"}},
      {U"die einzige Möglichkeit", {}},
  });
}

// Most rows come in pairs that differ in one detail. "GdB: 50" is a form entry, but "GdB 50 ist
// die Schwelle" is a general statement. Some context only decides and is not covered:
// "Gewerkschaftsmitglied seit 2019" marks the first word alone. Between "ist" and
// "Gewerkschaftsmitglied" one word may stand ("langjährig"), but the two words "seit Jahren" break
// the match.
TEST(ReviewHints, SensitivePatterns) {
  run({
      // religion
      {U"Konfession: rk", {"sensitive:Konfession: rk"}},
      {U"Religionszugehoerigkeit evangelisch", {"sensitive:Religionszugehoerigkeit evangelisch"}},
      {U"KiSt-Merkmal: LT", {"sensitive:KiSt-Merkmal: LT"}},
      {U"KiSt lt. Lohnsteuerkarte: ev", {"sensitive:KiSt lt. Lohnsteuerkarte: ev"}},
      {U"Konfession: rkx", {}},
      {U"Kirchensteuersatz: 9 %", {"sensitive:Kirchensteuersatz: 9 %"}},
      // disability
      {U"GdB: 50", {"sensitive:GdB: 50"}},
      {U"GdB 50 ist die Schwelle", {}},
      {U"GdB von 55", {}},
      {U"Grad der Behinderung: 70", {"sensitive:Grad der Behinderung: 70"}},
      {U"Schwerbehindert: ja", {"sensitive:Schwerbehindert: ja"}},
      {U"wegen seiner Schwerbehinderung", {"sensitive:seiner Schwerbehinderung"}},
      {U"Kopie des Schwerbehindertenausweises", {"sensitive:Schwerbehindertenausweises"}},
      {U"Er ist schwerbehindert.", {"sensitive:ist schwerbehindert"}},
      {U"Pflegegrad 3", {"sensitive:Pflegegrad 3"}},
      {U"Pflegegrad 6", {}},
      // sick days, sick notes, incapacity
      {U"Krankheitstage 2023: 14", {"sensitive:Krankheitstage 2023: 14"}},
      {U"Krankheitstage 120 Mitarbeiter", {}},
      {U"Krankheitstage: (12)", {"sensitive:Krankheitstage: (12)"}},
      {U"AU-Tage 23", {"sensitive:AU-Tage 23"}},
      {U"insgesamt 23 Krankheitstage", {"sensitive:23 Krankheitstage"}},
      {U"Krankmeldung liegt uns vor", {"sensitive:Krankmeldung"}},
      {U"AU-Bescheinigung vom 03.02.", {"sensitive:AU-Bescheinigung"}},
      {U"Krankmeldung von Frau Becker", {"sensitive:Krankmeldung"}},
      {U"Die Krankmeldung ist ein Formular.", {}},
      {U"ihre Krankmeldung", {"sensitive:ihre Krankmeldung"}},
      {U"AU vom 01.03.2024 bis 14.03.2024", {"sensitive:AU vom 01.03.2024 bis 14.03.2024"}},
      {U"arbeitsunfähig seit 3.4.", {"sensitive:arbeitsunfähig seit 3.4."}},
      {U"seit 3.4.24 krankgeschrieben", {"sensitive:seit 3.4.24 krankgeschrieben"}},
      {U"Sie ist krankgeschrieben.", {"sensitive:ist krankgeschrieben"}},
      // union
      {U"Gewerkschaft: IG Metall", {"sensitive:Gewerkschaft: IG Metall"}},
      {U"Gewerkschaft: ja", {"sensitive:Gewerkschaft: ja"}},
      {U"Gewerkschaftsmitglied seit 2019", {"sensitive:Gewerkschaftsmitglied"}},
      {U"Gewerkschaftsmitglied werden", {}},
      {U"er ist seit Jahren Gewerkschaftsmitglied", {}},
      {U"er ist langjährig Gewerkschaftsmitglied", {"sensitive:ist langjährig Gewerkschaftsmitglied"}},
      {U"ver.di-Mitglied", {"sensitive:ver.di-Mitglied"}},
      {U"Mitglied bei der IG Metall", {"sensitive:Mitglied bei der IG Metall"}},
      {U"Mitgliedschaft in einer Gewerkschaft", {"sensitive:Mitgliedschaft in einer Gewerkschaft"}},
      {U"Gewerkschaftsbeitrag: 23,50", {"sensitive:Gewerkschaftsbeitrag: 23,50"}},
      // pregnancy, maternity
      {U"Sie ist schwanger.", {"sensitive:ist schwanger"}},
      {U"Sie ist schwanger mit Zwillingen.", {}},
      {U"Schwangerschaft: 12. SSW", {"sensitive:Schwangerschaft: 12. SSW"}},
      {U"Mutterschutz ab 01.06.", {"sensitive:Mutterschutz ab 01.06."}},
      {U"Mutterschutz: ja", {"sensitive:Mutterschutz: ja"}},
      {U"Beschäftigungsverbot seit 02.02.2024", {"sensitive:Beschäftigungsverbot"}},
      // nationality, residence, work permit
      {U"Staatsangehörigkeit: syrisch", {"sensitive:Staatsangehörigkeit: syrisch"}},
      {U"Staatsangehörigkeit: TR", {"sensitive:Staatsangehörigkeit: TR"}},
      {U"Staatsangehörigkeit: Mustermann", {}},
      {U"Staatsangehörigkeit: Nachweis", {}},
      {U"Staatsangehörigkeit: deutsch (Beispiel)", {}},
      {U"Er ist türkischer Staatsangehöriger.", {"sensitive:ist türkischer Staatsangehöriger"}},
      {U"ist deutscher Staatsangehöriger im Sinne des Gesetzes", {}},
      {U"Aufenthaltstitel: AT-12345", {"sensitive:Aufenthaltstitel: AT-12345"}},
      {U"Aufenthaltstitel: k. A.", {}},
      {U"Aufenthaltstitel befristet", {"sensitive:Aufenthaltstitel befristet"}},
      {U"Arbeitserlaubnis liegt vor", {"sensitive:Arbeitserlaubnis liegt vor"}},
      {U"Arbeitserlaubnis: nein", {"sensitive:Arbeitserlaubnis: nein"}},
  });
}

// A hearing or statute reference counts only with a person in the same sentence. In the last row
// the first sentence names nobody and stays silent, while the second names Anna Becker and is
// reported. The stop in "Abs." does not cut her off from the match.
TEST(ReviewHints, WorksCouncilAndHearing) {
  run({
      {U"Er ist Betriebsratsmitglied.", {"confidential:Betriebsratsmitglied"}},
      {U"Sie war seit 2019 Mitglied des Betriebsrats.", {"confidential:Mitglied des Betriebsrats"}},
      {U"Herr Kern (Betriebsratsvorsitzender) kam.", {"confidential:Betriebsratsvorsitzender"}},
      {U"Betriebsratsmitglied: ja", {"confidential:Betriebsratsmitglied: ja"}},
      {U"Der Betriebsratsvorsitzende lädt ein.", {}},
      {U"Anhörung nach § 102 BetrVG zur Kündigung von Frau Becker.",
       {"confidential:Anhörung nach § 102"}},  // the statute match overlaps it
      {U"Anhörung nach § 102 BetrVG ist Pflicht.", {}},
      {U"Die Anhörung des Betriebsrats erfolgte. Später folgte § 102 Abs. 1 BetrVG bei Anna Becker.",
       {"confidential:§ 102 Abs. 1 BetrVG"}},
  });
}

// A plain "Umsatz" needs something that ties it to a firm or period: "lag bei 500 €" alone gives
// nothing, but with "2023" or "der GmbH" it does. "Jahresumsatz" is specific enough by itself. An
// example marker or a word such as "mindestens" keeps the passage out.
TEST(ReviewHints, BusinessFigures) {
  run({
      {U"Jahresumsatz 2,4 Mio. €", {"business_figure:Jahresumsatz 2,4 Mio. €"}},
      {U"Der Umsatz lag bei 500 €.", {}},
      {U"Der Umsatz 2023 lag bei 500 €.", {"business_figure:Umsatz 2023 lag bei 500 €"}},
      {U"Der Umsatz der GmbH lag bei 500 €.", {"business_figure:Umsatz der GmbH lag bei 500 €"}},
      {U"Zum Beispiel: Umsatz 2023 von 500 €.", {}},
      {U"Die EBITDA-Marge: 12,5 %", {"business_figure:EBITDA-Marge: 12,5 %"}},
      {U"Bilanzsumme: 1.250.000", {"business_figure:Bilanzsumme: 1.250.000"}},
      {U"Bilanzsumme: 2023", {}},  // a bare year is no value
      {U"Der Umsatz 2023 betrug mindestens 500 €.", {}},
  });
}

// How much a key word proves depends on the word: F32 without a decimal part is accepted after
// "Diagnose" but not after "Befund", which needs the full F32.1. The key must also stand in the
// same sentence, as the OPS rows show. Turkish keys match with dotted and dotless i alike. For
// ages, 89 gives no hint and 92 does. After "in" or "aus", common nouns and country names are no
// places.
TEST(ReviewHints, CodesAgesAndPlaces) {
  run({
      {U"Diagnose: F32.1", {"code:F32.1"}},
      {U"Befund F32.1 laut Arzt", {"code:F32.1"}},
      {U"Diagnose: F32 bestätigt", {"code:F32"}},
      {U"Hauptdiagnose J45", {"code:J45"}},
      {U"Befund F32 ohne Schlüssel", {}},
      {U"Diagnose: U07", {}},  // U is no ICD letter
      {U"OPS 5-470 wurde durchgeführt", {"code:5-470"}},
      {U"OPS vorgesehen. Dann 5-470 gemacht", {}},
      {U"DRG I68D abgerechnet", {"code:I68D"}},
      {U"tanı: J45 konuldu", {"code:J45"}},
      {U"TANI: J45", {"code:J45"}},
      {U"Tani J45", {"code:J45"}},
      {U"TANISI J45", {"code:J45"}},
      {U"hastalık kodu J45", {"code:J45"}},
      {U"İşlem kodu 5-470", {"code:5-470"}},
      {U"ISLEM KODU 5-470", {}},  // ş is no s
      {U"islem kodu J45", {}},
      {U"Işlem kodu J45", {"code:J45"}},
      {U"tanıdık J45", {}},  // a longer word is no key
      {U"92-jähriger Mandant", {"age:92-jähriger"}},
      {U"Sie ist 95 Jahre alt.", {"age:95 Jahre alt"}},
      {U"89 Jahre alt", {}},
      {U"Er wohnt in Kleinhausen.", {"place:Kleinhausen"}},
      {U"Sie zog nach Groß-Gerau.", {"place:Groß-Gerau"}},
      {U"siehe in Anlage 3", {}},
      {U"Alles in Ordnung.", {}},
      {U"Er kommt aus Deutschland.", {}},
      {U"Er kam aus Berlin Mitte.", {}},
  });
}

TEST(ReviewHints, ReplacedValuesAndOverlaps) {
  const std::u32string text = U"Der Patient leidet an Morbus Crohn.";
  session::ChangeRecord crohn;
  crohn.real = U"Crohn";
  // The replaced value covers only the second word, yet the whole hint "Morbus Crohn" goes: an
  // overlap is enough, and the rest is not reported as a shorter hint.
  EXPECT_EQ(hints(text, {crohn}), Hints{});
  // Replaced values shorter than three characters do not block.
  EXPECT_EQ(hints(text, {}, {U"an"}), Hints{"diagnosis:Morbus Crohn"});
  // The blanks are trimmed before the search. In the text a full stop follows the name, so " Crohn
  // " taken literally would not be found and the hint would remain.
  EXPECT_EQ(hints(text, {}, {U" Crohn "}), Hints{});
  // A code after its key is found once although two rules see it.
  EXPECT_EQ(hints(U"Diagnose: F32.1 und F33.0"), (Hints{"code:F32.1", "code:F33.0"}));
  // Offsets count code points of the NFC text.
  const std::u32string decomposed = U"Die einzige A\u0308rztin";  // Ä as A + combining diaeresis
  // Called directly, because the helper would cut from the decomposed text, which is one code
  // point longer, and lose the last letter.
  const auto h = rh::context_hints(decomposed);
  ASSERT_EQ(h.size(), 1u);
  // "Die " takes four code points; its capital keeps the article out of the hint. "einzige Ärztin"
  // adds 7 + 1 + 6 = 14, so the end is 18. Counted in the decomposed input it would be 19.
  EXPECT_EQ(h[0].start, 4u);
  EXPECT_EQ(h[0].end, 18u);
  EXPECT_TRUE(rh::context_hints(U"   \n").empty());
}

// Pins the size and both ends of the list. Adding or removing a word means changing the count
// here, and a change at either end also changes the word expected there.
TEST(ReviewHints, NotAPlaceListHasSixtyTwoWords) {
  EXPECT_EQ(rh::_NOT_A_PLACE().size(), 62u);
  EXPECT_EQ(rh::_NOT_A_PLACE().front(), U"kürze");
  EXPECT_EQ(rh::_NOT_A_PLACE().back(), U"wirklichkeit");
}

// The range starts right behind the previous full stop, so it keeps the leading blank, and it
// includes the closing mark. Here the word stands at 30 to 38 and the sentence runs from 12 to 44.
TEST(ReviewHints, SentenceAroundAndPersonTest) {
  const std::u32string text = U"Erster Satz. Zweiter Satz mit Anhörung hier! Dritter.";
  const auto at = text.find(U"Anhörung");
  // "Anhörung" has eight code points, which gives the exclusive end of the match.
  const auto [s, e] = rh::sentence_around(text, at, at + 8);
  EXPECT_EQ(core::to_utf8(text.substr(s, e - s)), " Zweiter Satz mit Anhörung hier!");
  struct P {
    std::u32string sentence;
    bool person;
  } cases[] = {
      {U"die Kündigung von Anna Becker", true},
      {U"Gespräch mit Herrn Kern", true},
      {U"gegenüber Paul Kern", true},
      {U"das Schreiben von Anna Becker", true},  // a known first name and a second word
      {U"das Schreiben der Firma Becker", false},
      {U"die Anhörung erfolgte fristgerecht", false},
  };
  // A capitalised word after a noun is not enough: "der Firma Becker" is no person, while a title
  // or a first name before the surname makes one.
  for (const auto& c : cases) EXPECT_EQ(rh::mentions_person(c.sentence), c.person) << core::to_utf8(c.sentence);
}

// Each rejected flag fails for one reason only, so a broken condition shows up as one extra
// candidate. Weber, for instance, is in the text and not replaced, and drops out just because it
// is resolved.
TEST(ReviewHints, UnresolvedCandidates) {
  auto flag = [](std::string id, std::string value, bool replaced_field, bool replaced, bool resolved) {
    core::Json f = {{"id", id}, {"value", value}, {"category_guess", "P"}, {"resolved", resolved}};
    // Leaving the key out is different from setting it to false. A flag without "replaced" is not
    // a name candidate, which is why Brandt is skipped although it is open and in the text.
    if (replaced_field) f["replaced"] = replaced;
    return f;
  };
  const std::vector<core::Json> flags = {
      flag("DPO_FLAG_001", "Kessler", true, false, false),
      flag("DPO_FLAG_002", " Kessler ", true, false, false),  // same value: listed once
      flag("DPO_FLAG_003", "Weber", true, false, true),       // resolved
      flag("DPO_FLAG_004", "Brandt", false, false, false),    // a replacement flag
      flag("DPO_FLAG_005", "Lorenz", true, false, false),     // among the replaced values
      flag("DPO_FLAG_006", "Fehlt", true, false, false),      // not in the text
  };
  // Lorenz is marked as not replaced in its flag but stands in the list of replaced values, and
  // that list wins.
  const auto c = rh::unresolved_candidates(flags, U"Kessler, Weber, Brandt und Lorenz", {U"Lorenz"});
  ASSERT_EQ(c.size(), 1u);
  // Of two flags with the same trimmed value the first one is kept, so the id points to the
  // earlier flag.
  EXPECT_EQ(c[0].id, "DPO_FLAG_001");
  EXPECT_EQ(c[0].value, U"Kessler");
  // Only these three keys are written; the state fields "resolved" and "replaced" stay behind in
  // the flag.
  EXPECT_EQ(rh::to_json(c[0]), core::Json::parse(R"({"id":"DPO_FLAG_001","value":"Kessler","category_guess":"P"})"));
  EXPECT_TRUE(rh::unresolved_candidates({}, U"Kessler").empty());
}

// What German, Austrian and Swiss authorities, courts, registries and
// notaries write in their own layout: the official who signs by the surname
// alone and the times of day their papers write with a dot, checked through
// the whole anonymisation call.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace official_papers_de {

using Text = std::u32string;

struct Row {
  const char* country;
  const char32_t* text;
  const char32_t* value;       // must be recorded ("" for none)
  const char* category;        // of `value`
  const char32_t* kept = U"";  // must stay in clear and unrecorded ("" for none)
};

void check(const Row& r) {
  SCOPED_TRACE(core::to_utf8(r.text));
  countries::UseCountry country(r.country);
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(
      std::vector<std::string>{"standard", "identifiers", "lawyer", "secrets", "intl"}, r.country);
  session::Session s;
  const auto result = anonymize(r.text, &s, o);
  if (*r.value) {
    ASSERT_TRUE(s.real_to_fake.count(r.value)) << core::to_utf8(result.text);
    EXPECT_EQ(s.real_categories[r.value], r.category);
    EXPECT_EQ(result.text.find(r.value), Text::npos) << core::to_utf8(result.text);
  }
  if (*r.kept) {
    EXPECT_FALSE(s.real_to_fake.count(r.kept)) << core::to_utf8(result.text);
    EXPECT_NE(result.text.find(r.kept), Text::npos) << core::to_utf8(result.text);
  }
  EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
}

// The official signs with the surname before a comma and the role, or alone
// on the line under the signing formula or the role; a word that is no
// role after the comma, or an office under the formula, names no one.
TEST(OfficialPapersDe, OfficialSigningByTheSurname) {
  const Row rows[] = {
      {"DE", U"Der Termin wird aufgehoben.\nAuf Anordnung\nBrandhuber, Justizangestellte", U"Brandhuber", "P"},
      {"DE", U"Die Kosten trägt der Antragsteller.\nOberhuber, Rechtspfleger", U"Oberhuber", "P"},
      {"DE", U"Verkündet am 03.02.2025\nTrzaska, Justizsekretärin als Urkundsbeamtin der Geschäftsstelle",
       U"Trzaska", "P"},
      {"DE", U"Die Unterschrift wird beglaubigt.\nLanzinger-Moos, Notarin", U"Lanzinger-Moos", "P"},
      {"DE", U"Bitte zahlen Sie binnen zwei Wochen.\nIm Auftrag\nSzymanski", U"Szymanski", "P"},
      {"AT", U"Der Antrag wird abgewiesen.\nIn Vertretung\nDr. Feichtlbauer", U"Dr. Feichtlbauer", "P"},
      {"DE", U"Sterbeurkunde\nFreiburg, 05.06.2025\nDer Standesbeamte\nHollenbach", U"Hollenbach", "P"},
      // A common surname that is also a word of the language still signs.
      {"DE", U"Der Bescheid ist bestandskräftig.\nIm Auftrag\nFuchs", U"Fuchs", "P"},
      // No role after the comma, no person under the formula.
      {"DE", U"Treffpunkt:\nHamburg, Hauptbahnhof", U"", "P", U"Hamburg"},
      {"DE", U"Der Antrag ging ein.\nIm Auftrag\nBauamt", U"", "P", U"Bauamt"},
      {"DE", U"Ergebnis der Sitzung\nDie Geschäftsführung\nProtokoll", U"", "P", U"Protokoll"},
  };
  for (const auto& r : rows) check(r);
}

// A time of day with a dot before "Uhr", also the first time of a span
// before the second's "Uhr"; a dotted number without it is no time.
TEST(OfficialPapersDe, DottedTimeBeforeUhr) {
  const Row rows[] = {
      {"CH", U"Frau Regula Imboden, Tatzeit 15.04.2025 zwischen 11.00 und 14.45 Uhr", U"14.45 Uhr", "UHR"},
      {"CH", U"Frau Regula Imboden, Tatzeit 15.04.2025 zwischen 11.00 und 14.45 Uhr", U"11.00", "UHR"},
      {"AT", U"Herr Lukas Gsteu wird am 16.06.2025 ab 7.30 Uhr gepfändet.", U"7.30 Uhr", "UHR"},
      {"DE", U"Herr Lukas Gsteu, Verhandlung am 16.06.2025, Schluss: 10.15 Uhr", U"10.15 Uhr", "UHR"},
      {"DE", U"Herr Lukas Gsteu beachtet seit dem 16.06.2025 Abschnitt 10.15 der Richtlinie.", U"", "UHR", U"10.15"},
  };
  for (const auto& r : rows) check(r);
}

// A file number after the label an authority, a debt-enforcement office or
// a court writes, in the shapes their papers take: a dotted code whose head
// is no day and month, the court's register before the prosecutor's number
// without its department, an Austrian check letter after a blank.
TEST(OfficialPapersDe, FileNumbersOfOfficialPapers) {
  const Row rows[] = {
      {"DE", U"Aktenzeichen: 63.1.22-0417719-24\nFrau Irmgard Pohlschmidt, Lindenweg 4, 45879 Gelsenkirchen",
       U"63.1.22-0417719-24", "AZ"},
      {"CH", U"Betreibung Nr. 24-30318\nSchuldner: Herr Urs Blaser-Kunz, Bern", U"24-30318", "AZ"},
      {"CH", U"Register-Nr. 3307.442.18\nFrau Claudine Rüegg, Kirchweg 3, 5415 Nussbaumen", U"3307.442.18", "AZ"},
      {"DE", U"Amtsgericht Gera\nCs 412 Js 11873/25\nStrafbefehl gegen Herrn Ronny Zschiesche", U"Cs 412 Js 11873/25",
       "AZ"},
      {"AT", U"BEZIRKSGERICHT LIEZEN\n4 C 311/24 k\nKlage des Herrn Florian Gruber-Stangl", U"4 C 311/24 k", "AZ"},
  };
  for (const auto& r : rows) check(r);
}

// A report names the file it is written for in its running text: a social
// court's number with the court's letter first, a local court's register in
// Roman numerals, the issuer right before the number, the number at the end
// of the sentence. A bare "Ref." keeps its number only where no stop follows.
TEST(OfficialPapersDe, FileNumbersInTheTextOfAReport) {
  const Row rows[] = {
      {"DE", U"Gutachten über Herrn Olaf Trinks im Verfahren vor dem Sozialgericht Halle, Az. S 7 U 218/23.",
       U"S 7 U 218/23", "AZ"},
      {"DE", U"Bericht an das Amtsgericht Kiel, Geschäftszeichen XVII 377/22, über Herrn Olaf Trinks.",
       U"XVII 377/22", "AZ"},
      {"DE", U"Herr Olaf Trinks stellt einen Folgeantrag, Aktenzeichen des Bundesamts 5512873-281.",
       U"5512873-281", "AZ"},
      {"DE", U"Frau Ilka Sauer bittet um Auskunft zum Aktenzeichen 12 C 118/24.", U"12 C 118/24", "AZ"},
      // An issuer of two words stands before a colon only: the initials after
      // one word belong to the number.
      {"DE", U"Frau Ilka Sauer, Gutachten (Az. des Gutachters KM 12/2025)", U"", "", U"12/2025"},
  };
  for (const auto& r : rows) check(r);
}

// A Greek surname in "-annis" is a name, not a German noun in "-nis": the
// addressee under the title line keeps it, and it is replaced wherever the
// letter names the person again.
TEST(OfficialPapersDe, GreekSurnameEndingLikeANoun) {
  const Row rows[] = {
      {"DE", U"Personalabteilung\nHerrn\nKonstantin Papagiannis\nBergstraße 5\n60326 Frankfurt am Main\n"
             U"Sehr geehrter Herr Papagiannis,",
       U"Konstantin Papagiannis", "P"},
      {"DE", U"Zeuge: Ioannis Stavrogiannis, Rheinstraße 4, 65185 Wiesbaden", U"Ioannis Stavrogiannis", "P"},
  };
  for (const auto& r : rows) check(r);
}

// Austrian and Swiss titles before the name belong to the value as "Dr."
// does: the head physician's "Prim.", the double doctorate "DDr.", the
// Swiss degrees in law "MLaw" and "BLaw".
TEST(OfficialPapersDe, AustrianAndSwissTitlesBeforeTheName) {
  const Row rows[] = {
      {"AT", U"Laut Gutachten von Prim. Dr. Roswitha Eggenberger vom 12.12.2024 besteht eine Invalidität.",
       U"Prim. Dr. Roswitha Eggenberger", "P"},
      {"CH", U"Mitwirkend: Gerichtsschreiberin MLaw Jana Rüfenacht", U"MLaw Jana Rüfenacht", "P"},
      {"AT", U"Gerichtskommissär: DDr. Herbert Mairhofer, öffentlicher Notar in Wels", U"DDr. Herbert Mairhofer", "P"},
  };
  for (const auto& r : rows) check(r);
}

}  // namespace official_papers_de
}  // namespace kestravane::engine

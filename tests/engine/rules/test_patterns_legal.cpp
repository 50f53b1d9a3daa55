/*
 * Runs the patterns for legal references against short sample sentences, most of them German. The
 * rows handed to run_table name a pattern and give a sample text and the values expected from it,
 * in the order in which they stand in the text. An empty list means that the pattern must propose
 * nothing. Where the value is only a part of the match, the row also gives a group, by number or
 * by name, and a row that uses a name fills the place of the number with 0.
 */
#include <gtest/gtest.h>

#include "kestravane/engine/rules/patterns.h"
#include "tests/engine/pattern_table.h"

namespace kestravane::engine::patterns {
namespace {

using testing::run_table;

// COURT_AZ and COURT_AZ_EXT keep the court inside the value, while SIMPLE_AZ leaves the cue out:
// "Az. 12 O 345/20" gives "12 O 345/20".
TEST(LegalPatterns, CourtFileNumbers) {
  // A missing year rejects the number ("12 O 345"). A letter may be attached to the chamber
  // number, as in "5a Ca 123/20", but "IX b AR 1/21" with its detached letter gives nothing. The
  // two EU numbers differ in their dash, a hyphen in one and an en dash in the other, and both
  // have to stay accepted.
  run_table({
      {"COURT_AZ", U"LG 12 O 345/20 und AG 3 C 12/2021", {U"LG 12 O 345/20", U"AG 3 C 12/2021"}},
      {"SIMPLE_AZ", U"Az. 12 O 345/20 sowie 3 C 12/2021", {U"12 O 345/20", U"3 C 12/2021"}},
      {"SIMPLE_AZ", U"12 O 345", {}},
      {"SIMPLE_AZ_EXT", U"1 BvR 123/20, VIII ZR 12/19, 5a Ca 123/20",
       {U"1 BvR 123/20", U"VIII ZR 12/19", U"5a Ca 123/20"}},
      {"SIMPLE_AZ_EXT", U"IX b AR 1/21", {}},
      {"COURT_AZ_EXT", U"BGH VIII ZR 12/19 und BVerfG 1 BvR 123/20", {U"BGH VIII ZR 12/19", U"BVerfG 1 BvR 123/20"}},
      {"BVERWG_AZ", U"BVerwG 6 C 12.19", {U"BVerwG 6 C 12.19"}},
      {"EU_COURT_AZ", U"Rs. C-123/19 und T–45/20", {U"Rs. C-123/19", U"T–45/20"}},
  });
}

TEST(LegalPatterns, PublicCitations) {
  // One sentence fills several rows because each row reads a single named group of the match.
  // "pre" keeps its final blank, as in "Urteil des ". The last row has no word for the kind of
  // decision between court and date, so nothing may match.
  run_table({
      {"PUBLIC_COURT_CITATION", U"BGH, Urteil vom 12.03.2019 - VI ZR 123/18", {U"12.03.2019"}, 0, "date"},
      {"PUBLIC_COURT_CITATION", U"BGH, Urteil vom 12.03.2019 - VI ZR 123/18", {U"VI ZR 123/18"}, 0, "az"},
      {"PUBLIC_COURT_CITATION", U"Urteil des BGH vom 12. März 2019, Az. VI ZR 123/18", {U"Urteil des "}, 0, "pre"},
      {"PUBLIC_COURT_CITATION", U"Urteil des BGH vom 12. März 2019, Az. VI ZR 123/18", {U"VI ZR 123/18"}, 0, "az"},
      {"PUBLIC_COURT_CITATION", U"EuGH, Urt. v. 1.1.2020, C-123/19", {U"C-123/19"}, 0, "az"},
      {"PUBLIC_COURT_CITATION", U"BVerfG (Beschluss vom 5.5.2020 - 2 BvR 859/15", {U"2 BvR 859/15"}, 0, "az"},
      {"PUBLIC_COURT_CITATION", U"BGH vom 12.03.2019 - VI ZR 123/18", {}},
  });
  const core::Regex& own = get("PUBLIC_CITATION_OWN_RE");
  // One cue anywhere in the sentence is enough, and the spelling "Anhoerungsruege" without umlauts
  // has to count as well.
  for (const char32_t* yes : {U"in unserer Sache", U"Kläger ./. Beklagte", U"die Revision wurde eingelegt",
                              U"in der Sache", U"Anhoerungsruege", U"das Verfahren läuft"})
    EXPECT_TRUE(own.search(yes)) << core::to_utf8(yes);
  // Near misses of the cues above: "das Verfahren" counts but "das Verfahrensrecht" does not, and
  // "./." does not count when letters touch it.
  for (const char32_t* no : {U"das Verfahrensrecht", U"a./.b", U"die Entscheidung"})
    EXPECT_FALSE(own.search(no)) << core::to_utf8(no);
}

TEST(LegalPatterns, MarkedFileNumbers) {
  // Dates after the cue are refused in both orders, 12.03.2020 and 2024-03-12, although they have
  // digits and separators. Blanks inside a value pass only in some shapes: "4 O 118/24" is taken
  // whole, whereas "7 K/23" has no number between letter and slash, shrinks to "7" and fails for
  // want of a separator.
  run_table({
      {"AZ_MARKED_CTX", U"Unser Zeichen: 123/20-ab", {U"123/20-ab"}, 0, "az"},
      {"AZ_MARKED_CTX", U"GZ 45-AB/2021", {U"45-AB/2021"}, 0, "az"},
      {"AZ_MARKED_CTX", U"Az.: 12.03.2020", {}, 0, "az"},
      // Swiss and Austrian court and office file numbers, a police diary's
      // and a cash office's reference; a French "dossier" is left to the rows
      // of its own language.
      {"AZ_MARKED_CTX", U"Bezirksgericht Baden\nGeschäfts-Nr. SZ.2024.118\n", {U"SZ.2024.118"}, 0, "az"},
      {"AZ_MARKED_CTX", U"Strafverfügung Zl. A10/1-2025/88412", {U"A10/1-2025/88412"}, 0, "az"},
      {"AZ_MARKED_CTX", U"Geschäftszahl: 4 Ob 118/24k", {U"4 Ob 118/24k"}, 0, "az"},
      {"AZ_MARKED_CTX", U"Anzeige bei Polizei: ja, Tgb.-Nr. 250212-1930-041177", {U"250212-1930-041177"}, 0, "az"},
      {"AZ_MARKED_CTX", U"Antragstellerin: Frau J., Kassenzeichen 5.4411.208734.7", {U"5.4411.208734.7"}, 0, "az"},
      {"AZ_MARKED_CTX", U"le numéro du dossier 25-0418-117 au laboratoire", {}, 0, "az"},
      {"AZ_MARKED_CTX", U"Az. 2024-03-12", {}, 0, "az"},
      {"AZ_MARKED_CTX", U"Aktenzeichen: ABCDEF", {}, 0, "az"},    // no digit
      {"AZ_MARKED_CTX", U"Aktenzeichen: 123456", {}, 0, "az"},    // no separator
      {"AZ_MARKED_CTX", U"Aktenzeichen: 12/", {}, 0, "az"},       // ends in a separator
      {"AZ_MARKED_CTX", U"Ihr Az. 7 K/23 bitte", {}, 0, "az"},    // a blank ends the value at "7"
      {"AZ_MARKED_CTX", U"Geschäftszeichen 7-K/23", {U"7-K/23"}, 0, "az"},
      // the cue with a capital or a dot; the Turkish word "az" is none
      {"AZ_MARKED_CTX", U"AZ 4 O 118/24, az. 7 C 12/25 und Az 2 K 33/24", {U"4 O 118/24", U"7 C 12/25", U"2 K 33/24"}, 0,
       "az"},
      {"AZ_MARKED_CTX", U"kalan tutarın en az 8.000 TL'si, daha az 1.500 TL", {}, 0, "az"},
  });
}

TEST(LegalPatterns, Registers) {
  // Rows without a group number compare the whole match, and those with 1 leave the label out.
  // "HRB 12345 B" keeps its single letter, but "HRB 12345 Berlin" must end at the digits and not
  // borrow the B. The land register rows take "DN41187F" after "Folio" yet refuse the Spanish
  // "folio 87".
  run_table({
      {"MANDANTENNR", U"MA12345 und KN1234567", {U"MA12345", U"KN1234567"}},
      {"KFZ", U"B-AB 1234 und M XY 12E", {U"B-AB 1234", U"M XY 12E"}},
      {"KFZ", U"VIII ZR 12/19", {}},
      {"KFZ", U"IX AB 123", {U"IX AB 123"}},
      {"HANDELSREGISTER", U"HRB 12345 B und HRA 1.234", {U"HRB 12345 B", U"HRA 1.234"}},
      {"HANDELSREGISTER", U"HRB 12345 Berlin", {U"HRB 12345"}},
      {"NOTAR_URNR", U"UR-Nr. 1234/2023 und URNr.: 56 / 24", {U"1234/2023", U"56 / 24"}, 1},
      {"BEA_SAFE_ID", U"SAFE-ID DE.BRAK.1a2b3c-4d5e.6f", {U"DE.BRAK.1a2b3c-4d5e.6f"}},
      {"GV_DIENSTREGISTER", U"DR II 1234/23", {U"DR II 1234/23"}},
      {"GRUNDBUCH_BLATT", U"Grundbuch von Mitte Blatt 4711", {U"4711"}, 1},
      {"GRUNDBUCH_BLATT", U"Official copy of register of title\nTitle number NYK40213\nEdition date", {U"NYK40213"}, 1},
      {"GRUNDBUCH_BLATT", U"Folio DN41187F, County Dublin", {U"DN41187F"}, 1},
      {"GRUNDBUCH_BLATT", U"Title number to follow; folio of the deed", {}, 1},
      {"GRUNDBUCH_BLATT", U"inscrita al tomo 1.984, libro 1.122, folio 87, finca 41.506", {}, 1},
      {"FLURSTUECK", U"Flurstück: 123/4, Gemarkung Mitte 56", {U"123/4", U"56"}, 1},
      {"POLIZEI_VORGANG", U"VU/1234567/2023", {U"VU/1234567/2023"}},
      {"VERTRAGSNR_CTX", U"Vertragsnummer: 12-3456-78", {U"12-3456-78"}, 1},
      {"VERSICHERUNGSSCHEIN", U"Versicherungsschein: AB-123456", {U"AB-123456"}, 1},
      {"VERSICHERUNGSSCHEIN", U"Versicherungsschein-Nr. AB-123456", {U"AB-123456"}, 1},
      {"VERSICHERUNGSSCHEIN", U"Police-Nr. 99887766", {U"99887766"}, 1},
      {"SCHADENNUMMER", U"Schadennummer: S-2023-001", {U"S-2023-001"}, 1},
      {"PARTNERNUMMER", U"Kundennummer VU: 1234567", {U"1234567"}, 1},
  });
}

}  // namespace
}  // namespace kestravane::engine::patterns

// A public body's own address in the letterhead of its letter, notice or
// court paper stays in clear; the addressee's address and a firm's
// letterhead are still found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/public_text/public_letterhead.h"
#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace {

TEST(PublicLetterhead, WhichAddressesAreTheSendersOwn) {
  struct Case {
    const char32_t* text;
    const char32_t* value;
    bool kept;
  };
  const Case cases[] = {
      // The body on the first line, its address under it or beside it.
      {U"Finanzamt Kassel II-Hofgeismar\nAltmarkt 1, 34125 Kassel\nSteuernummer: 026", U"Altmarkt 1", true},
      {U"Finanzamt Kassel II-Hofgeismar\nAltmarkt 1, 34125 Kassel\nSteuernummer: 026", U"34125 Kassel", true},
      {U"Kantonspolizei St. Gallen\nRegionalpolizei\nKlosterhof 12\n9001 St. Gallen\nRapport", U"9001 St. Gallen",
       true},
      {U"Versorgungsanstalt des Bundes und der Länder · 76240 Karlsruhe\nVersicherungsnummer", U"76240 Karlsruhe",
       true},
      {U"Department of the Treasury\nInternal Revenue Service\nOgden, UT 84201-0039\n", U"Ogden, UT 84201-0039", true},
      {U"SUPERIOR COURT OF CALIFORNIA, COUNTY OF SACRAMENTO\n720 9th Street, Sacramento, CA 95814\nSUMMONS", U"720 9th Street",
       true},
      {U"Caisse d'allocations familiales de la Gironde\nRue du Docteur Gabriel Péry, 33078 Bordeaux Cedex\nN° allocataire",
       U"33078 Bordeaux Cedex", true},
      {U"Juzgado de Primera Instancia n.º 3 de Valencia\nC/ del Justicia 2, 46004 Valencia\nCédula", U"46004 Valencia", true},
      {U"T.C. Kadıköy Vergi Dairesi Müdürlüğü\nHasanpaşa Mah. Fahrettin Kerim Gökay Cad. No: 12\nİhbarname", U"No: 12", true},
      // The addressee's block under the sender's line is the person's.
      {U"Amtsgericht Hannover\nHerrn\nJonas Wendtland\nAm Fuldaufer 17\n30175 Hannover", U"Am Fuldaufer 17", false},
      {U"Finanzamt Kassel\nJonas Wendtland\nAm Fuldaufer 17\n34127 Kassel", U"Am Fuldaufer 17", false},
      {U"Finanzamt Kassel\nJonas Wendtland\nAm Fuldaufer 17\n34127 Kassel", U"34127 Kassel", false},
      {U"Tribunal judiciaire de Nantes\nÀ : Monsieur Alexandre Quéméner, 19 boulevard des Poilus", U"19 boulevard",
       false},
      // A firm's letterhead is no public body's.
      {U"Nordbank AG\nHafenstraße 4, 20457 Hamburg", U"Hafenstraße 4", false},
      {U"FBD Insurance plc\nFBD House, Bluebell, Dublin 12", U"Dublin 12", false},
      // A sender's block must be closed: a blank line or a line far down
      // is the text's body.
      {U"Amtsgericht Hannover\n\nVolgersweg 1", U"Volgersweg 1", false},
      {U"Amtsgericht Hannover\nAz. 1\nLadung 2\nSeite 3\nTermin 4\nVolgersweg 1", U"Volgersweg 1", false},
      // On the first line only the body's name and one separator come
      // before the address, and the text goes on below it.
      {U"Amtsgericht, Klägerin Erika Sommer, Lindenweg 4\nTermin", U"Lindenweg 4", false},
      {U"Versorgungsanstalt des Bundes und der Länder · 76240 Karlsruhe", U"76240 Karlsruhe", false},
      {U"Das Amtsgericht Köln entschied; in Köln regnet es.\nEnde", U"Köln regnet", false},
      // A street or building word lower down names no sender.
      {U"Jane Whitfield\nFlat 2, Elm Court\n12 High Street", U"12 High Street", false},
  };
  for (const auto& c : cases) {
    const std::u32string text(c.text);
    const std::size_t at = text.find(c.value);
    ASSERT_NE(at, std::u32string::npos) << core::to_utf8(c.text);
    EXPECT_EQ(public_letterhead_address(text, at), c.kept) << core::to_utf8(c.text);
  }
}

// Whole letters: the body's address comes through, the addressee's is
// replaced.
TEST(PublicLetterhead, LettersKeepTheBodysAddressAndFindTheAddressees) {
  struct Case {
    const char* country;
    const char32_t* text;
    const char32_t* kept;
    const char32_t* found;
  };
  const Case cases[] = {
      {"DE",
       U"Amtsgericht Hannover\nVolgersweg 1, 30175 Hannover\nGeschäftsnummer: 542 C 3318/25\nHerrn\nJonas Wendtland\n"
       U"Am Fuldaufer 17\n34127 Kassel\nLadung zum Termin",
       U"Volgersweg 1", U"Am Fuldaufer 17"},
      {"CH",
       U"Kantonales Steueramt Aargau\nTellistrasse 67\n5001 Aarau\nVeranlagungsverfügung\nHerr Beat Zürcher\n"
       U"Bahnhofstrasse 12\n5400 Baden",
       U"Tellistrasse 67", U"Bahnhofstrasse 12"},
  };
  for (const auto& c : cases) text_class_rows::check_kept_and_found(c.country, c.text, c.kept, c.found);
}

}  // namespace
}  // namespace kestravane::engine

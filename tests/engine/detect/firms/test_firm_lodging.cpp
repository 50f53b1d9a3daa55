// Small hospitality and transport firms named without a legal form: a
// kind before the house's or the trade's own name (German, French,
// Spanish, Turkish), a kind after it (Turkish, English); the phrases that
// only look like one (a booking word, a public place or office, a trade
// word alone, a kind of service); and a house's name in a text that names
// nothing else, which stays as written.
#include <gtest/gtest.h>

#include <algorithm>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"

using namespace kestravane;
using namespace kestravane::engine;

namespace {

struct LodgingCase {
  std::string country;
  std::u32string text;
  std::vector<std::u32string> firms;      // recorded as FIRMA exactly so
  std::vector<std::u32string> not_firms;  // never the real value of a FIRMA change
  std::vector<std::u32string> kept;       // still in the output as written
};

// A line that names a person: a house's name is replaced beside another
// finding (alone it stays, see LodgingAloneKeepsItsListAsWritten).
std::u32string lodging_person_line(const std::string& country) {
  if (country == "FR") return U"\nContact : Mme Odile Barraud, 06 12 34 56 78";
  if (country == "ES") return U"\nContacto: Sra. Lucía Herranz Gil, 612 345 678";
  if (country == "TR") return U"\nİletişim: Ayşe Korkmaz, 0532 123 45 67";
  if (country == "GB") return U"\nContact: Mrs Helen Whitcombe, 07700 900123";
  return U"\nAnsprechpartnerin: Frau Renate Oberhuber, Tel. 0171 2345678";
}

void check_lodging_case(const LodgingCase& row) {
  const std::u32string text = row.text + lodging_person_line(row.country);
  SCOPED_TRACE(core::to_utf8(text));
  countries::UseCountry use{row.country};
  session::Session s;
  AnonymizeOptions o;
  const std::vector<std::string> groups = {"standard"};
  o.pattern_groups = countries::effective_groups(groups, row.country);
  const auto r = anonymize(text, &s, o);
  auto recorded = [&](const std::u32string& v) {
    return std::any_of(r.changes.begin(), r.changes.end(),
                       [&](const auto& c) { return c.real == v && c.category == "FIRMA"; });
  };
  for (const auto& f : row.firms) EXPECT_TRUE(recorded(f)) << core::to_utf8(f) << " in " << core::to_utf8(r.text);
  for (const auto& f : row.not_firms)
    EXPECT_FALSE(recorded(f)) << core::to_utf8(f) << " recorded in " << core::to_utf8(r.text);
  for (const auto& k : row.kept)
    EXPECT_NE(r.text.find(k), std::u32string::npos) << core::to_utf8(k) << " not kept in " << core::to_utf8(r.text);
  EXPECT_EQ(deanonymize(r.text, &s), text);
}

}  // namespace

TEST(LodgingFirms, GermanKindBeforeTheName) {
  const LodgingCase rows[] = {
      // A house's name may be ordinary words; it ends at a comma or a dash.
      {"DE", U"Mo–Do 3 Nächte Hotel Lindenhof, DZ Frühstück\nDo–Sa 2 Nächte Gasthof Grüner Baum, Passau",
       {U"Hotel Lindenhof", U"Gasthof Grüner Baum"}, {}, {}},
      {"DE", U"Beherbergungsbetrieb: Pension Alpenrose, Sölden\nHotel Garni Sonnhalde, 87561 Oberstdorf",
       {U"Pension Alpenrose", U"Hotel Garni Sonnhalde"}, {}, {}},
      {"DE", U"Campingplatz Uferwiese – Reservierungsbestätigung\nHütte ist bestätigt: Berghaus Gletscherblick, Res.-Nr. 2207",
       {U"Campingplatz Uferwiese", U"Berghaus Gletscherblick"}, {}, {}},
      // A trade needs a word of its own: a surname, no ordinary noun.
      {"DE", U"Das Taxi Zeilinger hat Herrn Kohl gefahren, das Taxi Zentrale nichts.", {U"Taxi Zeilinger"},
       {U"Taxi Zentrale"}, {}},
      // A currency after the kind opens the price.
      {"DE", U"Hotel in Zürich (1 Nacht, CHF 286.–) und Taxi CHF 64.50.", {}, {U"Taxi CHF"}, {}},
      // A booking word after the kind, a station, a legal form the firm rows read.
      {"DE", U"Die Hotel Rechnung kam spät. Treffpunkt Hotel Hauptbahnhof. Gasthof Lamm GmbH, Ulm",
       {U"Gasthof Lamm GmbH"}, {U"Hotel Rechnung", U"Hotel Hauptbahnhof", U"Gasthof Lamm"}, {U"Hotel Hauptbahnhof"}},
      // A field's label that is the firm's kind is no short form of the firm.
      {"DE", U"Beteiligter 1: Kennz. PA-XY 19\nAbschleppdienst: Abschleppdienst Kornhuber e.K., Tel. 0851 7718820",
       {U"Abschleppdienst Kornhuber e.K."}, {U"Abschleppdienst"}, {U"Abschleppdienst:"}},
      // "Hotel-Restaurant" is a kind of house, no name.
      {"DE", U"Unser Hotel-Restaurant bietet Halbpension.", {}, {U"Hotel-Restaurant"}, {U"Hotel-Restaurant"}},
  };
  for (const auto& row : rows) check_lodging_case(row);
}

TEST(LodgingFirms, FrenchKindBeforeTheName) {
  const LodgingCase rows[] = {
      // Link words inside the name, in small letters or in a line of capitals.
      {"FR", U"GÎTE DU PRÉ DE LA VIGNE – Confirmation de réservation\nGîte du Pré de la Vigne – 18700 Aubigny",
       {U"GÎTE DU PRÉ DE LA VIGNE", U"Gîte du Pré de la Vigne"}, {}, {}},
      {"FR", U"HÔTEL DES TILLEULS ★★★\n12 rue des Fleurs – SARL Hôtel des Tilleuls – SIRET 732 829 310 00018",
       {U"HÔTEL DES TILLEULS"}, {U"Hôtel des Tilleuls"}, {}},
      // A family's "& Fils" closes a trade's name; a region's name is a word of its own.
      {"FR", U"Le véhicule était au garage Carrosserie Morel & Fils (bon n° 26-1184). L'expert, cabinet Expertises "
             U"Picardie Auto, passera.",
       {U"Carrosserie Morel & Fils", U"Expertises Picardie Auto"}, {}, {}},
      // Two capitalised words make an agency's name; "de" names a branch.
      {"FR", U"Agence Vents Marins – Voyages sur mesure\nAgence de Vannes, bonjour.", {U"Agence Vents Marins"},
       {U"Agence de Vannes"}, {}},
      // After the cue the house's own name is the firm.
      {"FR", U"Chambres d'hôtes Le Clos des Tilleuls – 5 route de Chinon", {U"Le Clos des Tilleuls"},
       {U"Chambres d'hôtes Le Clos des Tilleuls"}, {}},
      // Public buildings and offices.
      // A name that goes on after a link word of another language is read whole or not at all.
      {"FR", U"14DEC TP0438 LIS-CDG\nHôtel Casa do Largo, 3 nuits", {}, {U"Hôtel Casa"}, {}},
      // A German kind in a French line is another word ("pension alimentaire").
      {"FR", U"Libellé : PENSION ALIM LUCAS ET EMMA", {}, {U"PENSION ALIM LUCAS ET EMMA"}, {}},
      {"FR", U"Dîner dans les salons de l'Hôtel de Ville, puis Hôtel des Impôts.", {},
       {U"Hôtel de Ville", U"Hôtel des Impôts"}, {U"Hôtel de Ville"}},
  };
  for (const auto& row : rows) check_lodging_case(row);
}

TEST(LodgingFirms, GermanLawOfficeWithItsWord) {
  const LodgingCase rows[] = {
      // The office's word belongs to its name, with its field or its partners.
      {"DE", U"Mit freundlichen Grüßen\nKanzlei Wendler Familienrecht, RAin Julia Wendler",
       {U"Kanzlei Wendler Familienrecht"}, {U"Wendler Familienrecht"}, {}},
      {"DE", U"Rechtsanwaltskanzlei Dr. Kessler & Partner\nAktenzeichen 114/25", {U"Rechtsanwaltskanzlei Dr. Kessler & Partner"},
       {U"& Partner"}, {}},
      // A title before one surname is the lawyer, a street after the word
      // its address, a legal form leaves the firm to the firm rows.
      {"DE", U"in meiner Kanzlei Herrengasse 7, 8010 Graz, erschienen. Kanzlei Lenz & Partner mbB, Köln", {},
       {U"Kanzlei Herrengasse", U"Kanzlei Lenz & Partner"}, {}},
      // A form after more words of the name: the firm rows read it whole.
      {"DE", U"seit 09/2022 Anwärterin, Kanzlei Dr. Holzer & Partner Rechtsanwälte OG, Wien", {},
       {U"Kanzlei Dr. Holzer & Partner"}, {}},
      // Said aloud, "und Partner" names the lawyer and colleagues.
      {"DE", U"Sekretariat: Kanzlei Dr. Albrecht und Partner, Sie sprechen mit Frau Lenz.", {},
       {U"Kanzlei Dr. Albrecht und Partner"}, {}},
  };
  for (const auto& row : rows) check_lodging_case(row);
}

TEST(LodgingFirms, SpanishAndTurkishHouses) {
  const LodgingCase rows[] = {
      {"ES", U"Registro de huéspedes – Hostal Puente Viejo (Zamora)\nCASA RURAL LA SOLANA – Confirmación de reserva",
       {U"Hostal Puente Viejo", U"CASA RURAL LA SOLANA"}, {}, {}},
      // A legal form after the name, or one before the kind: the firm rows
      // read the whole firm, never its front.
      {"ES", U"Autocares: Autocares Sierra Alta S.L. (matrícula 5521 HPW)", {},
       {U"Autocares Sierra Alta", U"Autocares Sierra Alta S", U"Autocares"}, {U"Autocares:"}},
      {"TR", U"REZERVASYON ONAYI\nHotel Zeytin Konak – Alaçatı\nFATURA\nKaya Pansiyon – Ödeme",
       {U"Hotel Zeytin Konak", U"Kaya Pansiyon"}, {}, {}},
      {"TR", U"Otel genel olarak temiz, pansiyon da güzel.", {}, {U"Otel"}, {}},
  };
  for (const auto& row : rows) check_lodging_case(row);
}

TEST(LodgingFirms, EnglishTradeAfterTheName) {
  const LodgingCase rows[] = {
      {"GB", U"2) Swift Anchor Relocation – non-binding, £2,480 est.\nThanks for travelling with Priory Cars – 01225 448 800",
       {U"Swift Anchor Relocation", U"Priory Cars"}, {}, {}},
      // A kind of car or service is a phrase.
      {"GB", U"We sell Used Cars and Electric Cars; Airport Taxis wait outside.", {},
       {U"Used Cars", U"Electric Cars", U"Airport Taxis"}, {}},
  };
  for (const auto& row : rows) check_lodging_case(row);
}

TEST(LodgingFirms, LodgingAloneKeepsItsListAsWritten) {
  struct LodgingListCase {
    std::string country;
    std::u32string text;
    std::u32string name;
    bool kept;
  };
  const LodgingListCase rows[] = {
      // A house's price list or a guide names no one: its name stays.
      {"DE", U"Gasthof Grüner Baum – Preisliste 2025\nDZ: 98,00 €\nEZ: 64,00 €\nFrühstück: 12,00 €", U"Gasthof Grüner Baum",
       true},
      // Beside a person it is replaced.
      {"DE", U"Gasthof Grüner Baum – Rechnung für Herrn Ludwig Sedlmayr\nDZ: 98,00 €", U"Gasthof Grüner Baum", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(core::to_utf8(row.text));
    countries::UseCountry use{row.country};
    session::Session s;
    AnonymizeOptions o;
    const std::vector<std::string> groups = {"standard"};
    o.pattern_groups = countries::effective_groups(groups, row.country);
    const auto r = anonymize(row.text, &s, o);
    EXPECT_EQ(r.text.find(row.name) != std::u32string::npos, row.kept) << core::to_utf8(r.text);
    EXPECT_EQ(deanonymize(r.text, &s), row.text);
  }
}

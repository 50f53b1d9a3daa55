// Addresses in the papers of schools, nurseries and universities: the flat
// or floor after a German house number, a US trailer park's lot, a Spanish
// door after the floor, Breton street words, a Swiss-French street written
// before its number and a place that opens with its article; and the
// neighbours that are no address (a region with a year, a module's number
// written like a phone number).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"

using namespace kestravane;
using namespace kestravane::engine;

namespace {

struct SchoolAddressCase {
  std::string country;
  std::u32string text;
  std::vector<std::pair<std::u32string, std::string>> values;  // recorded exactly so
  std::vector<std::u32string> not_values;                      // recorded in no category
};

void check_school_address_case(const SchoolAddressCase& c) {
  SCOPED_TRACE(core::to_utf8(c.text));
  countries::UseCountry use{c.country};
  session::Session s;
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, c.country);
  const auto r = anonymize(c.text, &s, o);
  const auto recorded = [&](const std::u32string& v, const std::string& cat) {
    return std::any_of(r.changes.begin(), r.changes.end(),
                       [&](const auto& ch) { return ch.real == v && (cat.empty() || ch.category == cat); });
  };
  for (const auto& [v, cat] : c.values)
    EXPECT_TRUE(recorded(v, cat)) << core::to_utf8(v) << " as " << cat << " in " << core::to_utf8(r.text);
  for (const auto& v : c.not_values) EXPECT_FALSE(recorded(v, "")) << core::to_utf8(v) << " in " << core::to_utf8(r.text);
  EXPECT_EQ(deanonymize(r.text, &s), c.text);
}

}  // namespace

// The flat, the floor and the side of the house after a German house number
// on the street's line belong to the street; a post code after a comma, a
// floor word without its number and a number of a thing after it stay out.
TEST(SchoolPaperAddresses, FlatAndFloorAfterAGermanHouseNumber) {
  const SchoolAddressCase cases[] = {
      {"DE", U"Adresse ........... Lindenallee 9 / Whg. 12, 04229 Leipzig\nTelefon ........... 0341 86420193",
       {{U"Lindenallee 9 / Whg. 12", "ORT_STREET"}, {U"04229 Leipzig", "ORT"}}, {U"Lindenallee 9"}},
      {"DE", U"Tim Oswald-Brügge\nSchillerstr. 22, 2. OG rechts\n04109 Leipzig\nMatrikelnummer 3791624",
       {{U"Schillerstr. 22, 2. OG rechts", "ORT_STREET"}, {U"04109 Leipzig", "ORT"}}, {U"Schillerstr. 22"}},
      {"DE", U"Frau\nPauline Rademacher\nGrindelallee 117, App. 4.12\n20146 Hamburg\n\nHamburg, 18.09.2025",
       {{U"Grindelallee 117, App. 4.12", "ORT_STREET"}}, {U"Grindelallee 117"}},
      {"AT", U"Wohnhaft: Thaliastraße 48, Top 7, 1160 Wien", {{U"Thaliastraße 48, Top 7", "ORT_STREET"}}, {}},
      {"DE", U"Eltern: Sandra Brandt, Hauptstraße 5, EG links, 24937 Flensburg",
       {{U"Hauptstraße 5, EG links", "ORT_STREET"}, {U"24937 Flensburg", "ORT"}}, {}},
      // No flat without digits, and the post code after the number stays the place's.
      {"DE", U"Eltern: Sandra Brandt, Hauptstraße 5, 24937 Flensburg",
       {{U"Hauptstraße 5", "ORT_STREET"}, {U"24937 Flensburg", "ORT"}}, {U"Hauptstraße 5, 24937"}},
  };
  for (const auto& c : cases) check_school_address_case(c);
}

// The unit after a street in other countries: a US trailer park's lot, the
// door after a Spanish floor's ordinal, a Breton street word, a Swiss
// street with its type first, a place that opens with its article and an
// Irish town with its county beside the street or the Eircode.
TEST(SchoolPaperAddresses, UnitsAndStreetWordsOfOtherCountries) {
  const SchoolAddressCase cases[] = {
      {"US", U"Mailing address: 2207 Brainerd Rd, Lot 14, Chattanooga, TN 37411\nCase no. ATT-25-01187",
       {{U"2207 Brainerd Rd, Lot 14", "ORT_STREET"}}, {U"2207 Brainerd Rd"}},
      {"ES", U"con domicilio en C/ Torrelaguna 70, esc. B, 1º 3, 28027 Madrid, en calidad de padres del menor",
       {{U"C/ Torrelaguna 70, esc. B, 1º 3", "ORT_STREET"}}, {U"C/ Torrelaguna 70, esc. B, 1º"}},
      {"FR", U"Responsables : M. et Mme Kervella\nAdresse : 3 hent Ar Menez – 29890 Brignogan-Plages\nTél domicile 02 98 83 41 07",
       {{U"3 hent Ar Menez", "ORT_STREET"}, {U"29890 Brignogan-Plages", "ORT"}}, {}},
      {"FR", U"Parents : Famille Jaquier, Route de Berne 118, 1010 Lausanne\nEnfant : Noé Jaquier",
       {{U"Route de Berne 118", "ORT_STREET"}, {U"1010 Lausanne", "ORT"}}, {}},
      {"FR", U"Madame et Monsieur Aebischer\nAvenue de Blonay 9\n1814 La Tour-de-Peilz\n\nÉlève : Zoé Aebischer",
       {{U"Avenue de Blonay 9", "ORT_STREET"}, {U"1814 La Tour-de-Peilz", "ORT"}}, {U"1814 La"}},
      {"CH", U"Wohnort: Musterweg 4, 2300 La Chaux-de-Fonds", {{U"2300 La Chaux-de-Fonds", "ORT"}}, {U"2300 La"}},
      {"CH", U"- Kursort: Steinenvorstadt 53, 4051 Basel, 3. Stock\n- Kurskosten: CHF 990.–",
       {{U"Steinenvorstadt 53", "ORT_STREET"}, {U"4051 Basel", "ORT"}}, {}},      // An Irish town with its county after the street line or before the
      // Eircode is the region of the address; before the county alone it
      // is the address's place.
      {"IE", U"Address: 4 Ard na Gréine, Bearna, Co. Galway   H91 X2F7\nCurrent primary school: Scoil Mhuire",
       {{U"4 Ard na Gréine", "ORT_STREET"}, {U"H91 X2F7", "EIRCODE"}}, {U"Bearna, Co. Galway"}},
      {"IE", U"Claimant: Ms Orla Hickey, 27 Ashgrove Park, Ballincollig, Co. Cork\nPolicy no. HC-22817",
       {{U"27 Ashgrove Park", "ORT_STREET"}}, {U"Ballincollig, Co. Cork"}},
      {"IE", U"Tenant: Ms Orla Hickey\nAddress: Baile na Móna, Ballymore, Co. Westmeath\nRent: €950",
       {{U"Baile na Móna, Ballymore, Co. Westmeath", "ORT"}}, {}},
  };
  for (const auto& c : cases) check_school_address_case(c);
}

// Neighbours of an address that name none: a region or a valley with a year
// after it, a course's venue with its room, and a module's or a course's
// number in groups like a phone's.
TEST(SchoolPaperAddresses, RegionWithAYearAndModuleNumbers) {
  const SchoolAddressCase cases[] = {
      {"CH", U"- Thema: Gletscherrückgang und Wasserverfügbarkeit im Oberen Emmental 1990–2024\n- Umfang: 30 ECTS",
       {}, {U"Emmental 1990"}},
      {"DE", U"Die Exkursion ins Altmühltal 2024 war ein Erfolg, die nächste folgt im Frühjahr.", {}, {U"Altmühltal 2024"}},
      {"DE", U"gegen den Bescheid, mit dem die Modulprüfung 07-202-1105 \"Ökonometrie I\" im dritten Versuch bewertet wurde",
       {}, {U"07-202-1105"}},
      {"DE", U"Pflichtmodul Nr. 04-113-2207 (Statistik II), Klausur am Montag", {}, {U"04-113-2207"}},
      {"GB", U"Please retake module 4471-220-118 in the resit period.", {}, {U"4471-220-118"}},
      // A street with a hall's room after it is a course's venue; the
      // participant's own street in the same form stays a value.
      {"DE", U"Ort: Haus der Bildung, Mülheimer Platz 1, Raum 2.07\nTeilnehmerin: Frau Gisela Brandt\n"
             U"Straße: Königswinterer Str. 308\nPLZ/Ort: 53227 Bonn",
       {{U"Königswinterer Str. 308", "ORT_STREET"}}, {U"Mülheimer Platz 1"}},
      // An arrondissement names a school's or a course's district; right
      // after someone's street it ends the address.
      {"FR", U"FICHE DE RENSEIGNEMENTS\nÉcole élémentaire publique Jules-Ferry – Lyon 7e\n\nÉLÈVE\nNom : MARTIN",
       {}, {U"Lyon 7e"}},
      {"FR", U"Locataire : Mme Capucine Lherbier – 27 rue Bayard, Lyon 2e\nProvision sur charges : 80 €",
       {{U"27 rue Bayard", "ORT_STREET"}, {U"Lyon 2e", "ORT"}}, {}},
      // A phone number after its own word stays one.
      {"DE", U"Bei Fragen erreichen Sie Frau Keller unter Telefon 0341 97-32011.", {{U"0341 97-32011", "TEL"}}, {}},
  };
  for (const auto& c : cases) check_school_address_case(c);
}

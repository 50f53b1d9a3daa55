// Local clubs, associations and owners' groups as firms in German and
// English: a club's letters before its place, colours, year and team; a
// club word before its name, closed by "e.V." or by the name's own word; an
// English name before "Club", "Society", "Association" or "Harriers AC";
// and what stays text: a club word alone or with ordinary words, an
// office word before the club, an abbreviation that means something else,
// a national body, and a club with an English legal form (the firm rows
// take it with its form). A text that names no one keeps its clubs.
#include <gtest/gtest.h>

#include <algorithm>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"

using namespace kestravane;
using namespace kestravane::engine;

namespace {

struct ClubFirmCase {
  std::string country;
  std::u32string text;
  std::vector<std::u32string> firms;      // recorded as FIRMA exactly so
  std::vector<std::u32string> not_firms;  // never the real value of a FIRMA change
};

void check_club_firm_case(const ClubFirmCase& row) {
  SCOPED_TRACE(core::to_utf8(row.text));
  countries::UseCountry use{row.country};
  session::Session s;
  AnonymizeOptions o;
  const std::vector<std::string> groups = {"standard"};
  o.pattern_groups = countries::effective_groups(groups, row.country);
  const auto r = anonymize(row.text, &s, o);
  auto recorded = [&](const std::u32string& v) {
    return std::any_of(r.changes.begin(), r.changes.end(),
                       [&](const auto& c) { return c.real == v && c.category == "FIRMA"; });
  };
  for (const auto& f : row.firms) EXPECT_TRUE(recorded(f)) << core::to_utf8(f) << " in " << core::to_utf8(r.text);
  for (const auto& f : row.not_firms) EXPECT_FALSE(recorded(f)) << core::to_utf8(f) << " recorded in " << core::to_utf8(r.text);
  EXPECT_EQ(deanonymize(r.text, &s), row.text);
}

}  // namespace

TEST(FirmClubs, GermanClubsByTheirLettersAndClubWords) {
  const ClubFirmCase rows[] = {
      // Letters, place, colours, founding year and team number.
      {"DE", U"Tischtennis Bezirksklasse\nHeim: TTC Blauweiß Kissing     Gast: TSV 1896 Mering II\nBeginn 19:30 Uhr\nProtokoll: Jana Wendler",
       {U"TTC Blauweiß Kissing", U"TSV 1896 Mering II"}, {}},
      {"DE", U"Vorstandssitzung FC Germania Hollerbach 09 – Protokoll\nAnwesend: 7 Mitglieder\nProtokoll: Jana Wendler",
       {U"FC Germania Hollerbach 09"}, {U"Germania Hollerbach"}},
      // An office word before the club is the writer's, not the name's.
      {"DE", U"Mit freundlichen Grüßen\nGeschäftsstelle TV 1862 Dotzheim e.V.\nProtokoll: Jana Wendler", {U"TV 1862 Dotzheim e.V."},
       {U"Geschäftsstelle TV 1862 Dotzheim e.V."}},
      {"DE", U"Er ist seit 2011 Mitglied im SV Rot-Weiß Plön 1912 e.V. und zahlt pünktlich.\nProtokoll: Jana Wendler",
       {U"SV Rot-Weiß Plön 1912 e.V."}, {}},
      // A club word opens the name, small words and ordinary nouns inside
      // where "e.V." closes it, a quoted name too.
      {"DE", U"MV Förderverein Kita an der Lindenallee e.V. 14.03.25 19.00\nda: 12 Mitglieder\nProtokoll: Jana Wendler",
       {U"Förderverein Kita an der Lindenallee e.V."}, {U"Lindenallee e.V."}},
      {"DE", U"Sammelbestätigung – Förderverein der Stadtkapelle Ehingen e.V.\nZuwendungen 2024\nProtokoll: Jana Wendler",
       {U"Förderverein der Stadtkapelle Ehingen e.V."}, {}},
      {"DE", U"Kleingartenverein „Zur Sonnenwiese“ e.V.\nDer Vorstand\nProtokoll: Jana Wendler", {U"Kleingartenverein „Zur Sonnenwiese“ e.V."}, {}},
      // A founding year inside the name.
      {"DE", U"Der Gesangverein Liederkranz 1862 Lemgo trauert um Jana Wendler.", {U"Gesangverein Liederkranz 1862 Lemgo"}, {}},
      {"CH", U"Turnverein Hottingen – Anmeldung Vereinsreise\nBitte bis Ende Mai anmelden.\nProtokoll: Jana Wendler", {U"Turnverein Hottingen"}, {}},
      {"CH", U"Stockwerkeigentümergemeinschaft Sonnhalde\nProtokoll der Versammlung\nProtokoll: Jana Wendler", {U"Stockwerkeigentümergemeinschaft Sonnhalde"}, {}},
  };
  for (const auto& row : rows) check_club_firm_case(row);
}

TEST(FirmClubs, GermanClubWordsAndLettersThatNameNoClub) {
  const ClubFirmCase rows[] = {
      // A club word alone or with ordinary nouns.
      {"DE", U"Der Förderverein zahlt den Bus. Helferplan Stadtlauf (Förderverein Leichtathletik)", {},
       {U"Förderverein", U"Förderverein Leichtathletik"}},
      // Owners named by their building's address, and the kind word
      // "Verein" before a name: the street and the firm rows decide.
      {"DE", U"Eigentümerversammlung WEG Lindenstraße 12, 10115 Berlin\nVerwalter: Hr. Ossenkamp", {},
       {U"WEG Lindenstraße", U"WEG Lindenstraße 12"}},
      {"DE", U"Der Verein Freunde des Heimatmuseums e.V. ist eingetragen. Kassenwart: Jana Wendler", {},
       {U"Verein Freunde des Heimatmuseums e.V."}},
      // A name the letters read only the front of.
      {"DE", U"Der FC St. Pauli und der FC Val d'Anniviers spielen. Bericht: Jana Wendler", {},
       {U"FC St", U"FC Val"}},
      // The club word of a found club is no short form of it ("dem
      // Förderverein" is any club of its kind).
      {"DE", U"Förderverein Freibad Bad Lauterberg e.V. – Beitrittserklärung Fördermitglied\n\nIch/wir treten dem Förderverein bei als\n"
             U"☐ Einzelmitglied (24 €/Jahr)\nName: Wendler, Jana\nIBAN: DE89 3704 0044 0532 0130 00",
       {}, {U"Förderverein"}},
      // The owners' act and its year.
      {"DE", U"Die Frist richtet sich nach § 24 Abs. 1 WEG 2002.", {}, {U"WEG 2002"}},
      // Letters that are also an expert or a court, without year or "e.V.".
      {"DE", U"Das Gutachten des SV Hollerbach liegt vor; das SG Mannheim hat entschieden.", {},
       {U"SV Hollerbach", U"SG Mannheim"}},
      // A national federation.
      {"DE", U"Der Verein ist Mitglied im Deutscher Schützenbund und im Landesverein Bayerischer Schützen.", {},
       {U"Landesverein Bayerischer Schützen"}},
  };
  for (const auto& row : rows) check_club_firm_case(row);
}

TEST(FirmClubs, EnglishClubsSocietiesAndAssociations) {
  const ClubFirmCase rows[] = {
      {"GB", U"Thornbury Rowing Club — Annual General Meeting\nMinutes of the AGM held on 3 March\nSecretary: Mrs Helen Ashdown", {U"Thornbury Rowing Club"},
       {U"Annual General Meeting"}},
      {"GB", U"Please pay Ravensdale Harriers AC Direct Debits from the account detailed in this Instruction.\nSecretary: Mrs Helen Ashdown",
       {U"Ravensdale Harriers AC"}, {}},
      {"IE", U"Minutes of the Elmcroft Court Residents' Association, held in the community hall.\nSecretary: Mrs Helen Ashdown",
       {U"Elmcroft Court Residents' Association"}, {}},

      {"US", U"Thank you for your generous support of Willowmere Youth Rowing Association in 2024.\nSecretary: Mrs Helen Ashdown",
       {U"Willowmere Youth Rowing Association"}, {}},
      // A club with its legal form is one firm with the form.
      {"GB", U"You may pay by bank transfer to Hollins Fold Golf Club Ltd, quoting your membership number.\nSecretary: Mrs Helen Ashdown",
       {U"Hollins Fold Golf Club Ltd"}, {U"Hollins Fold Golf Club"}},
  };
  for (const auto& row : rows) check_club_firm_case(row);
}

TEST(FirmClubs, EnglishKindsOfClubAndNationalBodies) {
  const ClubFirmCase rows[] = {
      {"GB", U"The residents' association met on Monday. Our Book Club reads on Fridays at the Rowing Club.", {},
       {U"Book Club", U"Our Book Club", U"Rowing Club", U"Residents' Association"}},
      {"GB", U"Entries are accepted from members of the Royal Horticultural Society and the National Allotment Society.", {},
       {U"Royal Horticultural Society", U"National Allotment Society"}},
  };
  for (const auto& row : rows) check_club_firm_case(row);
}

TEST(FirmClubs, ATextThatNamesNoOneKeepsItsClubs) {
  const ClubFirmCase rows[] = {
      {"DE", U"Spielplan Kreisliga, 3. Spieltag\nSa 14.09.2024 15:00  TSV 1896 Mering II – FC Germania Hollerbach 09\n"
             U"So 15.09.2024 15:00  TTC Blauweiß Kissing – SV Rot-Weiß Plön 1912",
       {}, {U"TSV 1896 Mering II", U"FC Germania Hollerbach 09", U"SV Rot-Weiß Plön 1912"}},
      {"GB", U"Fixtures: Thornbury Rowing Club v Ravensdale Harriers AC, Saturday 5 April, 2pm.", {},
       {U"Thornbury Rowing Club", U"Ravensdale Harriers AC"}},
  };
  for (const auto& row : rows) check_club_firm_case(row);
}

TEST(FirmClubs, GermanShopsByTradeAndOwner) {
  const ClubFirmCase rows[] = {
      {"CH", U"Die Trikots hat Sport Brändle in Wil gesponsert. Kontakt: Jana Wendler", {U"Sport Brändle"}, {}},
      {"DE", U"Angebot der Bäckerei Zirnstein liegt vor.\nProtokoll: Jana Wendler", {U"Bäckerei Zirnstein"}, {}},
      // A given name after the trade: the owner is a person.
      {"DE", U"Auftrag an Zimmerei Karsten Ohlendorf vergeben, Rückfragen an K. Ohlendorf.", {},
       {U"Zimmerei Karsten Ohlendorf", U"Zimmerei Karsten"}},
      // A legal form after the name: the firm rows take it whole.
      {"DE", U"Rechnung der Elektro Brandtner GmbH vom März. Kassenwart: Jana Wendler", {U"Elektro Brandtner GmbH"},
       {U"Elektro Brandtner"}},
      {"DE", U"Zeuge: Angestellter der Bäckerei Kornblume Backwaren GmbH, Herr Jan Wendler", {},
       {U"Bäckerei Kornblume"}},
      {"DE", U"<cbc:RegistrationName>Elektro Brandtner GmbH</cbc:RegistrationName>\n<cbc:Name>Jana Wendler</cbc:Name>", {},
       {U"Elektro Brandtner"}},
      // An ordinary word after the trade is no owner.
      {"DE", U"Sport Montag und Blumen Gießen im Garten. Kontakt: Jana Wendler", {}, {U"Sport Montag", U"Blumen Gießen"}},
  };
  for (const auto& row : rows) check_club_firm_case(row);
}

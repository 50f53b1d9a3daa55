// The lines of a household's addresses: a German town with its river or
// region in brackets, a street after a direction word, Spanish street types
// abbreviated or in capitals, and the Irish and British shapes of a house's
// name with its townland, a close named by "The", and a town's name that
// opens a venue's.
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

struct AddressLineRow {
  std::string country;
  std::u32string text;
  std::vector<std::pair<std::u32string, std::string>> values;  // recorded exactly so
  std::vector<std::u32string> not_values;                      // the real value of no change
};

void check_address_row(const AddressLineRow& row) {
  SCOPED_TRACE(core::to_utf8(row.text));
  countries::UseCountry use{row.country};
  session::Session s;
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, row.country);
  const auto r = anonymize(row.text, &s, o);
  const auto recorded = [&](const std::u32string& v, const std::string& cat) {
    return std::any_of(r.changes.begin(), r.changes.end(),
                       [&](const auto& c) { return c.real == v && (cat.empty() || c.category == cat); });
  };
  for (const auto& [v, cat] : row.values)
    EXPECT_TRUE(recorded(v, cat)) << core::to_utf8(v) << " as " << cat << " in " << core::to_utf8(r.text);
  for (const auto& v : row.not_values) EXPECT_FALSE(recorded(v, "")) << core::to_utf8(v) << " in " << core::to_utf8(r.text);
  EXPECT_EQ(deanonymize(r.text, &s), row.text);
}

}  // namespace

// A German town's official name holds its river or region in brackets; a
// bracket that says who lives there, or the country of a foreign address in
// another country's text, stays outside the place.
TEST(AddressLines, BracketedQualifierOfAGermanTown) {
  const AddressLineRow rows[] = {
      {"DE", U"Dr. Anja Reimers · Rechtsanwältin\nBergstraße 7 · 06110 Halle (Saale)\n\nSehr geehrter Herr Lutz,",
       {{U"06110 Halle (Saale)", "ORT"}, {U"Bergstraße 7", "ORT_STREET"}}, {U"06110 Halle"}},
      {"DE", U"Bitte schicken Sie die Unterlagen an Herrn Jens Kube, Am Anger 4, 33602 Bielefeld (Westf.), danke.",
       {{U"33602 Bielefeld (Westf.)", "ORT"}}, {}},
      {"DE", U"und Herrn Tobias Brandl, Kieler Weg 12, 24787 Fockbek (Schuldner), wird Folgendes vereinbart:",
       {{U"24787 Fockbek", "ORT"}}, {U"24787 Fockbek (Schuldner)"}},
      {"ES", U"Notificación a la heredera Frau Ilse Gruber, domiciliada en Lindwurmstraße 12, 80337 München (Alemania), "
             U"en relación con la herencia.",
       {{U"80337 München", "ORT"}}, {U"80337 München (Alemania)"}},
      // A large region the word list holds like a noun, in an Austrian
      // guest form as in a German letter; a word on who lives there has a
      // plural and a woman's form and stays outside.
      {"AT", U"Wohnadresse: Römerstraße 8, 54634 Bitburg (Eifel)\nReisedokument: Reisepass",
       {{U"54634 Bitburg (Eifel)", "ORT"}}, {U"54634 Bitburg"}},
      {"DE", U"Herr Lars Pohl, Birkenweg 2, 79822 Titisee-Neustadt (Schwarzwald), meldet den Schaden.",
       {{U"79822 Titisee-Neustadt (Schwarzwald)", "ORT"}}, {}},
      {"DE", U"und Frau Petra Lenz, Talweg 5, 57368 Lennestadt (Mieterin), wird Folgendes vereinbart:",
       {{U"57368 Lennestadt", "ORT"}}, {U"57368 Lennestadt (Mieterin)"}},
  };
  for (const auto& row : rows) check_address_row(row);
}

// The same river or region is also written after a slash ("Lauenburg/
// Elbe"), a large river too that the word list knows; a second slash makes
// a list of places, no name.
TEST(AddressLines, SlashedQualifierOfAGermanTown) {
  const AddressLineRow rows[] = {
      {"DE", U"Mit freundlichen Grüßen\nKarin Thode\nHafenstraße 3\n84453 Mühldorf/Inn\nMühldorf, den 2. Mai 2025",
       {{U"84453 Mühldorf/Inn", "ORT"}, {U"Hafenstraße 3", "ORT_STREET"}}, {U"84453 Mühldorf"}},
      {"DE", U"Bitte schicken Sie die Unterlagen an Herrn Jens Kube, Am Anger 4, 15230 Frankfurt/Oder, danke.",
       {{U"15230 Frankfurt/Oder", "ORT"}}, {U"15230 Frankfurt"}},
      {"DE", U"Mit freundlichen Grüßen\nGesa Brüning\nDeichweg 9\n29456 Hitzacker/Elbe", {{U"29456 Hitzacker/Elbe", "ORT"}},
       {U"29456 Hitzacker"}},
      {"DE", U"Herr Tobias Brandl fährt für die Gruppe 24787 Fockbek/Rendsburg/Büdelsdorf zum Turnier.", {},
       {U"24787 Fockbek/Rendsburg"}},
  };
  for (const auto& row : rows) check_address_row(row);
}

// A US street whose last word is a landscape word of newer subdivisions
// ("Osprey Cove", "Quail Hollow"), and a numbered street after a compass
// letter with its point; a measure of distance or time before such a word
// is prose ("the 8 Mile Run"), and a longer name keeps its usual type word.
TEST(AddressLines, UsStreetsOfSubdivisionsAndCompassPoints) {
  const AddressLineRow rows[] = {
      {"US", U"Please send the form to Dana Whitfield, 4410 Osprey Cove, Tampa, FL 33611.",
       {{U"4410 Osprey Cove", "ORT_STREET"}}, {}},
      {"US", U"Lot 22 – 87 Quail Hollow – Marcus Bell – $310.00\nLot 23 – 91 Quail Hollow – Tessa Bell – $0.00",
       {{U"87 Quail Hollow", "ORT_STREET"}, {U"91 Quail Hollow", "ORT_STREET"}}, {}},
      {"US", U"Meals for Walter Higgins can be left at 2210 W. 31st St, Lincoln, NE 68502.",
       {{U"2210 W. 31st St", "ORT_STREET"}}, {}},
      {"US", U"Owner Carla Ruiz (1187 Aspen Bend Pkwy) asked about the gate code.",
       {{U"1187 Aspen Bend Pkwy", "ORT_STREET"}}, {U"1187 Aspen Bend"}},
      {"US", U"Coach Dana Whitfield says the club's 8 Mile Run starts at the boathouse and a 3 Day Pass costs $20. "
             U"Print the flyer in 12 Point type.",
       {}, {U"8 Mile Run", U"3 Day Pass", U"12 Point"}},
      {"US", U"Caller Dana Whitfield: the house is four four oh 2 Maple Glen road, by the school.", {}, {U"2 Maple Glen"}},
  };
  for (const auto& row : rows) check_address_row(row);
}

// A direction or position word before a street's name belongs to it
// ("Linke Wienzeile", "Rechte Bahngasse", "Innere Kanalstraße"): the street
// is not cut after it.
TEST(AddressLines, DirectionWordBeforeTheStreet) {
  const AddressLineRow rows[] = {
      {"AT", U"In unserer Wohnung (Linke Wienzeile 52/7, 1060 Wien) ist ein Wasserschaden entstanden.",
       {{U"Linke Wienzeile 52/7", "ORT_STREET"}}, {U"Wienzeile 52/7"}},
      {"AT", U"Die Mieterin wohnt seit 2019 in der Rechte Bahngasse 14, 1030 Wien.",
       {{U"Rechte Bahngasse 14", "ORT_STREET"}}, {U"Bahngasse 14"}},
      {"DE", U"Unsere neue Anschrift lautet: Innere Kanalstraße 9, 81667 München.",
       {{U"Innere Kanalstraße 9", "ORT_STREET"}}, {U"Kanalstraße 9"}},
  };
  for (const auto& row : rows) check_address_row(row);
}

// A Spanish street's type abbreviated ("Rda.", "Trav.", "Avd.") with its
// floor after it, and a street printed in capitals on a receipt.
TEST(AddressLines, SpanishStreetTypesAbbreviatedOrInCapitals) {
  const AddressLineRow rows[] = {
      {"ES", U"Titular: Julián Prieto Seoane\nSuministro: Rda. de Valdecilla 41, 2º, 15008 A Coruña\nLectura real hoy.",
       {{U"Rda. de Valdecilla 41, 2º", "ORT_STREET"}}, {}},
      {"ES", U"Envío a: Trav. del Carmen 7, 29012 Málaga (Sra. Nuria Olmedo)",
       {{U"Trav. del Carmen 7", "ORT_STREET"}}, {}},
      {"ES", U"COMUNIDAD DE PROPIETARIOS C/ FUENCARRAL 112 - MADRID\nPropietario: D. Ramiro Cañizares Vidal",
       {{U"C/ FUENCARRAL 112", "ORT_STREET"}}, {}},
      {"ES", U"Recibo: AVDA. DE LA PAZ 18, 3º B, 46011 Valencia\nTitular: Dña. Elvira Soler",
       {{U"AVDA. DE LA PAZ 18, 3º B", "ORT_STREET"}}, {}},
  };
  for (const auto& row : rows) check_address_row(row);
}

// Irish and British address lines: a house's name with its townland before
// the county, a close named by "The" before its town with the code (the town
// and the Eircode stay two values), and a town's name opening a venue's name
// or after a count in brackets.
TEST(AddressLines, IrishAndBritishAddressLines) {
  const AddressLineRow rows[] = {
      {"IE", U"Declan Furlong, PPSN notes\naddress: Ivy Cottage, Glenealy, Co. Wicklow A67 X2K5\nPAYE job 2024",
       {{U"Ivy Cottage, Glenealy", "ORT_STREET"}, {U"A67 X2K5", "EIRCODE"}},
       {U"Cottage, Glenealy, Co. Wicklow", U"Glenealy, Co. Wicklow", U"Wicklow A67 X2K5"}},
      {"IE", U"Niamh Doran\nrental: apartment 4 The Granary, Mullingar N91 K2T3 – rent €1,200/mth",
       {{U"4 The Granary", "ORT_STREET"}, {U"N91 K2T3", "EIRCODE"}}, {U"Mullingar N91 K2T3"}},
      {"IE", U"Dear Parent/Guardian of Aoife Brennan,\nSwimming (6 weeks, Ennis Leisure Centre)\t€48\nPaid so far: €20",
       {}, {U"Ennis"}},
      {"GB", U"To: Mrs Philippa Oakes, 7 The Coppice, Bramhope, Leeds LS16 9AB\nClaim No. K00LS412",
       {{U"7 The Coppice", "ORT_STREET"}}, {}},
      {"GB", U"3.1 The Tenant, as agreed, pays the rent monthly.\n4. The Lodge, see plan 2.", {},
       {U"1 The Tenant", U"4. The Lodge"}},
  };
  for (const auto& row : rows) check_address_row(row);
}

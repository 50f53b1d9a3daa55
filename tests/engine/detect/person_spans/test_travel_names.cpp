// Persons in travel papers: a passenger's name in the airline notation
// ("SURNAME/GIVEN MR"), a title pair before two given names and their
// shared surname, a plural title before one family's surname, and the
// places of travel that a person's row must not take ("Cork Airport").
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "tests/engine/detect/person_spans/person_call_rows.h"
#include "kestravane/engine/detect/person_spans/person_spans.h"
#include "kestravane/engine/detect/person_spans/ticket_names.h"
#include "kestravane/engine/detect/person_spans/travel_words.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace travel_name_tests {

using Text = std::u32string;

TEST(TravelNames, PassengerNotationNeedsATitleOrAFieldWithAGivenName) {
  struct PassengerRow {
    const char32_t* text;
    const char32_t* run;  // the candidate inside text
    bool person;
  };
  const std::vector<PassengerRow> rows = {
      {U"NAME: HOLLERBACH/ANDREAS MR", U"HOLLERBACH/ANDREAS MR", true},
      {U"Nombre: GARCIA LOPEZ/ANA MARIA MRS", U"GARCIA LOPEZ/ANA MARIA MRS", true},
      {U"Passager : MME DESCHAMPS/ODILE", U"MME DESCHAMPS/ODILE", true},
      {U"YOLCU: YILMAZ/AYSE MS", U"YILMAZ/AYSE MS", true},
      {U"Pax 2: SCHNEIDER-ÖZDEMIR/LINA CHD", U"SCHNEIDER-ÖZDEMIR/LINA CHD", true},
      // Without a title: a field and a known given name after the slash.
      {U"Name: HOLLERBACH/ANDREAS", U"HOLLERBACH/ANDREAS", true},
      {U"siehe HOLLERBACH/ANDREAS im Anhang", U"HOLLERBACH/ANDREAS", false},
      // Pairs of codes, currencies and places.
      {U"Documento: DNI/NIE", U"DNI/NIE", false},
      {U"Kurs: EUR/USD", U"EUR/USD", false},
      {U"Adres: BAYRAKLI/IZMIR", U"BAYRAKLI/IZMIR", false},
      {U"Norm: ISO/IEC", U"ISO/IEC", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    const Text t = r.text;
    const std::size_t at = t.find(r.run);
    ASSERT_NE(at, Text::npos);
    EXPECT_EQ(person_spans::passenger_name(t, at, at + Text(r.run).size()), r.person);
  }
}

TEST(TravelNames, PlacesOfTravelNameNoOne) {
  for (const char32_t* v : {U"Cork Airport", U"Flughafen Hamburg", U"Aeropuerto de Sevilla", U"Parking Estación Norte",
                            U"Hauptstraße, Bussteig C", U"Leeds Station", U"Parkhaus Altstadt"})
    EXPECT_TRUE(person_spans::names_no_one(v)) << core::to_utf8(v);
  for (const char32_t* v : {U"Paul Gare", U"Anna Port", U"Bryan Ferry", U"Greta Station-Meyer", U"Hans Gleisner"})
    EXPECT_FALSE(person_spans::names_no_one(v)) << core::to_utf8(v);
}

TEST(TravelNames, CarsAndRoutePlacesByTheWordsAroundThem) {
  struct WordsRow {
    const char32_t* text;
    const char32_t* value;
    bool vehicle;
    bool route_place;
  };
  const std::vector<WordsRow> rows = {
      {U"Modelo previsto: Ford Transit Connect 1.5 EcoBlue", U"Ford Transit Connect", true, false},
      {U"Leihwagen Opel Astra 110 PS, Seat Leon 150 PS", U"Seat Leon", true, false},
      {U"Vehicle: Ford Ranger, automatic", U"Ford Ranger", true, false},
      // One place of the value without the car's words: a person.
      {U"Model: Ford Puma 1.0 EcoBoost. Call Ford Puma on 0161 555 0101.", U"Ford Puma", false, false},
      {U"Fahrer: Anna Ford, geb. 02.03.1990", U"Anna Ford", false, false},
      // A label that only ends in a vehicle's word, or a form of address.
      {U"Passenger in other vehicle: Min-jun Seo (not injured)", U"Min-jun Seo", false, false},
      {U"Araç sahibi: Derya Koçak", U"Derya Koçak", false, false},
      {U"Vehicle owner: Min-jun Seo", U"Min-jun Seo", false, false},
      {U"Table de marque : Mme Odile Ferrand (chrono)", U"Mme Odile Ferrand", false, false},
      {U"Marque : Mme Odile Ferrand", U"Mme Odile Ferrand", false, false},
      {U"De / From : LYON LYS     À / To : OSLO OSL", U"OSLO OSL", false, true},
      {U"NEREDEN: ANKARA ESB", U"ANKARA ESB", false, true},
      {U"Name: ANDERSSON EVA", U"ANDERSSON EVA", false, false},
      {U"To: Oslo OSL", U"Oslo OSL", false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    EXPECT_EQ(person_spans::vehicle_model_name(r.text, r.value), r.vehicle);
    EXPECT_EQ(person_spans::airport_code_place(r.text, r.value), r.route_place);
  }
  // A town after a firm's legal form; a service's name before a no-reply
  // mailbox.
  EXPECT_TRUE(person_spans::town_after_firm(U"It's Niamh from Westhaven Cars Ltd, Galway. Your car is ready.", U"Galway"));
  EXPECT_FALSE(person_spans::town_after_firm(U"It's Niamh from Westhaven Cars Ltd, Galway. Ask Galway.", U"Galway"));
  EXPECT_FALSE(person_spans::town_after_firm(U"Westhaven Cars Ltd, Kerry Byrne", U"Kerry Byrne"));
  EXPECT_TRUE(person_spans::no_reply_sender(U"De : Bahnportal Direkt <noreply@bahnportal-direkt.fr>", U"Bahnportal Direkt"));
  EXPECT_FALSE(person_spans::no_reply_sender(U"De : Odile Ferrand <odile.ferrand@mail.fr>", U"Odile Ferrand"));
  // A word of a hyphenated street name is the street's.
  EXPECT_TRUE(person_spans::institution_name(U"Prendre le boulevard Gabriel-Péri puis la D 12.", U"Péri"));
  EXPECT_FALSE(person_spans::institution_name(U"Appelez Gabriel-Péri demain.", U"Péri"));
}

TEST(TravelNames, AnonymisationOfTravelPapers) {
  const std::vector<person_call_rows::Row> rows = {
      {"DE",
       U"Gepäckermittlung\nName: HOLLERBACH/ANDREAS MR\nFlug: LH 2346 FRA–VIE\nAndreas Hollerbach",
       {U"HOLLERBACH/ANDREAS MR"},
       {U"HOLLERBACH", U"ANDREAS", U"ANDREAS MR"},
       {U"LH 2346", U"FRA–VIE"}},
      {"FR",
       U"CARTE D'EMBARQUEMENT\nNom / Name : DESCHAMPS/ODILE MRS\nDe / From : LYON LYS\nVol / Flight : AF7641",
       {U"DESCHAMPS/ODILE MRS"},
       {U"ODILE", U"DESCHAMPS"},
       {U"AF7641"}},
      {"ES", U"Nombre: GARCIA LOPEZ/ANA MARIA MS\nVuelo: IB3162 MAD-BIO\nDocumento: DNI/NIE",
       {U"GARCIA LOPEZ/ANA MARIA MS"},
       {U"DNI/NIE"},
       {U"DNI/NIE", U"IB3162"}},
      {"TR", U"BİNİŞ KARTI\nYOLCU: KARATAS/EMRE MR\nNEREDEN: SAW  NEREYE: ADB", {U"KARATAS/EMRE MR"}, {U"EMRE"}, {U"SAW"}},
      // A title pair before both given names and the shared surname.
      {"DE", U"Reiseunterlagen für Herrn und Frau Jonas & Miriam Kesselring, Abflug am Montag",
       {U"Herrn und Frau Jonas & Miriam Kesselring"},
       {U"Frau Jonas", U"Miriam Kesselring"},
       {}},
      {"GB", U"Booking for Mr and Mrs Callum and Fiona Ashcroft, arriving Friday.",
       {U"Mr and Mrs Callum and Fiona Ashcroft"},
       {U"Fiona Ashcroft"},
       {}},
      // A plural title before one family's surname; before two surnames
      // each is a person; before an ordinary word, no one.
      {"ES", U"Buenas tardes Sres. Pemberton, la casa rural les espera el viernes.",
       {U"Sres. Pemberton"},
       {},
       {}},
      {"ES", U"Estimados Sres. Ortega y Lozano: les confirmamos la reserva.", {U"Ortega", U"Lozano"}, {}, {U"Sres."}},
      {"ES", U"Estimados Sres. Propietarios: la junta se celebrará el lunes.", {}, {U"Sres. Propietarios"},
       {U"Propietarios"}},
      // A surname after a police rank, the rank outside; a station's name
      // after the short form is no one.
      {"DE", U"Die Unfallaufnahme erfolgte durch PHM Obergruber.\nBitte äußern Sie sich binnen zwei Wochen.",
       {U"Obergruber"},
       {U"PHM Obergruber"},
       {U"PHM"}},
      {"DE", U"Sachbearbeitung: POKin Lechleitner, Polizeiinspektion Rosenheim", {U"Lechleitner"}, {}, {U"POKin"}},
      {"DE", U"Die Anzeige wurde beim PK Mitte aufgenommen.", {}, {U"Mitte"}, {U"PK Mitte"}},
      // An initial and a surname after a closing greeting sign a message.
      {"DE", U"Das Paket liegt beim Nachbarn im Erdgeschoss. Gruß J. Lindqvist",
       {U"J. Lindqvist"},
       {},
       {}},
      {"GB", U"Keys are in the box by the door. Cheers, R. Oyelowo", {U"R. Oyelowo"}, {}, {}},
      {"DE", U"Gliederung:\nA. Einleitung\nB. Sachverhalt", {}, {U"A. Einleitung"}, {U"A. Einleitung"}},
      // French "Nom" before a field for the given name holds the surname.
      {"FR", U"Conducteur désigné :\nNom : MORELLON   Prénom : Lucien\nNé le : 02/03/1990", {U"MORELLON", U"Lucien"}, {}, {}},
      {"FR", U"Nom : Lucien Morellon\nAdresse : 4 rue des Lilas, 21000 Dijon", {U"Lucien Morellon"}, {U"Morellon"}, {}},
      // A car's make and model, told by its engine or its label.
      {"ES", U"Modelo previsto: Ford Transit Connect 1.5 EcoBlue 100 CV o similar\nPlazas: 5", {}, {U"Ford Transit Connect"},
       {U"Ford Transit Connect"}},
      {"DE", U"Fahrzeug: Seat Leon Sportstourer, Kennzeichen folgt", {}, {U"Seat Leon Sportstourer"}, {}},
      {"DE", U"Fahrer: Anna Ford, geb. 02.03.1990", {U"Anna Ford"}, {}, {}},
      // A place with its airport code in a route's field.
      {"FR", U"Nom / Name : DESCHAMPS/ODILE MRS\nDe / From : LYON LYS     À / To : OSLO OSL\nVol / Flight : AF1234",
       {U"DESCHAMPS/ODILE MRS"},
       {U"OSLO OSL"},
       {U"OSLO OSL"}},
      // A full name beside persons found in the same list; the writer
      // among them.
      {"IE", U"Pupils missing the form: Róisín Byrne, Conor Walsh, Caoimhe Dunleavy", {U"Caoimhe Dunleavy"}, {}, {}},
      {"GB", U"Stops on the way: Bath Spa, Chippenham, Swindon", {}, {U"Bath Spa"}, {U"Bath Spa"}},
      // Places of travel are no persons.
      {"GB", U"Taxi receipt\nPick-up: Kinsale Road\nDrop-off: Cork Airport, Departures\nPassenger: Ms K. Whitlow\nPaid: €31.50",
       {},
       {U"Cork Airport"},
       {U"Cork Airport"}},
  };
  for (const auto& r : rows) person_call_rows::check(r);
}

}  // namespace travel_name_tests
}  // namespace kestravane::engine

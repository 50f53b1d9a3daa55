// A traveller's reference numbers after the word that names them, each
// class a table of sentences written for it in German, English, French,
// Spanish and Turkish: booking and reservation numbers, tickets, rental
// agreements, quotes and work orders, lost-luggage files and bag tags,
// frequent-flyer and railcard numbers, fines and penalty notices, police
// record numbers. The negatives hold what a traveller's paper also holds
// unlabelled: flight and train numbers, seats, gates, prices and years.
// Every row also checks the restore of its output.
#include <gtest/gtest.h>

#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace travel_ref_rows {

using text_class_rows::Row;

// Pins down which numbers in travel texts count as references, how far each one reaches and which
// category it gets. Each test fills a local table of rows (country, text, expected value,
// category) and hands them one at a time to text_class_rows::check_row, along with this list of
// pattern groups. The list is the one object the tests here share, and it is const, so no test can
// alter it for the next. Adding or removing a group changes the setup of every table at once,
// negatives included; the vehicle tests keep a list of their own that also has "ids_ctx".
const std::vector<std::string> kTravelGroups = {"standard", "identifiers", "secrets", "intl"};

// The label, not the shape, has to carry these rows: values run from four plain digits (5092) to
// mixed groups such as 4R8WK-3371-PZ. Labels come shortened ("Res.-Nr.", "conf.", "Réf. résa") or
// inflected ("rezervasyon numaram"). The value stops before the sentence's own punctuation, so
// 5520934817 is expected without its full stop and KT7PW3XR2 without the bracket.
TEST(TravelReferences, BookingsAndReservations) {
  const Row rows[] = {
      {"DE", U"Stellplatz – Reservierungsbestätigung\nRes.-Nr. 5092\nName: Karin Vogt", U"5092", "VORGNR"},
      {"DE", U"Bitte rufen Sie zurück (Buchung KT7PW3XR2), danke.", U"KT7PW3XR2", "VORGNR"},
      {"DE", U"Reservierungsnummer: 60231 – bitte bei Ankunft nennen", U"60231", "VORGNR"},
      {"GB", U"From: Airline <news@example.com>\nConfirmation: W8TRK4\nTraveler: JOHN SMITH", U"W8TRK4", "VORGNR"},
      {"FR", U"Nuit à Porto (hôtel 3*, conf. PT-551902), petit-déjeuner inclus", U"PT-551902", "VORGNR"},
      {"FR", U"GÎTE DES PINS – Confirmation\nRéf. résa : GDP-2027-0219\nClient : M. Morel", U"GDP-2027-0219",
       "VORGNR"},
      {"ES", U"Hola Marta:\nPagado con tarjeta.\n\nNº de reserva: TB26-00417", U"TB26-00417", "VORGNR"},
      {"CH", U"Gruppenbillett gebucht, Buchungscode 4R8WK-3371-PZ, sechs Personen", U"4R8WK-3371-PZ", "VORGNR"},
      {"TR", U"Rezervasyon no: 88120417, giriş 14:00", U"88120417", "VORGNR"},
      {"TR", U"Merhaba, rezervasyon numaram 5520934817. Geç geleceğim.", U"5520934817", "VORGNR"},
  };
  // The country travels in the row and the groups stay the same, so a sentence for another country
  // needs a new row and no new loop.
  for (const auto& r : rows) text_class_rows::check_row(r, kTravelGroups);
}

// Expected values are the exact characters of the text: "7710 4492 3318 6" keeps its spaces, and
// 0067713390215 its leading zeros, which a numeric type would lose. In the first row the value is
// the number after TKT, although a PNR and a sequence number stand on the line before it. In the
// Spanish row several words separate "tique" from its number, and "nº" bridges the gap.
TEST(TravelReferences, Tickets) {
  const Row rows[] = {
      {"DE", U"PNR: K4TQ9Z   SEQ 041\nTKT 2207733104581   ETKT", U"2207733104581", "VORGNR"},
      {"AT", U"Reisende: Frau Eva Gruber\nTicketnummer: 7710 4492 3318 6\nReisedatum: 04.03.2026", U"7710 4492 3318 6",
       "VORGNR"},
      {"CH", U"Reisender: Herr Peter Keller\nBillett-Nr. 7K2PQ-5518-ZT\nGültig 1 Tag", U"7K2PQ-5518-ZT", "VORGNR"},
      {"US", U"Traveler: Mary Jones, Seat 12A\n\neTicket number: 0067713390215\nTotal: $289.10 USD", U"0067713390215", "VORGNR"},
      {"TR", U"ANKARA OTOBÜS E-BİLET\nBilet No: AO-77120934\nAd Soyad: Ayşe Demir", U"AO-77120934", "VORGNR"},
      {"GB", U"Name: Alan Reid\nTicket number: 55120 93417 7102\nJourney date: 04/03/2026", U"55120 93417 7102",
       "VORGNR"},
      {"TR", U"YOLCU: DEMIR/AYSE MS\nKOLTUK: 14C   GRUP: 2\nPNR: K7QM2T   E-BİLET: 235-5512093417", U"235-5512093417",
       "VORGNR"},
      {"ES", U"Tenía tique válido de zona azul (nº 50882164) emitido a las 9:40.", U"50882164", "VORGNR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kTravelGroups);
}

// The words around a label can change the category. "Mietvertrag Nr." gives VORGNR beside a
// vehicle and a station, but KUNDNR beside a deposit and moving out, so a change to the rental
// rule has to hold for both rows. "estimate" works the same way: #SM-77120 is a reference, without
// its "#", while the bare 2500 is not.
TEST(TravelReferences, RentalsQuotesAndWorkOrders) {
  const Row rows[] = {
      {"DE", U"MIETVERTRAG Nr. 71-550238           Station Flughafen\nFahrzeug: Kleinwagen, Tank 8/8", U"71-550238", "VORGNR"},
      {"FR", U"CONTRAT DE LOCATION N° 229-LC-2027-04418\nVéhicule : citadine, agence aéroport", U"229-LC-2027-04418", "VORGNR"},
      {"TR", U"anahtarı bırakıyorum, kontrat no 2026-ANT-0932, plaka sonra", U"2026-ANT-0932", "VORGNR"},
      // a lease of a flat is no car's rental
      {"DE", U"Ich bin ausgezogen und warte auf die Kaution, Mietvertrag Nr. 5512-0934.", U"5512-0934", "KUNDNR"},
      {"DE", U"Re: Angebot U-26-0844\nHallo Frau Berg,", U"U-26-0844", "VORGNR"},
      {"US", U"1) Summit Movers LLC – binding estimate #SM-77120\n   Customer: Ann", U"SM-77120", "VORGNR"},
      {"TR", U"NAKLİYAT TEKLİFİ\nTeklif No: TN-2026-0518        Tarih: 03.05", U"TN-2026-0518", "VORGNR"},
      {"CH", U"Garage Beispiel AG, Werkstattauftrag 55-3012\nKunde: Herr Roth", U"55-3012", "VORGNR"},
      {"FR", U"Le véhicule était au garage (bon de dépôt n° 27-0953 ci-joint).", U"27-0953", "VORGNR"},
      // a bare sum after a quote's word is the quoted sum, no number
      {"GB", U"The estimate 2500 was far too high for a two-bed flat.", U"", ""},
  };
  // Rows with and without an expected value go through the same call; a new negative leaves both
  // value and category empty and needs no branch here.
  for (const auto& r : rows) text_class_rows::check_row(r, kTravelGroups);
}

// Shape and context are both needed. ABCDE12345 is built like BCNVY61093, five letters and five
// digits, and BA 448219 like EI 330571, yet the part and batch numbers stay because nothing there
// speaks of baggage. Baggage alone is not enough either: LH 718 follows "Gepäck" but has three
// digits where the tags have six.
TEST(TravelReferences, LostLuggageFilesAndBagTags) {
  const Row rows[] = {
      {"GB", U"My suitcase is still missing. The file reference is MANEZ50217, please chase.", U"MANEZ50217",
       "VORGNR"},
      {"GB", U"Two bags checked; the tag number is EI 330571 and the other came out fine.", U"EI 330571", "VORGNR"},
      {"FR", U"Ma valise déclarée perdue (dossier NCEU245571) est enfin arrivée.", U"NCEU245571", "VORGNR"},
      {"ES", U"Equipaje extraviado\nFile reference: BCNVY61093\nEtiqueta(s): VY 228410", U"VY 228410", "VORGNR"},
      {"DE", U"Koffer fehlt.\nGepäckabschnitt: LH 502217\nFlug LH 1840", U"LH 502217", "VORGNR"},
      // a flight number has one to four digits; without baggage the shapes
      // stay
      {"DE", U"Gepäck aufgegeben für Flug LH 718 nach Lissabon, Sitz 17C, Gate B62.", U"", ""},
      {"GB", U"Our part number is ABCDE12345 and the batch BA 448219 shipped Monday.", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kTravelGroups);
}

// Letters before the digits are not treated alike: AF and TK are left out of the expected value,
// while "QZ 551 902 41" keeps its QZ. A looser prefix rule would break one side or the other. The
// "$150" ahead of 7KD3302 must not be taken for the account number.
TEST(TravelReferences, FrequentFlyerAndRailcards) {
  const Row rows[] = {
      {"FR", U"Billet : 0571122334455\nFlying Blue : AF 2205518830  GOLD", U"2205518830", "KUNDNR"},
      {"DE", U"SEQ 044\nMILES&SMILES TK 551902774", U"551902774", "KUNDNR"},
      {"US", U"Traveler: ANN LEE\nMileagePlus: QZ 551 902 41\n\nThu, Oct 9", U"QZ 551 902 41", "KUNDNR"},
      {"US", U"We added $150 to your AAdvantage account (#7KD3302) as a goodwill gesture.", U"7KD3302", "KUNDNR"},
      {"FR", U"Passager : Luc MOREL – Carte Avantage Jeune n° 29090155102233441", U"29090155102233441", "KUNDNR"},
      {"DE", U"Miles & More: 992000551028877 (Frequent Traveller)", U"992000551028877", "KUNDNR"},
      {"US", U"Passenger: Ann Lee, Car 4, Seat 7C\nGuest Rewards #: 5512 0934 17\nPayment: Visa", U"5512 0934 17",
       "KUNDNR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kTravelGroups);
}

// Fines and notices expect AZ, the police incident POLVG. A prefix joined by a hyphen belongs to
// the value (KGS-26031812200517), but the separate word PULSE does not. Digit groups joined by
// spaces must end in time: 5518 3022 0771 stops before "du 03/02/2027".
TEST(TravelReferences, FinesAndPoliceRecords) {
  const Row rows[] = {
      {"CH", U"Ordnungsbusse – Parkieren\nBusse Nr. 2026-OB-220513\nDatum: 11.04.2026", U"2026-OB-220513", "AZ"},
      {"GB", U"Issued by: Car Park Ltd\nPCN number: CPL55120934\nVehicle registration: ...", U"CPL55120934", "AZ"},
      {"IE", U"Fixed Charge Notice\nNotice number: 5512 0934 7710 2\nRegistered owner: ...", U"5512 0934 7710 2",
       "AZ"},
      {"FR", U"N° d'avis : 7710 2205 5183\nJe soussigné conteste", U"7710 2205 5183", "AZ"},
      {"FR", U"je conteste l'avis de contravention n° 5518 3022 0771 du 03/02/2027", U"5518 3022 0771", "AZ"},
      {"ES", U"AYUNTAMIENTO\nExpediente sancionador: 28-MAD-2026-0551830\n\nD. Luis Gil", U"28-MAD-2026-0551830",
       "AZ"},
      {"TR", U"Plaka: 34 ABC 12\nTutanak No: IST-2026-03-551902\nMadde: 61", U"IST-2026-03-551902", "AZ"},
      {"TR", U"İhlal No: KGS-26031812200517\nAraç sahibi: Ayşe", U"KGS-26031812200517", "AZ"},
      {"IE", U"Gardaí attended; the incident number is PULSE 33107421. Both drivers agreed.", U"33107421", "POLVG"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kTravelGroups);
}

// "réf." and "dossier" are too general to count by themselves, so the travel words around them
// decide. The same digits show it: 5512093417 is a VORGNR after a car hire and in a parking
// session, and nothing after a washing machine.
TEST(TravelReferences, ReferencesAndDossiersOfTravel) {
  const Row rows[] = {
      {"CH", U"Gruppenbillett für den Zug gebucht, Referenz ZB-55120-LU, 6 Pers.", U"ZB-55120-LU", "VORGNR"},
      {"FR", U"Carnet de voyage – Dossier VA-27-0934\nVoyageurs : M. Paul Roux", U"VA-27-0934", "VORGNR"},
      {"FR", U"J3 : location voiture à 10h00, réf. 5512093417 ; route vers le sud", U"5512093417", "VORGNR"},
      {"GB", U"I parked and paid for 2 hours in the app (session ref 5512093417, start 10:41).", U"5512093417",
       "VORGNR"},
      {"FR", U"Suite au déménagement du 29/08 (dossier M-2027-441), deux cartons manquent.", U"M-2027-441", "VORGNR"},
      // the same words outside travel are left to the other rows, a
      // support desk's ticket included
      {"FR", U"Lave-linge, réf. 5512093417, garantie deux ans.", U"", ""},
      {"FR", U"Ticket SAV : pompe de vidange réf. 55120934 commandée.", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kTravelGroups);
}

// Words that label a reference in the tables above stand here before a fee, a fare or a price.
// "Bilet No: AO-77120934" is a ticket, "Bilet fiyatı 1250 TL" is not; likewise "booking fee is
// 4500" and "billet coûte 2500". Loosening a label to accept any number that follows it would
// break these rows first.
TEST(TravelReferences, UnlabelledTravelWordsStay) {
  const Row rows[] = {
      {"DE", U"Abflug LH 718 um 13:45 ab Terminal 2, Gate B62, Sitz 17C.", U"", ""},
      {"DE", U"ICE 578 fährt heute von Gleis 7, Wagen 12.", U"", ""},
      {"ES", U"Vuelo VY1284 a Palma, puerta 21, asiento 14F.", U"", ""},
      {"GB", U"The booking fee is 4500 for groups, see the 2026 price list.", U"", ""},
      {"FR", U"Le billet coûte 2500 francs en 1960 sur la ligne A 7.", U"", ""},
      {"TR", U"Bilet fiyatı 1250 TL, sefer saat 09:30.", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kTravelGroups);
}

}  // namespace travel_ref_rows
}  // namespace kestravane::engine

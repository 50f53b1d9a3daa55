// Places, plates and land parcels as workshop orders, valuation reports,
// field records, freight papers and craftsmen's invoices write them: plates
// standing as a field of a vehicle line or after a word for a tractor unit
// or a trailer, German parcels after their word and Spanish rural parcels
// after their label, French phone numbers typed in uneven groups, streets opened by
// a capitalised preposition or named by one word before the post code,
// places with their abbreviated region, French street names joined by
// hyphens. Rows that must stay as written sit beside them; every row also
// checks the restore of its output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace trade_paper_places {

using text_class_rows::Row;

const std::vector<std::string> kGeneral = {"standard", "identifiers", "health", "secrets", "intl"};
const std::vector<std::string> kLawyer = {"standard", "identifiers", "lawyer", "secrets", "intl"};

void check_all(const std::vector<Row>& rows, const std::vector<std::string>& groups) {
  for (const auto& r : rows) text_class_rows::check_row(r, groups);
}

// A plate is a field of its own on the vehicle's line (between bars or
// commas after the make and model) or follows a word for a tractor unit,
// a trailer or the vehicle's identification number.
TEST(TradePaperPlaces, PlatesInVehicleLinesAndHaulagePapers) {
  check_all(
      {
          {"DE", U"Fahrzeug: Opel Astra K 1.2 | OS-TR 482 | km-Stand 61.200", U"OS-TR 482", "KFZ"},
          {"FR", U"Véhicule : Renault Clio V 1.0 TCe, GH-318-LM, 1re MEC 03/2021", U"GH-318-LM", "KFZ"},
          {"FR", U"Chauffeur : M. Bertin – tracteur DK-552-RT, semi-remorque", U"DK-552-RT", "KFZ"},
          {"FR", U"Diagnostic batterie, VIN VF1RJA00068123456, FM-771-KA, kilométrage 40 100 km", U"FM-771-KA",
           "KFZ"},
          {"ES", U"Tractora 5521 KLN · carga completa", U"5521 KLN", "KFZ"},
          {"ES", U"Carga: palés de azulejo · semirremolque R-4471-BDF", U"R-4471-BDF", "KFZ"},
          {"GB", U"Collected by tractor unit LK19 PZX on the morning shift.", U"LK19 PZX", "KFZ"},
      },
      kGeneral);
  // A code of the same shape without a vehicle on its line stays.
  check_all({{"DE", U"Die Norm DIN-EN 1090 gilt für den Stahlbau.", U"", ""}}, kGeneral);
}

// The parcel's number follows its word ("Flurstück 118/2", "Flst. 77/12");
// the district and the field before it stay. The Spanish rural parcel
// follows its label.
TEST(TradePaperPlaces, LandParcels) {
  check_all({{"ES", U"Parcela catastral 28079A00400112 (polígono 4, parcela 112)", U"28079A00400112", "FLUR"}},
            kGeneral);
  check_all(
      {
          {"DE", U"Schlag 4, 8,2 ha, Gemarkung Lindenau, Flur 4, Flurstück 118/2", U"118/2", "FLUR"},
          {"DE", U"Die Flur 4 ist Ackerland.", U"", ""},
          {"DE", U"Lageplan mit Flst. 77/12 und Zufahrt", U"77/12", "FLUR"},
      },
      kLawyer);
}

// A French number typed in uneven groups is still ten digits after its 0.
TEST(TradePaperPlaces, FrenchPhonesInUnevenGroups) {
  check_all(
      {
          {"FR", U"Propriétaire : Mme Sandrine Coulon, tél. 02 47 3 81 20 5", U"02 47 3 81 20 5", "TEL"},
          {"FR", U"Merci de rappeler au 06 1 27 84 03 5 avant midi.", U"06 1 27 84 03 5", "TEL"},
      },
      kGeneral);
}

// A capitalised preposition or article inside a line opens the street's
// name; a street without a street ending is one right before its post
// code; the abbreviated region belongs to the place; a French street's
// name joins its parts by hyphens with small words between.
TEST(TradePaperPlaces, StreetsAndPlacesOfAddressBlocks) {
  check_all(
      {
          {"DE", U"Betriebssitz Am Langen Weg 3, 39340 Haldensleben", U"Am Langen Weg 3", "ORT_STREET"},
          {"DE", U"Fliesen Kurz\nIm Technologiepark 5 · 97076 Würzburg", U"Im Technologiepark 5", "ORT_STREET"},
          {"CH", U"Adresse: Unterdorf 7, 3552 Bärau", U"Unterdorf 7", "ORT_STREET"},
          {"AT", U"Kunde: Herr Leitner, Mühlauer Au 12, 6020 Innsbruck", U"Mühlauer Au 12", "ORT_STREET"},
          {"CH", U"Dorfweg 3, 8910 Affoltern a.A.", U"8910 Affoltern a.A.", "ORT"},
          {"FR", U"Bien : 7, rue du Pont-aux-Moines, 45000 Orléans", U"7, rue du Pont-aux-Moines", "ORT_STREET"},
      },
      kGeneral);
  // A part of a building before the post code is no street; a preposition
  // opening a sentence in prose keeps out of the street's name.
  text_class_rows::check_kept("DE", U"Kunde: Herr Brandl, Halle 7, 81823 München", U"Halle 7");
  // A part whose name ends like a street, with a count of pieces after
  // it, is a line of an order, no address.
  text_class_rows::check_kept("DE", U"Pos. 3  Ventil mit Stützring    2 St.   12,50", U"Stützring    2 St.");
  // A lodging's own address in its letterhead is no person's address.
  text_class_rows::check_kept("DE", U"Pension Möwe, Strandhafer 3, 18609 Binz", U"Strandhafer 3");
  text_class_rows::check_kept("DE", U"Zum Jahresende zogen wir in die Gartenstraße 5.", U"Zum Jahresende");
}

}  // namespace trade_paper_places
}  // namespace kestravane::engine

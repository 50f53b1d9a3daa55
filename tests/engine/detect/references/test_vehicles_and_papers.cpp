// Vehicles, travel papers and access codes in rental, fine, fleet, accident
// and guest texts, each class a table of sentences written for it: a plate
// after the word for the vehicle or its plate, a driving licence's, a
// passport's and an identity card's number after their labels, a key box's,
// a door's or a Wi-Fi's code after what it opens, and a staff number in the
// column of a fleet list. The negatives hold what such texts also write: road numbers,
// flight and seat numbers, model names, years and prices. Every row also
// checks the restore of its output.
#include <gtest/gtest.h>

#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace vehicle_paper_rows {

using text_class_rows::Row;

const std::vector<std::string> kVehicleGroups = {"standard", "identifiers", "secrets", "intl", "ids_ctx"};

TEST(VehiclesAndPapers, PlatesAfterTheVehicleWord) {
  const Row rows[] = {
      // a German plate of a short district after the plate's short label,
      // after a van, a coach and a motor home
      {"DE", U"Fahrzeug: VW Golf 8 Variant, weiß   Kennz.: M-XY 1234   FIN: folgt", U"M-XY 1234", "KFZ"},
      {"DE", U"Der Transporter K-AB 512 ist ab Montag in der Werkstatt.", U"K-AB 512", "KFZ"},
      {"DE", U"08:30 Abfahrt (Reisebus Kennz. S-TK 401) am Firmenhof", U"S-TK 401", "KFZ"},
      {"DE", U"Stellplatz 12, Wohnmobil HH-QZ 88, Strom 16 A", U"HH-QZ 88", "KFZ"},
      // an Irish registration after "reg" without its dot and after a car
      {"IE", U"Just confirming your car for tomorrow: VW Polo, reg 201-C-4471, pickup at 9.", U"201-C-4471", "KFZ"},
      {"IE", U"I was driving my car, 182-G-3390, on the N6 towards Galway.", U"182-G-3390", "KFZ"},
      // road numbers are no plates, with or without a vehicle word before
      {"ES", U"me ha llegado una multa a tu coche del radar de la AP-7 en Girona, del día 6", U"", ""},
      {"DE", U"Mit dem Auto über die A 8 und die B 27 nach Füssen.", U"", ""},
      {"FR", U"En voiture, prenez la N-340 puis l'A 7 vers Valence.", U"", ""},
      // a Turkish plate in its groups, and a ticket's date in one run that
      // has a plate's letters and digits
      {"TR", U"Ceza Tarihi: 02/10/2025 10:20\nPlaka: 06 FBT 48\nTutar: 993 TL", U"06 FBT 48", "PLAKA"},
      {"TR", U"NEREDEN: SAW  NEREYE: ERZ\nTARİH: 09OCT25   BİNİŞ: 05:55", U"", ""},
      // a model's name and number after the vehicle word stay
      {"DE", U"Fahrzeug: VW Golf 8, Skoda Octavia RS oder ähnlich, 110 kW", U"", ""},
      {"GB", U"Your car: Ford Focus Estate or similar, 5 seats, 2 bags", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kVehicleGroups);
}

TEST(VehiclesAndPapers, DrivingLicencesAndPassports) {
  const Row rows[] = {
      // the German labels with the number word joined by a hyphen, and the
      // short "FS-Nr."
      {"DE", U"Geb.-Datum: 02.11.1979    Führerschein-Nr.: C0Z4RRE1K22    Klasse B", U"C0Z4RRE1K22", "FSNR"},
      {"DE", U"Zusatzfahrer: Anna Kreuzer, FS-Nr. K02049XA711", U"K02049XA711", "FSNR"},
      // the French "permis" alone before its number word
      {"FR", U"Conducteur additionnel : Mme Inès Roux – permis n° 990791200111", U"990791200111", "FSNR"},
      {"FR", U"Permis n° : 880421300222   délivré le 02/11/2021", U"880421300222", "FSNR"},
      // a person's own licence with its number a few words on
      {"IE", U"Please bring your licence (we have no. 517733902 on file) and the card.", U"517733902", "FSNR"},
      {"ES", U"Permiso de conducción nº 44556677X", U"44556677X", "FSNR"},
      // passports: the hyphenated number word, the number word in brackets
      // with a series apart from the digits
      {"DE", U"Anschrift: Keizersgracht 12, Amsterdam\nReisepass-Nr.: PXK4R2T49\nMitreisende: keine", U"PXK4R2T49",
       "PASS"},
      {"DE", U"Es fehlen noch: Kopie des Reisepasses (Nr. FK 227311), Nachweis der Versicherung.", U"FK 227311",
       "PASS"},
      // a passport's word in a register's cell labels the next cell
      {"ES", U"Hab. | Nombre y apellidos | Doc.     | Nº documento\n105  | Tiago Nunes Ferreira | Pasaporte| CB118047\n",
       U"CB118047", "PASS"},
      // a word after the label and a licence's class are none
      {"DE", U"Führerschein vorhanden, Klasse BE seit 2004.", U"", ""},
      {"FR", U"Permis B exigé, 3 ans minimum.", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kVehicleGroups);
}

TEST(VehiclesAndPapers, IdentityCardsAfterTheCardsName) {
  const Row rows[] = {
      {"IE", U"Guest: Lukas Brandt, German, ID card no. L01X00T47, arriving by ferry.", U"L01X00T47", "PERSO"},
      {"CH", U"Identitätskarte Nr. S0012345 gültig bis 2030", U"S0012345", "PERSO"},
      // a card's reader, a card's price and a year after the word are none
      {"GB", U"ID card reader on the desk, ID cards cost £15 from 2025.", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kVehicleGroups);
}

TEST(VehiclesAndPapers, AccessCodesAfterWhatTheyOpen) {
  const Row rows[] = {
      // a label of the key box or the door
      {"DE", U"Schlüsselbox-Code: 8812, die Box hängt links.", U"8812", "SECRET"},
      {"TR", U"Anahtar kutusu kodu: 3306", U"3306", "SECRET"},
      {"TR", U"kapı şifresi 8264 olarak değişti", U"8264", "SECRET"},
      {"ES", U"Caja de llaves junto al buzón 2A, código: 9902.", U"9902", "SECRET"},
      // a bare "Code" after what it opens in the same sentence
      {"DE", U"Die Schlüssel liegen im Schlüsselkasten, Code 3-8-2-6.", U"3-8-2-6", "SECRET"},
      {"DE", U"Der Schlüssel ist in der Box links neben der Haustür, Code 6604.", U"6604", "SECRET"},
      {"FR", U"La boîte à clés est à droite de la porte d'entrée, code : 6613", U"6613", "SECRET"},
      {"FR", U"Rappel : le portail s'ouvre avec le code 4417#, et la clé est à l'accueil.", U"4417#", "SECRET"},
      // a key box "with" its digits
      {"DE", U"wir stehen vor der Tür und die Schlüsselbox geht mit 5531 nicht auf??", U"5531", "SECRET"},
      // a Wi-Fi's password after its label, the Spanish "clave" too, and
      // right after the word where letters and digits mix
      {"ES", U"Wifi: Casa_5G / clave: mar2025x. Gracias", U"mar2025x", "SECRET"},
      {"IE", U"- Wi-Fi network \"Cottage-2\", password sheep4hills", U"sheep4hills", "SECRET"},
      {"DE", U"WLAN-Passwort: fichte2024", U"fichte2024", "SECRET"},
      // a post, promotion or boarding code, a time and a plain word are none
      {"GB", U"Key box by the post box, post code 4471 on the sign.", U"", ""},
      {"GB", U"Door to door transfer, promo code SAVE2025 at checkout.", U"", ""},
      {"GB", U"Documents are on the council's portal (project code NBC-HW-2025-01).", U"", ""},
      {"DE", U"Die Schlüsselbox ist ab 16:00 geöffnet.", U"", ""},
      {"GB", U"Please reset your password twice a year.", U"", ""},
      // a manual page named with its section after an option's name
      {"GB", U"--root-password systemd-firstboot(1)\n--no-ask-password homectl(1), localectl(1)", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kVehicleGroups);
}

TEST(VehiclesAndPapers, StaffNumbersInFleetAndTripLists) {
  const char32_t* fleet =
      U"Plaka\tAraç\tSürücü\tPersonel No\tKM\n"
      U"34 ABC 101\tToyota Corolla 1.5\tAyşe Yılmaz\tP-20482\t61.204\n"
      U"34 ABC 117\tRenault Clio\tMehmet Demir\tP-20517\t44.890\n";
  const Row rows[] = {
      {"TR", fleet, U"P-20482", "PERSNR"},
      {"TR", fleet, U"P-20517", "PERSNR"},
      {"DE", U"Fahrer\tFahrzeug\tPersonal-Nr.\nLena Vogt\tVW Caddy\tPN-4471\nTim Brandt\tVW Crafter\tPN-4472\n",
       U"PN-4471", "PERSNR"},
      // the French matricule written short after the person's name
      {"FR", U"Collaborateur : Jean Lemaire (mat. PAR-0411)", U"PAR-0411", "PERSNR"},
      // a list of vehicles without a driver names no one's number
      {"DE", U"Fahrzeug\tBaujahr\tkm\nVW Caddy\t2021\t61204\nVW Crafter\t2019\t44890\n", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kVehicleGroups);
}

}  // namespace vehicle_paper_rows
}  // namespace kestravane::engine

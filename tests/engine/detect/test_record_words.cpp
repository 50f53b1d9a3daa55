// Words of records without a person that read like names: a holiday named
// after its first word ("Ramazan Bayramı"), a car's make, model and trim
// ("Toyota Camry SE", "Mazda CX-5 Carolina Ed.", "Mercedes Clase V"), a
// product under a model header ("Aurora 40") and a
// cell that lists dishes or goods ("Linsensalat, Feta"); the dates a list's
// validity, a program's file stamp or a public body's agenda name, and a
// body's reference after a bare "Ref" in a text to no one. Each
// table holds
// beside them the person or firm of the same shape that must still be found.
#include "text_class_rows.h"

namespace kestravane::engine {
namespace record_words_tests {

using RecordRow = text_class_rows::Row;

const std::vector<std::string> kGroups = {"standard", "identifiers", "lawyer", "health", "secrets", "intl"};

TEST(RecordWords, TurkishHolidaysAreNoPersons) {
  const RecordRow rows[] = {
      {"TR", U"2025 Resmî Tatiller\n30.03–01.04 Ramazan Bayramı\n06.06–09.06 Kurban Bayramı", U"", ""},
      {"TR", U"30.08 Zafer Bayramı\n29.10 Cumhuriyet Bayramı", U"", ""},
      {"TR", U"19.05 Atatürk'ü Anma, Gençlik ve Spor Bayramı", U"", ""},
      {"TR", U"Ara tatil: 31 Mart – 4 Nisan (Ramazan Bayramı ile birleşik)", U"", ""},
      {"TR", U"Mevlid Kandili akşamı kapalıyız.", U"", ""},
      // A given name before a surname stays a person, Bayram among them.
      {"TR", U"Müvekkil Ramazan Yıldırım duruşmaya katıldı.", U"Ramazan Yıldırım", "P"},
      {"TR", U"Dosya sahibi: Bayram Özdemir, tel. yok", U"Bayram Özdemir", "P"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGroups);
}

TEST(RecordWords, MakesModelCodesAndTrimsAreNoFirmsOrPersons) {
  const RecordRow rows[] = {
      {"US", U"Stock#  Year  Make/Model\nU4488   2018  Toyota Camry SE        74,650", U"", ""},
      {"US", U"Stock#  Year  Make/Model\nU4499   2019  Subaru Outback Limited 68,440", U"", ""},
      {"US", U"Stock#  Year  Make/Model\nU4497   2022  Mazda CX-5 Carolina Ed. 24,870", U"", ""},
      {"ES", U"Grupo F: Mercedes Clase V (8 plazas) por día", U"", ""},
      {"US", U"Trim: Kia EV6 Wind, range 310 miles", U"", ""},
      {"US", U"Quick start – Cordless drill/driver DD-20V Max (model DCX771C2)", U"", ""},
      {"GB", U"Spare parts for the SX-40 Grace, order by part number", U"", ""},
      // The firm of a dealer and a person beside a car stay found.
      {"US", U"Invoice from Carolina Weber for the Mazda CX-5 service.", U"Carolina Weber", "P"},
      {"GB", U"Supplier: Hargreaves Motors Limited, Leeds", U"Hargreaves Motors Limited", "FIRMA"},
      {"ES", U"La clienta Mercedes Castañeda recogió el coche.", U"Mercedes Castañeda", "P"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGroups);
}

TEST(RecordWords, CellsUnderAModelHeaderAreNoPersons) {
  const RecordRow rows[] = {
      {"IE", U"Model      Capacity   Rating    RRP\nAurora 40  150 L      3 kW      €749\nSierra T7  instant    9.5 kW    "
             U"€1,199",
       U"", ""},
      {"ES", U"Modelo;Potencia;Precio\nAurora 40;3 kW;749 €\nLucía 2;2 kW;520 €", U"", ""},
      {"DE", U"Artikel | Preis\nJulia Mini | 12,90 €\nEmma Plus | 14,90 €", U"", ""},
      // A name under a person's header, or beside the model column, stays
      // a person.
      {"IE", U"Model      Sold by\nAurora 40  Siobhan Kavanagh\nAurora 50  Siobhan Kavanagh", U"Siobhan Kavanagh",
       "P"},
      {"DE", U"Mitarbeiterin | Modell\nJulia Brenner | Aurora 40", U"Julia Brenner", "P"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGroups);
}

TEST(RecordWords, CellsThatListDishesAreNoSurnameFirstNames) {
  const RecordRow rows[] = {
      {"DE", U"Ernährungsplan für die Woche, die Mengen sind Richtwerte\nMahlzeit | kcal | Beispiel\nMittag | 620 | Putenbrust, Vollkornreis\nAbend | 480 | Linsensalat, Feta",
       U"", ""},
      {"DE", U"Der Speiseplan der Kantine für die nächste Woche\nPosition | Inhalt\n1 | Gemüsebrühe, Lauch\n2 | Kartoffelsuppe, Speck", U"", ""},
      // A surname that is no compound of ordinary nouns stays a person.
      {"DE", U"Die Belegung der Zimmer für die nächste Woche\nName | Station\nKowalczyk, Feta | 3\nBrandt, Ole | 4", U"Kowalczyk, Feta", "P"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGroups);
}

TEST(RecordWords, DatesOfValidityFileStampsAndPublicAgendasStay) {
  const RecordRow kept[] = {
      {"ES", U"Tipos de interés – depósitos a plazo (vigentes desde 01/03/2025)\nPlazo  TIN\n3 meses  1,75%", U"", ""},
      {"FR", U"Nom;Prénom;IBAN;Montant\nFichier généré le 2025-03-31 par le module d'export – 0 ligne", U"", ""},
      {"GB", U"Standard tariff, in force since 1 April 2025 until further notice.\nDay rate 24.5p/kWh", U"", ""},
      {"DE", U"Gebührenordnung, gültig seit 01.01.2025\nAusweis 37,00 €\nReisepass 70,00 €", U"", ""},
      {"US", U"Report generated on 03/31/2025 by the billing system.\nOpen items: 0", U"", ""},
      {"CH", U"Traktandenliste Gemeindeversammlung\n1. Protokoll der Versammlung vom 6. Juni 2025\n2. Budget 2026",
       U"", ""},
  };
  for (const auto& r : kept) text_class_rows::check_row(r, kGroups);
  const RecordRow rows[] = {
      // The reader's own card or file, a private owners' meeting, a party's
      // contract: the date stays someone's.
      {"GB", U"Your card is valid from 1 April 2025 and replaces the old one.", U"1 April 2025", "DAT"},
      {"FR", U"Votre attestation, générée le 12/03/2025, est jointe.", U"12/03/2025", "DAT"},
      {"CH", U"Traktandenliste Eigentümerversammlung\n1. Protokoll der Versammlung vom 6. Juni 2025\n2. Budget 2026",
       U"6. Juni 2025", "DAT"},
      {"ES", U"Contrato firmado el 4 de marzo de 2025 en Sevilla.", U"4 de marzo de 2025", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGroups);
}

TEST(RecordWords, BareReferencesOfABodyStayBesideNoOne) {
  const RecordRow kept[] = {
      {"IE", U"AGENDA – Board meeting\n2. Minutes of previous meeting\n3. Health and Safety Authority inspection report "
             U"(Ref HSA/INS/2025/118)\n4. Budget 2026 – draft",
       U"", ""},
      {"ES", U"Resolución de adjudicación (extracto)\nExpediente SER-22/2025 del Consorcio de Aguas\nObjeto: limpieza "
             U"de depósitos.",
       U"", ""},
      {"FR", U"Notice de montage – Armoire 2 portes réf. ARM-180-BL\nContenu du carton : 2 panneaux latéraux", U"", ""},
  };
  for (const auto& r : kept) text_class_rows::check_row(r, kGroups);
  const RecordRow rows[] = {
      // A reference in a letter to someone, one of the writer's own, or one
      // beside a person is recorded.
      {"IE", U"Ref HSA/INS/2025/118\nPlease send your signed report by Friday.", U"HSA/INS/2025/118", "AZ"},
      {"GB", U"Our ref: KM/2025/118\nThe inspection report is attached.", U"KM/2025/118", "AZ"},
      {"IE", U"Inspection report (Ref HSA/INS/2025/118), attended by Mr Declan Byrne.", U"HSA/INS/2025/118", "AZ"},
      // A message of one line tells nothing of whose the reference is.
      {"ES", U"Farmacia: su pedido está listo. Recogida hasta el 28/11. Ref. 4471-RX", U"4471-RX", "AZ"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGroups);
}

// A results table names its entrants as a club's or a school's list does:
// nothing in its layout tells a famous athlete from a child of the local
// club, so its names are replaced like any other list of persons.
TEST(RecordWords, EntrantsOfAResultsTableAreReplaced) {
  const RecordRow rows[] = {
      {"DE", U"Ergebnisse Vereinsmeisterschaft U12, 50 m\n1. Lena Brück (TSV Hausen) 8,9 s\n2. Mia Sauter (TSV "
             U"Hausen) 9,1 s\n3. Paula Ertl (SC Weil) 9,3 s",
       U"Lena Brück", "P"},
      {"TR", U"Okul Kros Şampiyonası – ilk 3\n1. Elif Doğan (Atatürk Ortaokulu) 6:41\n2. Zeynep Kaya (Cumhuriyet "
             U"Ortaokulu) 6:55\n3. Ece Aydın (Atatürk Ortaokulu) 7:02",
       U"Elif Doğan", "P"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGroups);
}

}  // namespace record_words_tests
}  // namespace kestravane::engine

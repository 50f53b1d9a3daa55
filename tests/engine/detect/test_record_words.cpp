// Words of records without a person that read like names: a holiday named
// after its first word ("Ramazan Bayramı"), a car's make, model and trim
// ("Toyota Camry SE", "Mazda CX-5 Carolina Ed.", "Mercedes Clase V") and a
// cell that lists dishes or goods ("Linsensalat, Feta"). Each table holds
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

TEST(RecordWords, CarsInAStockListAreNoFirmsOrPersons) {
  const RecordRow rows[] = {
      {"US", U"Stock#  Year  Make/Model\nU4488   2018  Toyota Camry SE        74,650", U"", ""},
      {"US", U"Stock#  Year  Make/Model\nU4499   2019  Subaru Outback Limited 68,440", U"", ""},
      {"US", U"Stock#  Year  Make/Model\nU4497   2022  Mazda CX-5 Carolina Ed. 24,870", U"", ""},
      {"ES", U"Grupo F: Mercedes Clase V (8 plazas) por día", U"", ""},
      {"US", U"Trim: Kia EV6 Wind, range 310 miles", U"", ""},
      // The firm of a dealer and a person beside a car stay found.
      {"US", U"Invoice from Carolina Weber for the Mazda CX-5 service.", U"Carolina Weber", "P"},
      {"GB", U"Supplier: Hargreaves Motors Limited, Leeds", U"Hargreaves Motors Limited", "FIRMA"},
      {"ES", U"La clienta Mercedes Castañeda recogió el coche.", U"Mercedes Castañeda", "P"},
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

}  // namespace record_words_tests
}  // namespace kestravane::engine

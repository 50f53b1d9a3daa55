// Dates and times as travel papers write them: a ticket's day and short
// month in capitals, a span of days leaning on its last day's month and
// year, an hour with its sign after it. Each table pairs the class with
// the near forms that must stay: lengths of a trip, flight numbers, seats,
// versions and scores.
#include <gtest/gtest.h>

#include "kestravane/core/regex.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace {

using text_class_rows::Row;

TEST(TravelDates, TicketDayAndMonthInCapitals) {
  const Row rows[] = {
      {"DE", U"Boardingpass für Herrn Jonas Reimer\nFLIGHT: LH 2034   DATE: 14AUG   GATE: B12   SEAT: 22F", U"14AUG",
       "DAT"},
      {"FR", U"Carte d'embarquement de Mme Pauline Roux\nVol : AF1050     Date : 03NOV25     Siège : 27C", U"03NOV25",
       "DAT"},
      {"GB", U"Itinerary for Mr Owen Blackwood: BA 117 LHR-JFK 09JAN2026 dep 11:40", U"09JAN2026", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
  // A flight number, a seat, a part number or a code with a month's letters
  // inside stays.
  for (const char32_t* kept : {U"LH 2034", U"22F", U"AB12JUN", U"12JUNX"}) {
    text_class_rows::check_kept("DE", U"Herr Jonas Reimer: Flug LH 2034, Sitz 22F, Teil AB12JUN, Code 12JUNX.", kept);
  }
  // In small letters the short month is a word's part ("12mar" in a file
  // name, "30dec" as a tag), no ticket's date.
  text_class_rows::check_kept("GB", U"Mr Owen Blackwood sent report_12mar.pdf", U"12mar");
}

TEST(TravelDates, SpanOfDaysBeforeOneYear) {
  const Row rows[] = {
      {"DE", U"Betreff: Beschwerde Zimmer 305 – Aufenthalt 09.–12.10.2024\nMit freundlichen Grüßen\nSabine Haas",
       U"09.–12.10.2024", "DAT"},
      {"AT", U"Liebe Eltern, für die Skiwoche (10.–14.02.2025) fehlt noch die Einzahlung. Sandra Pichler",
       U"10.–14.02.2025", "DAT"},
      {"DE", U"Sehr geehrter Herr Kessler, Versicherung für den Zeitraum 01.07.–30.08.2025 fehlt.", U"01.07.–30.08.2025",
       "DAT"},
      {"DE", U"Sehr geehrter Herr Kessler, Versicherung für den Zeitraum 20.12. - 06.01.2026 fehlt.",
       U"20.12. - 06.01.2026", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
  // Hours and minutes before a dash and a date are no first day.
  text_class_rows::check_kept("DE", U"Herr Kessler zahlte 10.00–12.10.2024 nichts.", U"10.00–");
}

// A span of days before one month written another way: French invoice lines
// ("07-09/07"), a Turkish month spelled ("21-24 Haziran"). A span runs
// forward: a score before a month stays.
TEST(TravelDates, SpanOfDaysBeforeOneMonth) {
  const Row rows[] = {
      {"FR",
       U"FACTURE N° 2026/00871\nClient : M. Denis Faure\nDate        Libellé\n07/07       Chambre\n"
       U"07-09/07    Petit-déjeuner\n",
       U"07-09/07", "DAT"},
      {"TR", U"Hilal Hanım merhaba,\n21-24 Haziran tarihleri için aile odası ayırdık. Sevgiler, Fadime Karadeniz",
       U"21-24 Haziran", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard", "fr", "tr"});
  text_class_rows::check_kept("GB", U"Mr Owen Blackwood saw the 3-1 March derby with his son.", U"3-1");
  // Outside Turkish a bare span before a month names a period of every year
  // or of a programme.
  text_class_rows::check_kept("FR", U"M. Paul Girard : mise en terre après les Saints de glace (11-13 mai).",
                              U"11-13 mai");
}

// A table's day and month stand inside a full date of the heading; the
// full date is a value of its own, not the day's surrogate with the year
// left beside it.
TEST(TravelDates, TableDayInsideAFullDate) {
  const Row rows[] = {
      {"US",
       U"EXPENSE REPORT\nEmployee: Priya Natarajan\nTrip: Customer visits, 03/17/2025 – 03/20/2025\n\n"
       U"Date     Category        Amount\n03/17    Airfare         $286.40\n03/18    Meals           $312.65\n"
       U"03/20    Parking         $96.00\n",
       U"03/17/2025", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard", "us"});
}

// A house number with stair and door after a street's name is the
// address's, not a date.
TEST(TravelDates, StairAndDoorAfterAStreet) {
  const Row rows[] = {
      {"AT", U"Antrag auf Fahrpreisentschädigung\nName: Thomas Gruber-Lenz\nAdresse: Hauptplatz 7/2/11, 8010 Graz\n",
       U"Hauptplatz 7/2/11", "ORT_STREET"},
      {"AT", U"Mieter: Thomas Gruber-Lenz, Hernalser Hauptstraße 44/2/17, 1170 Wien", U"Hernalser Hauptstraße 44/2/17",
       "ORT_STREET"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
  // A date after another word stays a date.
  const Row dates[] = {
      {"GB", U"Mr Owen Blackwood arrived at Heathrow on 7/2/25 at noon.", U"7/2/25", "DAT"},
  };
  for (const auto& r : dates) text_class_rows::check_row(r, {"standard"});
}

// The day from which a rule binds everyone stays; a person's own day after
// the same start words, or a permit's, is theirs.
TEST(TravelDates, DayARuleStartsFrom) {
  struct KeptDate {
    const char* country;
    const char32_t* text;
    const char32_t* date;
  };
  const KeptDate kept[] = {
      {"ES", U"Estimado Sr. Pablo Ortega: los patinetes eléctricos no están permitidos a bordo desde el 1 de enero de 2021.",
       U"1 de enero de 2021"},
      {"ES", U"Sr. Pablo Ortega: señalizar con la baliza V-16 (obligatoria desde el 1/1/2026; hasta entonces triángulos).",
       U"1/1/2026"},
      {"DE", U"Sehr geehrter Herr Jonas Reimer, Winterreifen sind Pflicht seit dem 01.01.2024.", U"01.01.2024"},
      {"FR", U"Cher M. Paul Girard, le gilet est obligatoire à bord depuis le 1er juillet 2008.", U"1er juillet 2008"},
      {"GB", U"Dear Mr Owen Blackwood, e-scooters are banned on board from 01/03/2025.", U"01/03/2025"},
  };
  for (const auto& k : kept) text_class_rows::check_kept(k.country, k.text, k.date);
  const Row rows[] = {
      {"ES", U"Sr. Pablo Ortega: alojado en el hotel desde el 3 de mayo de 2025.", U"3 de mayo de 2025", "DAT"},
      {"DE", U"Sehr geehrter Herr Jonas Reimer, Ihr Parkausweis gilt ab 01.03.2025.", U"01.03.2025", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
}

// The hours a house serves its meals are the house's; a guest's arrival
// after a comma is the guest's.
TEST(TravelDates, MealHoursOfAHouse) {
  struct KeptTime {
    const char* country;
    const char32_t* text;
    const char32_t* time;
  };
  const KeptTime kept[] = {
      {"FR", U"Bonsoir M. Girardin, petit-déjeuner servi de 8h à 9h30 dans la véranda. Martine Chevalier", U"9h30"},
      {"DE", U"Liebe Frau Anna Brüggemann, Frühstück 6:30–10:30 Uhr im Restaurant.", U"6:30"},
      {"ES", U"Sr. Pablo Ortega: desayuno adelantado a las 6:30 el jueves.", U"6:30"},
      {"TR", U"Sayın Hilal Çetin, kahvaltı: hafta içi 07:30–10:30.", U"07:30"},
  };
  for (const auto& k : kept) text_class_rows::check_kept(k.country, k.text, k.time);
  const Row rows[] = {
      {"DE", U"Liebe Frau Anna Brüggemann, Zimmer mit Frühstück, Anreise am 02.08.2025 ab 15:00 Uhr.", U"15:00 Uhr",
       "UHR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
}

// The surrogate of a span stays a span over the same number of days, and of
// a ticket's date a ticket's date.
TEST(TravelDates, SurrogatesKeepTheShape) {
  struct ShapeCase {
    const char32_t* text;
    const char32_t* value;
    const char32_t* shape;
  };
  const ShapeCase cases[] = {
      {U"Sehr geehrter Herr Kessler, Zeitraum 01.07.–30.08.2025 bitte.", U"01.07.–30.08.2025",
       UR"~(\A\d{2}\.\d{2}\.–\d{2}\.\d{2}\.\d{4}\Z)~"},
      {U"Sehr geehrter Herr Kessler, Aufenthalt 09.–12.10.2024 bitte.", U"09.–12.10.2024",
       UR"~(\A\d{2}\.–\d{2}\.\d{2}\.\d{4}\Z)~"},
      {U"Boardingpass Herr Jonas Reimer DATE: 14AUG SEAT: 22F", U"14AUG", UR"~(\A\d{2}[A-Z]{3}\Z)~"},
      {U"Boardingpass Herr Jonas Reimer DATE: 22MAY26 SEAT: 22F", U"22MAY26", UR"~(\A\d{2}[A-Z]{3}\d{2}\Z)~"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    countries::UseCountry country("DE");
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, "DE");
    session::Session s;
    const auto result = anonymize(c.text, &s, o);
    const auto change = std::find_if(result.changes.begin(), result.changes.end(),
                                     [&](const auto& ch) { return ch.real == c.value; });
    ASSERT_NE(change, result.changes.end()) << core::to_utf8(result.text);
    const auto shape = core::Regex::compile(std::u32string_view(c.shape));
    EXPECT_TRUE(shape->search(change->fake).has_value()) << core::to_utf8(change->fake);
    EXPECT_EQ(deanonymize(result.text, &s), std::u32string(c.text));
  }
}

TEST(TravelDates, HourWithItsSignAfter) {
  const Row rows[] = {
      {"ES", U"Titular: Sergio Lanzarote Peña\nLlegada: viernes 25 de abril de 2025 a partir de las 17:00 h", U"17:00 h",
       "UHR"},
      {"ES", U"Cliente: Gerard Puigdollers i Serra\nLlegada prevista: 18.30h", U"18.30h", "UHR"},
      {"FR", U"Bonjour Matthias, check-in à partir de 16h, la clé est dans la boîte. Sophie Lenoir", U"16h", "UHR"},
      {"FR", U"Client : M. et Mme Brossard\nArrivée : samedi 11 juillet 2026 à partir de 16h00", U"16h00", "UHR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard", "fr"});
  // A route's length of time and a length with a dot stay.
  text_class_rows::check_kept("FR", U"Itinéraire de M. Paul Girard : Lyon → Annecy – 141 km – env. 1 h 40", U"1 h 40");
  text_class_rows::check_kept("DE", U"Herr Jonas Reimer: Dauer der Fahrt 1.30 h laut Plan.", U"1.30 h");
}

}  // namespace
}  // namespace kestravane::engine

// Public papers of travel (timetables, departure boards, price lists, terms
// of carriage or hire, notices to travellers) keep their times, dates and
// amounts while they name no one, however few of them they hold; a booking's
// own times and sums are found as before. A house's service hours for all
// guests (breakfast, lifts) stay beside the guest's data; the guest's own
// arrival is found.
#include <gtest/gtest.h>

#include <string>

#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/public_text/office_hours.h"
#include "kestravane/engine/detect/public_text/travel_schedules.h"
#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace travel_papers_tests {

TEST(TravelPapers, WhichTextsArePublicTravelPapers) {
  struct Case {
    const char32_t* text;
    bool paper;
  };
  const Case cases[] = {
      // Headed by its kind, in five languages.
      {U"Fahrplan Linie 7 – gültig ab 01.04.2025\nMo–Fr 06:10, 06:40", true},
      {U"Mietbedingungen Wohnmobil\nKaution: 1.000 €", true},
      {U"Timetable – Route 42\nDeparts 07:15", true},
      {U"Conditions of carriage\nDeposit €50 per bike", true},
      {U"Horaires d'été – navette aéroport\nDépart 6h30", true},
      {U"Condiciones de alquiler\nFianza: 300 €", true},
      {U"ANKARA – İZMİR SEFER SAATLERİ\n08:00 09:30", true},
      {U"TUR PROGRAMI – Kapadokya (3 gün)\n1. gün 07:00 hareket", true},
      {U"\n\nFİYAT LİSTESİ 2025\nTek kişi 4.500 TL", true},
      {U"Linie 47 (Stadtbus) – Ersatzfahrplan während der Sommerferien", true},
      {U"Allgemeine Mietbedingungen (Auszug) – Mietwagen", true},
      {U"Holyhead – Dublin Port sailings, winter 2025/26", true},
      {U"Cancellation policy – all room types", true},
      {U"RÈGLEMENT INTÉRIEUR DU CAMPING", true},
      {U"Política de equipaje – tarifa BASIC", true},
      {U"OTEL KURALLARI\nGiriş 14:00", true},
      {U"¿Qué hacer en caso de accidente de tráfico? – lista de comprobación", true},
      {U"Checkliste nach einem Verkehrsunfall", true},
      {U"KAZA ANINDA YAPILACAKLAR", true},
      {U"Itinéraire : Lyon (Perrache) → Annecy centre – 141 km", true},
      {U"Ruta por los pueblos blancos (2 días)", true},
      // A table head of departures and arrivals below any heading.
      {U"Linie 12 Bahnhof – Flughafen\nAbfahrt\tAnkunft\tGleis\n06:12\t06:41\t3", true},
      {U"Route 5\nDeparture\tArrival\n07:00\t08:10", true},
      // A person's own paper, or the kind named below the heading only.
      {U"Itinerary for Mr Holloway\nDeparture 07:15 Arrival 09:40", false},
      {U"Reiseplan Familie Brandauer\nProgramm: Tag 1 Anreise", false},
      {U"Hallo zusammen,\nder Fahrplan hängt im Flur.", false},
      {U"Linie 12\nAbfahrt 06:12 Ankunft 06:41", false},
  };
  for (const auto& c : cases) EXPECT_EQ(public_travel_paper(c.text), c.paper) << core::to_utf8(c.text);
}

// Whole papers that name no one come through as written, even with one
// date, one deposit or one fare.
TEST(TravelPapers, PapersThatNameNoOneKeepTheirValues) {
  const text_class_rows::Row rows[] = {
      {"ES",
       U"Condiciones de transporte – viajeros con bicicleta\n- En trenes de larga distancia la bicicleta debe ir "
       U"desmontada.\n- Los patinetes eléctricos no están permitidos a bordo desde el 1 de enero de 2021.",
       U"", ""},
      {"DE", U"Mietbedingungen Wohnmobile\nMindestalter 23 Jahre, Führerschein Klasse B.\nKaution: 1.000 €", U"", ""},
      {"FR", U"Conditions générales de location\nLe véhicule est rendu le plein fait.\nCaution : 800 €", U"", ""},
      {"GB", U"Conditions of carriage – bicycles\nFolded bikes travel free.\nDeposit for a locker: £20", U"", ""},
      {"FR",
       U"Itinéraire : Lyon → Annecy – 141 km\n1. Prendre l'A 43 direction Chambéry.\nPéages : environ 18,30 € "
       U"(classe 1).",
       U"", ""},
      {"TR", U"KİRALAMA KOŞULLARI\nSürücü en az 25 yaşında olmalıdır.\nDepozito: 5.000 TL", U"", ""},
      {"ES",
       U"Accidente de tráfico – lista de comprobación\n☐ Chaleco y baliza V-16 (obligatoria desde el "
       U"1/1/2026).\n☐ Si hay heridos, llamar al 112.",
       U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
}

// The same values in a person's booking are replaced: the booking speaks to
// the traveller, or names them.
TEST(TravelPapers, BookingsOwnValuesAreStillFound) {
  const text_class_rows::Row rows[] = {
      {"DE",
       U"Mietbedingungen Wohnmobil\nSehr geehrter Herr Tilman Oberwalder, Ihre Kaution von 1.000 € haben wir "
       U"erhalten.",
       U"1.000 €", "B"},
      {"ES", U"Condiciones de alquiler\nEstimado Sr. Aurelio Campmany: su fianza de 600 € se devuelve al entregar el "
       U"vehículo.",
       U"600 €", "B"},
      // Headed by the kind, but written to the traveller: the one date is
      // the booking's.
      {"DE", U"Ihre Buchung – Fahrplan anbei\nIhre Abfahrt ist am 12.05.2026.", U"12.05.2026", "DAT"},
      {"GB", U"Timetable attached\nYour coach leaves on 12 May 2026.", U"12 May 2026", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
}

TEST(TravelPapers, WhichTimesAreAHousesServiceHours) {
  struct Case {
    const char32_t* text;
    const char32_t* time;
    bool hours;
  };
  const Case cases[] = {
      {U"Petit-déjeuner servi de 8h à 9h30 dans la véranda.", U"8h", true},
      {U"Petit-déjeuner servi de 8h à 9h30 dans la véranda.", U"9h30", true},
      {U"Frühstück 7:30–10:00 Uhr im Wintergarten", U"10:00", true},
      {U"Breakfast is served from 7 to 10am.", U"7", true},
      {U"Liftbetrieb täglich 8:30–16:30", U"8:30", true},
      {U"Desayuno de 8:00 a 10:30 en el comedor.", U"8:00", true},
      {U"Kahvaltı 08:00-10:30 arası restoranda.", U"08:00", true},
      {U"Quiet hours 10pm–7am. No parties.", U"10pm", true},
      {U"Nachtruhe von 22 bis 7 Uhr.", U"22", true},
      // One time there is the guest's own order or arrival.
      {U"Frühstück für 8 Uhr bestellt.", U"8", false},
      {U"Breakfast for two at 8:15 in your room.", U"8:15", false},
      // A span of times without a house's service: the guest's own stay.
      {U"Anreise 15:00–18:00 Uhr", U"15:00", false},
      {U"Lunes 17/03 – recepción de mercancías, 10:00-13:00: Maribel Guisado", U"10:00", false},
  };
  for (const auto& c : cases) {
    const std::u32string text(c.text);
    const std::size_t at = text.find(c.time);
    ASSERT_NE(at, std::u32string::npos) << core::to_utf8(c.text);
    EXPECT_EQ(office_hours_time(text, at), c.hours) << core::to_utf8(c.text);
  }
}

TEST(TravelPapers, HostMessagesKeepServiceHoursAndFindTheGuestsTimes) {
  text_class_rows::check_kept_and_found(
      "FR",
      U"Bonjour Madame Lucienne Ferrand,\nvotre arrivée est prévue le 12 mai 2026 à 17h30. Petit-déjeuner servi de "
      U"8h à 9h30 dans la véranda.\nCordialement",
      U"de 8h à 9h30", U"17h30");
  text_class_rows::check_kept_and_found(
      "DE",
      U"Liebe Frau Hedwig Pramstaller,\nIhre Anreise ist am 14.02.2026 um 16:45 Uhr. Frühstück gibt es von "
      U"7:30 bis 10:00 Uhr.\nHerzliche Grüße",
      U"7:30 bis 10:00 Uhr", U"16:45");
}

}  // namespace travel_papers_tests
}  // namespace kestravane::engine

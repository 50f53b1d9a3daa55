// Opening and service hours of the office that writes a letter or a notice
// stay in clear beside the person's data; the time of the person's own
// appointment, hearing or event is still found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/public_text/office_hours.h"
#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace {

TEST(OfficeHours, WhichTimesAreAnOfficesHours) {
  struct Case {
    const char32_t* text;
    const char32_t* time;
    bool hours;
  };
  const Case cases[] = {
      // An hours label opens the clause.
      {U"Öffnungszeiten Servicezentrum: Mo–Mi 7:30–15:30 Uhr, Do 7:30–18:00 Uhr", U"18:00", true},
      {U"Sprechzeiten: Dienstag 9:00 bis 12:00 Uhr", U"9:00", true},
      {U"Parteienverkehr: Montag 8.00 bis 12.00 Uhr", U"8.00", true},
      {U"Office hours: 8:30am to 5pm", U"8:30", true},
      {U"Horaires d'ouverture : 8h30 - 16h30", U"8h30", true},
      {U"El horario de atención al público es de 9:00 a 14:00 horas, de lunes a viernes.", U"14:00", true},
      {U"Çalışma saatleri: Hafta içi 08:30–12:30 ve 13:30–17:30", U"13:30", true},
      // A span of weekdays or the working days before the time.
      {U"Für Rückfragen: Kundencenter, Tel. 0721 155-0 (Mo–Do 8:00–16:00 Uhr).", U"8:00", true},
      {U"Servicio de Atención al Paciente: planta baja, de lunes a viernes de 8:30 a 14:30.", U"8:30", true},
      {U"Call us Monday to Friday, 9:00 to 17:00.", U"9:00", true},
      {U"Accueil du lundi au vendredi de 9h à 12h", U"9h", true},
      {U"Danışma hattı Pazartesi-Cuma 09:00-17:00 arası açıktır", U"09:00", true},
      {U"Bürgerbüro werktags von 7:00 bis 19:00 Uhr geöffnet", U"7:00", true},
      // A span of days without a service line or desk: a person's agreed
      // working time or shift.
      {U"Herr Oberhuemer wünscht Teilzeit. Einigung auf Mo–Do, 7:30 bis 14:00 Uhr, ab 01.06.2025.", U"7:30", false},
      {U"Schicht werktags von 7:00 bis 19:00 Uhr", U"7:00", false},
      // One weekday dates an appointment: the person's.
      {U"Sie werden geladen auf Montag, 3. März 2025, 9:30 Uhr, Saal 12.", U"9:30", false},
      {U"The hearing will be held on Tuesday at 9:30 AM in Room 504.", U"9:30", false},
      {U"Rendez-vous le jeudi 4 avril à 14h30.", U"14h30", false},
      {U"comparecer el lunes 2 de diciembre a las 9:40 horas", U"9:40", false},
      // A course's, a class's or a training's weekly hours: two weekdays and
      // a span of two times in a clause that names the course.
      {U"Destekleme ve yetiştirme kursuna kaydı yapılmıştır (Salı–Perşembe 16:00–17:20, Derslik 204).", U"17:20",
       true},
      {U"Antrenmanlar Salı ve Perşembe 18.00–19.30 arası spor salonunda.", U"18.00", true},
      {U"Kurs Deutsch B1 intensiv: Mo + Do 18:00–21:15 Uhr, Raum 12", U"18:00", true},
      {U"Yoga class Mon/Wed 18:00-19:00 in the small hall", U"19:00", true},
      // One weekday, one time, or no course word: the person's.
      {U"Kursa kaydınız için Salı 16:00'da görüşelim.", U"16:00", false},
      {U"Kurs: Salı–Perşembe saat 16:00'da sınav", U"16:00", false},
      {U"Salı–Perşembe 16:00–17:20 arası evde olacağım.", U"16:00", false},
      // A label in an earlier sentence or on an earlier line does not reach.
      {U"Öffnungszeiten stehen auf der Rückseite.\nTermin: 10:15 Uhr", U"10:15", false},
      {U"Sprechzeiten siehe Aushang. Ihr Termin ist um 10:15 Uhr.", U"10:15", false},
  };
  for (const auto& c : cases) {
    const std::u32string text(c.text);
    const std::size_t at = text.find(c.time);
    ASSERT_NE(at, std::u32string::npos) << core::to_utf8(c.text);
    EXPECT_EQ(office_hours_time(text, at), c.hours) << core::to_utf8(c.text);
  }
}

// Whole letters: the office's hours come through as written, the person's
// name and the person's appointment are replaced.
TEST(OfficeHours, LettersKeepTheOfficesHoursAndFindThePersons) {
  struct Case {
    const char* country;
    const char32_t* text;
    const char32_t* kept;   // the office's time, in clear
    const char32_t* found;  // the person's value, replaced
  };
  const Case cases[] = {
      {"DE",
       U"Amtsgericht Hannover\nLadung\nHerrn Jonas Wendtland\nSie werden geladen auf Montag, 3. März 2025, 9:30 Uhr.\n"
       U"Öffnungszeiten: Mo–Fr 8:00–12:00 Uhr",
       U"8:00", U"9:30"},
      {"ES",
       U"Juzgado de Primera Instancia n.º 3\nSe cita a Dña. Marta Quiroga Peñalver el día 2 de diciembre de 2025 a las "
       U"9:40 horas.\nEl horario de atención al público es de 9:00 a 14:00 horas, de lunes a viernes.",
       U"14:00", U"9:40"},
      {"TR",
       U"Sayın Elif Karaduman,\nrandevunuz 14 Mart 2025 günü saat 10:45'te yapılacaktır.\n"
       U"Çalışma saatleri: Hafta içi 08:30–12:30 ve 13:30–17:30",
       U"13:30", U"10:45"},
  };
  for (const auto& c : cases) text_class_rows::check_kept_and_found(c.country, c.text, c.kept, c.found);
}

}  // namespace
}  // namespace kestravane::engine

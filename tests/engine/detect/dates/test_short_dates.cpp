// Dates and times that minutes, rotas, club news and chats write short:
// an hour with a dot after a date or a word of the hour, the days opening
// the lines of a rota, a birthday list with a month column, an English
// weekday before its day, a list of day pairs and a month and day before a
// time. Each table pairs the class with the near forms that must stay.
#include <gtest/gtest.h>

#include "kestravane/engine/restore/deep_deanonymize.h"
#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace {

using text_class_rows::Row;

TEST(ShortDatesAndTimes, HourWithADot) {
  const Row rows[] = {
      {"DE", U"Vorstandssitzung 14.10.24 19.30\nanwesend: Gerd Hollmann, Vera Stuckert", U"19.30", "UHR"},
      {"DE", U"Protokoll der Sitzung am 3.4. 18.15\nanwesend: Gerd Hollmann, Vera Stuckert", U"18.15", "UHR"},
      {"DE", U"Liebe Eltern, Frau Vera Stuckert fährt am Samstag. Abfahrt 07.45 beim Vereinsheim.", U"07.45", "UHR"},
      {"DE", U"Herr Gerd Hollmann bittet alle um 18.30 zur Probe.", U"18.30", "UHR"},
      {"TR", U"Divan Başkanı Mehmet Arslantaş: Toplantı 16.25'te kapatıldı.", U"16.25", "UHR"},
      {"GB", U"Coach leaves the car park 08.15 sharp – Gareth Pemberton has the tickets.", U"08.15", "UHR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard", "tr"});
  // A sum or a measure after the same words stays.
  text_class_rows::check_kept("DE", U"Herr Gerd Hollmann kürzte das Seil um 1.20 m.", U"1.20");
  text_class_rows::check_kept("DE", U"Frau Vera Stuckert, Lieferung 14.10.24 12.40 kg Mehl", U"12.40");
  text_class_rows::check_kept("DE", U"Gerd Hollmann zahlte 12.50 13.40 und 14.10 in bar.", U"13.40");
  // A table's column after a date, and the hours a Turkish schedule or rule
  // starts or ends at.
  text_class_rows::check_kept("GB", U"E-2291\tOkafor\tChidi\t2024-02-26\t19.00\t80\t1520.00\n", U"19.00");
  text_class_rows::check_kept("TR", U"Ayşe Demir: Babayla cumartesi 10.00'dan pazar 18.00'e kadar kalır.", U"10.00");
  text_class_rows::check_kept("TR", U"Ayşe Demir: Yönetim planı gece 23.00'ten sonra gürültüyü yasaklar.", U"23.00");
}

TEST(ShortDatesAndTimes, RotaDaysOpeningTheirLines) {
  const Row rows[] = {
      {"CH", U"Einsatzplan Mittwoch\n\nApril\n2.4.\tMonika Hürlimann, Beat Wyss\n9.4.\tMonika Hürlimann\n16.4.\tBeat Wyss, Urs Gasser\n",
       U"9.4.", "DAT"},
      {"TR", U"Nöbet listesi\n\n02–04.08  Selim Aydın, Oğuz Tekin\n05–07.08  Oğuz Tekin, Rıza Kılınç\n", U"05–07.08", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard", "tr"});
  // Sections of an outline share their first number, not their second.
  text_class_rows::check_kept("DE",
                              U"3.1.\tBericht von Herrn Jan Vogt\n3.2.\tBericht von Frau Eva Kunz\n4.1.\tVerschiedenes\n",
                              U"3.2.");
}

// A Turkish day and month closing a bracket after a word, as a list of
// payments notes the day; a bracket round a number alone stays.
TEST(ShortDatesAndTimes, TurkishDayInABracket) {
  const Row rows[] = {
      {"TR", U"Bağış listesi\n1. Hasan Yıldız ........... ödendi (havale 04.07)\n", U"04.07", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard", "tr"});
  text_class_rows::check_kept("TR", U"Hasan Yıldız: ölçüm sonucu (12.05) normal.", U"12.05");
}

TEST(ShortDatesAndTimes, BirthdayListWithAMonthColumn) {
  const Row rows[] = {
      {"DE",
       U"Wir gratulieren zum Geburtstag\nMai   04.05.  Hildegard Bruns (85)\n      21.05.  Werner Thiessen (70)\n"
       U"Jun.  02.06.  Marlies Claußen (80)\n",
       U"21.05.", "GEBDAT"},
      {"DE",
       U"Wir gratulieren zum Geburtstag\nMai   04.05.  Hildegard Bruns (85)\n      21.05.  Werner Thiessen (70)\n"
       U"Jun.  02.06.  Marlies Claußen (80)\n",
       U"02.06.", "GEBDAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
}

// A span of days in one spelled month is one date; an hour's minutes
// before a dash and a date are no first day.
TEST(ShortDatesAndTimes, SpansOfDaysInOneMonth) {
  const Row rows[] = {
      {"DE", U"Anmeldung von Frau Carola Wendt zur Vereinsreise, 20.–21. September 2025", U"20.–21. September 2025",
       "DAT"},
      {"ES", U"Doña Pilar Ortuño cede la plaza los días 14 y 15 de junio de 2025.", U"14 y 15 de junio de 2025", "DAT"},
      {"FR", U"Mme Odile Perrichon sera absente du 3 au 9 août 2025.", U"3 au 9 août 2025", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
  text_class_rows::check_kept("TR", U"Ayşe Demir nöbette: 10.00 – 5 Mayıs 2025 arası.", U"10.00 –");
}

// The answer's restore reads dates in any shape; the date at a span's end
// goes back with the whole span, not as a date of its own.
TEST(ShortDatesAndTimes, SpanComesBackWholeFromAnAnswer) {
  const std::u32string text =
      U"Frau Carola Wendt sperrt den Platz am 14. und 15. Juni 2025 für das Fest.\n"
      U"Beschlossen am 19. März 2025, Sitzungen am 21. Mai und 25. Juni 2025, jeweils 14:00 Uhr.";
  countries::UseCountry country("DE");
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, "DE");
  session::Session s;
  const auto result = anonymize(text, &s, o);
  ASSERT_EQ(result.text.find(U"14. und 15. Juni 2025"), std::u32string::npos) << core::to_utf8(result.text);
  EXPECT_EQ(deanonymize_text(result.text, &s), text);
}

TEST(ShortDatesAndTimes, EnglishDaysWithoutAYear) {
  const Row rows[] = {
      {"GB", U"Under-10s match report Sat 12 Apr\nGoals: Callum Beattie 2, Rhys Tannahill", U"12 Apr", "DAT"},
      {"GB", U"Next: club pairs final Sat 19th, away. Maureen Ockleton is driving.", U"Sat 19th", "DAT"},
      {"GB", U"Maureen Ockleton hosts the social on Sunday 4th May.", U"4th May", "DAT"},
      {"GB", U"Reminders went to Maureen Ockleton on 3 Nov. Payments are due by Friday.", U"3 Nov", "DAT"},
      {"GB", U"Maureen Ockleton pays by Fri 7 Nov. to the club account.", U"7 Nov.", "DAT"},
      {"US", U"Dear Mrs Joan Whitley, you pay in three installments due 1/1, 4/1 and 7/1/2026.", U"4/1", "DAT"},
      {"US", U"Funeral for Harold Brisbane: Friday, April 11, 10:00 a.m. at the chapel.", U"April 11", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
  // A fraction in a list stays a fraction.
  text_class_rows::check_kept("GB", U"Dale Kuchinski added 1/2, 1/4 and 1/8 cups of flour.", U"1/4");
}

TEST(ShortDatesAndTimes, ChatsAndNotesLeaveTheLastDotOut) {
  const Row rows[] = {
      // A day and month after a word of a day's date, the closing dot left out.
      {"DE", U"Ole Brandt, 19:02: die Frist war am 15.2 \U0001F62C ich dachte der Dauerauftrag läuft", U"15.2", "DAT"},
      {"DE", U"Hanna Wirtz ist seit 3.11 krankgeschrieben.", U"3.11", "DAT"},
      {"AT", U"Frau Lena Gruber kommt vom 4.3 an wieder in die Gruppe.", U"4.3", "DAT"},
      // An English hour with a dot after "at".
      {"IE", U"Dear Mr O'Sullivan, Cian will be collected at 1.30 today for the dentist. Maura Hegarty", U"1.30", "UHR"},
      {"GB", U"Mrs Ruth Ashdown picks Tom up at 14.15 on Friday.", U"14.15", "UHR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
  // A measure, a version after "bis" (no word of a day's date) or a price
  // after "at" stays.
  text_class_rows::check_kept("DE", U"Frau Hanna Wirtz: das Kind wog am 3.11 kg mehr als im Vorjahr.", U"3.11");
  text_class_rows::check_kept("DE", U"Hanna Wirtz: die App lief bis 3.10 stabil, erst 3.11 stürzte ab.", U"3.10");
  text_class_rows::check_kept("DE", U"Hanna Wirtz: der Kurs stand am 1.5 % höher.", U"1.5");
  text_class_rows::check_kept("GB", U"Ruth Ashdown sold the apples at 1.30 each.", U"1.30");
  text_class_rows::check_kept("GB", U"Ruth Ashdown set the dose at 0.25 per kilo.", U"0.25");
  text_class_rows::check_kept("GB", U"Ruth Ashdown fixed the rate at 2.15% for a year.", U"2.15");
}

}  // namespace
}  // namespace kestravane::engine

// Days and months written without a year ("14/03", "4/26"), as calendars,
// activity histories, claim logs and statements write them: when the pair
// is a date, in which order the country reads it, and that a lone pair
// makes no text someone's matter. Abbreviated months with a two-digit year;
// spelled days and months without a year ("15 March", "28 de abril", "20
// Şubat") and short months of other languages before a year ("14 avr.
// 2025"). Birth dates that the prose of a life's story tells.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/handlers_dates.h"
#include "kestravane/engine/detect/life_story/birth_dates.h"
#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace {

using text_class_rows::Row;

TEST(DateNoYear, WhenASlashPairIsADate) {
  struct Case {
    const char* country;
    const char32_t* text;
    const char32_t* pair;
    bool date;
  };
  const Case cases[] = {
      // Two digits on both sides is how a record writes a day.
      {"FR", U"14/03 09:12 — mk : rappel client", U"14/03", true},
      {"FR", U"Impayé au 31/03", U"31/03", true},
      {"GB", U"Fit note received, 10/02–23/02", U"23/02", true},
      {"US", U"WEEK OF 04/14 NIGHT SHIFT", U"04/14", true},
      // A shorter pair after a word of time, a weekday or a date label.
      {"US", U"charged twice on 3/28. Card on file", U"3/28", true},
      {"US", U"Refund issued 4/3, 5-7 business days", U"4/3", true},
      {"US", U"TUE 5/13", U"5/13", true},
      {"US", U"pull police report, accident 4/26 on W Capitol Dr", U"4/26", true},
      {"FR", U"pose prévue le 2/4 chez le client", U"2/4", true},
      {"ES", U"la cita es el 7/3 por la mañana", U"7/3", true},
      // ... or before a time of day.
      {"FR", U"IRM genou, 4/5 à 18h15", U"4/5", true},
      {"GB", U"seen 3/4 at 9am", U"3/4", true},
      // The country's order: month first in the United States only.
      {"US", U"due 04/31", U"04/31", false},
      {"GB", U"on 02/14", U"02/14", false},
      {"US", U"on 02/14", U"02/14", true},
      {"FR", U"le 30/02", U"30/02", false},
      // Scores, counts and parts are no dates.
      {"FR", U"avis reçu, note 08/10", U"08/10", false},
      {"FR", U"séance 7/12 avec Dr Blanchard", U"7/12", false},
      {"GB", U"page 2/3 of the statement", U"2/3", false},
      {"US", U"Ticket #12/04", U"12/04", false},
      // A short pair with nothing that shows a day is a fraction or a count.
      {"GB", U"add 1/2 cup of sugar", U"1/2", false},
      {"FR", U"elle a réussi 3/4 des épreuves", U"3/4", false},
  };
  for (const auto& c : cases) {
    const std::u32string text(c.text);
    const std::size_t at = text.find(c.pair);
    ASSERT_NE(at, std::u32string::npos) << core::to_utf8(c.text);
    EXPECT_EQ(slash_day_month_is_date(text, at, at + std::u32string_view(c.pair).size(), c.country), c.date)
        << c.country << " " << core::to_utf8(c.text);
  }
}

TEST(DateNoYear, PairsBesideAPartyAreRecordedAndALonePairStays) {
  const Row rows[] = {
      {"FR", U"18/03 09:40 — mk : Mme Aurélie Osei demande si la pose peut être décalée au 03/04.", U"03/04", "DAT"},
      {"GB", U"HR LOG – Mr Daniel Parkinson: fit note received 10/02, return to work 24/02.", U"24/02", "DAT"},
      {"US", U"Customer Priya Raghunathan says she was charged $149.99 twice on 3/28.", U"3/28", "DAT"},
      {"FR", U"Sinistre déclaré par Mme Bénédicte Carron le 07/02 : dégât des eaux.", U"07/02", "DAT"},
      // Alone, a day without a year makes no one's matter of a notice.
      {"US", U"SMS from 72166: Your wireless bill is due 03/22. Reply HELP for help.", U"", ""},
      {"FR", U"Recette : ajouter 1/2 verre de lait et cuire 3/4 d'heure.", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
}

// A statement writes the year of an abbreviated month with two digits; two
// digits before a colon are the time of a day without a year.
TEST(DateNoYear, AbbreviatedMonthWithATwoDigitYear) {
  const Row rows[] = {
      {"GB", U"03 Jan 25  FPI K OSEI-BONSU RENT FLAT 3        725.00   1,929.11", U"03 Jan 25", "DAT"},
      {"GB", U"Mr Tobias Wren, statement of 31 Dec 24, closing balance 3,922.85", U"31 Dec 24", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
  countries::UseCountry country("GB");
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, "GB");
  session::Session s;
  anonymize(U"Mr Tobias Wren's session moved to Sat 15 Mar 15:00 at the Leeds office.", &s, o);
  EXPECT_FALSE(s.real_to_fake.count(U"15 Mar 15"));
}

// A day and a spelled month without a year is a date unless a street, a
// square or a school carries it as its name.
TEST(DateNoYear, WhenASpelledDayAndMonthIsADate) {
  struct Case {
    const char32_t* text;
    const char32_t* pair;
    bool date;
  };
  const Case cases[] = {
      {U"the deposit comes back after the inspection on 15 March.", U"15 March", true},
      {U"El plazo vence el 28 de abril.", U"28 de abril", true},
      {U"müracaat 20 Şubat'ta yapılacak", U"20 Şubat", true},
      {U"Please pay by March 15 at the latest.", U"March 15", true},
      {U"entrée dans les lieux le 1er juin", U"1er juin", true},
      // A day that no month has.
      {U"table 45 March", U"45 March", false},
      {U"on 0 April", U"0 April", false},
      // Streets, squares and schools named after a day.
      {U"3 rue du 4 Septembre, 75002 Paris", U"4 Septembre", false},
      {U"Avenida 9 de Julio 1200, Buenos Aires", U"9 de Julio", false},
      {U"Hospital 12 de Octubre, Madrid", U"12 de Octubre", false},
      {U"Atatürk Mah. 29 Ekim Caddesi No: 14", U"29 Ekim", false},
      {U"23 Nisan İlkokulu öğretmenleri", U"23 Nisan", false},
  };
  for (const auto& c : cases) {
    const std::u32string text(c.text);
    const std::size_t at = text.find(c.pair);
    ASSERT_NE(at, std::u32string::npos) << core::to_utf8(c.text);
    EXPECT_EQ(spelled_day_month_is_date(text, at, at + std::u32string_view(c.pair).size()), c.date)
        << core::to_utf8(c.text);
  }
}

// Beside a party a spelled day without a year is recorded, in the languages
// letters crossing a border bring; alone, or before its year, it is not the
// yearless date's.
TEST(DateNoYear, SpelledDaysBesideAPartyAreRecordedAndALoneDayStays) {
  const Row rows[] = {
      {"GB", U"Tomasz Wiśniewski says his pay went to his old account, he gave us the new one on 3 March.", U"3 March", "DAT"},
      {"IE", U"Dear Gráinne, I paid the deposit of €1,750 on 28 February. Jürgen", U"28 February", "DAT"},
      {"ES", U"Estimado Sr. Brenneisen: la plusvalía asciende a 1.932,70 €. El plazo vence el 28 de abril.", U"28 de abril", "DAT"},
      {"FR", U"Mme Sophie Garnier entrera dans les lieux le 1er juin, loyer 960,00 €.", U"1er juin", "DAT"},
      {"TR", U"Yasemin Aydın Hanım, müracaat 20 Şubat'ta yapılacak.", U"20 Şubat", "DAT"},
      {"FR", U"Mme Chiara Rossi conferma l'appuntamento del 20 febbraio, acompte 300 €.", U"20 febbraio", "DAT"},
      {"US", U"Mr. Daniel Okafor asked us to move the closing to November 9th.", U"November 9th", "DAT"},
      // Alone, a day of a calendar makes no one's matter.
      {"FR", U"La fête nationale a lieu le 14 juillet dans toutes les communes.", U"", ""},
      {"GB", U"The office is closed on 25 December and 26 December.", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
  // Beside an address, opening hours, fees or a role mailbox only, the days
  // of a holiday list or a programme name no one's day.
  text_class_rows::check_kept("FR", U"Consulat, 4 rue Jacques Laffitte, 64100 Bayonne, ouvert de 9h00 à 12h00. Fermé le 14 juillet et le 15 août.",
                              U"Fermé le 14 juillet et le 15 août.");
  text_class_rows::check_kept("FR", U"Programme : 21 juin, fête de la musique (10 €). Inscription : contact@jumelage-angers.fr",
                              U"21 juin");
  // A month before a range of hours is no day ("April–September 10–18").
  text_class_rows::check_kept("GB", U"Mr Daniel Parkinson guides the tours, April–September 10–18, from £12.", U"September 10–18");
  // Small "may" and "march" are verbs, even beside a party.
  text_class_rows::check_kept("GB", U"Mr Daniel Parkinson says the 2 may differ; the 3 march on Friday.", U"2 may differ");
  text_class_rows::check_kept("GB", U"Mr Daniel Parkinson says the 2 may differ; the 3 march on Friday.", U"3 march on");
}

// A short month of another language before a year ("14 avr. 2025", "27 feb
// 2025", "3 mrt 2025", "5 Haz 2025"), in any letter case, is a date.
TEST(DateNoYear, ShortMonthsOfOtherLanguagesWithAYear) {
  const Row rows[] = {
      {"FR", U"Le lun. 14 avr. 2025 à 10:12, Sophie Garnier a écrit : facture de 960,00 €", U"14 avr. 2025", "DAT"},
      {"FR", U"Le mar. 4 févr. 2025 à 09:30, Yasemin Aydın a écrit :", U"4 févr. 2025", "DAT"},
      {"ES", U"El jue, 27 feb 2025 a las 9:30, Petra Lindqvist escribió:", U"27 feb 2025", "DAT"},
      {"TR", U"Ayşe Demir Hanım, 5 Haz 2025 tarihli dilekçeniz alındı.", U"5 Haz 2025", "DAT"},
      {"FR", U"Op 3 mrt 2025 schreef Jan de Vries aan Mme Claire Martin.", U"3 mrt 2025", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
}

// The story of a life writes a birth date without a form's label: in the
// clause of a word of birth before it ("born in Leeds on ...") or of the
// words that end the clause after it ("... in Köln geboren", "... İzmir
// doğumlu"). Another event of the life between them, the end of the
// sentence or a second statement make the date that event's.
TEST(BirthDatesInProse, WhenTheClauseTellsABirth) {
  struct Case {
    const char32_t* text;
    const char32_t* date;
    bool birth;
  };
  const Case cases[] = {
      // The word of birth before the date, a place or a name between.
      {U"Er ist in Köln am 4. März 1952 geboren worden.", U"4. März 1952", true},
      {U"She was born in Hull on 9 June 1948 and grew up there.", U"9 June 1948", true},
      {U"He was born Piotr Nowak on March 2, 1931, in a village.", U"March 2, 1931", true},
      {U"Nacida en Tudela el 3 de marzo de 1962, estudió en Pamplona.", U"3 de marzo de 1962", true},
      {U"Yo nací el 14 de mayo de 1990 en Quito.", U"14 de mayo de 1990", true},
      // A list of births carries its word over commas and dates.
      {U"Del matrimonio nacieron Lucía, el 5 de junio de 2011, y Pablo, el 8 de enero de 2015.",
       U"8 de enero de 2015", true},
      // The end of the clause tells the birth.
      {U"Frau Brandt wurde am 12.05.1961 in Gera als Älteste geboren.", U"12.05.1961", true},
      {U"Der Junge kam am 2. Februar 2012 in Halle zur Welt.", U"2. Februar 2012", true},
      {U"Ich bin am 8. Juli 1939 in Chur auf die Welt gekommen.", U"8. Juli 1939", true},
      {U"Kemal Bey 14 Mart 1950 Erzurum doğumlu bir öğretmendir.", U"14 Mart 1950", true},
      {U"Ayten Hanım 3 Ocak 1941'de Kars'ın bir köyünde doğdu.", U"3 Ocak 1941", true},
      // Another event of the life, or a second statement, owns the date.
      {U"She was born in Hull and married on 9 June 1970.", U"9 June 1970", false},
      {U"Born in Leeds, he joined the firm on 3 May 1975.", U"3 May 1975", false},
      {U"Er wurde 1950 geboren und starb am 3. Mai 2020 in Bonn.", U"3. Mai 2020", false},
      {U"Née à Lyon, elle est décédée le 4 avril 2019.", U"4 avril 2019", false},
      {U"Nació en Soria. El 2 de mayo de 1980 se mudó a Madrid.", U"2 de mayo de 1980", false},
      {U"Am 3. Mai 2010 zog sie nach Kiel, wo ihr Sohn geboren wurde.", U"3. Mai 2010", false},
      {U"Am 3. Mai 2010 wurde sie getauft, geboren war sie im Winter.", U"3. Mai 2010", false},
      {U"The meeting on 4 May 2021 discussed the new-born ward.", U"4 May 2021", false},
  };
  for (const auto& c : cases) {
    const std::u32string text(c.text);
    const std::size_t at = text.find(c.date);
    ASSERT_NE(at, std::u32string::npos) << core::to_utf8(c.text);
    EXPECT_EQ(birth_date_in_prose(text, at, at + std::u32string_view(c.date).size()), c.birth)
        << core::to_utf8(c.text);
  }
}

// In a whole text the date is recorded as a birth date; a date of the same
// person's other events stays a date.
TEST(BirthDatesInProse, RecordedAsBirthDates) {
  const Row rows[] = {
      {"DE", U"Herr Lukas Brenner wurde am 21.03.1968 in Zwickau geboren.", U"21.03.1968", "GEBDAT"},
      {"GB", U"Mrs Edith Harcourt was born in Whitby on 2 April 1933.", U"2 April 1933", "GEBDAT"},
      {"ES", U"Doña Pilar Ezquerra Lasa, nacida en Olite el 6 de mayo de 1944, vive sola.", U"6 de mayo de 1944",
       "GEBDAT"},
      {"TR", U"Sevim Karaca 11 Eylül 1952'de Rize'nin bir köyünde doğdu.", U"11 Eylül 1952", "GEBDAT"},
      {"GB", U"Mrs Edith Harcourt was born in Whitby and married on 2 April 1953.", U"2 April 1953", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
}

}  // namespace
}  // namespace kestravane::engine

namespace kestravane::engine {
namespace {

// Announcements and club news give a birth date without a word of birth in
// the date's clause: a newborn's arrival with its weight, a birthday with
// the age reached, a list under a heading of birthdays, the noun of a
// birth before its day. A planner's birthday without the age, a clinical
// record's delivery and a certificate's date stay plain dates.
TEST(BirthDatesAnnounced, WhenTheNewsTellsABirth) {
  struct Case {
    const char32_t* text;
    const char32_t* date;
    bool birth;
  };
  const Case cases[] = {
      {U"Tom and Ann are delighted to announce the safe arrival of Rosie Jane on 4th March 2025 at St Mary's, "
       U"weighing 7lb 2oz.",
       U"4th March 2025", true},
      {U"Coucou ! Hugo est arrivé le 9 mars 2025 à 5h40 à la maternité de Lens, 3,1 kg et 49 cm.", U"9 mars 2025",
       true},
      {U"Ailemizin yeni üyesi dünyaya geldi!\nEce Naz, 5 Mayıs 2025 saat 08:10'da 3.150 gr ve 50 cm olarak aramıza katıldı.",
       U"5 Mayıs 2025", true},
      {U"Félicitations à Paul et Inès pour la naissance de la petite Alma le 2 avril.", U"2 avril", true},
      {U"• Happy 80th birthday to Joan Pike (Mar. 3)! Joan has sung with us since 1990.", U"Mar. 3", true},
      {U"DOĞUM GÜNLERİ\n4 Nisan: Ayla Er (70 yaşına girdi)\n9 Nisan: Kurucu üyemiz Ali Tan\n", U"9 Nisan", true},
      // The age is missing, or the weight, or the date dates a record.
      {U"Mum's birthday 29.03 – cake!", U"29.03", false},
      {U"Our parcel arrived on 4 March 2025, weight 3,1 kg.", U"4 March 2025", false},
      {U"Spontaneous delivery on 21/10/2025 at 11:32 of a live female infant, birth weight 3,410 g.", U"21/10/2025",
       false},
      {U"Copie de l'acte de naissance du 3 mars 2025 jointe.", U"3 mars 2025", false},
      {U"Happy 10th anniversary to the club, founded on 3 May 2015.\n", U"3 May 2015", false},
  };
  for (const auto& c : cases) {
    const std::u32string text(c.text);
    const std::size_t at = text.find(c.date);
    ASSERT_NE(at, std::u32string::npos) << core::to_utf8(c.text);
    EXPECT_EQ(birth_date_in_prose(text, at, at + std::u32string_view(c.date).size()), c.birth)
        << core::to_utf8(c.text);
  }
}

// In a whole text the announced day is recorded as a birth date, with or
// without its year; a short English month before its day is a date.
TEST(BirthDatesAnnounced, RecordedAsBirthDates) {
  const Row rows[] = {
      {"GB",
       U"HARGREAVES – Tom and Ann are delighted to announce the safe arrival of Rosie Jane on 4th March 2025, "
       U"weighing 7lb 2oz.",
       U"4th March 2025", "GEBDAT"},
      {"FR", U"Félicitations à Paul Morel et à sa compagne pour la naissance de la petite Alma le 2 avril.", U"2 avril",
       "GEBDAT"},
      {"US", U"• Happy 90th birthday to Walter Prentiss (Feb. 9)! Walter joined the club in 1969.", U"Feb. 9",
       "GEBDAT"},
      {"US", U"Visitation for Harold Jensen will be from 5:00 to 7:00 PM Sunday, Nov 10, at the funeral home.",
       U"Nov 10", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
}

// A day alone after its article continues a date of its month ("le 15
// janvier, puis le 22"); without that date before it, the number stays.
TEST(DateNoYear, DayAloneAfterADateOfItsMonth) {
  const Row rows[] = {
      {"FR", U"M. Fabien Costes devait intervenir le 15 janvier, puis le 22, puis plus de nouvelles.", U"22", "DAT"},
      {"ES", U"Don Mateo Ruiz vino el 3 de mayo y el 10 a revisar la caldera.", U"10", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
  text_class_rows::check_kept("FR", U"M. Fabien Costes a pris le 22 pour aller à Toulouse.", U"le 22 pour");
  text_class_rows::check_kept("ES", U"Don Mateo Ruiz juega con el 10 en el equipo.", U"el 10 en");
}

// Times of day without minutes: a French hour offered as another choice
// beside a time ("à 9h ou 17h", "à 11h plutôt que 10h") and a Spanish full
// hour with its unit after "a las", "de las" ("a partir de las 19 h").
// Lengths of time stay ("pendant 2h ou 3h", "las 8 horas diarias").
TEST(TimesOfDay, BareHoursBesideAnotherTimeAndSpanishHours) {
  const Row rows[] = {
      {"FR", U"M. Julien Faure est dispo pour un entretien le jeudi 27 mars à 9h ou 17h.", U"17h", "UHR"},
      {"FR", U"Mme Claire Roux demande si la visite peut se faire samedi à 11h plutôt que 10h ?", U"10h", "UHR"},
      {"ES", U"Me llamo Rubén Olmos, llámame mejor a partir de las 19 h al 677 102 589.", U"19 h", "UHR"},
      {"ES", U"Don Rubén Olmos llega a las 9 horas a la oficina.", U"9 horas", "UHR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
  text_class_rows::check_kept("FR", U"M. Julien Faure a cuisiné pendant 2h ou 3h selon la recette.", U"3h");
  text_class_rows::check_kept("ES", U"Don Rubén Olmos pasa más de las 8 horas diarias en la oficina.",
                              U"8 horas diarias");
}

}  // namespace
}  // namespace kestravane::engine

// Public papers of schools (holiday and term calendars, timetables and bell
// times, canteen menus with their allergen legends, fee schedules,
// circulars to all parents) keep their dates, times and sums while they
// name no one; a circular signed by a teacher still has the teacher's name
// found. A span of days leaning on its last day's month is one date.
#include <gtest/gtest.h>

#include <string>

#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/public_text/school_schedules.h"
#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace school_papers_tests {

TEST(SchoolPapers, WhichTextsArePublicSchoolPapers) {
  struct SchoolPaperCase {
    const char32_t* text;
    bool paper;
  };
  const SchoolPaperCase cases[] = {
      // Headed by its kind, in five languages.
      {U"Speiseplan Mensa KW 12\nMo Linsensuppe (A,I)", true},
      {U"Ferienkalender Niedersachsen 2025/26\nHerbstferien 13.10.–25.10.", true},
      {U"Klausurplan Q1 – 2. Halbjahr\n03.03. Deutsch", true},
      {U"Gebührenordnung der Musikschule\nEinzelunterricht 45 Min: 98 €", true},
      {U"Term dates 2025–26\nAutumn term: 3 September – 19 December", true},
      {U"Bell times – Years 7 to 11\nPeriod 1 08:50", true},
      {U"Lunch menu – week 2\nMonday: pasta bake", true},
      {U"CALENDRIER SCOLAIRE 2025-2026\nToussaint : du 18 oct. au 3 nov.", true},
      {U"Emploi du temps – 4e B\nLundi 8h-9h Français", true},
      {U"Calendario escolar 2025-2026 – Comunidad de Madrid\nInicio de curso: 8 de septiembre", true},
      {U"Menú escolar – octubre\nLunes: lentejas", true},
      {U"AKADEMİK TAKVİM 2025-2026\nDerslerin başlaması 22 Eylül 2025", true},
      {U"EKİM AYI YEMEK LİSTESİ\n01.10 Mercimek çorbası", true},
      {U"\n\nDers Programı – 9-A\nPazartesi 08:30 Matematik", true},
      {U"Terminplan Abitur 2026 (Auszug)\nZulassungskonferenz: 20.03.2026", true},
      {U"Wochenplan Kita Sonnengruppe (Aushang)\nMo Turnen 9:30", true},
      {U"TERM AND HOLIDAY DATES 2025–26\nAutumn term begins 1 September", true},
      {U"CIRCULAIRE AUX FAMILLES – Classes de 3e\nLe voyage aura lieu du 2 au 6 mars.", true},
      {U"YAZILI SINAV TAKVİMİ – 10. SINIFLAR\nMatematik 14 Kasım", true},
      {U"Arbeitsblatt Mathematik Klasse 5 – Sachaufgaben\n1. Ein Heft kostet 1,20 €.", true},
      {U"FICHA 3 – PROBLEMAS DE PORCENTAJES (1º ESO)\n1. Una camiseta cuesta 12 €.", true},
      {U"6. SINIF MATEMATİK – KESİR PROBLEMLERİ\n1. Bir kalem 15 TL'dir.", true},
      // A pupil's own paper, a letter to one parent, or the kind named
      // below the heading only.
      {U"Zeugnis – Schuljahr 2024/25\nName: Jonas Petersen", false},
      {U"Dear Mrs Patel,\nthe lunch menu is attached.", false},
      {U"FICHA DE INSCRIPCIÓN – Comedor escolar\nFecha de alta: 08/09/2025", false},
      {U"Hallo zusammen,\nder Speiseplan hängt aus.", false},
  };
  for (const auto& c : cases) EXPECT_EQ(public_school_paper(c.text), c.paper) << core::to_utf8(c.text);
}

TEST(SchoolPapers, WhichTextsAreCircularsToAllParents) {
  struct CircularCase {
    const char32_t* text;
    bool circular;
  };
  const CircularCase cases[] = {
      // A greeting to all parents, whatever heading stands above it.
      {U"Liebe Eltern,\nam 14.05. findet unser Sportfest statt. Bitte geben Sie Ihrem Kind Wasser mit.", true},
      {U"Elternbrief Nr. 4\nLiebe Eltern der Klasse 3b,\nder Wandertag ist am 20.06.", true},
      {U"Dear Parents and Carers,\nthe trip costs £12. Please pay via your account.", true},
      {U"Chers parents,\nla sortie aura lieu le 12 mai. Merci de nous confirmer votre accord.", true},
      {U"Queridas familias:\nla excursión será el 5 de mayo.", true},
      {U"Sayın Velilerimiz,\ngezi ücreti 950 TL'dir.", true},
      {U"SEVGİLİ VELİLERİMİZ\nToplantı 15:00'te.", true},
      // One family's letter: a named parent, a named child, or the family's
      // son or daughter.
      {U"Sehr geehrte Frau Kaya,\nIhr Sohn fehlte am 12.03.", false},
      {U"Liebe Eltern von Jonas,\ner fehlte am 12.03.", false},
      {U"Liebe Eltern,\nIhre Tochter fehlte am 12.03. unentschuldigt.", false},
      {U"Dear parents,\nyour son missed his detention on 4 March.", false},
      {U"Chers parents,\nvotre fille était absente le 3 mars.", false},
      {U"Sayın Veliler,\noğlunuz 3 Mart'ta okula gelmedi.", false},
      {U"Sayın Kadir Polat Bey,\nveli toplantısı 15:00'te.", false},
  };
  for (const auto& c : cases) EXPECT_EQ(circular_to_all_parents(c.text), c.circular) << core::to_utf8(c.text);
}

TEST(SchoolPapers, CodeLettersOfAMenusLegendAreNoInitials) {
  struct LegendCase {
    const char32_t* text;
    const char32_t* value;
    bool legend;
  };
  const LegendCase cases[] = {
      {U"Allergenkennzeichnung: A Gluten, C Ei, H Schalenfrüchte, I Sellerie\nMo Nudeln (A,C)", U"H Schalenfrüchte",
       true},
      {U"Allergene: A Gluten; G Milch; H Schalenfrüchte", U"A Gluten", true},
      {U"Allergen codes: G Gluten, M Milk, N Nuts\nMonday: pasta (G, M)", U"N Nuts", true},
      {U"Allergènes : G Gluten, L Lait, F Fruits à coque", U"L Lait", true},
      // A legend of no allergens, a person's initial beside one, or the
      // value again outside the legend.
      {U"Klasse 4b: A Müller, B Schröder, C Yilmaz", U"B Schröder", false},
      {U"Allergien des Kindes: Nüsse. Abholung durch H Schröder.", U"H Schröder", false},
      {U"Allergene: H Schalenfrüchte\nH Schalenfrüchte hat angerufen.", U"H Schalenfrüchte", false},
      {U"Allergene: A Gluten, H Schalenfrüchte", U"Schalenfrüchte", false},
  };
  for (const auto& c : cases) EXPECT_EQ(code_legend_entry(c.text, c.value), c.legend) << core::to_utf8(c.text);
}

// Whole papers that name no one come through as written.
TEST(SchoolPapers, PapersThatNameNoOneKeepTheirValues) {
  const text_class_rows::Row rows[] = {
      {"DE",
       U"Speiseplan Mensa KW 12\nAllergenkennzeichnung: A Gluten, C Ei, G Milch, H Schalenfrüchte, I Sellerie\n"
       U"Mo  Gemüsesuppe (I) | Apfel\nDi  Pfannkuchen (A,C,G) | Nussriegel (H)\n"
       U"Preis: 3,60 € (Schüler), 5,10 € (Bedienstete)\nBestellschluss: Donnerstag der Vorwoche, 12:00 Uhr",
       U"", ""},
      {"DE", U"Gebührenordnung Ganztag\nMittagessen je Tag: 4,10 €", U"", ""},
      {"DE", U"Arbeitsblatt Mathematik Klasse 5 – Sachaufgaben\n1. Ein Heft kostet 1,20 €, ein Stift 0,80 €. Wie viel "
       U"kosten beide zusammen?", U"", ""},
      {"ES", U"FICHA 3 – PROBLEMAS DE PORCENTAJES (1º ESO)\n1. Una camiseta cuesta 12 €. ¿Cuánto cuesta con un 25 % "
       U"de descuento?", U"", ""},
      {"GB", U"Term dates 2026-27\nINSET day: 1 September 2026", U"", ""},
      {"FR", U"Chers parents,\nla sortie au musée coûtera 8 € par enfant. Merci de nous confirmer votre accord.\nLa "
       U"direction",
       U"", ""},
      {"DE", U"Liebe Eltern der Klasse 3b,\nder Wandertag ist am 20.06. Bitte geben Sie Ihrem Kind Proviant mit.\n"
       U"Ihr Klassenteam",
       U"", ""},
      {"ES", U"Queridas familias:\nla cuota de la excursión es de 12 € por alumno.\nEl equipo directivo", U"", ""},
      {"TR",
       U"Sevgili Velilerimiz,\n4. sınıflarımızın müze gezisi 12 Mayıs 2026 Salı günü yapılacaktır.\nKişi başı "
       U"ücret: 400 TL.\nOkul Müdürlüğü",
       U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
}

// A circular that names a person still has the person found, and a letter
// to one family has its one date replaced.
TEST(SchoolPapers, NamedPersonsAndOneFamilysDatesAreStillFound) {
  const text_class_rows::Row rows[] = {
      {"DE",
       U"Liebe Eltern,\nder Ausflug kostet 9 € pro Kind.\nMit freundlichen Grüßen\nFrau Henrike Vollmer-Stein, "
       U"Klassenleitung 3b",
       U"Frau Henrike Vollmer-Stein", "P"},
      {"GB", U"Dear Parents and Carers,\nthe trip costs £14.\nKind regards,\nMrs Deborah Ashcroft-Lyle\nYear 4 teacher",
       U"Mrs Deborah Ashcroft-Lyle", "P"},
      {"DE", U"Sehr geehrte Frau Oberhäuser,\nIhr Sohn Malte fehlte am 12.03.2026 unentschuldigt.", U"12.03.2026",
       "DAT"},
      {"DE", U"Liebe Eltern,\nIhre Tochter fehlte am 12.03.2026 unentschuldigt.", U"12.03.2026", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
}

// A span of days whose first day leans on the last one's month is one
// value, so that its first day does not stay in clear.
TEST(SchoolPapers, SpansOfDaysAreOneDate) {
  const text_class_rows::Row rows[] = {
      {"DE",
       U"Sehr geehrte Frau Brunnhuber,\nwegen einer Operation meiner Mutter war ich vom 13. bis 24. Januar "
       U"abwesend.\nMit freundlichen Grüßen\nLeonie Brunnhuber",
       U"13. bis 24. Januar", "DAT"},
      {"DE", U"Sehr geehrter Herr Gerlach,\nLinus war vom 3.–5. März krank.\nGruß, Anja Gerlach", U"3.–5. März",
       "DAT"},
      {"FR",
       U"Madame,\nmes enfants Wassim et Lina Kerbouche n'ont pas mangé à la cantine du 17 au 21 mars.\nCordialement,\n"
       U"Samia Kerbouche",
       U"17 au 21 mars", "DAT"},
      {"DE", U"Liebe Frau Ostermeier,\nMia war vom 10.–14.11. krank.\nViele Grüße, Jörg Ostermeier", U"10.–14.11.",
       "DAT"},
      {"ES", U"Estimada Sra. Olmedo:\nmi hija Carla Pizarro faltará del 3 al 5 de mayo por una boda.\nUn saludo, "
       U"Rafael Pizarro",
       U"3 al 5 de mayo", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
}

}  // namespace school_papers_tests
}  // namespace kestravane::engine

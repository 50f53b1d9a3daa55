// Teaching material names public persons and dates of history: authors on a
// reading list, the figures of a history lesson, scientists on a lab sheet.
// They stay as written in every language; a letter or a form about a pupil
// named like an author, and a birth date on a form, are still found.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestravane/core/clock.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/public_text/teaching_text.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace teaching_text_tests {

using Text = std::u32string;

std::vector<Text> kept_spans(std::u32string_view text) {
  std::vector<Text> out;
  if (!text_is_teaching_material(text)) return out;
  for (const auto& f : teaching_text_figures(text, 1951)) out.emplace_back(text.substr(f.start, f.end - f.start));
  return out;
}

bool has(const std::vector<Text>& spans, std::u32string_view v) {
  return std::find(spans.begin(), spans.end(), Text(v)) != spans.end();
}

TEST(TeachingText, GenreCuesAndLettersAndForms) {
  struct TeachingGenreRow {
    const char32_t* text;
    bool teaching;
  };
  const TeachingGenreRow rows[] = {
      {U"Arbeitsblatt Geschichte – Klasse 8\nAufgabe 1: Ordne die Ereignisse zeitlich.", true},
      {U"Year 9 History – Lesson notes: the Tudors\nKey question: why did the monasteries close?", true},
      {U"Cours d'histoire – 3e\nChapitre 1 : la Première Guerre mondiale", true},
      {U"TEMA 3 – EL IMPERIO ROMANO\nActividades: resume el texto en cinco líneas.", true},
      {U"TARİH 9. SINIF – KONU ÖZETİ: MALAZGİRT\nSoru: Savaşın sonuçlarını yazınız.", true},
      {U"SOSYAL BİLGİLER – ETKİNLİK 3\nHaritada İpek Yolu'nu gösteriniz.", true},
      // No cue word of the genre: a notice, no lesson.
      {U"Die Bibliothek bleibt vom 23. bis 27. Dezember geschlossen. Danke für Ihr Verständnis.", false},
      // A letter about a pupil that mentions a lesson.
      {U"Dear Mr and Mrs Byron,\nyour son missed the history lesson on Monday.\nKind regards\nA. Patel", false},
      {U"Sehr geehrte Frau Keller,\nLukas hat das Arbeitsblatt nicht abgegeben.\nMit freundlichen Grüßen", false},
      // A form: a filled person field, a birth date's label.
      {U"Worksheet 4 – Homework club registration\nName: Tom Baker\nClass: 7b", false},
      {U"Leseliste – Anmeldung zum Lesekreis\nGeburtsdatum: 12.03.1948\nKlasse 10a", false},
      {U"Fiche d'activité – inscription\nDate de naissance : 03/05/2014", false},
      // Notes of a meeting about a pupil that name the lesson's subjects.
      {U"Gesprächsnotiz Elternsprechtag\nLena Fischer hat ihr Referat über 1848 gut gehalten; "
       U"Hausaufgaben fehlen oft.",
       false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    EXPECT_EQ(text_is_teaching_material(r.text), r.teaching);
  }
}

TEST(TeachingText, PersonsTitlesAndDatesPerLanguage) {
  struct TeachingSpanRow {
    const char32_t* text;
    std::vector<const char32_t*> kept;
    std::vector<const char32_t*> not_kept;
  };
  const TeachingSpanRow rows[] = {
      // German: a listed author, a history line, a date of history.
      {U"Arbeitsblatt Deutsch – Klasse 9\nLies die Ballade von Friedrich Schiller und vergleiche sie mit "
       U"Goethes Erlkönig.\nMerksatz: Der Sturm und Drang beginnt um 1770.",
       {U"Friedrich Schiller", U"Goethe"},
       {}},
      {U"Arbeitsblatt Geschichte\nAm 18. Januar 1871 wurde Wilhelm Preuß im Spiegelsaal gekrönt.\n"
       U"Aufgabe: Beschreibe das Bild.",
       {U"18. Januar 1871", U"Wilhelm Preuß"},
       {}},
      // English: reading-list entries (author and title), an author in
      // brackets after a title.
      {U"Year 11 – Reading list\n  • Hannah Wexford – The Quiet Orchard (2004)\n  • Tobias Lindqvist – "
       U"A Winter Harbour\nPoems: The Tyger (Blake), Dulce et Decorum Est (Owen).",
       {U"Hannah Wexford", U"The Quiet Orchard", U"Tobias Lindqvist", U"A Winter Harbour", U"Blake", U"Owen"},
       {}},
      // French: a history lesson with days of history without a year.
      {U"Cours d'histoire – 4e\nRepères :\n- 9 novembre 1799 : coup d'État de Bonaparte.\n"
       U"- 1815 : défaite à Waterloo ; abdication le 22 juin.\n- Georges Lamarque meurt en 1832.",
       {U"9 novembre 1799", U"22 juin", U"Georges Lamarque"},
       {}},
      // Spanish: a particle name and a regnal name.
      {U"Tema 5 – Los Austrias (Historia 2º ESO)\n1. Carlos V heredó los reinos en 1516.\n"
       U"2. Hernando de Soto exploró Florida en 1539.\nActividades: haz un eje cronológico.",
       {U"Carlos V", U"Hernando de Soto"},
       {}},
      // Turkish: the regnal number before the name, dates of history.
      {U"TARİH 9. SINIF – KONU ÖZETİ\n• II. Murad 1444'te tahta geri döndü.\n"
       U"• Varna Savaşı 10 Kasım 1444 tarihinde yapıldı; 17 Ekim gecesi ordu toplandı.\n"
       U"• 1453 yılında İstanbul alındı.",
       {U"II. Murad", U"10 Kasım 1444", U"17 Ekim"},
       {}},
      {U"TARİH 10. SINIF – KONU ÖZETİ\n• 1071'de Malazgirt'te Alp Arslan kazandı; Kaşgarlı Mahmut 1072'de "
       U"Divanü Lûgati't-Türk'ü yazmaya başladı.",
       {U"Alp Arslan", U"Kaşgarlı Mahmut"},
       {}},
      // A birth date's label: the date is a person's even in a lesson.
      {U"Arbeitsblatt Musik\nKomponist Felix Brandauer (geb. 3. Februar 1809) schrieb 1826 eine Ouvertüre.",
       {U"Felix Brandauer"},
       {U"3. Februar 1809"}},
      // A living person named by a title or as a field's value stays
      // unkept, beside a listed figure.
      {U"Lesson notes – History of Medicine\nTeacher: Olivia Grant\nIn 1854 Florence Nightingale went to "
       U"Scutari; in 1918 Dr. Samuel Okafor's grandfather nursed flu patients.",
       {U"Florence Nightingale"},
       {U"Olivia Grant", U"Samuel Okafor"}},
      // A star bullet is no birth's star; a star in brackets is.
      {U"Lernziel: Die Französische Revolution\n* 5. Mai 1789: Generalstände\n"
       U"* Jean-Paul Marat (* 24. Mai 1743) gibt 1789 eine Zeitung heraus.",
       {U"5. Mai 1789"},
       {U"24. Mai 1743"}},
      // A teacher named as a field's value stays unkept; a recent date too.
      {U"Cours d'histoire – 1re\nProfesseur : Claire Dumont\nLa Commune de Paris (1871) et Jules Vallès.\n"
       U"Contrôle le 12 mars 2026.",
       {},
       {U"Claire Dumont", U"12 mars 2026"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    const auto spans = kept_spans(r.text);
    for (const char32_t* k : r.kept) EXPECT_TRUE(has(spans, k)) << core::to_utf8(k);
    for (const char32_t* n : r.not_kept)
      for (const Text& s : spans) EXPECT_EQ(s.find(n), Text::npos) << core::to_utf8(n);
  }
}

// Through the whole call: teaching material leaves its persons and dates
// alone; a letter about a pupil named like an author and a form's birth date
// are replaced.
TEST(TeachingText, WholeCallKeepsLessonsAndFindsPupils) {
  struct TeachingCallRow {
    const char* country;
    const char32_t* text;
    const char32_t* value;
    bool kept;
  };
  const TeachingCallRow rows[] = {
      {"FR",
       U"Cours d'histoire – 4e\nRepères :\n- 14 mai 1610 : assassinat d'Henri IV.\n"
       U"- 1685 : révocation de l'édit de Nantes.\nActivité : présentez Jean Racine en 5 lignes.",
       U"14 mai 1610", true},
      {"GB",
       U"Year 10 English – Reading list\n  • Jane Austen – Persuasion\n  • George Eliot – Silas Marner\n"
       U"Task: keep a reading log.",
       U"Jane Austen", true},
      {"ES",
       U"TEMA 2 – LA HISPANIA ROMANA (Historia 1º ESO)\nActividades: explica por qué Francisco Pizarro llegó "
       U"a Cajamarca en 1532.",
       U"Francisco Pizarro", true},
      {"TR",
       U"8. Sınıf İnkılap Tarihi – Etkinlik\nNamık Kemal'in Vatan yahut Silistre oyunu 1 Nisan 1873 "
       U"tarihinde sahnelendi.",
       U"1 Nisan 1873", true},
      // A letter about a living pupil named like an author.
      {"GB",
       U"Dear Mrs Austen,\nJane Austen was absent from the English lesson on 3 March 2026.\nKind regards\n"
       U"Mr P. Hall",
       U"Jane Austen", false},
      // A form's birth date of 1948 stays found.
      {"DE",
       U"Anmeldung Lesekreis – Leseliste Herbst\nName: Erika Mohnhaupt\nGeburtsdatum: 12.03.1948\n"
       U"Telefon: 0341 9734512",
       U"12.03.1948", false},
  };
  // Today is 15.12.2026.
  const auto previous = core::set_clock(std::make_shared<core::ManualClock>(1797336000.0));
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    EXPECT_EQ(result.text.find(r.value) != Text::npos, r.kept) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
  core::set_clock(previous);
}

}  // namespace teaching_text_tests
}  // namespace kestravane::engine

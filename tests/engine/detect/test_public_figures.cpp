// Figures of history as a reference work names them: a name with the span of
// a life that has ended in brackets stays as written, with the ways the text
// names the figure again, in every language; a late relative in a letter, a
// witness with a title, a phone or a court citation in brackets and a mail
// do not make a figure of history.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestravane/core/clock.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/public_text/personal_voice.h"
#include "kestravane/engine/detect/public_text/public_references.h"
#include "kestravane/engine/detect/public_text/titled_figures.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace public_figures_tests {

using Text = std::u32string;

TEST(PublicFigures, NameWithTheSpanOfALife) {
  struct Row {
    const char32_t* text;
    const char32_t* name;  // "" when no figure may be read
  };
  const Row rows[] = {
      {U"Bertha von Suttner (* 9. Juni 1843 in Prag; † 21. Juni 1914 in Wien) war Schriftstellerin.",
       U"Bertha von Suttner"},
      {U"Constance Markievicz (4 February 1868 – 15 July 1927) was a politician.", U"Constance Markievicz"},
      {U"Santiago Ramón y Cajal (Petilla de Aragón, 1 de mayo de 1852 – Madrid, 17 de octubre de 1934) fue "
       U"médico.",
       U"Santiago Ramón y Cajal"},
      {U"Cahit Arf (11 Ekim 1910, Selanik – 26 Aralık 1997, İstanbul) matematikçidir.", U"Cahit Arf"},
      {U"Besucht hat das Haus der Dichter Rabindranath Tagore (1861–1941).", U"Dichter Rabindranath Tagore"},
      {U"Mimar Sinan (d. 1488/1490, Ağırnas – ö. 17 Temmuz 1588, İstanbul) mimardır.", U"Mimar Sinan"},
      // A bracket wrapped over two lines, as text pasted from a PDF.
      {U"Mileva Marić (* 19. Dezember 1875 in Titel; † 4.\nAugust 1948 in Zürich) war Physikerin.",
       U"Mileva Marić"},
      // A phone, a court citation, a standard, a file: no span of a life.
      {U"statement of witness Concepción Ibarra (972-555-0176).", U""},
      {U"nach Auffassung von Rainer Vogt (BGH, Urt. v. 27.1.2010 – VIII ZR 159/09, NJW 2010, 1290)", U""},
      {U"Probe nach Klaus Engel (UNE-EN 1097-5:2009) bestimmt", U""},
      {U"Akte Peter Brandt (2019 – offen)", U""},
      // A title addresses a living person; one name word is no full name.
      {U"statement of witness Ms. Concepción Ibarra (1990 – 2024 employed at the site).", U""},
      {U"Erster Halt ist das Holstentor (1464–1478).", U""},
      // A life that ended in recent years is an estate file's late person.
      {U"Nachlass Johann Weber (1931–2019): das Grundstück geht an die Erben.", U""},
      {U"Clara Brandt (12. März 1940 – 3. Mai 2002) hinterließ ein Haus.", U""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    const auto found = historical_figures(r.text, 2001);
    if (!*r.name) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    ASSERT_FALSE(found[0].forms.empty());
    EXPECT_EQ(found[0].forms.front(), Text(r.name));
    const Text text(r.text);
    EXPECT_EQ(text.substr(found[0].start, std::char_traits<char32_t>::length(r.name)), Text(r.name));
    EXPECT_EQ(text[found[0].end - 1], U')');
  }
}

// A ruler or a holder of a high office named by the rank before the name or
// by a regnal number; a rank word read as a surname, a middle initial, a
// street and the English "I" make no such person.
TEST(PublicFigures, NamedByARankOrARegnalNumber) {
  struct Row {
    const char32_t* text;
    const char32_t* name;  // the first form; "" when no person may be read
  };
  const Row rows[] = {
      {U"Unter Kaiser Friedrich I. erhielt das Dorf 1180 eine Burg.", U"Friedrich I."},
      {U"Das Schloss ließ König Ludwig II. ab 1869 errichten.", U"Ludwig II."},
      {U"1932 bestätigte Reichspräsident Paul von Hindenburg die Regierung.", U"Paul von Hindenburg"},
      {U"The bridge was opened by Queen Victoria in 1894.", U"Victoria"},
      {U"La galerie fut achevée sous le roi Louis XIV vers 1680.", U"Louis XIV"},
      {U"El rey Alfonso XIII inauguró la línea en 1919.", U"Alfonso XIII"},
      {U"Henry VIII dissolved the abbey in 1539.", U"Henry VIII"},
      {U"En 1995, le président de la République Jacques Chirac reprit les essais.", U"Jacques Chirac"},
      {U"El presidente del Gobierno Felipe González firmó el tratado.", U"Felipe González"},
      {U"Heyeti Ankara adına Ali Fuat Paşa karşıladı.", U"Ali Fuat Paşa"},
      // A rank word after a given name is a surname; a list of names follows.
      {U"Unterschrieben haben Thomas König Maria Weber und Jan Ott.", U""},
      {U"Anna I. Weber wohnt seit 2019 in Köln.", U""},
      {U"Signed: Margaret V. Ashdown, Circuit Judge", U""},
      {U"Present were Mrs. Clara VI and her clerk.", U""},
      {U"Our office is at Queen Victoria Street 12, London.", U""},
      {U"Adres: Yenişehir Mah. Fevzi Paşa Bulv. No: 14/3, Mezitli/Mersin", U""},
      {U"Teslimat: Karabekir Paşa Cad. No: 8 ve İsmet Paşa Sk. 4", U""},
      {U"İsmet Paşa 1923'te Lozan'da imzaladı.", U"İsmet Paşa"},
      {U"When Maria I went to the bank, the clerk was away.", U""},
      // No given name and no regnal number after the rank word.
      {U"Der Kaiser Bahnhof liegt im Norden.", U""},
      // Capitalised, the Spanish and German words are a pet name or a name.
      {U"Papa Jürgen fuhr jeden Sommer an die See.", U""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    const auto found = titled_public_figures(r.text);
    if (!*r.name) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    ASSERT_FALSE(found[0].forms.empty());
    EXPECT_EQ(found[0].forms.front(), Text(r.name));
  }
  // The surname of a full name after a rank is its later form, also in the
  // German genitive.
  const auto found = titled_public_figures(U"Reichspräsident Paul von Hindenburg unterschrieb.");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(std::find(found[0].forms.begin(), found[0].forms.end(), Text(U"Hindenburg")), found[0].forms.end());
  EXPECT_NE(std::find(found[0].forms.begin(), found[0].forms.end(), Text(U"Hindenburgs")), found[0].forms.end());
}

// A life told from birth to death in prose, as a reference work tells it;
// a life that ended in recent years or one without its death told is no
// history, and a text about an estate is a party's.
TEST(PublicFigures, LifeToldInProse) {
  struct Row {
    const char32_t* text;
    const char32_t* name;  // "" when no figure may be read
  };
  const Row rows[] = {
      {U"Emil Fischer wurde am 9. Oktober 1852 in Euskirchen geboren. Er lehrte in Berlin. Fischer starb am 15. "
       U"Juli 1919.",
       U"Emil Fischer"},
      {U"Ada Lovelace was born on 10 December 1815 in London. She died in 1852.", U"Ada Lovelace"},
      {U"Carl Benz wurde am 25.11.1844 in Mühlburg geboren und starb am 4.4.1929 in Ladenburg.", U"Carl Benz"},
      {U"Marie Curie naît le 7 novembre 1867 à Varsovie. Elle meurt le 4 juillet 1934 en Savoie.", U"Marie Curie"},
      {U"Isaac Albéniz nació el 29 de mayo de 1860 en Camprodon. Murió en Cambo en 1909.", U"Isaac Albéniz"},
      {U"Cahit Arf, 11 Ekim 1910'da Selanik'te doğdu. 26 Aralık 1997'de İstanbul'da öldü.", U"Cahit Arf"},
      // A death in recent years, or none told.
      {U"Karl Huber wurde am 3. März 1931 in Kassel geboren. Er starb am 2. Mai 2019.", U""},
      {U"Paula Roth wurde am 4. Mai 1950 in Kassel geboren und lebt in Bonn.", U""},
      // A form of address names a private person.
      {U"Frau Anna Schulz wurde am 3. März 1901 in Kassel geboren. Sie starb 1990 in Bonn.", U""},
      // A family's history names its relatives.
      {U"Karl Huber wurde am 3. März 1889 in Kassel geboren. Er starb 1950. Sein Sohn Peter zog nach Bonn.", U""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    const Text text(r.text);
    std::vector<Text> names, dates;
    for (const auto& f : prose_life_figures(text, 2001))
      (f.forms.empty() ? dates : names).push_back(f.forms.empty() ? text.substr(f.start, f.end - f.start)
                                                                   : f.forms.front());
    if (!*r.name) {
      EXPECT_TRUE(names.empty());
      EXPECT_TRUE(dates.empty());
      continue;
    }
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.front(), Text(r.name));
  }
  // The dates of the birth and of the death go with the figure; a death
  // whose sentence names someone else by a given name is that person's.
  {
    const Text text =
        U"Emil Fischer wurde am 9. Oktober 1852 in Euskirchen geboren. Der Chemiker Hermann Ott starb am 2. Mai "
        U"1960. Fischer starb am 15. Juli 1919 in Berlin.";
    std::vector<Text> dates;
    for (const auto& f : prose_life_figures(text, 2001))
      if (f.forms.empty()) dates.push_back(text.substr(f.start, f.end - f.start));
    EXPECT_EQ(dates, (std::vector<Text>{U"9. Oktober 1852", U"15. Juli 1919"}));
  }
  EXPECT_TRUE(about_an_estate(U"Nachlasssache: Karl Huber wurde 1921 geboren und starb 1990."));
  EXPECT_TRUE(about_an_estate(U"The heirs of John Pike (1901–1980) are sought."));
  EXPECT_FALSE(about_an_estate(U"Emil Fischer wurde 1852 geboren und starb 1919."));
}

// A date older than any living person: no one's day in a text that names no
// party, a party's beside one.
TEST(PublicFigures, DateBeyondLivingMemory) {
  EXPECT_TRUE(beyond_living_memory(U"14. Mai 1873", 2026));
  EXPECT_TRUE(beyond_living_memory(U"02.03.1871", 2026));
  EXPECT_FALSE(beyond_living_memory(U"14. Mai 1973", 2026));
  EXPECT_FALSE(beyond_living_memory(U"14. Mai 1917", 2026));
  EXPECT_FALSE(beyond_living_memory(U"02.03.71", 2026));
  struct Row {
    const char* country;
    const char32_t* text;
    const char32_t* date;
    bool kept;
  };
  const Row rows[] = {
      {"DE", U"Die Brücke wurde am 14. Mai 1873 eröffnet und 1945 gesprengt.", U"14. Mai 1873", true},
      {"FR", U"Le pont fut inauguré le 3 juin 1861 et reconstruit en 1950.", U"3 juin 1861", true},
      {"DE", U"Die Brücke wurde am 14. Mai 1973 eröffnet.", U"14. Mai 1973", false},
      {"DE",
       U"Die Brücke wurde am 14. Mai 1873 eröffnet. Führungen: Herr Jonas Brandt, Telefon 0341 9734512.",
       U"14. Mai 1873", false},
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
    EXPECT_EQ(result.text.find(r.date) != Text::npos, r.kept) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
  core::set_clock(previous);
}

TEST(PublicFigures, NamesInsideEponyms) {
  struct Row {
    const char32_t* text;
    const char32_t* name;  // "" when no eponym may be read
  };
  const Row rows[] = {
      {U"Die Gruppen wurden mit dem Mann-Whitney-U-Test verglichen.", U"Mann-Whitney"},
      {U"Gruplar Mann-Whitney U testi ile karşılaştırıldı.", U"Mann-Whitney"},
      {U"Se compararon con la prueba U de Mann-Whitney.", U"Mann-Whitney"},
      {U"Categorical data were compared with Fisher's exact test.", U"Fisher"},
      {U"Los datos categóricos, con la prueba exacta de Fisher.", U"Fisher"},
      {U"Sürekli değişkenler için Student t testi kullanıldı.", U"Student"},
      {U"Medians were compared with the Kruskal-Wallis test.", U"Kruskal-Wallis"},
      {U"La maladie d'Alzheimer touche surtout les personnes âgées.", U"Alzheimer"},
      {U"Die Verteilung folgt der Bose-Einstein-Statistik und der Pearson-Korrelation.", U"Pearson"},
      // A name beside a capitalised word, a title before the name, a word
      // that only begins like a head: no eponym.
      {U"Die Kanzlei Jones Law vertritt den Kläger.", U""},
      {U"Herr Meier Verfahren: siehe Akte.", U""},
      {U"Mr Fisher tested the samples himself.", U""},
      {U"Ms. Whitney test results arrived today.", U""},
      // German landmarks named after persons, the name glued by hyphens.
      {U"Der Radweg führt bis zur Konrad-Adenauer-Brücke.", U"Konrad-Adenauer"},
      {U"Sie besucht das Albert-Schweitzer-Gymnasium in der Altstadt.", U"Albert-Schweitzer"},
      {U"Die Proben gingen an das Robert-Koch-Institut.", U"Robert-Koch"},
      // A street or a square is an address, a blank is no glue, a title
      // makes a person: no eponym.
      {U"Wir wohnen in der Konrad-Adenauer-Straße 12.", U""},
      {U"Treffpunkt Willy-Brandt-Platz 3 um acht.", U""},
      {U"Frau Adenauer Brücke bestellt.", U""},
      {U"Die Dr.-Heller-Klinik ruft morgen an.", U""},
      // The word of the thing only inside a longer word: no eponym.
      {U"Die Testreihe nach Mann-Whitney lief gestern.", U""},
      {U"Die Konrad-Adenauer-Brückenpfeiler werden geprüft.", U""},
      {U"Le calcul suit la loi de Poisson.", U"Poisson"},
      {U"Die Halle der Max-Planck-Sporthalle ist geschlossen.", U"Max-Planck"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    const Text text(r.text);
    const auto found = eponym_names(text);
    if (!*r.name) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    bool hit = false;
    for (const auto& [a, b] : found) hit = hit || text.substr(a, b - a) == Text(r.name);
    EXPECT_TRUE(hit);
  }
}

TEST(PublicFigures, ReferenceReadingOfTheVoice) {
  struct Row {
    const char32_t* text;
    const char* language;
    bool plain;      // text_in_personal_voice as a letter is read
    bool reference;  // as a reference work is read
  };
  const Row rows[] = {
      {U"Sie starb 1914. Ihr Porträt war auf der Münze.", "de", true, false},
      {U"Wir danken Ihnen. Ihr Antrag liegt vor.", "de", true, true},
      {U"Bitte senden Sie uns die Unterlagen.", "de", true, true},
      {U"publicó «El voto femenino y yo: mi pecado mortal».", "es", true, false},
      {U"publicó su libro. Yo lo leí.", "es", true, true},
      {U"Son livre « Je suis partout » parut en 1941.", "fr", true, false},
      {U"He called his memoir \"My Life\" in 1925.", "en", true, false},
      // A German quote closed before the word leaves the word outside.
      {U"Das Buch „Die Waffen nieder!“ erschien; wir lesen es heute.", "de", true, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    EXPECT_EQ(text_in_personal_voice(r.text, {r.language}), r.plain);
    EXPECT_EQ(text_in_personal_voice(r.text, {r.language}, true), r.reference);
  }
}

// The whole call: the figure's name and its repeats stay, or are replaced
// as a person's, and every output restores exactly.
TEST(PublicFigures, KeptOrRecordedInTheCall) {
  struct Row {
    const char* country;
    const char32_t* text;
    const char32_t* name;
    bool kept;
  };
  const Row rows[] = {
      {"DE",
       U"Ignacy Łukasiewicz (* 8. März 1822 in Zaduszniki; † 7. Januar 1882 in Chorkówka) war Apotheker.\n"
       U"Łukasiewicz baute 1853 die erste Petroleumlampe.",
       U"Łukasiewicz", true},
      {"GB",
       U"Mary Jane Seacole (1805 – 14 May 1881) was a nurse.\nSeacole travelled to the Crimea in 1854.",
       U"Mary Jane Seacole", true},
      {"FR",
       U"Félix Éboué (26 décembre 1884 – 17 mai 1944) fut gouverneur.\nÉboué rallia le Tchad en 1940.",
       U"Éboué", true},
      {"ES",
       U"Clara Campoamor Rodríguez (Madrid, 12 de febrero de 1888 – Lausana, 30 de abril de 1972) fue "
       U"abogada.\nCampoamor Rodríguez defendió el sufragio.",
       U"Clara Campoamor Rodríguez", true},
      {"TR", U"Cahit Arf (11 Ekim 1910, Selanik – 26 Aralık 1997, İstanbul) matematikçidir.\nArf 1933'te döndü.",
       U"Cahit Arf", true},
      // An eponym in a methods section, and in a letter that names a party.
      {"DE",
       U"Stetige Variablen wurden mit dem Mann-Whitney-U-Test verglichen, kategoriale mit dem χ²-Test.\n"
       U"Das Signifikanzniveau lag bei 0,05.",
       U"Whitney", true},
      {"GB", U"Dear Mr Okafor,\nthe groups were compared with the Kruskal-Wallis test, as you asked.",
       U"Kruskal", true},
      // A letter about a late relative is someone's matter.
      {"DE",
       U"Sehr geehrte Damen und Herren,\nmein Großvater Karl Huber (12.03.1920 – 5.6.1995) hinterließ mir das "
       U"Haus.\nMit freundlichen Grüßen",
       U"Karl Huber", false},
      {"GB", U"From: office@example.org\nRe: estate\nJohn Harrow Pike (1931 – 2024) left the house to the trust.",
       U"John Harrow Pike", false},
      // A late person of an estate, in a file note that speaks to no one.
      {"DE",
       U"Aktenvermerk Nachlasssache\nJohann Gerber (1931–2019) hinterließ das Grundstück in Kassel.\n"
       U"Gerber war verwitwet.",
       U"Johann Gerber", false},
      // A rank or a regnal number, and a life told in prose, keep the name
      // and its later forms.
      {"DE", U"1932 bestätigte Reichspräsident Paul von Hindenburg die Regierung.\nHindenburgs Amtszeit endete 1934.",
       U"Hindenburgs", true},
      {"ES", U"El rey Alfonso XIII inauguró la línea en 1919.", U"Alfonso XIII", true},
      {"DE",
       U"Emil Fischer wurde am 9. Oktober 1852 in Euskirchen geboren. Er lehrte in Berlin.\nFischer starb am 15. "
       U"Juli 1919.",
       U"Emil Fischer", true},
      // An heir search tells a late party's life, with its span.
      {"DE",
       U"Stammbaum: Johann Gerber (1871–1940), Schmied in Kassel. Gesucht wird ein Erbe in Chicago.",
       U"Johann Gerber", false},
  };
  // Today is 15.12.2026: a life that ended in 2019 is no history yet.
  const auto previous = core::set_clock(std::make_shared<core::ManualClock>(1797336000.0));
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    const bool recorded = s.real_to_fake.count(r.name) > 0;
    if (r.kept) {
      EXPECT_FALSE(recorded) << core::to_utf8(result.text);
      EXPECT_NE(result.text.find(r.name), Text::npos) << core::to_utf8(result.text);
    } else {
      EXPECT_EQ(result.text.find(r.name), Text::npos) << core::to_utf8(result.text);
    }
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
  core::set_clock(previous);
}

// A surname the text gives a figure of history is no cover for a living
// member of the family: "Thomas Weber" beside "Johann Weber (1871–1932)" is
// found as a person and replaced whole.
TEST(PublicFigures, RelativeWithTheFiguresSurnameIsReplaced) {
  countries::UseCountry country("DE");
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, "DE");
  const Text text =
      U"Johann Gerber (1871–1932) war Bürgermeister von Kassel.\n"
      U"Sein Urenkel Thomas Gerber, geboren am 12.03.1985, wohnt in der Goethestraße 12, 34117 Kassel.";
  session::Session s;
  const auto result = anonymize(text, &s, o);
  EXPECT_EQ(result.text.find(U"Thomas Gerber"), Text::npos) << core::to_utf8(result.text);
  EXPECT_EQ(result.text.find(U"Thomas"), Text::npos) << core::to_utf8(result.text);
  EXPECT_EQ(deanonymize(result.text, &s), text);
}

// A foundation, a museum or a school that carries a person's name and a
// legal form is a firm of the case: its whole name is replaced, the
// person's name in it included.
TEST(PublicFigures, NamedBodyWithALegalFormIsAFirm) {
  struct Row {
    const char* country;
    const char32_t* text;
    const char32_t* name;  // must not stay in the output
  };
  const Row rows[] = {
      {"US", U"Please contact Lindqvist Family Foundation, Inc. about the grant for Mr Hale.", U"Lindqvist"},
      {"GB", U"Our client, the Okafor Memorial Trust Ltd, paid the invoice late.", U"Okafor"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    EXPECT_EQ(result.text.find(r.name), Text::npos) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
}

// A value the call records elsewhere in the text is replaced inside a kept
// figure too: the output holds no recorded value.
TEST(PublicFigures, RecordedValueInsideAFigureIsReplaced) {
  countries::UseCountry country("DE");
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, "DE");
  const Text text =
      U"Anton Wilhelm Amo (* um 1703 in Axim; † nach 1753 bei Shama) war Philosoph.\n"
      U"Kontakt zum Archiv: Herr Wilhelm Grabowski, Telefon 0341 9734512.";
  session::Session s;
  const auto result = anonymize(text, &s, o);
  ASSERT_TRUE(s.real_to_fake.count(U"Wilhelm Grabowski") || s.real_to_fake.count(U"Herr Wilhelm Grabowski"))
      << core::to_utf8(result.text);
  EXPECT_EQ(result.text.find(U"Wilhelm"), Text::npos) << core::to_utf8(result.text);
  EXPECT_EQ(deanonymize(result.text, &s), text);
}

}  // namespace public_figures_tests
}  // namespace kestravane::engine

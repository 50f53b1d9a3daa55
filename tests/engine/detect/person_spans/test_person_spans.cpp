// Where a person's value starts and ends (a preposition, a kinship word, a
// Turkish title or a unit beside the name stays outside it), the values of
// the person rows that name no one (teams, units, offices, kinship words
// alone, places named after a person or a saint, a line joined by a
// preposition, a product's short form), and the conventional placeholder
// names of a template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/notices/person_cues.h"
#include "kestravane/engine/detect/person_spans/person_spans.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace person_span_tests {

using Text = std::u32string;

TEST(PersonSpans, NameInsideTheValue) {
  struct SpanRow {
    const char* country;
    const char32_t* value;
    const char32_t* name;  // empty: the whole value is the name
  };
  const SpanRow rows[] = {
      {"DE", U"von Mathilde", U"Mathilde"},
      {"DE", U"Frau Kranzl vom Pflegedienst", U"Frau Kranzl"},
      {"DE", U"Herr Brandt von der Bank", U"Herr Brandt"},
      {"DE", U"Tante Hilde", U"Hilde"},
      {"FR", U"Tatie Josiane", U"Josiane"},
      {"ES", U"Andrés Gestoría", U"Andrés"},
      {"AT", U"Gabi Top", U"Gabi"},
      {"TR", U"Dr. M. Erdem", U"M. Erdem"},
      {"TR", U"Uzm. Dr. Selim Erdem", U"Selim Erdem"},
      // A particle of a surname, a form of address and a title outside
      // Turkish stay in the value.
      {"DE", U"Herr von Stein", U""},
      {"DE", U"Anton von Braunschweig", U""},
      {"DE", U"Dr. Lena Erdem", U""},
      {"TR", U"Bay Mustafa Yılmaz", U""},
      {"DE", U"Mathilde Auer", U""},
      // A surname in the German genitive before its noun: the surname
      // without its "s", the title and the noun outside.
      {"DE", U"Frau Stöckls Aufgaben", U"Stöckl"},
      {"DE", U"Herrn Kowalskis Vertrag", U"Kowalski"},
      {"DE", U"Anna Kowalskis Vertrag", U"Anna Kowalski"},
      // A name ending in "s" before a name, or a given name in "s", stays.
      {"DE", U"Frau Hans", U""},
      {"DE", U"Klaus Berger", U""},
      // The word of a signature, a firm's department before the clerk's
      // name, and a French word elided after the name stay outside.
      {"ES", U"Firmado: Pilar Rebollo", U"Pilar Rebollo"},
      {"DE", U"gez. Kühn", U"Kühn"},
      {"CH", U"Schadendienst, Sandra Kälin", U"Sandra Kälin"},
      {"GB", U"Customer Services, Emma Hart", U"Emma Hart"},
      {"FR", U"Julien jusqu", U"Julien"},
      // A surname before the given name in the list form stays whole.
      {"DE", U"Brenner, Lukas", U""},
      {"DE", U"Schadendienst, Sandra", U""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.value));
    countries::UseCountry country(r.country);
    const Text value = r.value;
    const auto core = person_spans::name_core(value, std::string(r.country) == "TR");
    const Text name = core ? value.substr(core->start, core->end - core->start) : Text();
    EXPECT_EQ(core::to_utf8(name), core::to_utf8(r.name));
  }
}

TEST(PersonSpans, ValuesThatNameNoOne) {
  struct NoOneRow {
    const char32_t* value;
    bool no_one;
  };
  const NoOneRow rows[] = {
      {U"Democratic Services", true}, {U"Leeds Branch", true}, {U"Satın Alma Ekibi", true},
      {U"Tüm Birimler", true},        {U"Kassierin", true},        {U"Nöbetçi", true},
      {U"Dahiliye", true},            {U"Mükellef", true},         {U"Pediátrica", true},
      {U"Mama", true},                {U"Pflegedienst", true},     {U"Top", true},
      {U"İnsan Kaynakları", true},
      // Places named after a person or a saint, a line joined by a
      // preposition, a product's short form.
      {U"Tanatorio San Antolín", true}, {U"San Lázaro", true},      {U"IES", true},
      {U"Lycée Jean Moulin", true},     {U"CARIDAD POR", true},     {U"MS Office", true},
      // A given name before the unit, a title, or a plain name are persons;
      // so are a capitalised word that may be a name and a title in capitals.
      {U"Andrés Gestoría", false},     {U"Frau Service", false},    {U"Herta Pichler", false},
      {U"Murat", false},               {U"Con Murphy", false},      {U"MS SMITH", false},
      {U"Santiago Pérez", false},
      // The word of a signature alone; a street or an Irish police station
      // named by its place ("Kevin St Garda"); the Garda's rank before a
      // surname and Saint before a name are persons.
      {U"Firmado", true},              {U"Fdo.", true},             {U"Kevin St Garda", true},
      {U"Kevin St", true},             {U"Abbey Rd", true},         {U"Garda Ryan", false},
      {U"St John", false},
  };
  countries::UseCountry country("DE");
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.value));
    EXPECT_EQ(person_spans::names_no_one(r.value), r.no_one);
  }
  const Text mail = U"Kimden: Satın Alma Ekibi\nKime: Tüm Birimler\n\nTeşekkürler,\nSatın Alma Ekibi";
  EXPECT_TRUE(person_spans::unit_name_word(mail, U"Alma"));
  EXPECT_FALSE(person_spans::unit_name_word(U"Alma Ekibi und Alma Berger", U"Alma"));
  // A school or a street named after a person, wherever the text writes it.
  const Text cv = U"2015 – 2016\tTécnico en Cuidados (IES Antonio Machado)\nCalle Antonio Machado, 4";
  EXPECT_TRUE(person_spans::institution_name(cv, U"Antonio Machado"));
  EXPECT_FALSE(person_spans::institution_name(U"IES Antonio Machado. Tutor: Antonio Machado", U"Antonio Machado"));
  EXPECT_FALSE(person_spans::institution_name(U"Antonio Machado, Calle Mayor 3", U"Antonio Machado"));
}

// A short word in capitals that labels a plan or a product before a given
// name the text also writes alone ("Sparplan ETF Svenja"); a surname in
// capitals before the given name is no such label.
TEST(PersonSpans, LabelBeforeAGivenName) {
  struct LabelRow {
    const char32_t* text;
    const char32_t* value;
    const char32_t* name;  // empty: no label before the name
  };
  const LabelRow rows[] = {
      {U"Gehalt Svenja TZ\t1.140,00 €\nSparplan ETF Svenja\t100,00 €", U"ETF Svenja", U"Svenja"},
      {U"Déclarant 2 : Sandrine Rousseau\n5) versement PER Sandrine 1 500 €", U"PER Sandrine", U"Sandrine"},
      // The given name only after the word, a surname in capitals, a title,
      // a given name in capitals, a longer word.
      {U"Sparplan ETF Svenja\t100,00 €", U"ETF Svenja", U""},
      {U"LEE Anna, 3a. Anna fehlt.", U"LEE Anna", U""},
      {U"Dr Anna Berg. Anna", U"Dr Anna", U""},
      {U"PER SANDRINE. SANDRINE", U"PER SANDRINE", U""},
      {U"DURAND Sophie. Sophie", U"DURAND Sophie", U""},
  };
  countries::UseCountry country("DE");
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    const Text value = r.value;
    const auto core = person_spans::label_before_given_name(r.text, value);
    const Text name = core ? value.substr(core->start, core->end - core->start) : Text();
    EXPECT_EQ(core::to_utf8(name), core::to_utf8(r.name));
  }
}

TEST(PersonSpans, PlaceholderNamesOnlyInTemplates) {
  struct PlaceholderRow {
    const char32_t* text;
    const char32_t* value;
    bool placeholder;
  };
  const PlaceholderRow rows[] = {
      {U"Key demo.user.name\nEN: \"Jane Doe\" | DE: „Max Mustermann\"", U"Max Mustermann", true},
      {U"Platzhalter für die weibliche Form: „Erika Mustermann\"", U"Erika Mustermann", true},
      {U"Welcome, {firstName}! e.g. John Doe", U"John Doe", true},
      {U"Par exemple : Jean Dupont, 12 rue des Lilas", U"Jean Dupont", true},
      {U"Sehr geehrter Herr Max Mustermann, anbei Ihre Rechnung.", U"Herr Max Mustermann", false},
      // "example" inside a mail address or host name is no cue
      {U"On Mon, Jane Doe <jane.doe@example.co.uk> wrote:", U"Jane Doe", false},
      {U"Portal: https://example.org/login, Kontakt Max Mustermann", U"Max Mustermann", false},
      {U"Beispiel: Anna Berger", U"Anna Berger", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    EXPECT_EQ(person_spans::placeholder_name(r.text, r.value), r.placeholder);
  }
}

// Through the anonymisation call: the person rows' values end where the
// name ends, the words around it stay as written, and the text restores.
TEST(PersonSpans, AnonymisationKeepsTheWordsAroundTheName) {
  struct CallRow {
    const char* country;
    const char32_t* text;
    std::vector<const char32_t*> persons;  // recorded as persons
    std::vector<const char32_t*> kept;     // left as written
  };
  const std::vector<CallRow> rows = {
      {"DE", U"Notiz: Danke, Frau Rieß. Den Rest besprechen wir im Termin.", {U"Frau Rieß"}, {U"Den Rest"}},
      {"FR", U"Merci Paul, je gère Mme Garnier. Hélène, 12/03", {U"Mme Garnier"}, {}},
      {"DE", U"Frau Kranzl vom Pflegedienst meldet sich morgen bei dir.", {U"Frau Kranzl"}, {U"Pflegedienst"}},
      {"TR", U"Tahlil sonuçları ekte.\n\nİyi çalışmalar\nDr. M. Erdem", {U"M. Erdem"}, {U"Dr. "}},
      {"DE", U"Key demo.user.name\nEN: \"Jane Doe\" | DE: „Max Mustermann\"\nPlatzhalter für die Store-Bilder.",
       {},
       {U"Jane Doe", U"Max Mustermann"}},
      {"GB", U"Please send the agenda items to Democratic Services by Friday.",
       {},
       {U"Democratic Services"}},
      {"DE", U"Frau Melanie Stöckl war bei uns beschäftigt.\nZu Frau Stöckls Aufgaben gehörten:\n"
             U"• Terminkoordination\nSie erledigte ihre Aufgaben stets zuverlässig.",
       {U"Frau Melanie Stöckl", U"Stöckl"},
       {U"Aufgaben"}},
      // The same word as a firm's name: the genitive is replaced whole, so
      // the restore gives it back.
      {"DE", U"Die Anmeldung für die Pellhammer Holding GmbH ist raus.\nBetreff „Pellhammer GL v2\"\n"
             U"Hinweis: Frau Pellhammers Sohn wird Prokurist.",
       {},
       {}},
      {"DE", U"Kenntnisse\nMS Office (sehr gut), DATEV\n\nReferenzen\nFrau Ute Brenneke, Tel. 05665 40217",
       {U"Frau Ute Brenneke"},
       {U"MS Office"}},
      {"ES", U"Técnico en Cuidados Auxiliares de Enfermería (IES Antonio Machado)\nREFERENCIAS: Dña. Consuelo Hita",
       {U"Dña. Consuelo Hita"},
       {U"IES Antonio Machado"}},
      {"ES", U"Capilla ardiente: Tanatorio San Antolín, sala 3.\nFuneral: a las 12:00 horas, en la parroquia de "
             U"San Lázaro.\nROGAD A DIOS EN CARIDAD POR EL ALMA DE DON ANSELMO GUTIÉRREZ BLANCO",
       {},
       {U"Tanatorio San Antolín", U"San Lázaro", U"CARIDAD POR"}},
      {"DE", U"Gehalt Svenja TZ\t1.140,00 €\nSparplan ETF Svenja\t100,00 €", {U"Svenja"}, {U"Sparplan ETF"}},
      {"CH", U"Freundliche Grüsse\nHelvetia-Nord Versicherungen AG\nSchadendienst, Sandra Kälin",
       {U"Sandra Kälin"},
       {U"Schadendienst"}},
      {"ES", U"En Valladolid.\n\nFirmado: Pilar Rebollo            Firmado: Sergio Rebollo",
       {U"Pilar Rebollo", U"Sergio Rebollo"},
       {U"Firmado"}},
      {"FR", U"rappel : Mathieu rembourse encore 50 € à son frère Julien jusqu'en juin", {U"Julien"}, {U"jusqu"}},
      {"IE", U"Garda PULSE incident no. 27014523, reported Kevin St Garda Station 22/01/2025\nThanks, Eoin Gallagher",
       {U"Eoin Gallagher"},
       {U"Kevin St", U"Garda"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    std::vector<Text> persons;
    for (const auto& c : result.changes)
      if (c.category == "P") persons.push_back(c.real);
    for (const char32_t* p : r.persons)
      EXPECT_NE(std::find(persons.begin(), persons.end(), Text(p)), persons.end()) << core::to_utf8(p);
    for (const Text& p : persons)
      for (const char32_t* k : r.kept) EXPECT_EQ(p.find(k), Text::npos) << core::to_utf8(p);
    for (const char32_t* k : r.kept) EXPECT_NE(result.text.find(k), Text::npos) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
}

// A given name shortened with a raised letter, and a title told only by its
// spelling, belong to the name found after them, and a nickname in quotes
// to the name around it: one value, the short form kept in the surrogate,
// and the text restores.
TEST(PersonSpans, ShortFormsBeforeAFoundNameJoinIt) {
  struct JoinRow {
    const char* country;
    const char32_t* text;
    const char32_t* person;
    const char32_t* kept;  // written in the surrogate as in the text ("" where a row reads the whole value)
  };
  const JoinRow rows[] = {
      {"ES", U"Presidenta: Mª Ángeles Romero · Secretario: José Luis Carrasco", U"Mª Ángeles Romero", U"Mª "},
      {"AT", U"Wir haben JA gesagt!\nDI Clemens Mairhofer & Mag. (FH) Theresa Mairhofer, geb. Oberhuber",
       U"DI Clemens Mairhofer", U"DI "},
      // A nickname in quotes inside the name.
      {"ES", U"Presidenta: Mª Ángeles Romero · Tesorera: Dolores «Loli» Fuentes", U"Dolores «Loli» Fuentes", U""},
      {"GB", U"Our chair, Robert \"Bob\" Hale, opened the meeting.", U"Robert \"Bob\" Hale", U""},
      {"FR", U"Je recommande sa candidature.\n\nPr Élisabeth Varenne\nProfesseure des universités",
       U"Pr Élisabeth Varenne", U""},
      {"FR", U"Pr Élisabeth Varenne\nProfesseure des universités\nelisabeth.varenne@u-bourgogne.fr – 03 80 39 61 27",
       U"Pr Élisabeth Varenne", U""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    bool found = false;
    for (const auto& c : result.changes)
      if (c.category == "P" && c.real == r.person) {
        found = true;
        if (*r.kept) {
          EXPECT_EQ(c.fake.rfind(r.kept, 0), 0u) << core::to_utf8(c.fake);
        }
      }
    EXPECT_TRUE(found) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
  // An alias made of an ordinary word stands as a value of its own.
  countries::UseCountry country("DE");
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, "DE");
  session::Session s;
  const Text alias = U"Herr Kalkbrenner traf sich wieder mit Marvin „Ratte“ Hülsmann am Bahnhof.";
  const auto result = anonymize(alias, &s, o);
  EXPECT_FALSE(s.real_to_fake.count(U"Marvin „Ratte“ Hülsmann")) << core::to_utf8(result.text);
  EXPECT_EQ(deanonymize(result.text, &s), alias);
}

TEST(PersonSpans, GivenNamesAndShortFormsOfNamedPersons) {
  countries::UseCountry country("ES");
  EXPECT_TRUE(person_spans::short_form_of(U"Asun", U"Asunción"));
  EXPECT_TRUE(person_spans::short_form_of(U"Cris", U"CRISTINA"));
  EXPECT_FALSE(person_spans::short_form_of(U"Cristin", U"Cristina"));  // one letter short: another name
  EXPECT_FALSE(person_spans::short_form_of(U"As", U"Asunción"));
  EXPECT_FALSE(person_spans::short_form_of(U"Ana", U"Mariana"));
  EXPECT_TRUE(person_spans::may_be_given_name(U"Engracia", false));
  for (const char32_t* w : {U"Tanatorio", U"San", U"IES", U"Señora", U"Por", U"Mar"})
    EXPECT_FALSE(person_spans::may_be_given_name(w, false)) << core::to_utf8(w);

  struct NamedRow {
    const char* country;
    const char32_t* text;
    std::vector<const char32_t*> persons;
  };
  const std::vector<NamedRow> rows = {
      {"FR", U"Monsieur et Madame Jean-Paul Besnard\n\nont la joie de vous faire part du mariage de leurs "
             U"enfants\n\nClémence et Antoine\n\nRéponse souhaitée avant le 1er mai\n"
             U"Clémence Besnard – 2 rue du Calvaire, 44120 Vertou",
       {U"Clémence Besnard", U"Clémence"}},
      {"ES", U"Felicitamos a nuestra vecina más veterana, Dña. Asunción Pedraza, que cumplió 100 años. "
             U"¡Por muchos más, Asun!",
       {U"Asun"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry use(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    for (const char32_t* p : r.persons) {
      EXPECT_EQ(s.real_categories[p], "P") << core::to_utf8(result.text);
    }
    EXPECT_EQ(result.text.find(U"Clémence"), Text::npos);
    EXPECT_EQ(result.text.find(U"Asun"), Text::npos);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
}

// A note among family and friends names its writer by a short or pet form
// after a familiar closing on the last line, joins a sister or a friend by
// "and" to a given name, and lists who pays what: such words are persons
// where the call found a person; an enumeration of places, a closing inside
// the text and a word that stands once where a person stood are not.
TEST(PersonSpans, WriterAndJoinedGivenNamesOfAFamiliarNote) {
  const auto signs = [](std::u32string_view text, std::u32string_view word) {
    const std::size_t at = text.rfind(word);
    return notices::signed_after_familiar_closing(text, at, at + word.size());
  };
  EXPECT_TRUE(signs(U"Kannst du mir helfen?\nDanke dir, Miri", U"Miri"));
  EXPECT_TRUE(signs(U"On rembourse jeudi.\n\nBises, Camille\n", U"Camille"));
  EXPECT_TRUE(signs(U"See you Friday.\nCheers, Dev!", U"Dev"));
  EXPECT_FALSE(signs(U"Danke dir, Miri, und bis morgen", U"Miri"));
  EXPECT_FALSE(signs(U"Wir kaufen Brot, Milch", U"Milch"));
  EXPECT_FALSE(signs(U"Danke Miri", U"Miri"));

  struct FamiliarRow {
    const char* country;
    const char32_t* text;
    std::vector<const char32_t*> persons;
    std::vector<const char32_t*> kept;
  };
  const std::vector<FamiliarRow> rows = {
      {"DE", U"Hi Jens, hat Papa die Rechnung schon bezahlt? Rest überwiesen am 03.12.2024.\nDanke dir, Miri",
       {U"Jens", U"Miri"},
       {}},
      {"AT", U"Servus Kathi,\ndie Vermieterin erstattet uns 50 %.\n\nBussi, Flo", {U"Kathi", U"Flo"}, {}},
      {"FR", U"Le notaire propose de virer 4 910,06 € à chacune. Il faut que Véro et Laurence envoient leur IBAN.\nAnne",
       {U"Véro", U"Laurence"},
       {}},
      {"ES", U"Javier compensa a Lucía y Arancha con 56.139 € cada una.\n - Arancha el coche", {U"Arancha"}, {}},
      {"DE", U"Anna fährt mit.\nAusflüge: Kuşadası, Selçuk und Ephesos ab 49 €", {U"Anna"}, {U"Ephesos"}},
      // A list of who pays what puts a short form where it puts the found
      // persons, twice at least: after the same words or before the same
      // word at the start of a line; once is no slot.
      {"GB", U"Food\t£218.42\tpaid by Hannah\nFuel\t£96.00\tpaid by Rob\nSurf\t£180.00\tpaid by Zorvik",
       {U"Zorvik"},
       {}},
      {"FR", U"essence (Titou) 92\nNadia a payé 321,30\nKarim a payé 188,50\nTitou a payé 1 472\n=> Nadia vire 339,30 à Titou",
       {U"Titou"},
       {}},
      {"GB", U"Food\t£218.42\tpaid by Hannah\nFuel\t£96.00\tpaid by Cardlink", {U"Hannah"}, {U"Cardlink"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry use(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    for (const char32_t* p : r.persons) {
      EXPECT_EQ(s.real_categories[p], "P") << core::to_utf8(p) << " in " << core::to_utf8(result.text);
      EXPECT_EQ(result.text.find(p), Text::npos) << core::to_utf8(result.text);
    }
    for (const char32_t* k : r.kept) EXPECT_NE(result.text.find(k), Text::npos) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
}

// One index of a text answers for every word as the search of the whole
// text does: a word joined by a link word to a known given name on either
// side, as a word of its own, with single blanks around the link.
TEST(PersonSpans, WordsJoinedToAGivenNameReadOnce) {
  const Text text =
      U"Il faut que Véro et Laurence envoient leur IBAN.\nJavier paga a Lucía y Arancha.\nSchmidtke und Paul\n"
      U"Nordmann  und Paul\nTermin mit Jonas";
  struct JoinRow {
    const char32_t* word;
    bool joined;
  };
  const JoinRow rows[] = {
      {U"Véro", true},       // before "et Laurence"
      {U"Arancha", true},    // after "Lucía y"
      {U"Schmidtke", true},  // before "und Paul"
      {U"Schmidt", false},   // part of a longer word
      {U"Nordmann", false},  // two blanks before the link word
      {U"Javier", false},    // no link word
      {U"Jonas", false},     // "mit" links nothing
  };
  const person_spans::GivenNameJoins joins(text);
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.word));
    EXPECT_EQ(joins.joined(r.word), r.joined);
    EXPECT_EQ(person_spans::joined_to_given_name(text, r.word), r.joined);
  }
}

}  // namespace person_span_tests
}  // namespace kestravane::engine

// Where a person's value starts and ends (a preposition, a kinship word, a
// Turkish title or a unit beside the name stays outside it), the values of
// the person rows that name no one (teams, units, offices, kinship words
// alone), and the conventional placeholder names of a template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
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
      // A given name before the unit, a title, or a plain name are persons.
      {U"Andrés Gestoría", false},     {U"Frau Service", false},    {U"Herta Pichler", false},
      {U"Murat", false},
  };
  countries::UseCountry country("DE");
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.value));
    EXPECT_EQ(person_spans::names_no_one(r.value), r.no_one);
  }
  const Text mail = U"Kimden: Satın Alma Ekibi\nKime: Tüm Birimler\n\nTeşekkürler,\nSatın Alma Ekibi";
  EXPECT_TRUE(person_spans::unit_name_word(mail, U"Alma"));
  EXPECT_FALSE(person_spans::unit_name_word(U"Alma Ekibi und Alma Berger", U"Alma"));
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

}  // namespace person_span_tests
}  // namespace kestravane::engine

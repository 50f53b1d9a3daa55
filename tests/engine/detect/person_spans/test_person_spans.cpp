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
      {"DE", U"von Leonie", U"Leonie"},
      {"DE", U"Frau Görtz vom Pflegedienst", U"Frau Görtz"},
      {"DE", U"Herr Brandt von der Bank", U"Herr Brandt"},
      {"DE", U"Tante Hilde", U"Hilde"},
      {"FR", U"Tatie Mireille", U"Mireille"},
      {"ES", U"Tomás Gestoría", U"Tomás"},
      {"AT", U"Susi Top", U"Susi"},
      {"TR", U"Dr. L. Acar", U"L. Acar"},
      {"TR", U"Uzm. Dr. Levent Acar", U"Levent Acar"},
      // A particle of a surname, a form of address and a title outside
      // Turkish stay in the value.
      {"DE", U"Herr von Stein", U""},
      {"DE", U"Anton von Braunschweig", U""},
      {"DE", U"Dr. Lena Acar", U""},
      {"TR", U"Bay Mustafa Yılmaz", U""},
      {"DE", U"Leonie Moser", U""},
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
      {U"Democratic Services", true}, {U"Harrogate Branch", true}, {U"Satın Alma Ekibi", true},
      {U"Tüm Birimler", true},        {U"Kassierin", true},        {U"Nöbetçi", true},
      {U"Dahiliye", true},            {U"Mükellef", true},         {U"Pediátrica", true},
      {U"Mama", true},                {U"Pflegedienst", true},     {U"Top", true},
      // A given name before the unit, a title, or a plain name are persons.
      {U"Tomás Gestoría", false},     {U"Frau Service", false},    {U"Renate Kogler", false},
      {U"Levent", false},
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
      {U"String sample.profile.name\nEN: \"Jane Doe\" | DE: „Max Mustermann\"", U"Max Mustermann", true},
      {U"Platzhalter für Screenshots: „Erika Mustermann\"", U"Erika Mustermann", true},
      {U"Welcome, {firstName}! e.g. John Doe", U"John Doe", true},
      {U"Par exemple : Jean Dupont, 12 rue des Lilas", U"Jean Dupont", true},
      {U"Sehr geehrter Herr Max Mustermann, anbei Ihre Rechnung.", U"Herr Max Mustermann", false},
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
      {"DE", U"Bemerkung Kanzlei: Danke, Frau Maaß. Den Rest klären wir im Termin.", {U"Frau Maaß"}, {U"Den Rest"}},
      {"FR", U"Merci Hugo, je gère Mme Pelletier. Clarisse, 24/02", {U"Mme Pelletier"}, {}},
      {"DE", U"ja, gestern. Frau Görtz vom Pflegedienst ruft dich heute noch an.", {U"Frau Görtz"}, {U"Pflegedienst"}},
      {"TR", U"Hasta bilgileri ekte.\n\nSaygılarımla\nDr. L. Acar", {U"L. Acar"}, {U"Dr. "}},
      {"DE", U"String sample.profile.name\nEN: \"Jane Doe\" | DE: „Max Mustermann\"\nPlatzhalter für Screenshots.",
       {},
       {U"Jane Doe", U"Max Mustermann"}},
      {"GB", U"Licensing Team – forwarding the summary from Democratic Services for the committee report.",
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

// A spouse's word before a given name, a car's model after its make in a
// fleet list, a Turkish given name before a sum's noun or written as a word
// of the text's language, a family's name after "Familie", a double
// surname with a particle, and a clerk after a label of what they did
// ("Checked in by:"): the words around a name-like word tell whether
// and how far it names a person.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "tests/engine/detect/person_spans/person_call_rows.h"
#include "kestravane/engine/detect/person_spans/person_spans.h"
#include "kestravane/engine/detect/person_spans/spouse_words.h"
#include "kestravane/engine/detect/person_spans/tr_name_nouns.h"
#include "kestravane/engine/detect/person_spans/travel_words.h"

namespace kestravane::engine {
namespace relation_word_tests {

using Text = std::u32string;

TEST(RelationWords, SpouseWordBeforeAGivenName) {
  struct SpouseRow {
    const char32_t* text;
    const char32_t* value;
    const char32_t* given;  // empty: the value stays whole
  };
  const std::vector<SpouseRow> rows = {
      {U"reisende: ich und mein Mann Uwe.", U"Mann Uwe", U"Uwe"},
      {U"Wir kommen mit meiner Freundin Lena.", U"Freundin Lena", U"Lena"},
      {U"I'm travelling with my husband Tom.", U"husband Tom", U"Tom"},
      {U"Je voyage avec mon mari Luc.", U"mari Luc", U"Luc"},
      {U"Viajo con mi marido Pedro.", U"marido Pedro", U"Pedro"},
      {U"Eşim Ayla da gelecek.", U"Eşim Ayla", U"Ayla"},
      // Without a possessive the word may be a surname ("Mann", "Freund").
      {U"Teilnehmer: Mann Thomas, Freund Anna", U"Mann Thomas", U""},
      {U"Es schreibt Herr Freund Anna zurück.", U"Freund Anna", U""},
      // After the possessive, a word that is no known given name.
      {U"mein Mann Zylberkwast", U"Mann Zylberkwast", U""},
      // One place with the possessive, one without.
      {U"mein Mann Uwe; Mann Uwe (Liste)", U"Mann Uwe", U""},
      // Three words, or no spouse's word.
      {U"mein Mann Uwe Kötter", U"Mann Uwe Kötter", U""},
      {U"meine Tochter Uwe", U"Tochter Uwe", U""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    const auto cut = person_spans::given_name_after_spouse_word(r.text, r.value);
    const Text value = r.value;
    if (Text(r.given).empty()) {
      EXPECT_FALSE(cut.has_value());
    } else {
      ASSERT_TRUE(cut.has_value());
      EXPECT_EQ(value.substr(cut->start, cut->end - cut->start), Text(r.given));
    }
  }
}

TEST(RelationWords, SpouseWordAloneAfterAPossessive) {
  EXPECT_TRUE(person_spans::spouse_word_after_possessive(U"und mein Mann Uwe", U"Mann"));
  EXPECT_TRUE(person_spans::spouse_word_after_possessive(U"with my husband, Tom", U"husband"));
  EXPECT_FALSE(person_spans::spouse_word_after_possessive(U"Autor: Thomas Mann", U"Mann"));
  EXPECT_FALSE(person_spans::spouse_word_after_possessive(U"mein Mann; Herr Mann", U"Mann"));
  EXPECT_FALSE(person_spans::spouse_word_after_possessive(U"meine Tochter", U"Tochter"));
}

TEST(RelationWords, ModelAfterAMakeAndASumsKind) {
  EXPECT_TRUE(person_spans::vehicle_model_name(U"Plaka\tAraç\tSürücü\n34 AB 117\tRenault Clio\tEbru Kaplan", U"Clio"));
  EXPECT_TRUE(person_spans::vehicle_model_name(U"34 AB 125\tFiat Doblo\tYusuf Turan", U"Doblo"));
  EXPECT_FALSE(person_spans::vehicle_model_name(U"34 AB 125\tFiat Doblo\tYusuf Turan", U"Yusuf Turan"));
  EXPECT_FALSE(person_spans::vehicle_model_name(U"Fahrer: Clio Berger, Fiat Punto", U"Clio Berger"));
  // A ferry's name after its label.
  EXPECT_TRUE(person_spans::vehicle_model_name(U"Trayecto: Dénia → Ibiza\nBuque: Rosalía de Castro\n", U"Rosalía"));
  EXPECT_TRUE(person_spans::vehicle_model_name(U"Route: Cork → Roscoff\nShip: Pont-Aven", U"Pont-Aven"));
  EXPECT_FALSE(person_spans::vehicle_model_name(U"Buque: Rosalía de Castro\nPasajera: Rosalía Méndez", U"Rosalía"));
  const Text invoice = U"Ara Toplam\t\t8.250,00 TL\nAra toplam 10 TL\nSayın Ara Kaya";
  EXPECT_TRUE(person_spans::tr_name_reads_as_noun(invoice, 0));
  EXPECT_TRUE(person_spans::tr_name_reads_as_noun(invoice, invoice.find(U"Ara toplam")));
  EXPECT_FALSE(person_spans::tr_name_reads_as_noun(invoice, invoice.find(U"Ara Kaya")));
}

TEST(RelationWords, TownsNamedAfterASaint) {
  for (const char32_t* v : {U"Santiago de Compostela", U"Santiago del Estero", U"São Tomé", U"San Lázaro"})
    EXPECT_TRUE(person_spans::names_no_one(v)) << core::to_utf8(v);
  for (const char32_t* v : {U"Santiago de Castro", U"Santiago Castro", U"Santiago de la Fuente", U"Santiago"})
    EXPECT_FALSE(person_spans::names_no_one(v)) << core::to_utf8(v);
}

TEST(RelationWords, AnonymisationKeepsTheWordsAroundTheName) {
  const std::vector<person_call_rows::Row> rows = {
      // A Turkish given name that is a Spanish word the text also writes in
      // small letters; in a Turkish text it is the person.
      {"ES",
       U"¿Qué hacer en caso de accidente?\n☐ Señalizar el coche.\n☐ Hacer fotos de los daños.\n☐ Llamar a la "
       U"aseguradora.",
       {},
       {U"Hacer", U"Qué hacer", U"Qué"},
       {U"¿Qué hacer en caso", U"☐ Hacer fotos"}},
      {"ES", U"Hacer fotos de los daños y llamar al 112.", {U"Hacer"}, {}, {}},
      {"ES", U"¿Qué hacer? Llamé a Hacer y no contestó.", {U"Hacer"}, {}, {}},
      // A family's name before a conjunction or a sentence's end.
      {"DE", U"Es fehlen noch die Beiträge von Familie Hörmeier und Familie Lechner (je € 395,–).",
       {U"Hörmeier", U"Lechner"},
       {U"Familie Hörmeier"},
       {U"Familie "}},
      {"DE", U"Die Schlüssel liegen bei Familie Hörmeier.", {U"Hörmeier"}, {}, {U"bei Familie "}},
      {"DE", U"Die Familie Urlaub machen wir im Mai.", {}, {U"Urlaub"}, {U"Familie Urlaub"}},
      // A double surname whose second name opens with a particle.
      {"DE", U"Mitreisende: Ehefrau Marloes Vandersteen-de Wit, geb. 19.08.1985",
       {U"Marloes Vandersteen-de Wit"},
       {U"Marloes"},
       {U"Ehefrau "}},
      {"DE", U"Mitreisende: Ehefrau Anke Berger-van der Linden, geb. 19.08.1985",
       {U"Anke Berger-van der Linden"},
       {U"Anke"},
       {}},
      // The clerk a rental's or a hotel's record names by what they did.
      {"GB", U"Damage noted at return.\nChecked in by: Jordan Reilly\nChecked out by: Aoife Brennan",
       {U"Jordan Reilly", U"Aoife Brennan"},
       {},
       {U"Checked in by: "}},
      {"GB", U"Your claim\nHandled by: Customer Services Team\nStatus: open", {}, {U"Customer Services Team"},
       {U"Customer Services Team"}},
      // A town named after a saint in a guide's heading.
      {"ES", U"Santiago de Compostela en un día\nLa catedral abre de 7:00 a 21:00.", {}, {U"Santiago de Compostela"},
       {U"Santiago de Compostela"}},
      {"TR", U"Misafir: Hacer Yılmaz\nNot: Hacer Hanım geç gelecek, ne yapılacak?", {U"Hacer Yılmaz"}, {}, {}},
      {"DE", U"Reisende: ich (Daniela Kötter) und mein Mann Uwe. Wie bekomme ich das Geld zurück?",
       {U"Daniela Kötter", U"Uwe"},
       {U"Mann Uwe"},
       {U"mein Mann "}},
      {"TR",
       U"FİLO ARAÇ LİSTESİ\nPlaka\tAraç\tSürücü\n34 DLJ 117\tRenault Megane\tEbru Kaplan\n34 DLJ 125\tFiat Doblo\tYusuf "
       U"Turan",
       {U"Ebru Kaplan", U"Yusuf Turan"},
       {U"Megane", U"Doblo"},
       {U"Renault Megane", U"Fiat Doblo"}},
      {"TR", U"Açıklama\tTutar\nKonaklama\t7.600,00\nAra Toplam\t8.250,00 TL\nKDV\t825,00 TL\nMüşteri: Emre Doğan",
       {U"Emre Doğan"},
       {U"Ara"},
       {U"Ara Toplam"}},
  };
  for (const auto& r : rows) person_call_rows::check(r);
}

}  // namespace relation_word_tests
}  // namespace kestravane::engine

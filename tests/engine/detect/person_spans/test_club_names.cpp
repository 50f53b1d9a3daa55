// Names of club papers in French and Spanish: two names joined by a comma
// in a roster cell or a list are two persons; the names of a devotion, a
// feast, a town named after a saint and a title before an office name no
// one; short forms of given names in a team sheet are persons.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/person_spans/devotional_names.h"
#include "kestravane/engine/detect/person_spans/joined_names.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace club_name_tests {

using Text = std::u32string;

TEST(ClubNames, TwoNamesJoinedByAComma) {
  struct JoinedRow {
    const char32_t* value;
    std::vector<const char32_t*> names;  // empty: one person or none
  };
  const std::vector<JoinedRow> rows = {
      {U"Xabier Etxeberria, Ainhoa Zabala", {U"Xabier Etxeberria", U"Ainhoa Zabala"}},
      {U"Leire Urrutia,  Gorka Iturbe", {U"Leire Urrutia", U"Gorka Iturbe"}},
      // Two single words may be the list form of a surname that is a
      // given name too; the single-name rows read two given names.
      {U"Ilyes, Sacha", {}},
      {U"Adeyemi, Tunde", {}},
      // The list form "Surname, Given" stays one person.
      {U"Etxeberria, Ainhoa", {}},
      {U"García López, Ana María", {}},
      {U"Kaminski, Roman", {}},
      // Three names or none.
      {U"Iñaki Goñi, Leire Urrutia, Unai Lasa", {}},
      {U"Blutbild, CRP", {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.value));
    const Text value(r.value);
    const auto found = person_spans::names_joined_by_comma(value);
    std::vector<Text> got;
    for (const auto& n : found) got.push_back(value.substr(n.start, n.end - n.start));
    std::vector<Text> want(r.names.begin(), r.names.end());
    EXPECT_EQ(got, want);
  }
}

TEST(ClubNames, DevotionsFeastsPlacesAndOffices) {
  struct DevotionRow {
    const char32_t* text;
    const char32_t* value;
    bool no_one;
  };
  const std::vector<DevotionRow> rows = {
      {U"VIERNES 15 – Asunción de la Virgen\n12:00 Misa", U"Asunción de la Virgen", true},
      {U"Real Cofradía de Nuestro Padre Jesús Nazareno – León", U"Jesús Nazareno", true},
      {U"Funeraria Nuestra Señora del Carmen S.L. trae el coche.", U"Señora del Carmen", true},
      {U"Adoración eucarística: jueves de 18:30 a 19:30.", U"Adoración", true},
      {U"CUADRANTE – FIESTAS DE SANTIAGO\n", U"SANTIAGO", true},
      {U"Domicilio: Rúa do Hórreo 73, 15702 Santiago de Compostela\n\nSantiago, 28 de agosto de 2025",
       U"Santiago", true},
      // A person of a devotional given name stays a person; so does a given
      // name at a line's start before an age or before a date without year.
      {U"Dña. Adoración Pérez abre la sesión.\nAdoración eucarística: jueves", U"Adoración", false},
      {U"Socios:\nSantiago, 12 años\n", U"Santiago", false},
      {U"Santiago, 12 de marzo: cumpleaños", U"Santiago", false},
      {U"Fiesta de despedida para Santiago Ruiz", U"Santiago Ruiz", false},
      // A feast named with the one it honours, its adjective or its month's
      // word; the same given name beside a greeting or a person's word is
      // a person, and so is a value the text writes once as a feast and
      // once as a person.
      {U"VIERNES 15 – Asunción de la Virgen", U"Asunción de la Virgen", true},
      {U"Fête de l'Assomption de la Vierge, messe à 10h30.", U"Assomption", true},
      {U"Adoration eucharistique le jeudi à 20h.", U"Adoration", true},
      {U"2025 yılı Ramazan ayı boyunca iftar programları düzenlenecek.", U"Ramazan", true},
      {U"Ramazan Bayramı nedeniyle dernek kapalıdır.", U"Ramazan", true},
      {U"Hola Adoración, te espero el jueves.", U"Adoración", false},
      {U"Ramazan Bey toplantıya katıldı.", U"Ramazan", false},
      {U"Adoración eucarística el jueves; Adoración trae las flores.", U"Adoración", false},
      // A saint or a devotion after its title.
      {U"Ministrantenplan Pfarre Hl. Florian – April 2025", U"Florian", true},
      {U"Kirche hl. Michael", U"Michael", true},
      {U"Pfarrei Heilige Elisabeth", U"Heilige Elisabeth", true},
      {U"Fest des heiligen Martin", U"Martin", true},
      {U"Pfarre Hl. Florian; Florian bringt die Laternen.", U"Florian", false},
      {U"Bescheid an Florian Meier", U"Florian Meier", false},
      {U"Funeraria Nuestra Señora del Carmen S.L. trae el coche", U"Señora del Carmen", true},
      {U"CUADRANTE VOLUNTARIOS – FIESTAS DE SANTIAGO", U"SANTIAGO", true},
      {U"Despedimos a nuestra María con cariño.", U"María", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    EXPECT_EQ(person_spans::devotional_name(r.text, r.value), r.no_one);
  }
  // A part of a Turkish compound linked by hyphen and vowel names a rite or
  // a holy text; the same word alone, or spelled letter by letter, does not.
  const std::vector<DevotionRow> rites = {
      {U"MEVLİD-İ ŞERİF DAVETİ", U"ŞERİF DAVETİ", true},
      {U"okutulacak Mevlid-i Şerif'e davetlidir", U"Şerif", true},
      {U"okutulacak Mevlid-i Şerif'e davetlidir", U"Mevlid-i", true},
      {U"Kur'an-ı Kerim okunacaktır", U"Kerim", true},
      {U"Şerif Bey toplantıya katıldı.", U"Şerif", false},
      {U"Mevlid-i Şerif okundu; Şerif Bey ikram etti.", U"Şerif", false},
      {U"Nachname buchstabiert: S-Z-Y-M-A-N-S-K-I", U"S-Z-Y-M-A-N-S-K-I", false},
  };
  for (const auto& r : rites)
    EXPECT_EQ(person_spans::izafet_compound(r.text, r.value), r.no_one) << core::to_utf8(r.text);
  for (const char32_t* v : {U"Sr. Presidente", U"M. le Président", U"Sra. Secretaria", U"D. Tesorero"})
    EXPECT_TRUE(person_spans::office_after_title(v)) << core::to_utf8(v);
  for (const char32_t* v : {U"Sr. Presidente Ruiz", U"Presidente", U"Sr. Ruiz", U"M. Président Dupont"})
    EXPECT_FALSE(person_spans::office_after_title(v)) << core::to_utf8(v);
}

TEST(ClubNames, RostersAndNoticesAnonymised) {
  struct ClubRow {
    const char* country;
    const char32_t* text;
    std::vector<const char32_t*> persons;  // recorded as persons, none left in clear
    std::vector<const char32_t*> kept;     // left as written
  };
  const std::vector<ClubRow> rows = {
      {"ES",
       U"CUADRANTE VOLUNTARIOS – FIESTAS DE SANTIAGO\n\n"
       U"Día\tServicio\t\tHora\t\tVoluntarios\n"
       U"24/07\tPregón\t\t21:30-01:00\tIñaki Goñi, Leire Urrutia, Unai Lasa\n"
       U"25/07\tProcesión\t07:30-10:30\tXabier Etxeberria, Ainhoa Zabala\n"
       U"26/07\tCarrera\t\t09:00-12:00\tLeire Urrutia, Gorka Iturbe\n",
       {U"Xabier Etxeberria", U"Ainhoa Zabala", U"Gorka Iturbe"},
       {U"FIESTAS DE SANTIAGO"}},
      {"FR",
       U"Covoit U11 samedi\nVoiture 1 Sébastien (Rayan, Noé), voiture 2 Malika Haddou (Ilyes, Sacha)\n"
       U"sinon je demande à Fred",
       {U"Ilyes", U"Sacha", U"Malika Haddou"},
       {}},
      {"ES",
       U"Convocados:\n6 Manu Escudero (C)\t8 Rober Pastrana\t14 Saúl Villalobos\n"
       U"Reservas: 16 Adri Cuesta\nNo convocados: Germán Lastra (sanción).\n"
       U"Quien no pueda venir que avise a Luismi (entrenador).",
       {U"Manu Escudero", U"Rober Pastrana", U"Saúl Villalobos", U"Adri Cuesta", U"Germán Lastra", U"Luismi"},
       {}},
      {"ES",
       U"Por orden del Sr. Presidente, D. Antonio Carmona Ruiz, se le convoca a la junta. "
       U"Misa de la Asunción de la Virgen a las 12:00; Adoración eucarística los jueves.",
       {U"D. Antonio Carmona Ruiz"},
       {U"Sr. Presidente", U"Asunción de la Virgen", U"Adoración eucarística"}},
      // A nickname in quotes inside the name, a word of the language or a
      // pet form; the French "NOM Prénom" of a dues table.
      {"FR",
       U"Essais de Kévin Labat (79e), transformations de l'inusable Mathieu « Matou » Saint-Martin (11 pts).",
       {U"Kévin Labat", U"Mathieu « Matou » Saint-Martin"},
       {}},
      {"ES", U"Convocados:\n1 Álex Moratilla (POR)\n13 Jonatan \"Jony\" Sepúlveda (POR)\n2 Iván Cordero",
       {U"Jonatan \"Jony\" Sepúlveda"},
       {}},
      {"FR",
       U"Cotisations restant dues\n\nN° adh.\tNom\t\t\tAnnée(s)\tMontant dû\n"
       U"UM-112\tBORDES Francis\t\t2024\t\t90,00 €\nUM-087\tMme Nathalie Sicard\t2023+2024\t180,00 €\n"
       U"UM-140\tESCANDE Rémi (étudiant)\t2024\t\t45,00 €\n",
       {U"BORDES Francis", U"Mme Nathalie Sicard", U"ESCANDE Rémi"},
       {}},
      // A short form of a given name the text names, although the
      // language's list holds it as a word.
      {"FR",
       U"- Élection : Nadège Poulain reste présidente, Théo Marchal prend la trésorerie à la place de "
       U"Valérie (merci Val pour ces 6 ans !!)\n- Valérie lui donne le classeur samedi",
       {U"Valérie", U"Val", U"Théo Marchal"},
       {}},
      // A given name joined by "et" to a full name the call found, and the
      // short forms by which Spanish rosters call people.
      {"FR",
       U"Ont reçu le baptême :\n– Gabriel Lambert, le 1er février à Saint-Martin\n– Alba et Lina Cros, le 2 février à "
       U"Pignan",
       {U"Alba", U"Lina Cros", U"Gabriel Lambert"},
       {}},
      {"ES",
       U"Semana\t\tFlores altar mayor\n06/10\t\tAsun Tejero\n27/10\t\tMaruja Ródenas\n"
       U"03/11\t\tHerminia Pozo\n\n5. Ruegos: la socia Charo Pagán pide que el local abra los martes.",
       {U"Maruja Ródenas", U"Charo Pagán", U"Asun Tejero"},
       {}},
      // Surnames after a plural form of address, each a person.
      {"FR", U"Fleurissement de l'église en février : Mmes Pagès et Sabatier.",
       {U"Pagès", U"Sabatier"},
       {U"Mmes "}},
      {"ES", U"Asisten los Sres. Ortega, Lozano y Ferrándiz, propietarios del 2º B.",
       {U"Ortega", U"Lozano", U"Ferrándiz"},
       {U"Sres. "}},
      // A month's short form stays beside a given name found alone.
      {"GB", U"MARCUS T. ODUYA\n\nSenior Analyst, Columbus, OH        Mar 2021 – Present\nThanks, Marcus",
       {U"MARCUS T. ODUYA"},
       {U"Mar 2021"}},
      // "c/" is "contre" between a French case's parties, no street.
      {"FR",
       U"Réf. : 2025/0412 – Syndic du Pin Vert c/ Estrade\n\nMonsieur Jean-Marc Estrade\n"
       U"4 allée des Arbousiers\n33700 Mérignac\n\nMonsieur, vous restez redevable de vos cotisations.",
       {U"Monsieur Jean-Marc Estrade"},
       {U"c/ "}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry use(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    for (const char32_t* p : r.persons) {
      EXPECT_EQ(s.real_categories[p], "P") << core::to_utf8(p) << "\n" << core::to_utf8(result.text);
      EXPECT_EQ(result.text.find(p), Text::npos) << core::to_utf8(p);
    }
    for (const char32_t* k : r.kept) EXPECT_NE(result.text.find(k), Text::npos) << core::to_utf8(k);
    EXPECT_EQ(result.text.find(U"Etxeberria, "), Text::npos);
    EXPECT_EQ(result.text.find(U"Estrade"), Text::npos);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
}

}  // namespace club_name_tests
}  // namespace kestravane::engine

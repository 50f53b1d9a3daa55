// Persons in school papers: a teacher's rank before the surname, the list
// form "Surname, Given" after a form's dot leader, a couple under a title
// pair, a given name before a compound surname, a title a form offers; and the words of such
// papers that name no one: a school named after a person or a saint, the
// short form of an identifier's scheme, an office named by its role, a
// form's next label after a column gap, a school's function in brackets, a
// dateline's town, a hospital called by its namesake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/person_spans/school_names.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "person_call_rows.h"

namespace kestravane::engine {
namespace school_paper_tests {

using Text = std::u32string;
using person_call_rows::Row;

TEST(SchoolPapers, PersonsAsWritten) {
  const std::vector<Row> rows = {
      // A teacher's rank is a title as "Dr." is, only as written.
      {"DE",
       U"Heidelberg, den 31.01.2025\nSchulleiter: OStD Dr. Albrecht          Klassenlehrerin: StRin Hollmann\n",
       {U"OStD Dr. Albrecht", U"StRin Hollmann"},
       {U"Dr. Albrecht"},
       {}},
      {"DE", U"Am Freitag fällt die 6. Std Mathe aus, die 7. Std Physik findet statt.", {}, {U"Std Mathe"},
       {U"Std Mathe", U"Std Physik"}},
      // The Austrian graduate engineer with the kind of school.
      {"AT", U"Freundliche Grüße\nDI (FH) Sabine Egger\nStudiengangsassistenz\n", {U"DI (FH) Sabine Egger"},
       {U"Sabine Egger"}, {}},
      // The list form after a form's leader of dots, with Polish letters.
      {"DE",
       U"--- Formular ---\nSchülerin ........ Nowakowska, Zofia\nErziehungsber. .... Nowakowski, Tomasz "
       U"(Vater)\nPreis ............. 3,50 €\n",
       {U"Nowakowska, Zofia", U"Nowakowski, Tomasz"},
       {U"Zofia", U"Nowakowska"},
       {}},
      // A couple under a title pair with the lady named first.
      {"FR",
       U"Facture 2025-S1-0042\n\nMadame et Monsieur Perrenoud\nAvenue des Alpes 9\n1814 La Tour-de-Peilz\n\n"
       U"Élève : Lou Perrenoud – piano",
       {U"Madame et Monsieur Perrenoud"},
       {U"Monsieur Perrenoud"},
       {}},
      // A given name that is also a word, before a compound surname the
      // text names.
      {"FR",
       U"Madame la Principale,\nNous sollicitons l'autorisation d'absence de notre fils Lucien GARNIER-MBAYE, "
       U"élève de 4e B, le lundi 3 mars.\nM. et Mme Garnier-Mbaye\n12 allée des Lilas\n91300 Massy",
       {U"Lucien GARNIER-MBAYE"},
       {U"GARNIER-MBAYE"},
       {}},
      // An initial before an Irish surname with its lead.
      {"IE", U"Strategies: paired reading, 10 min daily.\n\nSigned: N. Brennan / K. Tobin / D. Mac Suibhne",
       {U"D. Mac Suibhne", U"N. Brennan"},
       {U"Mac Suibhne"},
       {}},
      // A title a form offers as a choice is the form's; a title of the
      // person's own belongs to the value.
      {"ES",
       U"JUSTIFICANTE DE FALTA\n\nD./Dña. Lucía Ferrer Soler, con DNI 09374615E, como madre del alumno\n"
       U"(Tutora: Dña. Ana Belén Ibáñez — recibido)",
       {U"Lucía Ferrer Soler", U"Dña. Ana Belén Ibáñez"},
       {U"Dña. Lucía Ferrer Soler"},
       {U"D./Dña. "}},
      // A double surname of which the text names a part in full elsewhere.
      {"CH", U"Parents : Famille Vuilleumier-Rochat, Route de Berne 18, 1010 Lausanne\nEnfant : Noé Vuilleumier",
       {U"Vuilleumier-Rochat"},
       {U"Vuilleumier"},
       {}},
  };
  for (const auto& r : rows) person_call_rows::check(r);
}

TEST(SchoolPapers, WordsThatNameNoOne) {
  const std::vector<Row> rows = {
      {"FR", U"FICHE DE RENSEIGNEMENTS\nÉcole élémentaire publique Paul-Bert – Lyon 3e\n\nINE : 081234567AB\n", {},
       {U"Paul-Bert", U"INE"}, {U"Paul-Bert", U"INE"}},
      {"FR", U"Le collège Jean-Moulin organise une sortie.", {}, {U"Jean-Moulin"}, {U"Jean-Moulin"}},
      {"ES", U"Tutor/a 1: Daniel Navarro Quiles     DNI/NIE: 48213976L", {U"Daniel Navarro Quiles"}, {U"DNI"},
       {U"DNI"}},
      {"GB", U"Applicant: Georgia Lowther        UCAS Personal ID: 139-475-2268", {U"Georgia Lowther"}, {U"UCAS"},
       {U"UCAS"}},
      // A saint in an Irish school's name; the next label after a column gap.
      {"IE",
       U"Scoil Phobail Naomh Colmcille – Application for Enrolment\nFirst name: Aoibhinn            Surname: Ní "
       U"Dhonnchadha\n",
       {U"Aoibhinn"},
       {U"Naomh Colmcille", U"Aoibhinn            Surname", U"Colmcille"},
       {U"Naomh Colmcille"}},
      // A word in small letters a note or chat writes after a given name.
      {"IE", U"Dear Mr Brennan, Oisin wasnt able to do his homework last night.\nMaura Tierney",
       {U"Oisin", U"Maura Tierney"}, {U"Oisin wasnt"}, {U"wasnt able"}},
      // An office signed or listed by its role.
      {"US",
       U"If you believe our records are incorrect, call the attendance line.\n\nSincerely,\nAttendance Supervisor",
       {}, {U"Attendance Supervisor", U"Attendance", U"attendance"}, {U"Attendance Supervisor"}},
      {"US", U"Present: Ms. Keira Dunne (LEA representative), Mr. Tom Greer (teacher)",
       {U"Ms. Keira Dunne", U"Mr. Tom Greer"}, {U"LEA representative"}, {U"LEA representative"}},
  };
  for (const auto& r : rows) person_call_rows::check(r);
}

TEST(SchoolPapers, SchoolNamesAndSchemes) {
  struct SchoolRow {
    const char32_t* text;
    const char32_t* value;
    bool school;
  };
  const std::vector<SchoolRow> rows = {
      {U"École élémentaire publique Paul-Bert", U"Paul-Bert", true},
      {U"Colegio Público Antonio Machado", U"Antonio Machado", true},
      {U"Scoil Phobail Naomh Bríd", U"Naomh Bríd", true},
      {U"Scoil Phobail Naomh Bríd", U"Bríd", true},
      // A school's word away from the name, or a place the text also
      // writes without one, is no school's name.
      {U"Ma fille est au lycée avec Lucas.", U"Lucas", false},
      {U"collège Jean-Moulin ; Jean-Moulin viendra", U"Jean-Moulin", false},
      {U"Anna Weber", U"Paul", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    EXPECT_EQ(person_spans::school_named_after(r.text, r.value), r.school);
  }
  EXPECT_TRUE(person_spans::identifier_scheme_word(U"INE"));
  EXPECT_TRUE(person_spans::identifier_scheme_word(U"PPSN"));
  // Only as written: a given name in small letters is no scheme.
  EXPECT_FALSE(person_spans::identifier_scheme_word(U"Ine"));
  EXPECT_TRUE(person_spans::office_named_by_role(U"Admissions Officer"));
  EXPECT_FALSE(person_spans::office_named_by_role(U"Dana Officer"));
  EXPECT_FALSE(person_spans::office_named_by_role(U"Supervisor"));
}

// Persons that parents' chats and a school's forms name by their place, and
// the words beside them that name no one.
TEST(SchoolPapers, PersonsByTheirPlaceInNotesAndForms) {
  const std::vector<Row> rows = {
      // A chat speaker with a note in brackets on whose parent they are.
      {"DE",
       U"[12.03.25, 18:01] Bine (Mama Henrik): Wer bringt am Freitag Obst mit?\n"
       U"[12.03.25, 18:04] Ole Brandt: Ich, Äpfel für alle\n"
       U"[12.03.25, 18:06] Bine (Mama Henrik): Danke dir!\n",
       {U"Bine", U"Ole Brandt"},
       {U"Bine (Mama Henrik)"},
       {U"(Mama "}},
      // Without an export's stamps such lines are a list's labels.
      {"DE",
       U"Kommentar (Team Nord): passt so.\nKommentar (Team Süd): bitte kürzen.\nKommentar (Team Nord): erledigt.\n",
       {}, {U"Kommentar"}, {U"Kommentar (Team Nord): passt"}},
      // A form's field for the name a child is called by.
      {"US", U"Student Legal Name: Ramirez, Santiago Luis\nNickname: Santi\nGrade: K\n", {U"Santi"}, {}, {}},
      {"DE", U"Name des Kindes: Maximilian Oberholz\nRufname: Maxi\nGruppe: Igel\n", {U"Maxi"}, {}, {}},
      {"GB", U"Pupil name: Amelia Crossley\nNickname: None\nClass: 3B\n", {U"Amelia Crossley"}, {U"None"},
       {U"Nickname: None"}},
      // A school's function in brackets after a teacher's name is no one's
      // initials; the initials after a signature label in a column are.
      {"DE", U"Teilnehmende: Frau Albers (Mutter), Herr Pohlmann (KL), Frau Diederich (Förderlehrkraft)\n",
       {U"Herr Pohlmann"}, {U"KL"}, {U"(KL)"}},
      {"GB",
       U"Headteacher: Mrs T. Whitcombe\nPupil name: Noah Fenwick\n\nFOR SCHOOL USE:  Authorised [x]   Signed TW  "
       U"02/06/25\n",
       {U"Mrs T. Whitcombe", U"TW"}, {}, {}},
      // A town in a dateline after a signature's gap on the same line.
      {"ES",
       U"D./Dña. Beatriz Llamas Ortega, como madre del alumno Pablo Rey Llamas\n\nFirma: B. Llamas           "
       U"Palencia, 14/02/2025\n",
       {U"Beatriz Llamas Ortega"}, {U"Palencia"}, {U"Palencia, "}},
      // A hospital or a school called by its namesake after "del"/"al".
      {"ES",
       U"Buenos días Sra. Gallardo, Hugo no vino ayer porque tenía consulta en el traumatólogo del Ramón Cajal "
       U"a las 9:30.\nElena Moya (mamá de Hugo Serrano)",
       {U"Elena Moya", U"Hugo Serrano"}, {U"Ramón Cajal"}, {U"del Ramón Cajal"}},
      // "María del Carmen" is a compound given name, no place.
      {"ES", U"Atentamente,\nMaría del Carmen Ibarra Solís", {U"María del Carmen Ibarra Solís"}, {}, {}},
  };
  for (const auto& r : rows) person_call_rows::check(r);
}

// A model's answer that names the person of a "Surname, Given" value by the
// given name alone restores that given name, not the surname.
TEST(SchoolPapers, GivenNameOfTheListFormRestores) {
  countries::UseCountry country("DE");
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, "DE");
  session::Session s;
  const Text text = U"--- Formular ---\nSchülerin ........ Nowakowska, Zofia\ngeb. am ........... 30.11.2008\n";
  const auto result = anonymize(text, &s, o);
  Text fake;
  for (const auto& c : result.changes)
    if (c.category == "P" && c.real == U"Nowakowska, Zofia") fake = c.fake;
  ASSERT_FALSE(fake.empty()) << core::to_utf8(result.text);
  // The surrogate's given name: after the comma of the list form, else its
  // first word.
  const std::size_t comma = fake.find(U", ");
  const Text given = comma != Text::npos ? fake.substr(comma + 2) : fake.substr(0, fake.find(U' '));
  EXPECT_EQ(deanonymize_text(Text(U"Liebe " + given + U", willkommen!"), &s), Text(U"Liebe Zofia, willkommen!"));
}

}  // namespace school_paper_tests
}  // namespace kestravane::engine

// Person names as specialists' and trades' papers write them: the letters of
// a degree or a membership after a titled name ("Dr ... DDS"), which
// stay outside the value; a faculty after "Dr." or "Mag." ("med. vet.") and
// the short titles of other countries ("Abg.", "Arq.", "Ldo."), which belong to it;
// and a couple named after the word for a married couple, where that word
// stays outside.
#include "text_class_rows.h"

namespace kestravane::engine {
namespace specialist_paper_names_tests {

using Row = text_class_rows::Row;

const std::vector<std::string> kGroups = {"standard", "identifiers", "lawyer", "health", "secrets", "intl"};

TEST(SpecialistPaperNames, PostNominalLettersStayOutsideTheName) {
  const Row rows[] = {
      {"US", U"Estimate total $410.\nTreating dentist: Dr Amara Okonkwo DDS, NPI on file.", U"Dr Amara Okonkwo", "P"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGroups);
  // The letters stand in the output as written, not taken as the surname.
  text_class_rows::check_kept("US", U"Estimate total $410.\nTreating dentist: Dr Amara Okonkwo DDS, NPI on file.",
                              U"DDS");
}

TEST(SpecialistPaperNames, FacultyAndShortTitlesBelongToTheName) {
  const Row rows[] = {
      {"DE", U"Tierarztpraxis am Hafen · Dr. med. vet. Gesine Albrecht\nPatient: Kater Moritz",
       U"Dr. med. vet. Gesine Albrecht", "P"},
      {"AT", U"Kleintierpraxis Mag. med. vet. Hemma Pruckner · Behandlungsblatt", U"Mag. med. vet. Hemma Pruckner",
       "P"},
      {"ES", U"Informe pericial\nEncargo de: Abg. Leandro Quiroga Bel, en nombre de su cliente.",
       U"Abg. Leandro Quiroga Bel", "P"},
      {"ES", U"Proyecto de reforma firmado por Arq. Nerea Olabarria Sanz.", U"Arq. Nerea Olabarria Sanz", "P"},
      {"ES", U"Abogado del trabajador: Ldo. Íñigo Berasategui (despacho propio). Pide readmisión.",
       U"Ldo. Íñigo Berasategui", "P"},
      {"ES", U"Informe firmado por la Lda. Mireia Sanchís Guillot, perito judicial.", U"Lda. Mireia Sanchís Guillot",
       "P"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGroups);
}

TEST(SpecialistPaperNames, CoupleAfterTheWordForMarriedCouple) {
  const Row rows[] = {
      {"DE", U"Beweisverfahren\nAntragsteller: Eheleute Bertram und Ilka Sommerfeld, Lindenweg 2, 34117 Kassel",
       U"Bertram", "P"},
      {"DE", U"Beweisverfahren\nAntragsteller: Eheleute Bertram und Ilka Sommerfeld, Lindenweg 2, 34117 Kassel",
       U"Ilka Sommerfeld", "P"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGroups);
}

}  // namespace specialist_paper_names_tests
}  // namespace kestravane::engine

// Private schools, nurseries and institutes with a legal form: the kind of
// school and its adjective or subject in small letters open the name
// (French, Spanish, Catalan); a conjunction between a public school's name
// and a firm's in capitals joins two parties; the capitals after a law's
// part and number cite the law, no firm.
#include <gtest/gtest.h>

#include <algorithm>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "tests/engine/detect/record_cases.h"

namespace kestravane::engine {
namespace school_firm_tests {

struct SchoolFirmRow {
  const char* country;
  std::u32string text;
  std::vector<std::u32string> firms;      // recorded as FIRMA exactly so
  std::vector<std::u32string> not_firms;  // never the real value of a FIRMA change
  std::vector<std::u32string> kept = {};  // still in the output as written
};

void check_school_firm_row(const SchoolFirmRow& row) {
  SCOPED_TRACE(core::to_utf8(row.text));
  countries::UseCountry use{row.country};
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(record_cases::default_groups(), row.country);
  session::Session s;
  const auto r = anonymize(row.text, &s, o);
  auto recorded = [&](const std::u32string& v) {
    return std::any_of(r.changes.begin(), r.changes.end(),
                       [&](const auto& c) { return c.real == v && c.category == "FIRMA"; });
  };
  for (const auto& f : row.firms) EXPECT_TRUE(recorded(f)) << core::to_utf8(f) << " in " << core::to_utf8(r.text);
  for (const auto& f : row.not_firms)
    EXPECT_FALSE(recorded(f)) << core::to_utf8(f) << " recorded in " << core::to_utf8(r.text);
  for (const auto& k : row.kept)
    EXPECT_NE(r.text.find(k), std::u32string::npos) << core::to_utf8(k) << " not kept in " << core::to_utf8(r.text);
  EXPECT_EQ(deanonymize(r.text, &s), row.text);
}

TEST(SchoolFirms, KindAndItsSmallWordsOpenTheName) {
  const SchoolFirmRow rows[] = {
      // The kind and its adjective.
      {"FR",
       U"Crèche privée Les Coccinelles Sàrl – Avenue de Cour 12 – 1007 Lausanne\nFacture mensuelle pour "
       U"l'enfant Lina Favre, parents : M. Marc Favre",
       {U"Crèche privée Les Coccinelles Sàrl"},
       {U"Les Coccinelles Sàrl"}},
      // The kind, "de" and its subject.
      {"FR",
       U"École de danse Arabesque SARL\n12 rue des Lilas, 69003 Lyon\nFacture pour l'élève Jeanne Roux, "
       U"mère : Mme Hélène Roux",
       {U"École de danse Arabesque SARL"},
       {U"Arabesque SARL"}},
      // Elided before a vowel, and after the elided article of the sentence.
      {"FR",
       U"Institut d'anglais Sunbridge SAS – 4 place Bellecour, 69002 Lyon\nÉlève : Mme Chloé Martin, tél. "
       U"06 12 34 56 78",
       {U"Institut d'anglais Sunbridge SAS"},
       {U"Sunbridge SAS"}},
      {"FR",
       U"Inscription auprès de l'Institut d'anglais Sunbridge SAS pour Mme Chloé Martin, tél. 06 12 34 56 78.",
       {U"Institut d'anglais Sunbridge SAS"},
       {U"Sunbridge SAS", U"l'Institut d'anglais Sunbridge SAS"}},
      {"ES",
       U"Recibo de la Academia de idiomas Babelia, S.L. para el alumno Pablo Ruiz Sanz, DNI 52871043T.",
       {U"Academia de idiomas Babelia, S.L."},
       {U"Babelia, S.L."}},
      {"ES",
       U"Escuela infantil Pasitos, S.L. – contrato de plaza para la niña Lucía Gómez Vidal, nacida el "
       U"14/03/2022.",
       {U"Escuela infantil Pasitos, S.L."},
       {U"Pasitos, S.L."}},
  };
  for (const auto& row : rows) check_school_firm_row(row);
}

TEST(SchoolFirms, ConjunctionBetweenTwoPartiesEndsTheName) {
  const SchoolFirmRow rows[] = {
      // A public school's name and a firm's in capitals: two parties; the
      // Catalan saint's name of the school is no person's.
      {"ES",
       U"Convenio entre el IES Sant Vicent Ferrer y CARPINTERÍA HERMANOS LLORCA, S.L. para el alumno Iván "
       U"Sáez Mora, DNI 52871043T.",
       {U"CARPINTERÍA HERMANOS LLORCA, S.L."},
       {U"Sant Vicent Ferrer y CARPINTERÍA HERMANOS LLORCA, S.L.", U"Vicent Ferrer y CARPINTERÍA HERMANOS LLORCA, S.L."},
       {U"IES Sant Vicent Ferrer y "}},
      {"ES",
       U"Convenio entre el IES Font de Sant Jordi y MECÀNICA RAMIS GUAL, S.L. para la alumna Marta Ruiz Pons, "
       U"DNI 52871043T.",
       {U"MECÀNICA RAMIS GUAL, S.L."},
       {},
       {U"IES Font de Sant Jordi y "}},
      // A family firm keeps its "e Hijos" and its "Y HIJOS" in one case.
      {"ES",
       U"Presupuesto de Pinturas Lledó e Hijos, S.L. para D. Andrés Vidal Ros, tel. 612 345 678.",
       {U"Pinturas Lledó e Hijos, S.L."},
       {U"Hijos, S.L."}},
      {"ES",
       U"Factura de CONSTRUCCIONES MARTÍNEZ Y HIJOS, S.L. a nombre de D. Andrés Vidal Ros, tel. 612 345 678.",
       {U"CONSTRUCCIONES MARTÍNEZ Y HIJOS, S.L."},
       {U"HIJOS, S.L."}},
      // One word in capitals after the conjunction is the firm's own.
      {"ES",
       U"Informe de Ortega y ASOCIADOS, S.L. para D. Andrés Vidal Ros, tel. 612 345 678.",
       {U"Ortega y ASOCIADOS, S.L."},
       {U"ASOCIADOS, S.L."}},
  };
  for (const auto& row : rows) check_school_firm_row(row);
}

TEST(SchoolFirms, LawPartAndNumberBeforeCapitalsCiteTheLaw) {
  const SchoolFirmRow rows[] = {
      {"AT",
       U"Antrag auf kommissionelle Prüfung (§ 77 Abs. 3 UG) von Frau Lena Gruber, Matrikelnummer 01234567",
       {},
       {U"Abs. 3 UG", U"3 UG"}},
      {"DE", U"Die Ausnahme nach Art. 3 Nr. 2 AG gilt für Herrn Jonas Weber nicht.", {}, {U"Nr. 2 AG", U"2 AG"}},
      // A firm of the same letters after its name stays a firm.
      {"DE", U"Nachhilfe bei der Lernpunkt UG für Herrn Jonas Weber, Tel. 0171 2345678.", {U"Lernpunkt UG"}, {}},
  };
  for (const auto& row : rows) check_school_firm_row(row);
}

}  // namespace school_firm_tests
}  // namespace kestravane::engine

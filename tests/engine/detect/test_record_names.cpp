// An initial and surname inside a record's line, marked as a person's by a
// word of agency, a staff role or a grade in capitals before it; the grade
// itself stays in clear, and an outline heading stays whole; an initial and
// a listed surname opening a bulleted list's item. A patient's
// number after an English hospital label.
#include <gtest/gtest.h>

#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace {

using text_class_rows::Row;

TEST(RecordNames, InitialAndSurnameAfterAgencyRoleOrGrade) {
  const Row rows[] = {
      {"GB", U"Sample taken: 02/04/25 08:40  by: RN T. Mbeki-Lowe", U"T. Mbeki-Lowe", "P"},
      {"GB", U"Results phoned to the ward at 09:58 by BMS K. Lindqvist", U"K. Lindqvist", "P"},
      {"GB", U"RTW interview held with line manager G. Fairbairn; phased return agreed", U"G. Fairbairn", "P"},
      {"US", U"Claim reviewed by adjuster P. Okonjo on Monday.", U"P. Okonjo", "P"},
      {"FR", U"Pansement refait par l'infirmière C. Moreau-Diallo ce matin.", U"C. Moreau-Diallo", "P"},
      {"FR", U"Dossier transmis au gestionnaire R. Kerbrat pour suite à donner.", U"R. Kerbrat", "P"},
      // An outline's letter before an ordinary word is no person.
      {"GB", U"The report has three parts, see A. Background and B. Findings.", U"", ""},
      // A listed surname after an initial opening a bulleted list's item
      // (a club's list of returned debits); an outline's item stays.
      {"AT", U"Rücklastschriften:\n- Stöckl Martina (Mitgl.-Nr. 0218)\n- Ö. Karaca (Mitgl.-Nr. 0412) – keine Deckung",
       U"Ö. Karaca", "P"},
      {"DE", U"Gliederung:\n- A. Einleitung\n- B. Sachverhalt", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
}

TEST(RecordNames, GradeInCapitalsBeforeTheInitialStaysInClear) {
  const struct {
    const char* country;
    const char32_t* text;
    const char32_t* kept;
  } cases[] = {
      {"GB", U"Phoned to: Dr S. Varghese 09:58 by BMS K. Lindqvist", U"BMS"},
      {"GB", U"Sample taken by HCA J. Obuya at 08:40", U"HCA"},
  };
  for (const auto& c : cases) text_class_rows::check_kept(c.country, c.text, c.kept);
}

// A patient's number after an English hospital label, the hospital's letter
// code glued to the digits included.
TEST(RecordNames, PatientNumberAfterAnEnglishHospitalLabel) {
  const Row rows[] = {
      {"GB", U"Patient: Margaret Whitcombe   NHS No: 943 476 5919   Hosp No: RVJ0448120", U"RVJ0448120", "PATNR"},
      {"GB", U"Mr Ahmed Karim, Unit No. K2281734, seen in clinic today.", U"K2281734", "PATNR"},
      {"US", U"Patient Dana Whitfield, MRN 00417723, admitted overnight.", U"00417723", "PATNR"},
      {"US", U"Ms Ines Carver, Medical Record Number: 5512094", U"5512094", "PATNR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard", "identifiers", "ids_ctx"});
}

}  // namespace
}  // namespace kestravane::engine

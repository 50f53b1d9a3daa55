// Names written surname first, as forms, lists and other cultures write
// them: the surname in capitals before the given names inside a sentence
// ("Ihre Mutter NGUYEN Thi Lan"), the list form "SURNAME, Given" after a
// time in a schedule or in a staff log line, and "Surname, Given" in a
// column of a table set with blanks. Each must be one value, not a given
// name alone with the surname left beside it; and a column of ordinary
// words set the same way is no person. An office's signature line writes
// the surname alone before the signer's role.
#include "text_class_rows.h"

namespace kestravane::engine {
namespace surname_first_forms_tests {

using Row = text_class_rows::Row;

const std::vector<std::string> kGroups = {"standard", "identifiers", "lawyer", "health", "secrets", "intl"};

TEST(SurnameFirstForms, CapitalSurnameBeforeGivenNamesIsOneValue) {
  const Row rows[] = {
      {"DE", U"Ihre Mutter NGUYEN Thi Lan (geb. 14.06.1951) ist dort gemeldet.", U"NGUYEN Thi Lan", "P"},
      {"GB", U"Note to file: spoke with NGUYEN Thi Lan (surname first on her passport) today.", U"NGUYEN Thi Lan", "P"},
      {"ES", U"El inquilino KOWALSKI Piotr, de Varsovia, paga la renta cada mes.", U"KOWALSKI Piotr", "P"},
      {"FR", U"Le demandeur, KOWALSKI Piotr, réside à Lille.", U"KOWALSKI Piotr", "P"},
      // A form of address before the surname belongs to the value.
      {"FR", U"Transmissions de nuit – chambre 214, Mme ROUSSEL Odette\n23h10 : agitée", U"Mme ROUSSEL Odette", "P"},
      {"ES", U"De una parte, como ARRENDADOR, D. WANG Jianguo, mayor de edad.", U"D. WANG Jianguo", "P"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGroups);
}

TEST(SurnameFirstForms, CapitalSurnameCommaGivenNeedsNoLabel) {
  const Row rows[] = {
      {"ES", U"Hora  Paciente                 NHC\n09:00 LÓPEZ CRESPO, Maite       00412093\n09:20 DIOP, Aminata   00733120",
       U"LÓPEZ CRESPO, Maite", "P"},
      {"ES", U"Hora  Paciente                 NHC\n09:00 LÓPEZ CRESPO, Maite       00412093\n09:20 DIOP, Aminata   00733120",
       U"DIOP, Aminata", "P"},
      {"GB", U"HR LOG – Staff no. 20417 – PARKINSON-OYE, Danielle\n10/02/25 Fit note received", U"PARKINSON-OYE, Danielle",
       "P"},
      // Turkish schedules write the list form the same way.
      {"TR", U"Saat  Hasta Adı              Protokol\n09:00 GÜLER, Metin           2025001187\n09:15 ÇAKIR, Emine  2025001219",
       U"GÜLER, Metin", "P"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGroups);
}

TEST(SurnameFirstForms, ListFormInABlankSetColumnIsOneValue) {
  const Row rows[] = {
      {"DE", U"Nr     Name                    Std    Betrag\n0063   Berger, Lukas (Lehrl.)  160    980,00\n0064   Hahn, Sabine            160    980,00",
       U"Berger, Lukas", "P"},
      {"DE", U"Nr     Name                    Std    Betrag\n0063   Berger, Lukas (Lehrl.)  160    980,00\n0064   Hahn, Sabine            160    980,00",
       U"Hahn, Sabine", "P"},
      {"DE", U"09:20  Lindner, Edeltraud    Hausbesuch\n14:00  Baldauf, Finn (7 J.)   Mutter begleitet", U"Baldauf, Finn", "P"},
      // Ordinary words or abbreviations in such a column are no person.
      {"DE", U"Impfplan für Kinder\n11 Monate    6-fach, Pneumokokken, MMR, Varizellen\n15 Monate    MMR, Varizellen", U"", ""},
      {"DE", U"Zutaten    Menge\nMehl, Zucker    500 g\nButter, Eier    250 g", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGroups);
}

// A list item's bullet opens a line as a cell mark does: the list form
// after it with a known given name is one value in any profile; a list of
// goods written the same way is no person.
TEST(SurnameFirstForms, ListFormAfterABulletIsOneValue) {
  const std::vector<std::string> groups = {"standard", "identifiers", "business", "secrets"};
  const char32_t* club = U"Rückläufer:\n- Stöckl Martina (Mitgl.-Nr. 0218) – Konto erloschen\n"
                    U"- Brenner, Lukas (Mitgl.-Nr. 0377) – Widerspruch\n\u2022 Auer, Petra\n";
  const Row rows[] = {
      {"AT", club, U"Brenner, Lukas", "P"},
      {"AT", club, U"Auer, Petra", "P"},
      {"DE", U"Einkaufsliste:\n- Brot, Butter (Aldi)\n- Milch, Eier", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, groups);
}

// A record line parts its fields by a dash or a middle dot between blanks,
// and a record in capitals writes the middle initial without its dot: the
// list form before them is still one value.
TEST(SurnameFirstForms, ListFormBeforeADashOrMiddleDotIsOneValue) {
  const Row rows[] = {
      {"DE", U"Reparaturauftrag 44\nKunde: NOWACZEK, Halina – Kd.-Nr. 12\nFahrzeug: Opel Astra", U"NOWACZEK, Halina",
       "P"},
      {"DE", U"Karteikarte\nName: BRÜGGEMANN-OKAFOR, Wiebke · Tel. 0351 / 8 10 44 72", U"BRÜGGEMANN-OKAFOR, Wiebke",
       "P"},
      {"ES", U"INFORME\nPaciente: PEÑALVER ROJO, Celia · F. nac. 11/04/1957", U"PEÑALVER ROJO, Celia", "P"},
      {"TR", U"Muayene raporu\nAbone: YILDIRIMOĞLU, Nesrin Gül · Tesisat No: 1002847731", U"YILDIRIMOĞLU, Nesrin Gül",
       "P"},
      {"US", U"LAB REPORT\nPatient: HALVERSON, TOBIAS R   Sex M   DOB 12/09/1955", U"HALVERSON, TOBIAS R", "P"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGroups);
}

// An office signs with the surname alone before the signer's role on a line
// of its own, or after the signing formula's short form: the surname is the
// person, the role stays in the text.
TEST(SurnameFirstForms, SurnameBeforeTheSignersRoleIsAPerson) {
  const Row rows[] = {
      {"DE", U"Die Erschienenen haben die Niederschrift genehmigt.\nBrandstätter, Notarin", U"Brandstätter", "P"},
      {"DE", U"Die Pfändungsfreigrenzen sind zu beachten.\nKassel, 08.04.2025\nOberhuber-Lenz, Rechtspflegerin",
       U"Oberhuber-Lenz", "P"},
      // An ordinary word before the role is no surname.
      {"DE", U"Bitte beachten Sie den folgenden Hinweis.\nAchtung, Rechtspflegerin", U"", ""},
      // The signing formula's short form on the surname's line; a unit
      // after it is no surname.
      {"DE", U"Bitte teilen Sie uns mit, ob Sie zustimmen.\n\nMit freundlichen Grüßen\ni. A. Kühn\nDipl.-Sozialpädagogin",
       U"Kühn", "P"},
      {"DE", U"Mit freundlichen Grüßen\nppa. Wolters", U"Wolters", "P"},
      {"DE", U"Mit freundlichen Grüßen\ni. A. Buchhaltung", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGroups);
}

// A record's field that quotes or markup close holds the list form whole:
// an XML element's text, a quoted value of a log's object dump, a quoted
// cell of a CSV extract (in Turkish text too, with a known given name).
// Places and firms written the same way are no person.
TEST(SurnameFirstForms, ListFormInAQuotedOrMarkedUpFieldIsOneValue) {
  const Row rows[] = {
      {"DE", U"<Dbtr><Nm>Lindner, Carsten</Nm></Dbtr>", U"Lindner, Carsten", "P"},
      {"DE", U"ValidationException: Mitarbeiter{persNr=70215, name='Hübner, Cornelia', steuerklasse=7}",
       U"Hübner, Cornelia", "P"},
      {"DE", U"kunde='Schreiner, Anton' status=offen", U"Schreiner, Anton", "P"},
      {"TR", U"musteri_no;ad_soyad;il\n100482;\"Yurtsever, Elif\";Bursa\n100483;\"Demirtaş, Mehmet\";Konya",
       U"Yurtsever, Elif", "P"},
      {"TR", U"musteri_no;ad_soyad;il\n100482;\"Yurtsever, Elif\";Bursa\n100483;\"Demirtaş, Mehmet\";Konya",
       U"Demirtaş, Mehmet", "P"},
      // A record in capitals writes its given names in capitals as well.
      {"ES", U"fecha;n_empleado;apellidos_nombre;nif\n2026-02-27;E0147;\"GARCÍA-ORTIZ LUCENA, ANA BELÉN\";05391826M",
       U"GARCÍA-ORTIZ LUCENA, ANA BELÉN", "P"},
      {"DE", U"<Stadt>Berlin, Hamburg</Stadt>", U"", ""},
      {"DE", U"Wir liefern nach Berlin, Hamburg und München.", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGroups);
  // A firm named by its partners is no person, whatever else takes it.
  for (const char32_t* text : {U"<Nm>Müller, Schmidt & Partner</Nm>", U"Firma: \"Müller, Schmidt & Partner\""}) {
    SCOPED_TRACE(core::to_utf8(text));
    countries::UseCountry country("DE");
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(kGroups, "DE");
    session::Session s;
    for (const auto& c : anonymize(text, &s, o).changes) EXPECT_NE(c.category, "P") << core::to_utf8(c.real);
  }
}

// A booking text in quotes names the person before what was booked: the
// value ends after the given name. The surname of the list form is a name
// part without its comma, so the same surname standing alone later in the
// text is replaced as well and no real surname is left in the output.
TEST(SurnameFirstForms, ListFormSurnameIsFoundAgainAlone) {
  struct Case {
    const char* country;
    const char32_t* text;
    const char32_t* value;
    const char32_t* surname;
  };
  const Case cases[] = {
      {"DE",
       U"Umsatz;S/H;WKZ;Konto;Buchungstext\n1190,00;\"S\";\"EUR\";10417;\"Weidenhöfer, Malte Beratung\"\n"
       U"238,00;\"H\";\"EUR\";10417;\"Gutschrift Weidenhöfer\"",
       U"Weidenhöfer, Malte", U"Weidenhöfer"},
      {"DE", U"<Dbtr><Nm>Lindner, Carsten</Nm></Dbtr>\n<Ustrd>Beitrag Lindner 03/2026</Ustrd>", U"Lindner, Carsten",
       U"Lindner"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    countries::UseCountry country(c.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(kGroups, c.country);
    session::Session s;
    const auto result = anonymize(c.text, &s, o);
    EXPECT_TRUE(s.real_to_fake.count(c.value)) << core::to_utf8(result.text);
    EXPECT_EQ(result.text.find(c.surname), std::u32string::npos) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), std::u32string(c.text));
  }
}

}  // namespace surname_first_forms_tests
}  // namespace kestravane::engine

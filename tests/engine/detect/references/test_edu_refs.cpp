// Numbers of schools, universities, nurseries, student-aid offices and
// training after their labels, each class a table of lines written for it in
// German, English, French, Spanish and Turkish: pupils', students' and
// apprentices' numbers, applicants' numbers, student-aid and school
// authorities' files, canteen, family and childcare accounts, student
// loans, scholarship numbers and verification codes, and a direct debit's
// mandate in a nursery's or a school's paper. The negatives hold what a
// course catalogue, a timetable or a form also holds: course codes, rooms,
// credit points, class names, school years and the labels' own words.
// Every row also checks the restore of its output.
#include <gtest/gtest.h>

#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace edu_ref_rows {

using text_class_rows::Row;

const std::vector<std::string> kEduGroups = {"standard", "identifiers", "secrets", "intl"};

TEST(EduReferences, PupilsStudentsAndApprentices) {
  const Row rows[] = {
      {"AT", U"Antragsteller: Lukas Berger, Mat.Nr. 11730452\nwohnhaft in Graz", U"11730452", "PERSNR"},
      {"CH", U"Freundliche Grüsse\nJana Meier\nMatrikel 20-417-335", U"20-417-335", "PERSNR"},
      {"CH", U"Luzern, 03.02.2026\n\nStudierenden-Nr.: S-23-551902\nRechnung Semestergebühr", U"S-23-551902", "PERSNR"},
      {"GB", U"Parent/Guardian of: Amy Carter\nStudent #: 40518822        School: Hillside Academy", U"40518822",
       "PERSNR"},
      {"GB", U"Applicant: Tom Reed   Student ID (if you enrol): 33018427\nConditions: AAB", U"33018427", "PERSNR"},
      {"GB", U"Student name: Lily Shaw          Student number: k3318207\nProgramme: BA History", U"k3318207", "PERSNR"},
      {"IE", U"Trade: Plumbing              Apprentice ID: PL-2026-40172\nEmployer: Byrne Plumbing Ltd", U"PL-2026-40172",
       "PERSNR"},
      {"US", U"Details:\n  Student: Jordan K. Miles   ID 800517224\n  Cost of attendance: $31,200", U"800517224",
       "PERSNR"},
      {"FR", U"Élève : Jules MARTIN\nINE : 081156334LM\nÉtablissement d'origine : école Jean Moulin", U"081156334LM",
       "PERSNR"},
      {"FR", U"Cordialement,\n\nInès Faure\nINE 3310567891G – L2 Histoire", U"3310567891G", "PERSNR"},
      {"ES", U"Datos de la matrícula:\nNº de alumno (NIU): 6201384\nModalidad: tiempo parcial", U"6201384", "PERSNR"},
      {"ES", U"Alumna: Sara Gil. Número de expediente: 2023/0417, 2.º de Bachillerato", U"2023/0417", "PERSNR"},
      {"TR", U"Adı Soyadı : Deniz Yalın\nÖğrenci No            : 06310007723\nBölüm : Fizik", U"06310007723", "PERSNR"},
      {"TR", U"Okulunuz 7-B sınıfı 512 numaralı öğrencisi kızım Ela'nın izni", U"512", "PERSNR"},
      {"TR", U"Oğlum 2-A sınıfından Can Er'in (okul no: 241) 3 gün izni", U"241", "PERSNR"},
      {"TR", U"Tarih : 04.03.2026\nÖğrenci        : Arda Kılıç (5-D, No: 731)\nVeli : Selin Kılıç", U"731", "PERSNR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kEduGroups);
}

TEST(EduReferences, ApplicantsOfAdmissions) {
  const Row rows[] = {
      {"DE", U"Ihre Bewerbernummer: BW-2026-118304\nStudiengang: Informatik B.Sc.", U"BW-2026-118304", "BEWNR"},
      {"GB", U"Applicant: Eva Lund        UCAS Personal ID: 228-517-3390", U"228-517-3390", "BEWNR"},
      {"GB", U"Your UCAS application is complete.\nPersonal ID: 301-442-8817\nChoices: 5", U"301-442-8817", "BEWNR"},
      {"IE", U"CAO number: 26411839 – offer round 1", U"26411839", "BEWNR"},
      {"FR", U"Candidat : Hugo Petit\nNuméro de dossier Parcoursup : 1148203\nVœux : 10", U"1148203", "BEWNR"},
      {"TR", U"Üniversite kayıt işlemleri\nBaşvuru No: 2026-40117\nAday: Mert Aksoy", U"2026-40117", "BEWNR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kEduGroups);
}

TEST(EduReferences, StudentAidAndSchoolAuthorityFiles) {
  const Row rows[] = {
      {"DE", U"Bescheid über Ausbildungsförderung\n\nFörderungsnummer: 310 / 5 08 4417 / 26\nBewilligungszeitraum: 10/2026",
       U"310 / 5 08 4417 / 26", "AZ"},
      {"DE", U"Amt für Ausbildungsförderung\nGeschäftszeichen: 410 / 2 11 5093 / 26\nSehr geehrte Damen und Herren,",
       U"410 / 2 11 5093 / 26", "AZ"},
      {"DE", U"Antrag nach § 28 SGB II\nBedarfsgemeinschaft-Nr.: 31102BG0448120\nAntragsteller: Herr Ott",
       U"31102BG0448120", "AZ"},
      {"AT", U"Lehrbetrieb: Tischlerei Huber GmbH\nLehrvertrag Nr.: L-W-2024-30118\n\nPrüfung: Montag",
       U"L-W-2024-30118", "AZ"},
      {"CH", U"Lehrvertrag Kauffrau EFZ\nVertrag genehmigt am 12.06.2026, Vertrags-Nr. ZH-LV-2026-44190",
       U"ZH-LV-2026-44190", "AZ"},
      {"FR", U"Objet : conseil de discipline\nRéf. : CD/2026-014\n\nMadame, Monsieur,", U"CD/2026-014", "AZ"},
      {"ES", U"IES Los Olivos\nExpte. disciplinario n.º: ED-2026/0117\n\nRESOLUCIÓN", U"ED-2026/0117", "AZ"},
      {"ES", U"ANEXO – ALUMNADO EN PRÁCTICAS (FCT)\nConvenio nº 29/2026/FCT/0871 entre el IES y la empresa",
       U"29/2026/FCT/0871", "AZ"},
      {"FR", U"Bourse sur critères sociaux – dossier CROUS 2026-118402, échelon 4", U"2026-118402", "AZ"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kEduGroups);
}

TEST(EduReferences, AccountsLoansAndRequests) {
  const Row rows[] = {
      {"GB", U"Little Acorns Nursery Ltd – Statement March 2026\nAccount: LA-0417\nChild: Noah Kerr", U"LA-0417",
       "KUNDNR"},
      {"GB", U"Student Finance England\nCustomer Reference Number: 22819374651\n\nMs Ada Holt", U"22819374651", "KUNDNR"},
      {"FR", U"Il y a 3 repas en moins. Mon compte famille : 0031587. Merci de corriger.", U"0031587", "KUNDNR"},
      {"DE", U"Kita Regenbogen\nBetreuungsvertrag Nr. KR-2026-0731\nBeginn: 01.09.2026", U"KR-2026-0731", "KUNDNR"},
      {"FR", U"Multi-accueil Les Mésanges\nContrat d'accueil n° 2026-0518\nEnfant : Léon", U"2026-0518", "KUNDNR"},
      {"FR", U"Ils demandent le numéro d'allocataire CAF : c'est 5628934 je crois.", U"5628934", "KUNDNR"},
      {"FR", U"Caisse d'allocations familiales\nN° allocataire : 3318207 K\nMadame Jeanne Roux", U"3318207 K", "KUNDNR"},
      {"ES", U"Usuario/a: Pau Roig (2ºB)\nNº de cuenta de comedor: CM-5521-104\nPeriodo: marzo", U"CM-5521-104",
       "KUNDNR"},
      {"US", U"  Direct Subsidized Loan        $3,500   (Award ID 26D0284551B)", U"26D0284551B", "KREDITNR"},
      {"TR", U"Yurt: Ankara\nBorç Senet No       : 2026-KYK-00714562\nTarih : 12.10.2026", U"2026-KYK-00714562",
       "KREDITNR"},
      {"DE", U"Ihr Förderer: Stiftung Bildung\n\nStipendiatennummer: SB-26-0417\n\nDie Feier", U"SB-26-0417", "VORGNR"},
      {"TR", U"Belge Tarihi: 12.09.2026      Doğrulama Kodu: KQ7M-2R4T-88XW", U"KQ7M-2R4T-88XW", "VORGNR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kEduGroups);
}

TEST(EduReferences, DirectDebitMandates) {
  const Row rows[] = {
      {"DE", U"Bitte stoppen Sie das Lastschriftmandat (Mandatsref. KT-0572-B) nach dem letzten Einzug.", U"KT-0572-B",
       "MANDREF"},
      {"ES", U"Total: 64,00 € – Cobrat per domiciliació – mandat SEPA MUS-0918 – compte ES** ****", U"MUS-0918",
       "MANDREF"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kEduGroups);
}

// What schools' public papers hold beside numbers of no one: course codes,
// rooms, credit points, class names, school years, a mandate's title and
// the labels alone.
TEST(EduReferences, CataloguesTimetablesAndFormsStay) {
  const Row rows[] = {
      {"DE", U"Modul MA-204 Analysis II, 6 ECTS, Raum H 1.203, Mo 10:15–11:45", U"", ""},
      {"DE", U"Stundenplan Klasse 7b, Schuljahr 2025/26: Mathematik in Raum 214", U"", ""},
      {"DE", U"Matrikelnummer: ____________   Studiengang: ____________", U"", ""},
      {"GB", U"Course INF 1203 (15 credits) meets in room 2.14; student numbers are capped at 40.", U"", ""},
      {"GB", U"Account: 2025/26 fees are listed in the schedule below.", U"", ""},
      {"FR", U"MANDAT DE PRÉLÈVEMENT SEPA\nCréancier : Crèche Les Lutins\nType de paiement : récurrent", U"", ""},
      {"FR", U"Réf. : BO n° 31 du 28 août 2025 – programmes de 6e", U"", ""},
      {"ES", U"Horario 1.º ESO B: Matemáticas (aula 12), créditos ECTS: 6", U"", ""},
      {"TR", U"Ders programı 9-A sınıfı, No: 3 derslik, 2025-2026 eğitim öğretim yılı", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kEduGroups);
}

// The label of a number written as an abbreviation in capitals is no name,
// neither as a listed given name ("INE", a Norwegian one) nor as the other
// half of a name in the column before it.
TEST(EduReferences, AbbreviatedLabelsAreNoNames) {
  text_class_rows::check_kept("FR", U"Élève : Paul ROUX\nINE : 081156334LM\nClasse : 6e2", U"INE");
  text_class_rows::check_kept("FR", U"Léa Moreau\nINE 3310567891G – L1 Droit", U"INE");
  text_class_rows::check_kept("GB", U"Applicant: Amy Stone        UCAS Personal ID: 228-517-3390", U"UCAS");
}

}  // namespace edu_ref_rows
}  // namespace kestravane::engine

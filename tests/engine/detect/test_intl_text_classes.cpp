// Classes of values in English, French, Spanish and Turkish text, each a
// table of sentences written for it: unseparated digit runs outside a
// country's dialling shape are no phones; reference numbers after their
// label; dates with an abbreviated English month; Turkish given names with
// a glued ending in chat typing; published Turkish high-court decisions;
// signatures, parties in capitals, title pairs, labelled court and bank
// numbers, passwords after "is" and dates of public statutes; amounts in
// a text that names no party.
// Every row also checks the restore of its output.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/countries/phone_shapes.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace intl_text_classes {

using Text = std::u32string;

using text_class_rows::Row;

void check(const Row& r) {
  text_class_rows::check_row(r, {"standard", "identifiers", "health", "secrets", "intl"});
}

// The digit run of a row must not be recorded as a phone.
void check_no_phone(const Row& r) {
  SCOPED_TRACE(core::to_utf8(r.text));
  countries::UseCountry country(r.country);
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, r.country);
  session::Session s;
  const auto result = anonymize(r.text, &s, o);
  if (s.real_to_fake.count(r.value)) {
    EXPECT_NE(s.real_categories[r.value], "TEL") << core::to_utf8(result.text);
  }
}

TEST(IntlTextClasses, BarePhoneShapes) {
  struct Shape {
    const char* country;
    const char32_t* run;
    bool phone;
  };
  const Shape rows[] = {
      {"TR", U"05324471830", true},   {"TR", U"3124471830", true},    {"TR", U"19876543210", false},
      {"TR", U"1987654321", false},   {"TR", U"4012345678123", false}, {"TR", U"+905324471830", true},
      {"FR", U"0671842205", true},    {"FR", U"1671842205", false},   {"FR", U"0071842205", true},
      {"ES", U"612345678", true},     {"ES", U"123456789", false},    {"GB", U"07700900461", true},
      {"GB", U"7730418", false},      {"IE", U"0871234567", true},    {"IE", U"8871234", false},
      {"US", U"4155550123", true},    {"US", U"14155550123", true},   {"US", U"7741830", false},
      {"US", U"0155550123", false},   {"DE", U"12345678901", true},   {"TR", U"0532 447 18 30", true},
      // "00" is an international prefix only before a country code and a
      // national number; leading zeros of a part or account number are none.
      {"FR", U"0033671842205", true}, {"DE", U"00442079460958", true}, {"FR", U"00730512", false},
      {"FR", U"0083145", false},      {"FR", U"00071842205", false},  {"DE", U"00093318450", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.run));
    EXPECT_EQ(countries::bare_phone_shape_ok(r.country, r.run), r.phone) << r.country;
  }
}

TEST(IntlTextClasses, UnseparatedRunsOutsideTheDiallingShapeAreNoPhones) {
  const Row rows[] = {
      {"TR", U"Ürün kodu 4012345678123 stokta var.", U"4012345678123", "TEL"},
      {"TR", U"Kargo kodu 1987654321 depoda bekliyor.", U"1987654321", "TEL"},
      {"GB", U"Batch 7730418 left the warehouse today.", U"7730418", "TEL"},
      {"US", U"The state file number 7741830 was issued in 2019.", U"7741830", "TEL"},
      {"FR", U"Référence article 1234567890 en rupture de stock.", U"1234567890", "TEL"},
  };
  for (const auto& r : rows) check_no_phone(r);
  const Row phones[] = {
      {"TR", U"Beni 05324471830 numarasından arayın.", U"05324471830", "TEL"},
      {"GB", U"Ring me on 07700900461 after six.", U"07700900461", "TEL"},
      {"FR", U"Appelez-moi au 0671842205 demain.", U"0671842205", "TEL"},
  };
  for (const auto& r : phones) check(r);
}

// A French number is always dialled with its trunk 0 (or "+33"): digits in
// groups that begin otherwise are register, tax, file or account numbers, or
// the cells of a table row, and stay as written; numbers with the trunk 0 or
// the country code keep their phone reading.
TEST(IntlTextClasses, FrenchGroupsWithoutTheTrunkZeroAreNoPhones) {
  const Row rows[] = {
      {"FR", U"Immatriculée au RCS de Nantes sous le numéro 732 829 321.", U"732 829 321", "TEL"},
      {"FR", U"Votre numéro fiscal : 2104 558 903 117 figure sur l'avis.", U"2104 558 903 117", "TEL"},
      {"FR", U"Dossier 24-1187-302 transmis au service contentieux.", U"24-1187-302", "TEL"},
      {"FR", U"Contrat habitation n° 71-5530218 résilié au 31 décembre.", U"71-5530218", "TEL"},
      {"FR", U"Trimestre\tVentes\tCoûts\nT1\t61 240\t48 115\n", U"61 240\t48 115", "TEL"},
      {"FR", U"Recours enregistré sous le n° 26/01942 au greffe.", U"26/01942", "TEL"},
  };
  for (const auto& r : rows) {
    check_no_phone(r);
    // nor is any part of the groups taken for one
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, r.country);
    session::Session s;
    anonymize(r.text, &s, o);
    for (const auto& [real, category] : s.real_categories) EXPECT_NE(category, "TEL") << core::to_utf8(real);
  }
  const Row phones[] = {
      {"FR", U"Vous pouvez me joindre au 06 12 48 93 57 le soir.", U"06 12 48 93 57", "TEL"},
      {"FR", U"Mon portable : +33 7 81 44 20 96, merci.", U"+33 7 81 44 20 96", "TEL"},
  };
  for (const auto& r : phones) check(r);
}

// A SIREN in its printed grouping 3-3-3 with a valid check digit is one;
// with a wrong check digit, or inside longer groups, it is none.
TEST(IntlTextClasses, SirenInItsPrintedGrouping) {
  check({"FR", U"SCI du Moulin, RCS Rennes 732 829 320, au capital de 1 000 €.", U"732 829 320", "SIREN"});
  check({"FR", U"Société immatriculée sous le n° 552\u00A0081\u00A0317 au RCS.", U"552\u00A0081\u00A0317", "SIREN"});
  // After the register's label, or before its short form, the number is
  // the firm's registration whatever its check digit.
  const Row labelled[] = {
      {"FR", U"Immatriculation au registre, numéro : 732 829 321 R.C.S. Rennes", U"732 829 321", "SIREN"},
      {"FR", U"SIREN : 732 829 321\nForme juridique : SARL", U"732 829 321", "SIREN"},
      {"FR", U"SIRET : 732 829 321 00018\nAdresse : 3 rue Haute", U"732 829 321 00018", "SIRET"},
  };
  for (const auto& r : labelled) check(r);
  const Row none[] = {
      {"FR", U"Numéro 732 829 321 : clé incorrecte.", U"732 829 321", "SIREN"},
      {"FR", U"Population estimée : 1 732 829 320 habitants.", U"732 829 320", "SIREN"},
  };
  for (const auto& r : none) check_no_phone(r);
}

// Eight capitals with a country code in the middle have the shape of a BIC;
// an ordinary word or a given name in capitals is none, a bank code is one.
TEST(IntlTextClasses, WordsInCapitalsAreNoBankCodes) {
  const std::vector<std::string> groups = {"standard", "banking"};
  text_class_rows::check_row({"FR", U"Réservation : CHAMBRES 12 ET 14, étage 2", U"", ""}, groups);
  text_class_rows::check_row({"FR", U"VIR SEPA MATHILDE loyer novembre", U"MATHILDE", "P"}, groups);
  text_class_rows::check_row({"FR", U"Virement reçu de COBADEFFXXX ce matin.", U"COBADEFFXXX", "BIC"}, groups);
  text_class_rows::check_row({"GB", U"Funds sent to NWBKGB2L yesterday.", U"NWBKGB2L", "BIC"}, groups);
}

// A French birth date after the birthplace ("né à X le ...") or after the
// records' short label "DDN" (date de naissance) is a birth date, not a date.
TEST(IntlTextClasses, FrenchBirthDatesAfterTheBirthplaceOrDdn) {
  const Row rows[] = {
      {"FR", U"Madame Odile Carré, née à Saint-Brieuc le 12 octobre 1956, retraitée.", U"12 octobre 1956", "GEBDAT"},
      {"FR", U"M. Loïc Tanguy, né à Pont-l'Abbé (29) le 04/07/1983, comparaît.", U"04/07/1983", "GEBDAT"},
      {"FR", U"Patient : M. Hervé Cadiou   DDN : 21/09/1947", U"21/09/1947", "GEBDAT"},
      // The department after the birthplace as its post code or its name,
      // and the register's label that names the place with the date.
      {"FR", U"Madame Lucie Armand, née à Morlaix (29600) le 9 mars 1961, demeurant", U"9 mars 1961", "GEBDAT"},
      {"FR", U"M. Paul Segond, né à Tulle (Corrèze) le 17 août 1938, fils de", U"17 août 1938", "GEBDAT"},
      {"FR", U"M. Paul Segond, né à Blois (Loir-et-Cher) le 02/05/1944.", U"02/05/1944", "GEBDAT"},
      {"FR", U"Date et lieu de naissance : Le 23/11/1979 à Rodez (12)", U"23/11/1979", "GEBDAT"},
      {"GB", U"Date and place of birth: 4 May 1966, Truro", U"4 May 1966", "GEBDAT"},
      {"ES", U"Fecha y lugar de nacimiento: 12/01/1970, Lugo", U"12/01/1970", "GEBDAT"},
  };
  for (const auto& r : rows) check(r);
}

TEST(IntlTextClasses, ReferenceNumbersAfterTheirLabel) {
  const Row rows[] = {
      {"GB", U"Employee number: EMP-40912 (night shift)", U"EMP-40912", "PERSNR"},
      {"GB", U"The payroll number for the bonus is PAY-7713.", U"PAY-7713", "PERSNR"},
      {"FR", U"Matricule : AG-55821", U"AG-55821", "PERSNR"},
      {"ES", U"Código de empleado: TR-9921", U"TR-9921", "PERSNR"},
      {"TR", U"Sicil No: PR-88123", U"PR-88123", "PERSNR"},
      {"GB", U"Customer account: CUS-771203", U"CUS-771203", "KUNDNR"},
      {"GB", U"Your tenant reference is TR-2024-5518.", U"TR-2024-5518", "KUNDNR"},
      {"FR", U"Référence client : RC-5531-09", U"RC-5531-09", "KUNDNR"},
      {"ES", U"(n.º de cliente CL-55123)", U"CL-55123", "KUNDNR"},
      {"TR", U"Müşteri numaram M-5521-88, lütfen kontrol edin.", U"M-5521-88", "KUNDNR"},
      {"TR", U"Abone numarası 2203918877 olarak kayıtlı.", U"2203918877", "KUNDNR"},
      {"US", U"Order number: ORD-551872", U"ORD-551872", "VORGNR"},
      {"FR", U"Bon de livraison BL-2024-11873 du lundi", U"BL-2024-11873", "VORGNR"},
      {"ES", U"Albarán ALB-2024-0091 entregado.", U"ALB-2024-0091", "VORGNR"},
      {"GB", U"Sample number: SMP-2024-771", U"SMP-2024-771", "LABNR"},
      {"ES", U"Petición n.º 24-118273, extraída ayer", U"24-118273", "LABNR"},
      {"TR", U"Numune no: NM-24-0091", U"NM-24-0091", "LABNR"},
      {"ES", U"N.º de historia clínica: HC-5510293", U"HC-5510293", "PATNR"},
      {"TR", U"Başvuru numaranız BV-2024-0512'dir.", U"BV-2024-0512", "BEWNR"},
      {"FR", U"Facture FC-2024-0077 réglée le mois dernier.", U"FC-2024-0077", "RECHNR"},
      // French patient identifiers and bank account numbers after their label
      {"FR", U"Service de cardiologie – IPP : 2210457 – chambre 12", U"2210457", "PATNR"},
      {"FR", U"Identifiant patient : 00731852, admis le matin", U"00731852", "PATNR"},
      {"FR", U"Banque 20041 | Guichet 01005 | N° de compte 04471830J22 | Clé 41", U"04471830J22", "KTONR"},
      {"FR", U"Extrait du compte courant n° 51028374619 au 30 juin", U"51028374619", "KTONR"},
      // Spanish clinical records abbreviate the history number, with or
      // without a colon.
      {"ES", U"Paciente: Iker Zubiri · NHC 5520417 · 41 años", U"5520417", "PATNR"},
      {"ES", U"N.H.C.: 00318842   Cama 12", U"00318842", "PATNR"},
      // Health cards: a region's code in groups of four, the European card.
      {"ES", U"CIP: MURC 1104 7723 0095      NSS pendiente", U"MURC 1104 7723 0095", "VERSNR"},
      {"ES", U"aporta TSE (tarjeta sanitaria europea) nº 80380000012233445566.", U"80380000012233445566",
       "VERSNR"},
      // One-time codes after their label, in groups of three or not.
      {"ES", U"Clave de firma: 407 922. No la comparta con nadie.", U"407 922", "PINTAN"},
      {"ES", U"Su código de verificación es 851204", U"851204", "PINTAN"},
      {"TR", U"Doğrulama kodu: 662 019 (5 dk geçerli)", U"662 019", "PINTAN"},
      {"TR", U"EFT işlemi için tek kullanımlık şifreniz: 310487. Kimseyle paylaşmayın.", U"310487", "PINTAN"},
      {"GB", U"Your verification code is 5521. It expires in 10 minutes.", U"5521", "PINTAN"},
      {"FR", U"Code de vérification : 118 406", U"118 406", "PINTAN"},
      // a benefit office's number of its claimant, with a key letter after
      // the digits, and a bank account named by "compte n°"
      {"FR", U"N° allocataire : 5520931\nDossier suivi par : le service", U"5520931", "KUNDNR"},
      {"FR", U"Agence de Rennes\nIdentifiant : 0734419M\nMonsieur", U"0734419M", "KUNDNR"},
      {"FR", U"N° d'adhérent : 5520931 B\nMadame,", U"5520931 B", "KUNDNR"},
      {"FR", U"Objet : découvert — compte n° 00044718302\nMonsieur,", U"00044718302", "KTONR"},
  };
  for (const auto& r : rows) check(r);
  const Row kept[] = {
      {"GB", U"The order number follows by separate mail.", U"", ""},
      {"ES", U"El albarán de entrega va dentro de la caja.", U"", ""},
      // A product's code, a booking's confirmation and a code that is no
      // run of digits are no one-time codes.
      {"TR", U"Ürün kodu: 8690123456789, stok 40 adet.", U"", ""},
      {"GB", U"Booking confirmation code 448120 for the hotel.", U"", ""},
      {"ES", U"El código de verificación llega por SMS en un minuto.", U"", ""},
      // a login name after the bare label is no claimant's number
      {"FR", U"Identifiant : votre adresse électronique", U"", ""},
  };
  for (const auto& r : kept) check(r);
}

// The files a report or a statement is written for, after their labels in
// French, Spanish and English: a police procedure, a bare "n°" before a
// roll's own form, the kind of a proceeding in words, a protection file
// with its unit's letters, an alien registration number; a patient's number
// with a letter group and a medical record number that reads like an IBAN's
// head; a personnel number; a Turkish file that is no court's docket.
TEST(IntlTextClasses, FilesOfReportsAndStatements) {
  const Row rows[] = {
      {"FR", U"Procédure n° 2025/001873, audition de Mme Odile Carré.", U"2025/001873", "AZ"},
      {"FR", U"Rapport d'enquête sociale (JAF Nantes, n° 24/01187). Mme Odile Carré vit seule.", U"24/01187", "AZ"},
      {"ES", U"Juzgado n.º 3 de Soria, procedimiento de guarda y custodia 218/2024. Informe sobre Doña Ana Gil Ruiz.",
       U"218/2024", "AZ"},
      {"ES", U"Informe sobre el menor Iker Gil Ruiz, expediente de protección 2023/PR/0412 de la Diputación.",
       U"2023/PR/0412", "AZ"},
      {"US", U"Declaration of Rosa Elena Mejía, A-Number: A 207-554-118", U"A 207-554-118", "AZ"},
      {"FR", U"Sommeil agité. Patient n° PAT-4B-771204. Consultation de Mme Odile Carré.", U"PAT-4B-771204", "PATNR"},
      {"US", U"Mr. Dale Hutton (MRN MR7712094) was referred by his physician.", U"MR7712094", "PATNR"},
      {"ES", U"Don Evaristo Gil Ruiz, con número de personal P-4471, trabajó con nosotros.", U"P-4471", "PERSNR"},
      // A Turkish investigation's or office's file without "Esas" is no
      // court's docket number; with the docket's label it is.
      {"TR", U"TANIK İFADESİ\nSoruşturma No: 2024/5512\nİfade veren: Kenan Yılmaz", U"2024/5512", "AZ"},
      {"TR", U"Av. notu: müvekkil Kenan Yılmaz (dosya 2026/114), protokol taslağı", U"2026/114", "AZ"},
      {"TR", U"Ankara 4. Aile Mahkemesi, Esas No: 2025/771, davacı Kenan Yılmaz", U"2025/771", "ESASNO"},
  };
  for (const auto& r : rows) check(r);
  const Row kept[] = {
      // A bare reference before the stop that ends an offer's sentence.
      {"FR", U"Poste de technicien à pourvoir. Postuler en ligne, réf. TEC-41-26.", U"", ""},
  };
  for (const auto& r : kept) check(r);
}

TEST(IntlTextClasses, AbbreviatedEnglishMonthDates) {
  const Row rows[] = {
      {"GB", U"Date: Mon, 3 Mar 2025 09:12:44 +0000\nFrom: the office", U"3 Mar 2025", "DAT"},
      {"IE", U"We met on 21 Oct 2024 at the clinic.", U"21 Oct 2024", "DAT"},
      {"FR", U"Date: Tue, 14 Jan 2025 16:05:10 +0100", U"14 Jan 2025", "DAT"},
  };
  for (const auto& r : rows) check(r);
  const Row kept[] = {
      {"GB", U"The Apr release adds 3 new filters.", U"", ""},
  };
  for (const auto& r : kept) check(r);
}

TEST(IntlTextClasses, TurkishGluedEndingsInSmallLetters) {
  const Row rows[] = {
      {"TR", U"dün akşam mehmetle konuştum, o da bilmiyor", U"mehmet", "P"},
      {"TR", U"yarın fatmaya söylerim merak etme", U"fatma", "P"},
      {"TR", U"hüseyinden haber var mı acaba", U"hüseyin", "P"},
      // A password with capitals does not make the chat capitalised.
      {"TR", U"wifi şifresi Mavi_Deniz42 bu arada, elifin kitabı bende kaldı", U"elif", "P"},
  };
  for (const auto& r : rows) check(r);
  const Row kept[] = {
      {"TR", U"canla başla çalıştı, sonunda bitti", U"", ""},
      {"TR", U"kitaplar masada duruyor, kalemler çekmecede", U"", ""},
      // Outside a text in small letters the same words are ordinary ones.
      {"TR", U"Bekleme süresi 30 saniye, Sunucu her sefer yeniden bağlanır.", U"", ""},
  };
  for (const auto& r : kept) check(r);
}

TEST(IntlTextClasses, PublishedTurkishHighCourtDecisionsStay) {
  const Row kept[] = {
      {"TR",
       U"Yargıtay 4. Hukuk Dairesi'nin 2016/4411 E., 2018/902 K. sayılı kararı bu konuda emsal niteliğindedir.",
       U"", ""},
      {"TR", U"Danıştay İdari Dava Daireleri Kurulu'nun 2015/3318 E. sayılı kararında ölçüt açıklanmıştır.", U"",
       ""},
  };
  for (const auto& r : kept) check(r);
  const Row rows[] = {
      {"TR", U"Müvekkilimizin dosyası İstanbul 5. Asliye Hukuk Mahkemesi 2024/318 E. sayılı dosyada görülmektedir.",
       U"2024/318", "ESASNO"},
  };
  for (const auto& r : rows) check(r);
}

TEST(IntlTextClasses, FullNamesAfterANameLabel) {
  const Row rows[] = {
      {"FR", U"Fiche salarié\nNom : Anselme Trévidic\nPoste : magasinier", U"Anselme Trévidic", "P"},
      {"ES", U"Nombre y apellidos: Pelayo Urrutikoetxea Ibarguren\nCurso: 2024", U"Pelayo Urrutikoetxea Ibarguren",
       "P"},
      {"TR", U"Adı Soyadı: Nurhayat Kocabıyıkoğlu\nBölüm: Depo", U"Nurhayat Kocabıyıkoğlu", "P"},
      {"US", U"Insured: Ambrose Whitcombe-Hale, policy renewed", U"Ambrose Whitcombe-Hale", "P"},
      {"GB", U"Registered agent: Tamsin Oakenfold (appointed 2019)", U"Tamsin Oakenfold", "P"},
      // French labels that name a person by role, a form of address or a
      // joint holders' title pair before the name
      {"FR", U"Ticket n° 5521\nUtilisatrice : Maëlle Quéméner (bureau 12)", U"Maëlle Quéméner", "P"},
      {"FR", U"Bénéficiaire : Me Aurore Lestang\nMontant : voir annexe", U"Me Aurore Lestang", "P"},
      {"FR", U"Titulaire : M. ou Mme Le Dantec Hervé\nIBAN : voir RIB", U"M. ou Mme Le Dantec Hervé", "P"},
      {"FR", U"Élève : Yanis Berthelot, classe de 5e A", U"Yanis Berthelot", "P"},
      // the parties an English court paper, deed or notice names by their
      // part in the matter
      {"US", U"Respondent: Dwayne Ostrowski   DOB 03/14/1979", U"Dwayne Ostrowski", "P"},
      {"US", U"Owner of record: Hargrove, Millicent B.\nParcel: 14-22-301", U"Hargrove, Millicent B.", "P"},
      {"GB", U"Defendant: Crispin Holloway-Marsh\nClaim value: £4,200", U"Crispin Holloway-Marsh", "P"},
  };
  for (const auto& r : rows) check(r);
  const Row kept[] = {
      {"GB", U"Name: see the attached form", U"", ""},
      {"FR", U"Nom : à compléter par le service", U"", ""},
      {"FR", U"Destinataire : Service Comptabilité", U"", ""},
      {"US", U"Defendant: see the attached complaint", U"", ""},
  };
  for (const auto& r : kept) check(r);
}

TEST(IntlTextClasses, PrintedGroupingsAndBareIdentifiers) {
  // 732 829 320 00074: a SIRET with a valid Luhn sum, in its printed groups.
  const Row rows[] = {
      {"FR", U"Ébénisterie Morvan – SIRET 732 829 320 00074 – devis gratuit", U"732 829 320 00074", "SIRET"},
      {"IE", U"We hold your PPS number on file (3318274M), please confirm it.", U"3318274M", "PPSN"},
  };
  for (const auto& r : rows) check(r);
}

// The seat in a court's name stays in clear, also where the party's own
// address names the same town.
TEST(IntlTextClasses, CourtSeatsInForeignCourtNamesStay) {
  struct Seat {
    const char* country;
    const char32_t* text;
    const char32_t* kept;
  };
  const Seat rows[] = {
      {"ES", U"JUZGADO DE PRIMERA INSTANCIA N.º 2 DE SEVILLA\nDEMANDANTE: D. Rufino Almagro Peña, domiciliado en "
             U"Calle Feria 12, 41003 Sevilla.",
       U"DE SEVILLA"},
      {"FR", U"Tribunal judiciaire de Rennes\nDemandeur : M. Loïc Guéguen, 4 rue de Brest, 35000 Rennes",
       U"judiciaire de Rennes"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard", "lawyer"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    EXPECT_NE(result.text.find(r.kept), Text::npos) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
}

TEST(IntlTextClasses, FullNamesInSignaturesAndHeaders) {
  const Row rows[] = {
      {"GB", U"Thanks for covering the rota.\n\nKind regards,\nPhilippa Trevelyan\nFacilities", U"Philippa Trevelyan",
       "P"},
      {"GB", U"Thanks for the invoice.\n\nKind regards,\nRose Baker", U"Rose Baker", "P"},
      {"US", U"See you at the kickoff.\n\nBest,\nMany thanks,\nOdalys Fenwick-Marsh", U"Odalys Fenwick-Marsh", "P"},
      {"FR", U"Merci pour votre retour.\nCordialement,\nGurvan Le Quintrec, comptabilité", U"Gurvan Le Quintrec",
       "P"},
      {"ES", U"Quedo a la espera de su respuesta.\nUn saludo,\nPetronila Azkarate Olano", U"Petronila Azkarate Olano",
       "P"},
      {"IE", U"To: Máire Nic Giolla Bhríde\nSubject: Lease renewal\n\nPlease sign the enclosed form.",
       U"Máire Nic Giolla Bhríde", "P"},
  };
  for (const auto& r : rows) check(r);
  // An office, a team or a department signs no person's name.
  const Row kept[] = {
      {"IE", U"Your claim has been processed.\n\nYours faithfully,\nRevenue Commissioners", U"", ""},
      {"GB", U"Your parcel is on its way.\n\nKind regards,\nThe Customer Service Team", U"", ""},
      {"ES", U"Gracias por su pedido.\nAtentamente,\nEl equipo de ventas", U"", ""},
      {"GB", U"To: Sales Desk\nSubject: Quote for shelving\n\nPlease send the price list.", U"", ""},
      // A team named by a compound that ends in a team word.
      {"GB", U"Your order ships on Monday.\nMit freundlichen Grüßen / Kind regards\nIhr Bergkäse-Team", U"", ""},
      {"GB", U"Your ticket was closed.\nBest regards,\nYour Northwind-Support", U"", ""},
  };
  for (const auto& r : kept) check(r);
  // A double surname still signs as a person.
  check({"GB", U"Your order ships on Monday.\nKind regards,\nGwendolyn Ashcroft-Teale", U"Gwendolyn Ashcroft-Teale",
         "P"});
}

TEST(IntlTextClasses, PartiesInCapitalsAboveTheirRole) {
  const Row rows[] = {
      {"GB", U"BETWEEN:\nCORDELIA MAUD PENHALIGON\nClaimant\n- and -\nACME WIDGETS LIMITED\nDefendant",
       U"CORDELIA MAUD PENHALIGON", "P"},
      {"GB", U"BETWEEN:\n(1) BRANWELL OSTRICK\n(2) LETTICE OSTRICK\nApplicants\n- and -\nTHE COUNCIL\nRespondent",
       U"LETTICE OSTRICK", "P"},
      {"US", U"DESMOND ALARIC VOSS,\nPlaintiff,\nv.\nHARBOR FREIGHT LLC,\nDefendant.", U"DESMOND ALARIC VOSS", "P"},
  };
  for (const auto& r : rows) check(r);
  const Row kept[] = {
      {"GB", U"PARTICULARS OF CLAIM\nThe Claimant claims damages.", U"", ""},
  };
  for (const auto& r : kept) check(r);
  // A firm above its role is the company rows' value, never a person.
  check({"GB", U"BETWEEN:\nHALDANE & CROFT SOLICITORS\nDefendant", U"HALDANE & CROFT SOLICITORS", "FIRMA"});
}

TEST(IntlTextClasses, TitlePairsWithOneSurname) {
  const Row rows[] = {
      {"FR", U"Client : M. et Mme Kerhervé, 3 rue des Lilas, 29200 Brest", U"M. et Mme Kerhervé", "P"},
      {"GB", U"Invoice to Mr and Mrs Pennyfeather for the new boiler.", U"Mr and Mrs Pennyfeather", "P"},
      {"ES", U"Presupuesto para Sr. y Sra. Olmedo, reforma de cocina.", U"Sr. y Sra. Olmedo", "P"},
  };
  for (const auto& r : rows) check(r);
}

// A Spanish person named after the word for a relation ("mi hermano",
// "su cuñada") or after the verb of a name ("se llama"), nicknames and
// names from abroad included, with or without accents; the relation word
// stays outside the value. A word in small letters there is no name.
TEST(IntlTextClasses, SpanishNamesAfterARelationWord) {
  const Row rows[] = {
      {"ES", U"perdon, mi hermano Wilson tambien puede venir el lunes?", U"Wilson", "P"},
      {"ES", U"¿Cómo nos conoció?: Por mi cuñado Rafa", U"Rafa", "P"},
      {"ES", U"hablé con su cunada Tati y no sabe nada", U"Tati", "P"},
      {"ES", U"la senora se llama Reme Castillo creo, vive en el 4o", U"Reme Castillo", "P"},
      {"ES", U"Buenas, me llamo Eloy y le escribo por la factura.", U"Eloy", "P"},
      {"ES", U"Vendrá con su hija Nerea Ibáñez el martes.", U"Nerea Ibáñez", "P"},
      {"ES", U"mi hermano mayor vendrá el lunes", U"", ""},
      {"ES", U"El abogado se llama también letrado.", U"", ""},
  };
  for (const auto& r : rows) check(r);
}

// A Spanish case file named by its client, in a lawyer's hand-over note:
// the name after the file word (and a word for the matter) is a person; a
// file number or a description in small letters is none.
TEST(IntlTextClasses, SpanishCaseFilesNamedByTheirClient) {
  const Row rows[] = {
      {"ES", U"para Bea:\nexp. Goicoechea - falta q el cliente firme el poder", U"Goicoechea", "P"},
      {"ES", U"- exp. Ramírez Peña - pagado la provision", U"Ramírez Peña", "P"},
      {"ES", U"exp. herencia Uribarri - la hermana llama casi todos los dias", U"Uribarri", "P"},
      {"ES", U"Expediente Zubeldia: recurso presentado en plazo.", U"Zubeldia", "P"},
      {"ES", U"exp. comunidad de propietarios - reunion despues del 21", U"", ""},
      {"ES", U"Expediente de Regulación Temporal de Empleo aprobado.", U"", ""},
  };
  for (const auto& r : rows) check(r);
}

// A chat copied without its time stamps, its speakers in small letters: a
// listed given name before the colon of lines it opens again and again is
// a speaker; label lines of a form are none.
TEST(IntlTextClasses, SpeakersInSmallLettersWithoutStamps) {
  const Row rows[] = {
      {"TR", U"emre: Akdere Metal Ltd. Şti. aradi\nozan: tamam, dosya bende\nemre: eyv", U"emre", "P"},
      {"TR", U"emre: Akdere Metal Ltd. Şti. aradi\nozan: tamam, dosya bende\nemre: eyv", U"ozan", "P"},
      {"ES", U"carmen: llego tarde a Correos\npablo: vale, te espero\ncarmen: gracias!!", U"pablo", "P"},
      {"ES", U"nota: llegar antes\ncolor: azul\nnota: traer las llaves", U"", ""},
  };
  for (const auto& r : rows) check(r);
}

// The holders of a joint account or the couple a French paper addresses:
// "M. ou Mme" / "M. et Mme", in capitals and without the dot too, before
// a full name in either order; the title pair belongs to the value.
TEST(IntlTextClasses, FrenchTitlePairsBeforeAFullName) {
  const Row rows[] = {
      {"FR", U"Titulaire : M. ou Mme Mathieu Carrière\nIBAN FR76 …", U"M. ou Mme Mathieu Carrière", "P"},
      {"FR", U"TITULAIRE : M OU MME FERRAND-LECLERC AGATHE\n8 AV. JEAN JAURÈS", U"M OU MME FERRAND-LECLERC AGATHE", "P"},
      {"FR", U"Devis établi pour M. et Mme Romain Vidal, 5 allée des Tilleuls.", U"M. et Mme Romain Vidal", "P"},
      {"FR", U"Compte joint M. OU MME PERRIN Sophie – agence de Tours", U"M. OU MME PERRIN Sophie", "P"},
  };
  for (const auto& r : rows) check(r);
}

// A maiden or married name after "née", "épouse" or "veuve" belongs to the
// titled full name before it: one person, one value. "née le" and a date
// leave the name as it stands.
TEST(IntlTextClasses, FrenchMaidenAndMarriedNamesJoinTheTitledName) {
  const Row rows[] = {
      {"FR", U"RG 24/00871 – M. Loïc Le Bris c/ Mme Armelle Le Bris née Quéméner\nVu les conclusions",
       U"Mme Armelle Le Bris née Quéméner", "P"},
      {"FR", U"Cliente : Mme Nadia Ferhat née Vasseur, 52 ans, deux enfants.", U"Mme Nadia Ferhat née Vasseur", "P"},
      {"FR", U"Je soussignée Madame Elena Moldovan épouse BRATU, née le 4 mai 1980 à Iași,",
       U"Madame Elena Moldovan épouse BRATU", "P"},
      {"FR", U"Mme Colette Barbier veuve Montfort assiste à la réunion.", U"Mme Colette Barbier veuve Montfort", "P"},
      {"FR", U"M. Joachim Da Costa, Mme Inès Da Costa née de Almeida – 4 place du Marché",
       U"Mme Inès Da Costa née de Almeida", "P"},
      {"FR", U"Attestation : Mme Léa Martin, née le 3 mars 1990 à Lille.", U"Mme Léa Martin", "P"},
  };
  for (const auto& r : rows) check(r);
}

// A French plate of the national series after a word for the vehicle or
// its registration; the same shape as a product code stays.
TEST(IntlTextClasses, FrenchPlatesAfterAVehicleWord) {
  const Row rows[] = {
      {"FR", U"Véhicule assuré : Peugeot 308, immatriculé HB-274-LC, conducteur M. Paul Vasseur.", U"HB-274-LC", "KFZ"},
      {"FR", U"Immatriculation : DK-903-WN\nTitulaire : Mme Odile Carré", U"DK-903-WN", "KFZ"},
      {"FR", U"Le minibus (immatriculé CZ-118-PF) reste au dépôt de M. Paul Vasseur.", U"CZ-118-PF", "KFZ"},
      {"FR", U"Commande de M. Paul Vasseur : gourde réf. TB-350-SW, 2 pièces.", U"", ""},
  };
  for (const auto& r : rows) {
    if (*r.value) {
      check(r);
      continue;
    }
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard", "vehicle"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    EXPECT_EQ(result.text.find(U"TB-350-SW") != std::u32string::npos, true) << core::to_utf8(result.text);
  }
}

// The number of a French identity paper after its name and "n°" or a
// colon is an identity card number; a word after the same label is none.
TEST(IntlTextClasses, FrenchIdentityPaperNumbers) {
  const Row rows[] = {
      {"FR", U"Mme Odile Carré, titulaire du titre de séjour n° 3307419265, demeurant à Dijon.", U"3307419265", "PERSO"},
      {"FR", U"Copie de la CNI n° 21BK48305 de M. Paul Vasseur jointe.", U"21BK48305", "PERSO"},
      {"FR", U"Pièce d'identité : carte nationale d'identité n° 190478A02311", U"190478A02311", "PERSO"},
      {"FR", U"Renouvellement de la carte nationale d'identité : formulaire CERFA en mairie.", U"", ""},
  };
  for (const auto& r : rows) check(r);
}

// The floor, building, staircase or flat after a French street and number
// belong to the address value.
TEST(IntlTextClasses, FrenchStreetsWithFloorBuildingOrFlat) {
  const Row rows[] = {
      {"FR", U"Mme Odile Carré, domiciliée 23 rue des Lilas, 2e étage gauche, 21000 Dijon.",
       U"23 rue des Lilas, 2e étage gauche", "ORT_STREET"},
      {"FR", U"Adresse : 8 avenue Jean-Jaurès, 3e étage\n38000 Grenoble", U"8 avenue Jean-Jaurès, 3e étage", "ORT_STREET"},
      {"FR", U"M. Paul Vasseur, 12 quai Vauban, esc. 3, appt 14, 66000 Perpignan", U"12 quai Vauban, esc. 3, appt 14",
       "ORT_STREET"},
      {"FR", U"Livraison au 6 rue des Tanneurs, bât. B pour M. Paul Vasseur.", U"6 rue des Tanneurs, bât. B", "ORT_STREET"},
      {"FR", U"M. Paul Vasseur habite 4 rue Voltaire, près de la gare.", U"4 rue Voltaire", "ORT_STREET"},
  };
  for (const auto& r : rows) check(r);
}

// A French time of day written with "h" ("9h30", "18 h 30", a bare "15h"
// after "à", a weekday, a date or in a range) is recorded beside a party; a
// length of time ("pendant 2 h", "toutes les 4 h", "à 2 h de Lyon", "1 h 32
// min") is not.
TEST(IntlTextClasses, FrenchTimesOfDayWithH) {
  const Row times[] = {
      {"FR", U"Mme Odile Carré est convoquée le 12 mai à 9h30 au cabinet.", U"9h30", "UHR"},
      {"FR", U"Rendez-vous de M. Paul Vasseur jeudi 15h, salle B.", U"15h", "UHR"},
      {"FR", U"M. Paul Vasseur passera entre 14h et 16h pour les clés.", U"16h", "UHR"},
      {"FR", U"Réunion du 3 mars 2025, 18 h 30\nPrésente : Mme Odile Carré", U"18 h 30", "UHR"},
      {"FR", U"Mme Odile Carré sera au guichet de 9h à 12h.", U"9h", "UHR"},
      {"FR", U"Incision 8h12 chez Mme Odile Carré, fermeture 9h27.", U"9h27", "UHR"},
      // the word spelled out, as records and deeds write it
      {"FR", U"Le 3 juin, à 14 heures 25, M. Paul Vasseur se présente.", U"14 heures 25", "UHR"},
      {"FR", U"Mme Odile Carré déclare : « Vers 22 heures, j'ai entendu un bruit. »", U"22 heures", "UHR"},
  };
  for (const auto& r : times) check(r);
  const Row lengths[] = {
      {"FR", U"Mme Odile Carré doit rester à jeun pendant 2 h avant l'examen.", U"2 h", "UHR"},
      {"FR", U"Pour Mme Odile Carré : glace toutes les 4 h, repos.", U"4 h", "UHR"},
      {"FR", U"M. Paul Vasseur habite à 2 h de Lyon.", U"2 h", "UHR"},
      {"FR", U"M. Paul Vasseur a couru le semi en 1 h 32 min.", U"1 h 32", "UHR"},
      {"FR", U"Mme Odile Carré : laisser reposer la pâte 1 h, puis cuire.", U"1 h", "UHR"},
      {"FR", U"Mme Odile Carré : cuisson de 1 h 30 à feu doux.", U"1 h 30", "UHR"},
      {"FR", U"M. Paul Vasseur a attendu pendant 3 heures aux urgences.", U"3 heures", "UHR"},
      {"FR", U"M. Paul Vasseur travaille 7 heures par jour.", U"7 heures", "UHR"},
      {"FR", U"De janvier à mars 2024, 6 heures supplémentaires par semaine pour M. Paul Vasseur.", U"6 heures", "UHR"},
  };
  for (const auto& r : lengths) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard", "health"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    EXPECT_FALSE(s.real_to_fake.count(r.value)) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), std::u32string(r.text));
  }
}

// English times of day with the half of the day ("3pm", "10.30 a.m.", "9
// AM") are one value; "am" after an hour in German text is the "am" of a day.
TEST(IntlTextClasses, EnglishTimesWithTheHalfOfTheDay) {
  const Row times[] = {
      {"GB", U"Mr Dylan Okafor phoned at 2:00 p.m. about the leak.", U"2:00 p.m.", "UHR"},
      {"GB", U"Hearing of Ms Priya Raman listed for 10.30 a.m. tomorrow.", U"10.30 a.m.", "UHR"},
      {"US", U"Pick up Linh Tran from school at 3pm, please.", U"3pm", "UHR"},
      {"US", U"Mr Carlos Nogueira left the building at 9 AM on Monday.", U"9 AM", "UHR"},
      {"IE", U"Ms Aoife Brennan took the dose at 2.15pm as prescribed.", U"2.15pm", "UHR"},
  };
  for (const auto& r : times) check(r);
  const Row german[] = {
      {"DE", U"Herr Jonas Berger kommt um 9 am Montag vorbei.", U"9 am", "UHR"},
      {"DE", U"Frau Eva Lindner trifft uns um 10.30 am Bahnhof.", U"10.30 am", "UHR"},
  };
  for (const auto& r : german) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    EXPECT_FALSE(s.real_to_fake.count(r.value)) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), std::u32string(r.text));
  }
}

// An elided particle with its apostrophe leads a surname as "O'" does
// ("N'Diaye", "D'Arcy"): the surname belongs to the titled name, no title and
// given name are left as the value without it.
TEST(IntlTextClasses, SurnamesAfterAnElidedParticle) {
  const Row rows[] = {
      {"FR", U"Compte rendu signé par le Dr Camille N'Diaye, cardiologue.", U"Dr Camille N'Diaye", "P"},
      {"FR", U"Mme Awa N’Diaye est venue chercher les clés.", U"Mme Awa N’Diaye", "P"},
      {"GB", U"Letter from Dr Aoife D'Arcy about the claim.", U"Dr Aoife D'Arcy", "P"},
      {"IE", U"The claimant, Mr Seán O'Brien, attended the hearing.", U"Mr Seán O'Brien", "P"},
  };
  for (const auto& r : rows) check(r);
}

// "Me", the short form of "Maître", leads a lawyer's or notary's name and
// belongs to the value.
TEST(IntlTextClasses, MaitreAbbreviatedBeforeAName) {
  const Row rows[] = {
      {"FR", U"Acte reçu par Me Gwénola Tanguy, notaire à Vannes.", U"Me Gwénola Tanguy", "P"},
      {"FR", U"Le dossier est suivi par Me Castelnau depuis mars.", U"Me Castelnau", "P"},
  };
  for (const auto& r : rows) check(r);
}

// A surname in capitals before a known given name in running French text
// (records, minutes, notices) is one value; a heading or a bank booking in
// capitals before a given name is none.
TEST(IntlTextClasses, SurnameInCapitalsBeforeAGivenName) {
  const Row rows[] = {
      {"FR", U"A été entendu ce jour le nommé PERRAUD Matthieu, domicilié à Niort.", U"PERRAUD Matthieu", "P"},
      {"FR", U"Élève : n° 55120 – DUMONT-KABILA Sophie, classe de 4e B", U"DUMONT-KABILA Sophie", "P"},
      {"FR", U"Bonjour LE MEUR Nathalie, votre rendez-vous est confirmé.", U"LE MEUR Nathalie", "P"},
  };
  for (const auto& r : rows) check(r);
  SCOPED_TRACE("capitals that are no surname");
  countries::UseCountry country("FR");
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, "FR");
  for (const char32_t* text : {U"VIREMENT SALAIRE Nicolas", U"NOTE DE SERVICE Julie", U"RAPPORT ANNUEL Claire"}) {
    session::Session s;
    anonymize(text, &s, o);
    const Text given = Text(text).substr(Text(text).rfind(U' '));
    for (const auto& [real, category] : s.real_categories)
      EXPECT_FALSE(real.size() > given.size() && real.ends_with(given)) << core::to_utf8(real);
  }
}

// A known given name with the initial of the surname is one value ("Karim
// B."); a capitalised word after the initial makes it a middle initial.
TEST(IntlTextClasses, GivenNameWithTheInitialOfTheSurname) {
  const Row rows[] = {
      {"FR", U"Compte rendu rédigé par Thomas R. et validé en réunion.", U"Thomas R.", "P"},
      {"FR", U"Présents : Nathalie G., le trésorier et deux bénévoles.", U"Nathalie G.", "P"},
      {"FR", U"Signé : Julien F. Garnier, président.", U"Julien F. Garnier", "P"},
  };
  for (const auto& r : rows) check(r);
}

// A word of office after the name and a comma is the person's function,
// no given name of a list form: the name is taken, the office stays.
TEST(IntlTextClasses, AnOfficeAfterTheNameIsNoGivenName) {
  const Row rows[] = {
      {"US", U"Date: 07/22/2025\nClerk, by R. Okonkwo, Deputy", U"R. Okonkwo", "P"},
      {"GB", U"For and on behalf of the firm\nT. Ashworth, Manager", U"T. Ashworth", "P"},
      {"FR", U"Fait à Lyon — Mme Ravel, Directrice", U"Mme Ravel", "P"},
  };
  for (const auto& r : rows) check(r);
  text_class_rows::check_kept("US", U"Date: 07/22/2025\nClerk, by R. Okonkwo, Deputy", U", Deputy");
  text_class_rows::check_kept("GB", U"For and on behalf of the firm\nT. Ashworth, Manager", U", Manager");
}

// A given name, a middle initial and the surname are one person, in mixed
// case or wholly in capitals, the initial with or without its dot and a form
// of address before it; the initial is never left standing between two
// values. A word of the language after the initial is no surname.
TEST(IntlTextClasses, NamesWithAMiddleInitial) {
  const Row rows[] = {
      {"US", U"DESMOND R FAIRWEATHER\nJOANNA K FAIRWEATHER\n4410 N Clark St", U"DESMOND R FAIRWEATHER", "P"},
      {"US", U"MS. CORDELIA J. WAINWRIGHT-HALE\n88 Elm Ave", U"MS. CORDELIA J. WAINWRIGHT-HALE", "P"},
      {"US", U"IN RE THE MARRIAGE OF BEATRICE L. HOLLOWAY, Petitioner/Wife,", U"BEATRICE L. HOLLOWAY", "P"},
      {"US", U"Hon. Margaret V. Ashdown, Circuit Judge", U"Hon. Margaret V. Ashdown", "P"},
      {"GB", U"Witnessed by Imogen T Farraday on the date above.", U"Imogen T Farraday", "P"},
  };
  for (const auto& r : rows) check(r);
  const Row kept[] = {
      {"US", U"PLAN B WORKSHOP", U"", ""},
      {"GB", U"Section C Procedure applies.", U"", ""},
  };
  for (const auto& r : kept) check(r);
}

// A French firm whose legal form leads its name: the form, the capitalised
// words and numbers and the small words that link them, up to the comma or
// bracket that closes the name.
TEST(IntlTextClasses, FrenchFirmsWithTheLegalFormFirst) {
  const Row rows[] = {
      {"FR", U"Vente au profit de la SCI Les Hauts de Kervel (RCS Brest), signée hier.", U"SCI Les Hauts de Kervel",
       "FIRMA"},
      {"FR", U"Litige : M. Paul Girard c/ SARL Menuiserie Tanguy, audience du 3 mai", U"SARL Menuiserie Tanguy", "FIRMA"},
      {"FR", U"DÉFENDERESSE :\nS.A.S. ARMOR TOITURES 22, RCS Saint-Brieuc", U"S.A.S. ARMOR TOITURES 22", "FIRMA"},
      {"FR", U"Donneur d'ordre : EURL Le Floch Bois & Fils, zone artisanale", U"EURL Le Floch Bois & Fils", "FIRMA"},
  };
  for (const auto& r : rows) check(r);
}

// A Breton surname keeps its final c'h.
TEST(IntlTextClasses, BretonSurnamesKeepTheirDigraph) {
  const Row rows[] = {
      {"FR", U"Livraison pour M. Erwan Le Bec'h, 4 rue du Port, 29900 Concarneau", U"M. Erwan Le Bec'h", "P"},
      {"FR", U"Rendez-vous avec Mme Kerc'hoz demain matin.", U"Mme Kerc'hoz", "P"},
  };
  for (const auto& r : rows) check(r);
}

// A Spanish double surname after "Dra."/"Dr." keeps its title; without a
// salutation, an ordinary word opens an institution's name, not a person's.
TEST(IntlTextClasses, SpanishDoubleSurnames) {
  const Row rows[] = {
      {"ES", U"Informe firmado por la Dra. Amaia Zubizarreta Etxeberria, médica adjunta.",
       U"Dra. Amaia Zubizarreta Etxeberria", "P"},
      {"ES", U"Visto por el Dr. Fermín Olaizola Ugarte en consulta.", U"Dr. Fermín Olaizola Ugarte", "P"},
      // the whole name in capitals after the salutation of a deed
      {"ES", U"COMPARECE\n\nDON TEODORO BALAGUER MIRALLES, mayor de edad, vecino de Gandía.",
       U"DON TEODORO BALAGUER MIRALLES", "P"},
      {"ES", U"a favor de DOÑA PALOMA ECHEVARRÍA LUCENA, Procuradora de los Tribunales.",
       U"DOÑA PALOMA ECHEVARRÍA LUCENA", "P"},
      // a double given name, known as such
      {"ES", U"Apoderada: DOÑA MARÍA JOSÉ CEBOLLADA VIVES, con DNI en vigor.", U"DOÑA MARÍA JOSÉ CEBOLLADA VIVES", "P"},
      // a given name with its own particle, a Catalan "i" between the surnames
      {"ES", U"Firmado por Dña. Rosalía del Pino Cuesta Galindo en Jaén.", U"Dña. Rosalía del Pino Cuesta Galindo", "P"},
      {"ES", U"Informe del Dr. Bernat Riera i Coll, jefe de servicio.", U"Dr. Bernat Riera i Coll", "P"},
      // the word after a three-word name stays outside it
      {"ES", U"Visto por el Sr. Anselmo Quiroga Beltrán Abogado del Estado.", U"Sr. Anselmo Quiroga Beltrán", "P"},
      // two given names, the second in no list, before two surnames, the
      // last a listed surname
      {"ES", U"mi mujer tambien trabaja, se llama Ana Belén Collado Ortiz y su DNI es", U"Ana Belén Collado Ortiz", "P"},
      {"ES", U"Firma: Rosa Itziar Lekuona García, presidenta", U"Rosa Itziar Lekuona García", "P"},
  };
  for (const auto& r : rows) check(r);
  // Two salutations joined by "y" open two names, not one.
  {
    countries::UseCountry country("ES");
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard", "identifiers", "health", "secrets", "intl"}, "ES");
    session::Session s;
    anonymize(U"a favor de DOÑA PALOMA ECHEVARRÍA LUCENA y DON FAUSTO IBARGÜEN SOLER, Procuradores.", &s, o);
    EXPECT_TRUE(s.real_to_fake.count(U"DOÑA PALOMA ECHEVARRÍA LUCENA"));
    EXPECT_TRUE(s.real_to_fake.count(U"DON FAUSTO IBARGÜEN SOLER"));
  }
  // An office after the name is no second name, in the singular or plural.
  const Row offices[] = {
      {"ES", U"Dictada por D. Tomás Urquijo Vela, Magistrado-Juez del Juzgado de Primera Instancia n.º 2 de Bilbao.",
       U"D. Tomás Urquijo Vela", "P"},
      {"ES", U"Ante mí, D. Ramiro Esteve Lluch, Notario del Ilustre Colegio de Valencia, comparece el otorgante.",
       U"D. Ramiro Esteve Lluch", "P"},
      // the office before the name is no other half of it
      {"ES", U"representada por la Procuradora Sra. Begoña Arrieta Solano y por los Letrados Sr. Iñaki Goñi Larra y "
             U"Sra. Edurne Lasa Irigoien.",
       U"Sra. Begoña Arrieta Solano", "P"},
  };
  for (const auto& r : offices) {
    check(r);
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard", "identifiers", "health", "secrets", "intl"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    for (const char32_t* office :
         {U"Magistrado-Juez", U"Juzgado de Primera Instancia", U"Notario del Ilustre Colegio", U"Procuradora", U"Letrados"})
      if (Text(r.text).find(office) != Text::npos) {
        EXPECT_NE(result.text.find(office), Text::npos) << core::to_utf8(result.text);
      }
  }
  const Row kept[] = {
      {"ES", U"Centro Comarcal de Salud Mental, planta baja.", U"", ""},
      {"ES", U"Unidad de Cuidados Intensivos del hospital.", U"", ""},
      // headings in capitals without a salutation are no names
      {"ES", U"JUZGADO DE LO SOCIAL NÚMERO DOS DE ALMERÍA", U"", ""},
      {"ES", U"ESCRITURA DE PODER GENERAL PARA PLEITOS", U"", ""},
      // an institution's name is no person's
      {"ES", U"El informe fue aprobado por el Comité de Ética de la Investigación.", U"", ""},
      {"ES", U"La colección del Museo Arqueológico Provincial abre los domingos.", U"", ""},
  };
  for (const auto& r : kept) check(r);
}

// "Sayın Yetkili" and "Sayın İlgili" address whoever reads the letter; a
// date inside a longer dotted chain of numbers is a tariff or version code.
TEST(IntlTextClasses, SalutationRolesAndDottedCodesStay) {
  const Row kept[] = {
      {"TR", U"Sayın Yetkili,\nekteki teklifimizi bilgilerinize sunarız.", U"", ""},
      {"TR", U"Sayın İlgili,\nbaşvurunuz alınmıştır.", U"", ""},
      {"TR", U"Gümrük tarife kodu 8516.60.10.00.00 olarak beyan edilmiştir.", U"", ""},
      {"GB", U"Firmware 3.14.07.22.1 fixes the pairing fault.", U"", ""},
  };
  for (const auto& r : kept) check(r);
  const Row rows[] = {
      {"TR", U"Sayın Yetkili, sözleşme 12.05.2025 tarihinde Nevzat Akgündüz tarafından imzalandı.", U"12.05.2025",
       "DAT"},
  };
  for (const auto& r : rows) check(r);
}

TEST(IntlTextClasses, CourtAndBankNumbersAfterTheirLabel) {
  struct Labelled {
    const char* country;
    const char32_t* text;
    const char32_t* value;
    const char* category;
  };
  const Labelled rows[] = {
      {"GB", U"IN THE COUNTY COURT AT LEEDS\nClaim No. H40LS772\nBETWEEN:", U"H40LS772", "AZ"},
      {"ES", U"Juicio verbal n.º 1204/2024, seguido ante este juzgado.", U"1204/2024", "AZ"},
      {"ES", U"Procedimiento: Juicio verbal (desahucio por falta de pago) 884/2024\nSección: M", U"884/2024", "AZ"},
      {"ES", U"JUZGADO DE PRIMERA INSTANCIA N.º 3 DE CÓRDOBA\n\nSENTENCIA N.º 41/2025\n\nEn Córdoba", U"41/2025", "AZ"},
      {"ES", U"AUDIENCIA PROVINCIAL DE LEÓN\nRollo de apelación 233/2025 – Autos de origen", U"233/2025", "AZ"},
      {"ES", U"Sección 2.ª\nAUTO N.º 77/2025\n\nApelante: la mercantil", U"77/2025", "AZ"},
      {"FR", U"Tribunal judiciaire de Lorient, RG n° 24/01873, audience du matin.", U"24/01873", "AZ"},
      {"FR", U"Conseil de prud'hommes de Brest, RG n° F 24/00312, bureau de jugement.", U"F 24/00312", "AZ"},
      {"FR", U"N° RG 23/04418 – N° Portalis DBX6-W-B7H-QR2M\nJUGEMENT", U"DBX6-W-B7H-QR2M", "AZ"},
      {"FR", U"AVIS D'IMPÔT\nRéférence de l'avis : 24 35 B 552 091 847\nDéclarant 1", U"24 35 B 552 091 847", "AZ"},
      // the notice's number in other groupings or run together, and a
      // police record's own number with its year
      {"FR", U"Vos références\nN° de l'avis : 24 71 B 33 90417 15\nSIP NANTES", U"24 71 B 33 90417 15", "AZ"},
      {"FR", U"Référence de l'avis : 2471B90417K15\nSIP NANTES", U"2471B90417K15", "AZ"},
      {"FR", U"PROCÈS-VERBAL D'AUDITION\nN° de PV : 02231/2025\nL'an deux mille", U"02231/2025", "AZ"},
      {"FR", U"Coordonnées bancaires\nRIB : 10278 36025 00012345601 27\nTitulaire : la société", U"10278 36025 00012345601 27",
       "KTONR"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard", "lawyer"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    ASSERT_TRUE(s.real_to_fake.count(r.value)) << core::to_utf8(result.text);
    EXPECT_EQ(s.real_categories[r.value], r.category);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
}

// A file reference after a bare "Case", "Matter" or "No." and a Spanish
// "nuestro expediente es el …": the reference is joined by "/" or "-" (a
// court's lettered number after "No."); a plain count after the same words
// is none.
TEST(IntlTextClasses, FileReferencesAfterABareLabel) {
  const Row rows[] = {
      {"GB", U"SUMMARY:Witness prep – Asante v Greyfriars Logistics Ltd (Case 2417553/2026)\n", U"2417553/2026", "AZ"},
      {"GB", U"NOTE:Matter LIT-26-0317 (unfair dismissal claim)\n", U"LIT-26-0317", "AZ"},
      {"US", U"The court moved the motion hearing (No. CV2026-017734) to December.\n", U"CV2026-017734", "AZ"},
      {"ES", U"Nuestro expediente es el 2026/0117.\n", U"2026/0117", "AZ"},
      {"GB", U"Case 3 of the study covers twelve patients.\n", U"", ""},
      {"US", U"No. 5 on the list is done.\n", U"", ""},
      {"ES", U"El expediente es el más antiguo del archivo.\n", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
}

TEST(IntlTextClasses, PasswordsAfterIsOrAPossessiveLabel) {
  const Row rows[] = {
      {"GB", U"btw the guest wifi password is Lanyard-7731 if anyone asks", U"Lanyard-7731", "SECRET"},
      {"ES", U"la contraseña del router es Pimiento_88 apúntala", U"Pimiento_88", "SECRET"},
      {"TR", U"modem şifresi Lodos2024! unutma", U"Lodos2024!", "SECRET"},
  };
  for (const auto& r : rows) check(r);
  const Row kept[] = {
      {"GB", U"Your password is at least twelve characters long.", U"", ""},
      {"TR", U"modem şifresi değişti, yenisini soracağım", U"", ""},
  };
  for (const auto& r : kept) check(r);
}

TEST(IntlTextClasses, DatesOfPublicStatutesStay) {
  const Row kept[] = {
      {"US", U"The Clean Air Act took effect on December 31, 1970, and was amended later.", U"", ""},
      {"FR", U"Le Code du travail a été modifié par la loi n° 2016-1088 du 8 août 2016.", U"", ""},
      {"ES", U"La Ley 29/1994, de 24 de noviembre, fue publicada por Real Decreto de 3 de mayo de 1995.", U"", ""},
      // a judgment cited in running text is a published decision, not a file number
      {"ES", U"Según la sentencia 31/2010 del Tribunal Constitucional, el Estatuto fue recortado.", U"", ""},
  };
  for (const auto& r : kept) check(r);
  // A date that is the party's own stays replaced.
  const Row rows[] = {
      {"FR", U"Code client C-7781 du 22/04/2025, livraison à domicile.", U"22/04/2025", "DAT"},
      {"GB", U"Your tenancy started on 3 May 2025 at the flat.", U"3 May 2025", "DAT"},
  };
  for (const auto& r : rows) check(r);
}

TEST(IntlTextClasses, DatesOfTreatiesBetweenStatesStay) {
  // The dates a treaty between states was signed or applies from, in a
  // text that speaks to no one, in every language.
  const Row kept[] = {
      {"DE", U"Das Freihandelsabkommen zwischen Kanada und Chile vom 5. Dezember 1996 gilt seit dem 5. Juli 1997.", U"",
       ""},
      {"GB", U"The tax treaty with Norway, signed on 4 March 2015, has applied since 1 January 2016.", U"", ""},
      {"FR", U"Le traité entre la France et l'Italie, signé le 26 novembre 2021, est entré en vigueur.", U"", ""},
      {"ES", U"El Convenio entre España y Japón, firmado el 16 de octubre de 2018, se aplica desde el 30 de mayo de 2021.",
       U"", ""},
  };
  for (const auto& r : kept) check(r);
  // A contract of the writer's is a party's matter.
  const Row rows[] = {
      {"DE", U"Unser Vertrag vom 3. Mai 2024 läuft seit dem 1. Juni 2024.", U"3. Mai 2024", "DAT"},
      {"GB", U"Our agreement dated 3 May 2024 has applied since 1 June 2024.", U"3 May 2024", "DAT"},
  };
  for (const auto& r : rows) check(r);
}

TEST(IntlTextClasses, AmountsBesideNoPartyStay) {
  // Prices, limits and fees in a text that names no one stay as written.
  const Row kept[] = {
      {"GB", U"Entry to the gallery costs £12 for adults and £6 for children.", U"", ""},
      {"US", U"Orders over USD 50 ship free; returns are accepted within 30 days.", U"", ""},
      {"FR", U"Livraison offerte dès 60 € d'achat, retour gratuit sous 14 jours.", U"", ""},
      {"ES", U"Envío gratuito en pedidos superiores a 40 € y devolución en 30 días.", U"", ""},
      {"TR", U"Kargo 750 TL üzeri siparişlerde ücretsizdir, iade süresi 14 gündür.", U"", ""},
      {"DE", U"Versandkostenfrei ab 80 EUR Bestellwert, Rückgabe innerhalb von 14 Tagen.", U"", ""},
  };
  for (const auto& r : kept) check(r);
  // Beside a party the amount is that party's data.
  const Row rows[] = {
      {"GB", U"Mr Pemberton still owes £1,240.50 for the March invoice.", U"£1,240.50", "B"},
      {"FR", U"Mme Lemarchand doit encore 1 250,00 € au cabinet.", U"1 250,00 €", "B"},
      {"ES", U"Don Ernesto Villaseñor abonó 980,00 € el lunes.", U"980,00 €", "B"},
      {"TR", U"Sayın Ahmet Yılmaz, 12.500 TL tutarındaki ödemeniz alındı.", U"12.500 TL", "B"},
  };
  for (const auto& r : rows) check(r);
}

TEST(IntlTextClasses, AmountsBesideARoleMailboxStay) {
  // A role mailbox of a firm or a body is replaced in every text, but it is
  // no party: a newsletter's or a notice's fees, dates and hours stay.
  struct Case {
    const char* country;
    const char32_t* text;
    const char32_t* kept;
  };
  const Case kept[] = {
      {"DE", U"Anmeldung zum Sommerfest: Erwachsene 25 €, Kinder 10 €. Fragen an info@verein-beispiel.de", U"25 €"},
      {"FR", U"Soirée des jumelages à 19h30, entrée 12 €. Contact : contact@comite-exemple.fr", U"12 €"},
      {"GB", U"Early-bird tickets £45 until 15 May 2025. Questions: support@fair-example.com", U"15 May 2025"},
  };
  for (const auto& c : kept) text_class_rows::check_kept(c.country, c.text, c.kept);
  // Beside a person's own mailbox the amount is that person's data.
  const Row rows[] = {
      {"DE", U"Bitte überweisen Sie 480 € bis Freitag. Rückfragen an j.hollmann@beispiel-mail.de", U"480 €", "B"},
  };
  for (const auto& r : rows) check(r);
}

TEST(IntlTextClasses, AmountsInACaseThatKnowsAValueAreReplaced) {
  // A later message of a case may speak of the party's money without
  // naming the party again.
  countries::UseCountry country("GB");
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, "GB");
  session::Session s;
  anonymize(U"Dear Mr Pemberton, thank you for your letter.", &s, o);
  ASSERT_FALSE(s.real_to_fake.empty());
  const Text text = U"The outstanding balance is £1,240.50.";
  const auto result = anonymize(text, &s, o);
  EXPECT_TRUE(s.real_to_fake.count(U"£1,240.50")) << core::to_utf8(result.text);
  EXPECT_EQ(deanonymize(result.text, &s), text);
}

TEST(IntlTextClasses, ArticlesThatAreAlsoGivenNames) {
  // An article or possessive before a word in small letters is the article.
  const Row kept[] = {
      {"ES", U"Una persona llamó ayer por la tarde para preguntar por el horario.", U"", ""},
      {"ES", U"Una vez al mes revisamos la caldera del edificio.", U"", ""},
      {"GB", U"An apple a day keeps the doctor away.", U"", ""},
      {"FR", U"Ma voisine arrose les plantes pendant les vacances.", U"", ""},
  };
  for (const auto& r : kept) check(r);
  // Before a capitalised surname the same word is a given name.
  const Row rows[] = {
      {"GB", U"Una Hennessy called about the lease yesterday.", U"Una Hennessy", "P"},
  };
  for (const auto& r : rows) check(r);
}

}  // namespace intl_text_classes
}  // namespace kestravane::engine

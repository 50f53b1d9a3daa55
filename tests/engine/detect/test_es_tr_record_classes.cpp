// Classes of values in Spanish and Turkish records (forms, bank slips, lab
// requests, medication plans), each a table of lines written for it: the
// party's name after its label in the list forms and wholly in capitals,
// the birth date in brackets after a name, the numbers that bank lines,
// HR entries and hospital records name by a bare word, and the speakers of
// a Turkish hearing transcript.
// Every row also checks the restore of its output.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace es_tr_record_classes {

using text_class_rows::Row;

const std::vector<std::string> kGroups = {"standard", "identifiers", "health", "intl"};

void check(const Row& r) { text_class_rows::check_row(r, kGroups); }

// The row's value must not be recorded at all (other values of the line
// may be).
void check_not_recorded(const Row& r) {
  SCOPED_TRACE(core::to_utf8(r.text));
  countries::UseCountry country(r.country);
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(kGroups, r.country);
  session::Session s;
  const auto result = anonymize(r.text, &s, o);
  EXPECT_FALSE(s.real_to_fake.count(r.value)) << core::to_utf8(result.text);
  EXPECT_EQ(deanonymize(result.text, &s), std::u32string(r.text));
}

// A party's label before the list form "SURNAMES, GIVEN": the shape makes
// it a person's even where every word of it is also an ordinary word of
// the language or no listed name ("PASTOR", "AMPARO", "PRIETO"); a name
// wholly in capitals without a comma needs a listed name word; the labels
// of patients, debtors, parties and staff in Turkish and Spanish records.
TEST(EsTrRecordClasses, PartyNamesAfterTheirLabelInListForms) {
  const Row rows[] = {
      {"ES", U"Obligado tributario: BENLLOCH PASTOR, AMPARO – NIF 20447193D", U"BENLLOCH PASTOR, AMPARO", "P"},
      {"ES", U"Contribuyente: PRIETO MANZANEDO, SERAFÍN – NIF 73018455X", U"PRIETO MANZANEDO, SERAFÍN", "P"},
      {"ES", U"Titular: GÓMEZ DE LA SERNA, AMPARO\n03-11-2026  RECIBO SEGUROS", U"GÓMEZ DE LA SERNA, AMPARO", "P"},
      {"ES", U"Deudor: ECHEVARRÍA LOPE, CANDELA\nImporte: 120,00 EUR", U"ECHEVARRÍA LOPE, CANDELA", "P"},
      {"TR", U"Hasta: DEMİR, Sultan   Protokol: 2025004412", U"DEMİR, Sultan", "P"},
      {"TR", U"Hesap hareketleri – Müşteri: HALİLOĞLU MEHMET ALİ – Müşteri No: 40917726", U"HALİLOĞLU MEHMET ALİ",
       "P"},
      {"TR", U"Davalı: Nurcan Eskiçırak\nDosya: 2025/118", U"Nurcan Eskiçırak", "P"},
      {"TR", U"Personel: Yalçın Erkan, Muhasebe", U"Yalçın Erkan", "P"},
  };
  for (const auto& r : rows) check(r);
  // Words that are all ordinary ones, a heading in capitals, the next
  // label after a name in capitals.
  const Row not_names[] = {
      {"ES", U"Cliente: REFORMAS, OBRAS\nNota: presupuesto pendiente", U"REFORMAS, OBRAS", "P"},
      {"TR", U"Hasta: KONTROL MUAYENESİ\nSaat: sabah", U"KONTROL MUAYENESİ", "P"},
      {"TR", U"ALICI: İBRAHİM ŞAHİN TELEFON: 0533 481 27 90", U"İBRAHİM ŞAHİN TELEFON", "P"},
  };
  for (const auto& r : not_names) check_not_recorded(r);
}

// A record writes the birth date in brackets right after the name: "n."
// in Spanish, "b." in English, "d." in Turkish text. Outside a bracket the
// letters are no birth keyword.
TEST(EsTrRecordClasses, BirthDatesInBracketsAfterTheName) {
  const Row rows[] = {
      {"ES", U"Plan de medicación – Sra. Herminia Castells Bosch (n. 14/07/1941)", U"14/07/1941", "GEBDAT"},
      {"GB", U"Resident: Mr Albert Fenwick (b. 03/05/1938), room 12", U"03/05/1938", "GEBDAT"},
      {"TR", U"İlaç kullanım planı – Saniye Koç (d. 12.08.1944)", U"12.08.1944", "GEBDAT"},
  };
  for (const auto& r : rows) check(r);
  const Row no_birth[] = {
      {"ES", U"Ref. n. 14/07/1941 del registro de entrada", U"14/07/1941", "GEBDAT"},
  };
  for (const auto& r : no_birth) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(kGroups, r.country);
    session::Session s;
    (void)anonymize(r.text, &s, o);
    EXPECT_NE(s.real_categories[r.value], "GEBDAT");
  }
}

// A contract, loan, subscription or mandate named by its word alone (bank
// lines write no "n.º"), a staff number after the bare label and its colon,
// a hospital episode, a sample number without "de": never a year after the
// word, never a word without a digit after "episodio".
TEST(EsTrRecordClasses, NumbersNamedByABareWordInRecords) {
  struct Labeled {
    const char* country;
    const char32_t* text;
    const char32_t* value;  // "" when no number is recorded
    const char* category;
  };
  const Labeled rows[] = {
      {"ES", U"05/02/2025;RECIBO ENDESA ENERGIA CONTRATO 0039120847;-74,21", U"0039120847", "KUNDNR"},
      {"ES", U"Dice que el casero no contesta. Contrato nº ARR-2291. Se le cita el lunes.", U"ARR-2291",
       "KUNDNR"},
      {"ES", U"25/02/2025;ADEUDO HIPOTECA PRÉSTAMO 0049-771203;-612,77", U"0049-771203", "KUNDNR"},
      {"ES", U"ORDEN SEPA\nReferencia de la orden: MND-000482-77\nTipo de pago: Recurrente",
       U"MND-000482-77", "KUNDNR"},
      {"TR", U"03.01.2025;OTOMATİK ÖDEME İZMİRSU ABONE 4408123;-612,45", U"4408123", "KUNDNR"},
      {"TR", U"17.03  KREDİ TAKSİT 7/24 SÖZL. 88013221   -6.412,75", U"88013221", "KUNDNR"},
      {"TR", U"Rapor kaydı – İK\nPersonel: 3318 – Yalçın Erkan", U"3318", "PERSNR"},
      {"TR", U"Sağlık raporu\nKurum sicil: 0000-7731-A\nTanı: bel fıtığı", U"0000-7731-A", "PERSNR"},
      {"ES", U"Alta hospitalaria\nNHC: 4410927     Episodio: 25-018834", U"25-018834", "FALLNR"},
      {"ES", U"Extracción: 06/05/2025   Nº muestra: L25-118407", U"L25-118407", "LABNR"},
  };
  const Labeled kept[] = {
      {"ES", U"El contrato 2025 sustituye al anterior en todas sus cláusulas.", U"2025", ""},
      {"TR", U"Abone 2024 yılında yeni tarifeye geçti.", U"2024", ""},
      {"ES", U"Tras el episodio agudo de dolor torácico se pautó reposo.", U"agudo", ""},
      {"TR", U"Personel sayısı 1250 kişiye ulaştı.", U"1250", ""},
  };
  const auto run = [](const Labeled& r, session::Session& s) {
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(kGroups, r.country);
    const auto result = anonymize(r.text, &s, o);
    EXPECT_EQ(deanonymize(result.text, &s), std::u32string(r.text));
    return result.text;
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    session::Session s;
    const auto out = run(r, s);
    ASSERT_TRUE(s.real_to_fake.count(r.value)) << core::to_utf8(out);
    EXPECT_EQ(s.real_categories[r.value], r.category);
  }
  for (const auto& r : kept) {
    SCOPED_TRACE(core::to_utf8(r.text));
    session::Session s;
    const auto out = run(r, s);
    EXPECT_FALSE(s.real_to_fake.count(r.value)) << core::to_utf8(out);
  }
}

// The speakers of a Turkish hearing and the roles of its records: a title
// with its full stop after a role's colon is a title ("hekim: Uzm. Dr.
// ..."); a role written with a circumflex is the role ("Hâkim" as
// "Hakim"); where roles head two lines or more, a lone word after a
// speaker's colon with more words on its line is what the speaker says.
// Names after a party's label still count, and so does a speaker who gives
// a full name.
TEST(EsTrRecordClasses, SpeakersOfATurkishHearing) {
  const char32_t* hearing =
      U"Hâkim: Davacı vekili hazır mı?\nAv. Nermin Aksoy: Hazırım Sayın Hâkim.\n"
      U"Hâkim: Tanık kimlik bilgilerini söylesin.\nTanık: Recep Kılıç, komşusuyum.\n"
      U"Hâkim: Davacıyı tanır mısınız?\nTanık: Tanırım, komşumdur. Geçen yaz gördüm.";
  const Row rows[] = {
      {"TR", hearing, U"Nermin Aksoy", "P"},
      {"TR", hearing, U"Recep Kılıç", "P"},
      {"TR", U"Davacı: Yıldırımoğlu\nDavalı: Karakeçili\nAdres: Konak", U"Yıldırımoğlu", "P"},
  };
  for (const auto& r : rows) check(r);
  const Row not_names[] = {
      {"TR", hearing, U"Hâkim", "P"},
      {"TR", hearing, U"Tanırım", "P"},
      {"TR", U"Kâtip: Tutanak okundu.\nKâtip: Dinlendi, imza alındı.", U"Dinlendi", "P"},
      // a title with its full stop after a role's colon is no name
      {"TR", U"İsteyen hekim: Uzm. Dr. Kaan Erol (Dahiliye)", U"Uzm", "P"},
      {"TR", U"Sorumlu hekim: Op. Dr. Melike Sarp", U"Op", "P"},
  };
  for (const auto& r : not_names) check_not_recorded(r);
}

// A Spanish bank line names the payer or payee after the transfer's words,
// in capitals, without a colon, up to the hyphen before the purpose; a
// Turkish one closes the name at the next label in capitals. A firm or a
// community of owners after the same words is no person.
TEST(EsTrRecordClasses, PartiesOfBankLines) {
  const Row rows[] = {
      {"ES", U"03/02/2025 TRANSF. DE VALLEJO GARRIDO, ALFONSO - ALQUILER FEBRERO 850,00",
       U"VALLEJO GARRIDO, ALFONSO", "P"},
      {"ES", U"27/02/2025;TRANSFERENCIA A FAVOR DE QUINTANA REY, MATEO - FIANZA;-850,00", U"QUINTANA REY, MATEO",
       "P"},
      {"ES", U"07/02/2025 BIZUM A NURIA SOLÉ - CENA -23,50", U"NURIA SOLÉ", "P"},
      {"TR", U"ALICI: İBRAHİM ŞAHİN TELEFON: 0533 481 27 90", U"İBRAHİM ŞAHİN", "P"},
  };
  for (const auto& r : rows) check(r);
  const Row not_names[] = {
      {"ES", U"14/02/2025 TRANSF. A COMUNIDAD PROPIETARIOS - CUOTA -95,00", U"COMUNIDAD PROPIETARIOS", "P"},
      {"ES", U"14/02/2025 TRANSF. A TALLERES MENDI S.L. - FACTURA -95,00", U"TALLERES MENDI", "P"},
  };
  for (const auto& r : not_names) check_not_recorded(r);
}

// A Turkish judgment or record pads its labels to one column with blanks
// before the colon; the file and decision numbers after them are the case's
// own. A high court's decision cited as a precedent stays.
TEST(EsTrRecordClasses, TurkishFileNumbersAfterPaddedLabels) {
  const char32_t* judgment = U"T.C.\nİSTANBUL 12. AĞIR CEZA MAHKEMESİ\n\nESAS NO    : 2024/418 Esas\n"
                             U"KARAR NO   : 2025/97\n\nHAKİM      : Selma Ak";
  const Row rows[] = {
      {"TR", judgment, U"2024/418", "ESASNO"},
      {"TR", judgment, U"2025/97", "ESASNO"},
      {"TR", U"Dosya numarası\t: 2025/8817\nKonu: itiraz", U"2025/8817", "ESASNO"},
  };
  for (const auto& r : rows) check(r);
  const Row kept[] = {
      {"TR", U"Yargıtay 4. Hukuk Dairesi'nin 2016/4411 E., 2018/902 K. sayılı kararı emsal niteliğindedir.", U"", ""},
  };
  for (const auto& r : kept) check(r);
}

}  // namespace es_tr_record_classes
}  // namespace kestravane::engine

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

// The references an authority or a court prints in its paper's head: a
// Spanish one after its label (a file, claim, fine, contribution account,
// cadastral reference, a court deposit's payment concept) or after the kind
// of proceeding, a Turkish letter's number after "Sayı:" and the numbers an
// authority names by label and "no". They are the case's file numbers,
// never phone numbers; a date, a year or a word after the label is none,
// and "sayılı" in prose labels nothing.
TEST(EsTrRecordClasses, AuthorityReferencesInTheHeadOfAPaper) {
  const Row rows[] = {
      {"ES", U"Sr. D. Ignacio Lumbreras\nRef.: 2024ZX771100098\nAsunto: liquidación", U"2024ZX771100098", "AZ"},
      {"ES", U"DGT\nN.º de expediente: 330217784401\nTitular: D. Ignacio Lumbreras", U"330217784401", "AZ"},
      {"ES", U"Resolución sancionadora expte. 471122039957. Conductor: D. Ignacio Lumbreras", U"471122039957", "AZ"},
      {"ES", U"Número de reclamación: 46 24 077812345\nDeudor: Ignacio Lumbreras", U"46 24 077812345", "AZ"},
      {"ES", U"Código de cuenta de cotización: 46/2287741/18\nEmpresa: Lumbreras Obras, S.L.", U"46/2287741/18", "AZ"},
      {"ES", U"Empresa: Lumbreras Obras, S.L.   CCC 03/7712004/92   Trabajador: Ignacio Lumbreras",
       U"03/7712004/92", "AZ"},
      {"ES", U"REFERENCIA CATASTRAL: 9921304YJ2792S0007RT.\nComparece Don Ignacio Lumbreras", U"9921304YJ2792S0007RT", "AZ"},
      {"ES", U"Ingrese en la cuenta del Juzgado, concepto 3310 0000 64 0412 24, a nombre de Ignacio Lumbreras.",
       U"3310 0000 64 0412 24", "AZ"},
      {"ES", U"JUZGADO DE LO MERCANTIL N.º 2 DE MURCIA\nConcurso ordinario 000412/2024\nDeudor: D. Ignacio Lumbreras",
       U"000412/2024", "AZ"},
      {"ES", U"Juzgado de Primera Instancia n.º 4\nEjecución de títulos judiciales 55/2024\nEjecutante: D. Ignacio Lumbreras",
       U"55/2024", "AZ"},
      {"ES", U"Ejecución hipotecaria 41/2024-B: se requiere a D. Ignacio Lumbreras", U"41/2024-B", "AZ"},
      {"ES", U"Juzgado de lo Social n.º 1\nProcedimiento: Despido 0000904/2024\nDemandante: D. Ignacio Lumbreras",
       U"0000904/2024", "AZ"},
      {"TR", U"ANKARA VERGİ DAİRESİ\nSayı   : E-71234560-120[2023/45]-998877        02.01.2025\nSayın Gülten Akbıyık",
       U"E-71234560-120[2023/45]-998877", "AZ"},
      {"TR", U"Sayı: 55123098-120.04-3344\nKonu: Haciz, Gülten Akbıyık", U"55123098-120.04-3344", "AZ"},
      {"TR", U"Ödeme, tahakkuk fişi numarası 2024110377120 belirtilerek yapılır. Gülten Akbıyık",
       U"2024110377120", "AZ"},
      {"TR", U"İşyeri sicil no: 2 4711 02 01 0998877 006 34 01\nİşveren: Gülten Akbıyık", U"2 4711 02 01 0998877 006 34 01",
       "AZ"},
      {"TR", U"Alıcı: Gülten Akbıyık\nUETS Adresi: 55012-33018-90017\nGönderen: İcra Dairesi", U"55012-33018-90017", "AZ"},
      {"TR", U"Rapor No: 2024/3317   Rapor Tarihi: 02.01.2025\nAdı Soyadı: Gülten Akbıyık", U"2024/3317", "AZ"},
      {"TR", U"Plaka: 34 KLM 702\nTutanak No: IST-2024-03-551207\nAraç sahibi: Gülten Akbıyık", U"IST-2024-03-551207",
       "AZ"},
      {"TR", U"İhlal No: KGM-24110908150077\nAraç sahibi: Gülten Akbıyık", U"KGM-24110908150077", "AZ"},
      {"TR", U"Ceza Tutanağı No: 7730 118245\nSürücü: Gülten Akbıyık", U"7730 118245", "AZ"},
      {"TR", U"KADIKÖY 3. NOTERLİĞİ — Yevmiye No: 07713\nKeşideci: Gülten Akbıyık", U"07713", "URNR"},
  };
  for (const auto& r : rows) check(r);
  const Row kept[] = {
      {"ES", U"Número de reclamación: 12/03/2025\nSr. D. Ignacio Lumbreras", U"12/03/2025", "AZ"},
      {"ES", U"Expediente: 2025\nSr. D. Ignacio Lumbreras", U"2025", "AZ"},
      {"ES", U"El concepto de la transferencia fue el alquiler. Sr. D. Ignacio Lumbreras", U"alquiler", "AZ"},
      {"TR", U"6183 sayılı Kanun uyarınca Gülten Akbıyık hakkında işlem yapılmıştır.", U"6183", "AZ"},
      {"TR", U"Rapor No: 12\nAdı Soyadı: Gülten Akbıyık", U"12", "AZ"},
      {"TR", U"İhlal No: AB-1204\nSürücü: Gülten Akbıyık", U"AB-1204", "AZ"},
  };
  // Other rows may take the value (a date as a date): never as a reference.
  for (const auto& r : kept) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(kGroups, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    EXPECT_NE(s.real_categories[r.value], r.category) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), std::u32string(r.text));
  }
}

// A Spanish authority's paper names its offices, codes and statutes in
// capitalised words linked by "de" ("Dependencia Regional de Gestión
// Tributaria", "Código Seguro de Verificación", "Jefatura Provincial de
// Tráfico"): ordinary words of the language, no person, though the accented
// words of the text hold English ones ("días" holds "as"); the addressee and
// the signing official are persons, their surnames ordinary words or not.
TEST(EsTrRecordClasses, OfficesOfASpanishNoticeAreNoPersons) {
  const char32_t* notice =
      U"AGENCIA TRIBUTARIA\nDelegación Especial de Sevilla – Dependencia Regional de Gestión Tributaria\n"
      U"D. Ignacio Lumbreras Toro\nC/ Feria 12\n41003 Sevilla\n"
      U"Dispone de diez días hábiles para formular alegaciones; el análisis de las garantías consta en el expediente.\n"
      U"Se propone una cuota de 1.204,10 euros más intereses por 44,12 euros.\n"
      U"La Jefa de la Dependencia, Consuelo Amador Rojo\n"
      U"Su autenticidad puede comprobarse mediante el Código Seguro de Verificación en la sede electrónica.\n"
      U"Jefatura Provincial de Tráfico de Sevilla, en días laborables.";
  const Row rows[] = {
      {"ES", notice, U"D. Ignacio Lumbreras Toro", "P"},
      {"ES", notice, U"Consuelo Amador Rojo", "P"},
  };
  for (const auto& r : rows) check(r);
  for (const char32_t* office : {U"Dependencia", U"Código Seguro de Verificación", U"Jefatura Provincial de Tráfico",
                                 U"Dependencia Regional de Gestión Tributaria", U"TRIBUTARIA"})
    check_not_recorded({"ES", notice, office, "P"});
}

// The forms of address of a Spanish paper: "Sr. D." or "Sra. Dña." stacked
// before the name belong to it, as "M.ª" (María written short) before the
// second given name does; "P.D." (por delegación) before the signing
// official is no title and stays outside the value.
TEST(EsTrRecordClasses, SpanishFormsOfAddressAroundAName) {
  const Row rows[] = {
      {"ES", U"Expediente: 41/2024/300112\nSr. D. Anselmo Quiroga Beltrán\nC/ Feria 12", U"Sr. D. Anselmo Quiroga Beltrán",
       "P"},
      {"ES", U"Notificación\nSra. Dña. Lucía Ferrándiz Roig\nC/ Mayor 3", U"Sra. Dña. Lucía Ferrándiz Roig", "P"},
      {"ES", U"Firmado electrónicamente por: M.ª Luisa Etxeberria Aranburu, Jefa de Sección",
       U"M.ª Luisa Etxeberria Aranburu", "P"},
      {"ES", U"La Directora Provincial, P.D. Lucía Ferrándiz Roig\nINSTRUCCIONES DE PAGO", U"Lucía Ferrándiz Roig", "P"},
  };
  for (const auto& r : rows) check(r);
  check_not_recorded({"ES", U"La Directora Provincial, P.D. Lucía Ferrándiz Roig\nINSTRUCCIONES DE PAGO",
                      U"D. Lucía Ferrándiz Roig", "P"});
}

// A family firm joins its name words with the Spanish "y" or "e" or the
// Catalan "i" before the legal form ("... e Hijos, S.L."): the whole name
// is the firm, not only the words after the link.
TEST(EsTrRecordClasses, FamilyFirmsJoinedByTheirLink) {
  const Row rows[] = {
      {"ES", U"Empresa: Carpintería Lledó e Hijos, S.L., C/ Mayor 3, 46870 Ontinyent",
       U"Carpintería Lledó e Hijos, S.L.", "FIRMA"},
      {"ES", U"Proveedor: Construccions Vidal i Fills, S.L., Carrer Major 12, 17001 Girona",
       U"Construccions Vidal i Fills, S.L.", "FIRMA"},
  };
  for (const auto& r : rows) check(r);
}

}  // namespace es_tr_record_classes
}  // namespace kestravane::engine

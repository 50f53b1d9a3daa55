// Values named by their field in technical text: a JSON or YAML record, an
// XML message, an INI or .env file, a form post, a logfmt line, an object's
// printed form, the rows of a SQL INSERT and the header of an export name
// what each value is by its key. A record of a person gives its values in
// the categories their keys name, each checked against its shape; a record
// without a person (a configuration, a product feed, a schema, a sensor's
// payload) comes through unchanged. Every case also checks the restore.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/structured/field_names.h"
#include "kestravane/engine/detect/structured/field_pairs.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "tests/engine/detect/record_cases.h"

#include <algorithm>

namespace kestravane::engine {
namespace field_pairs_test {

using RecordCase = record_cases::Case;
using record_cases::check;
const std::vector<std::string>& kGroups = record_cases::default_groups();

// One record per syntax: the key alone names the value, no label word
// stands before it.
TEST(FieldPairs, EachSyntaxGivesTheValuesItsKeysName) {
  const RecordCase cases[] = {
      // A web form's input fields: the name attribute names the value.
      {"ES",
       U"<form>\n  <label>Fecha de nacimiento</label><input type=\"date\" name=\"fnac\" value=\"1994-12-05\">\n"
       U"  <label>Nombre</label><input name=\"nombre\" value=\"Nuria\">\n</form>",
       {{U"1994-12-05", "GEBDAT"}},
       {}},
      {"DE",
       U"<input name=\"nachname\" value=\"Brandst\u00e4tter\">\n"
       U"<label for=\"g\">Geburtsdatum</label><input id=\"g\" type=\"date\" name=\"geb\" value=\"1982-02-27\">",
       {{U"1982-02-27", "GEBDAT"}},
       {}},
      {"TR",
       U"<input name=\"adsoyad\" value=\"Cemal Korkmazer\">\n"
       U"<label>Doğum tarihi</label><input type=\"date\" name=\"dogum\" value=\"1979-12-02\">",
       {{U"1979-12-02", "GEBDAT"}},
       {}},
      // JSON: escapes kept as written, camelCase keys, an "id" named by its
      // object, a bare number.
      {"DE",
       U"{\"mitglied\": {\"id\": \"MV-1120-0087\", \"vorname\": \"J\\u00fcrgen\", \"nachname\": \"Ostermeier\", "
       U"\"birthDate\": \"1971-05-12\", \"plz\": \"81669\", \"betrag\": 3875.5}}",
       {{U"MV-1120-0087", "KUNDNR"},
        {U"J\\u00fcrgen", "P"},
        {U"Ostermeier", "P"},
        {U"1971-05-12", "GEBDAT"},
        {U"81669", "ORT"},
        {U"3875.5", "B"}},
       {}},
      // XML: a payer in list form, the firm that collects, the sums.
      {"DE",
       U"<DrctDbtTxInf><PmtId><EndToEndId>VW2026030318</EndToEndId></PmtId><InstdAmt Ccy=\"EUR\">49.90</InstdAmt>"
       U"<Cdtr><Nm>Vitalwerk Fitness GmbH</Nm></Cdtr><Dbtr><Nm>Lindner, Carsten</Nm></Dbtr>"
       U"<DtOfSgntr>2024-09-12</DtOfSgntr></DrctDbtTxInf>\n",
       {{U"VW2026030318", "VORGNR"},
        {U"49.90", "B"},
        {U"Vitalwerk Fitness GmbH", "FIRMA"},
        {U"Lindner, Carsten", "P"},
        {U"2024-09-12", "DAT"}},
       {}},
      // INI and .env: "KEY=value" lines, a firm before the person it names.
      {"FR",
       U"[societe]\nraison_sociale=Boulangerie Tessier SARL\n[signataire]\nnom=Tessier\nprenom=Damien\n",
       {{U"Boulangerie Tessier SARL", "FIRMA"}, {U"Tessier", "P"}, {U"Damien", "P"}},
       {}},
      {"DE", U"APP_ENV=production\nKONTAKT_NAME=Renate Vollrath\nKONTAKT_PLZ=04157\n",
       {{U"Renate Vollrath", "P"}, {U"04157", "ORT"}},
       {U"production"}},
      // A form post: URL escapes kept as written, read decoded.
      {"DE",
       U"POST /kontakt HTTP/1.1\n\nanrede=Frau&vorname=Bett%C3%BCl&nachname=Yavuz-Lehmann&plz=68161&ort=Mannheim",
       {{U"Bett%C3%BCl", "P"}, {U"Yavuz-Lehmann", "P"}, {U"68161", "ORT"}},
       {}},
      // An object's printed form in a stack trace.
      {"ES",
       U"Registro recibido: Socio{id=null, nombre='Begoña', apellidos='Urdiain Pascual', "
       U"fechaNacimiento=1991-06-30, alta=2026-03-13T10:02:16}\n",
       {{U"Begoña", "P"}, {U"Urdiain Pascual", "P"}, {U"1991-06-30", "GEBDAT"}, {U"2026-03-13T10:02:16", "DAT"}},
       {}},
      // A list's first string, as a FHIR resource writes names and lines.
      {"IE",
       U"{\"resourceType\": \"Patient\", \"name\": [{\"family\": \"Ferreira-Doyle\", \"given\": "
       U"[\"P\\u00e1draig\"]}], \"birthDate\": \"1962-04-29\", \"address\": [{\"postalCode\": \"D02 X285\"}]}",
       {{U"Ferreira-Doyle", "P"}, {U"P\\u00e1draig", "P"}, {U"1962-04-29", "GEBDAT"}, {U"D02 X285", "EIRCODE"}},
       {U"Patient"}},
      // logfmt.
      {"GB", U"level=info msg=\"signup\" first_name=Imogen last_name=Ashcroft postcode=\"SW1A 1AA\"\n",
       {{U"Imogen", "P"}, {U"Ashcroft", "P"}, {U"SW1A 1AA", "POSTGB"}},
       {U"signup"}},
  };
  for (const auto& c : cases) check(c);
}

// A SQL INSERT is read row by row: each row is a record of its own, and a
// row without a person (a firm's) gives nothing.
TEST(FieldPairs, RowsOfAnInsertAreRecordsOfTheirOwn) {
  const RecordCase cases[] = {
      {"AT",
       U"INSERT INTO kunden (kd_nr, vorname, nachname, plz, geb_datum, angelegt) VALUES\n"
       U" (50118, 'Wolfgang', 'Aichinger', '4020', '1961-09-03', '2019-05-14 10:21:07'),\n"
       U" (50119, 'Elif', 'O''Sullivan-Huber', '5020', NULL, '2019-05-14 10:21:07'),\n"
       U" (50120, NULL, 'Tischlerei Brandl OG', '4600', NULL, '2019-05-15 08:02:55');\n",
       {{U"50118", "KUNDNR"},
        {U"Wolfgang", "P"},
        {U"Aichinger", "P"},
        {U"4020", "ORT"},
        {U"1961-09-03", "GEBDAT"},
        {U"2019-05-14 10:21:07", "DAT"},
        {U"50119", "KUNDNR"},
        {U"5020", "ORT"}},
       {U"50120", U"4600"}},
  };
  for (const auto& c : cases) check(c);
}

// Names of an export written surname first ("Yurtsever, Elif") come back
// whole from an answer that repeats their surrogates, in the Turkish way
// back as in the others.
TEST(FieldPairs, SurnameFirstNamesComeBackWholeFromAnAnswer) {
  const std::pair<const char*, std::u32string> cases[] = {
      {"TR",
       U"musteri_no;ad_soyad;il\n100482;\"Yurtsever, Elif\";Bursa\n100483;\"Demirtaş, Mehmet\";Konya\n"
       U"100484;\"Ergüven, Derya\";Antalya\n"},
      {"DE",
       U"kd_nr;name;ort\n50118;\"Aichinger, Wolfgang\";Linz\n50119;\"Demir-Huber, Elif\";Salzburg\n"
       U"50120;\"Oltmanns, Henrike\";Emden\n"},
  };
  for (const auto& [cc, text] : cases) {
    SCOPED_TRACE(core::to_utf8(text));
    countries::UseCountry country(cc);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(kGroups, cc);
    session::Session s;
    const auto result = anonymize(text, &s, o);
    EXPECT_NE(result.text, text);
    EXPECT_EQ(deanonymize_text(result.text, &s), text);
  }
}

// The same record in each language: its keys in that language's words and
// short forms.
TEST(FieldPairs, KeysInEachLanguage) {
  const RecordCase cases[] = {
      {"DE",
       U"kunde:\n  kundennummer: K-2026-048113\n  vorname: Henrike\n  nachname: Wolfsteller\n"
       U"  geburtsdatum: 1984-07-22\n",
       {{U"K-2026-048113", "KUNDNR"}, {U"Henrike", "P"}, {U"Wolfsteller", "P"}, {U"1984-07-22", "GEBDAT"}},
       {}},
      {"US",
       U"{\"employee\": {\"id\": \"EMP-004781\", \"firstName\": \"Marisol\", \"lastName\": \"Quintanilla-Ortiz\", "
       U"\"dateOfBirth\": \"1993-04-11\", \"zip\": \"43214\"}}",
       {{U"EMP-004781", "PERSNR"},
        {U"Marisol", "P"},
        {U"Quintanilla-Ortiz", "P"},
        {U"1993-04-11", "GEBDAT"},
        {U"43214", "USZIP"}},
       {}},
      {"FR",
       U"{\"numero_client\": \"CL-88120\", \"prenom\": \"Maëlle\", \"nom\": \"Kerbrat\", \"code_postal\": \"29200\", "
       U"\"date_naissance\": \"1988-02-17\"}",
       {{U"CL-88120", "KUNDNR"}, {U"Maëlle", "P"}, {U"Kerbrat", "P"}, {U"29200", "ORT"}, {U"1988-02-17", "GEBDAT"}},
       {}},
      {"ES",
       U"<Socio><NumeroSocio>S-2211</NumeroSocio><Nombre>Begoña</Nombre><Apellidos>Urdiain Pascual</Apellidos>"
       U"<CodigoPostal>28014</CodigoPostal><FechaNacimiento>1991-06-30</FechaNacimiento></Socio>",
       {{U"S-2211", "KUNDNR"},
        {U"Begoña", "P"},
        {U"Urdiain Pascual", "P"},
        {U"28014", "ORT"},
        {U"1991-06-30", "GEBDAT"}},
       {}},
      {"TR",
       U"{\"musteri_no\": \"MUS-2026-004817\", \"ad\": \"Ay\\u015fe\", \"soyad\": \"Karaca\", "
       U"\"dogum_tarihi\": \"1990-03-08\", \"posta_kodu\": \"34740\", \"plaka\": \"34 SGK 772\"}",
       {{U"MUS-2026-004817", "KUNDNR"},
        {U"Ay\\u015fe", "P"},
        {U"Karaca", "P"},
        {U"1990-03-08", "GEBDAT"},
        {U"34740", "ORT"},
        {U"34 SGK 772", "PLAKA"}},
       {}},
  };
  for (const auto& c : cases) check(c);
}

// A record without a person: its values belong to no one, and placeholders
// and schema words are never values.
TEST(FieldPairs, RecordsWithoutAPersonStay) {
  const RecordCase cases[] = {
      {"DE",
       U"services:\n  api:\n    image: registry.example.de/api:3.4.1\n    environment:\n"
       U"      name: orders-api\n      plz: 10115\n      created_at: 2026-01-02\n",
       {},
       {}},
      {"DE",
       U"{\"produkt\": \"Thermobecher Classic\", \"sku\": \"TB-350-SW\", \"betrag\": 14.90, "
       U"\"name\": \"Becher Deluxe\", \"kundennummer\": \"K-1\"}",
       {},
       {}},
      {"DE",
       U"BEGIN:VCARD\nN:{{nachname}};{{vorname}};;;\nEND:VCARD\n{\"vorname\": \"{{vorname}}\", \"nachname\": "
       U"\"${NACHNAME}\", \"geburtsdatum\": {\"type\": \"string\", \"format\": \"date\"}, \"plz\": \"XXXXX\"}",
       {},
       {}},
      {"FR", U"# .env.example\nADMIN_NAME=CHANGE_ME\nCONTACT_NAME=\nCODE_POSTAL=00000\nAPP_KEY=\n", {}, {}},
      {"ES",
       U"[\n {\"idema\": \"9434\", \"ubi\": \"ZARAGOZA AEROPUERTO\", \"fint\": \"2026-03-12T08:00:00\", "
       U"\"ta\": 11.4, \"cp\": \"50197\"}\n]",
       {},
       {}},
      {"DE", U"<Person><Name>&lt;NAME&gt;</Name><PLZ>&lt;PLZ&gt;</PLZ><Betrag>0.00</Betrag></Person>", {}, {}},
  };
  for (const auto& c : cases) check(c);
}

// A BIC and a SEPA mandate reference are a person's bank details wherever
// a field, an element or a label names them, in the standard groups too; a
// capitalised word in a BIC's place (no country code in its 5th and 6th
// letters, mixed case) and a BIC-shaped word without its name stay.
TEST(FieldPairs, BankCodesNamedAsSuchInTheStandardGroups) {
  const RecordCase cases[] = {
      {"DE",
       U"{\"kunde\": {\"vorname\": \"Jürgen\", \"nachname\": \"Ostermeier\", \"bankverbindung\": "
       U"{\"iban\": \"DE14701500001004417263\", \"bic\": \"SSKMDEMMXXX\"}}}",
       {{U"SSKMDEMMXXX", "BIC"}},
       {}},
      {"DE",
       U"<DrctDbtTxInf><DrctDbtTx><MndtRltdInf><MndtId>VW-M-020318</MndtId></MndtRltdInf></DrctDbtTx>"
       U"<DbtrAgt><FinInstnId><BICFI>INGDDEFFXXX</BICFI></FinInstnId></DbtrAgt>"
       U"<Dbtr><Nm>Lindner, Carsten</Nm></Dbtr></DrctDbtTxInf>",
       {{U"VW-M-020318", "MANDREF"}, {U"INGDDEFFXXX", "BIC"}},
       {}},
      {"IE",
       U"<Dbtr><Nm>Niamh O'Brien</Nm></Dbtr><DbtrAgt><FinInstnId><BIC>AIBKIE2D</BIC></FinInstnId></DbtrAgt>",
       {{U"AIBKIE2D", "BIC"}},
       {}},
      {"DE",
       U"<cac:PayeeFinancialAccount><cbc:ID>DE89370400440532013000</cbc:ID><cac:FinancialInstitutionBranch>"
       U"<cbc:ID>BYLADEM1ROS</cbc:ID></cac:FinancialInstitutionBranch></cac:PayeeFinancialAccount>"
       U"<cac:Contact><cbc:Name>Carsten Lindner</cbc:Name></cac:Contact>",
       {{U"BYLADEM1ROS", "BIC"}},
       {}},
      {"DE", U"Bitte buchen Sie von IBAN DE14701500001004417263, BIC: GENODEF1SHG ab.", {{U"GENODEF1SHG", "BIC"}}, {}},
      {"DE", U"Mandatsreferenz: M0977-2023, Gläubiger ist die Stadtwerke GmbH.", {{U"M0977-2023", "MANDREF"}}, {}},
      // No country code in the 5th and 6th letters, or the next sentence.
      {"DE", U"Feld BIC: HANDBUCH lesen, dann SWIFT: Zahlungen in USD.", {}, {U"HANDBUCH", U"Zahlungen"}},
      {"GB", U"The STANDARD PROTOCOL covers INGDDEFF too.", {}, {U"STANDARD", U"PROTOCOL", U"INGDDEFF"}},
  };
  for (const auto& c : cases) check(c, {"standard"});
}

// The numbers a firm keeps a person's order, tenancy or vendor account
// under, named by their field in a person's record; a field of that name
// without a number in it stays.
TEST(FieldPairs, OrderVendorAndTenantNumbersByTheirField) {
  const RecordCase cases[] = {
      {"DE",
       U"Kunde(name='Carsten Lindner', strasse='Kastanienweg 14a', telefon='0641 9728415', bestellung=BE-7730215)",
       {{U"BE-7730215", "VORGNR"}},
       {}},
      {"DE",
       U"<cbc:BuyerReference>BST-2026-118</cbc:BuyerReference><cac:Contact><cbc:Name>Carsten Lindner</cbc:Name>"
       U"<cbc:Telephone>0641 9728415</cbc:Telephone></cac:Contact>",
       {{U"BST-2026-118", "VORGNR"}},
       {}},
      {"GB", U"{\"vendor_id\": \"V-2207\", \"first_name\": \"Holger\", \"last_name\": \"Brandt\"}",
       {{U"V-2207", "KUNDNR"}}, {}},
      {"DE", U"{\"mieter_id\": \"MV-1120-0087\", \"vorname\": \"Jürgen\", \"nachname\": \"Ostermeier\"}",
       {{U"MV-1120-0087", "KUNDNR"}}, {}},
      {"DE", U"{\"vorname\": \"Jürgen\", \"nachname\": \"Ostermeier\", \"bestellung\": \"offen\"}",
       {{U"Ostermeier", "P"}}, {U"offen"}},
  };
  for (const auto& c : cases) check(c);
}

// The field name's normal form: case, "_", "-", ".", camelCase, a namespace
// prefix, the five languages and their short forms, and the object an
// "id" stands in.
TEST(FieldPairs, FieldNamesByTheirNormalForm) {
  using structured::Kind;
  const std::pair<std::u32string, Kind> keys[] = {
      {U"vorname", Kind::person},           {U"LAST_NAME", Kind::person},
      {U"firstName", Kind::person},         {U"apellidos", Kind::person},
      {U"soyad", Kind::person},             {U"KONTAKT_NAME", Kind::person_generic},
      {U"payee_name", Kind::person_generic}, {U"cbc:CityName", Kind::none},
      {U"product_name", Kind::none},        {U"birthDate", Kind::birth_date},
      {U"fechaNacimiento", Kind::birth_date}, {U"dogum_tarihi", Kind::birth_date},
      {U"gebDat", Kind::birth_date},         {U"geb", Kind::birth_date},
      {U"fnac", Kind::birth_date},           {U"GEB_DAT", Kind::birth_date},
      {U"dob", Kind::birth_date},            {U"dogum", Kind::birth_date},
      {U"adsoyad", Kind::person_generic},    {U"AdSoyad", Kind::person_generic},
      {U"plz", Kind::postcode},             {U"postalCode", Kind::postcode},
      {U"cp", Kind::postcode},              {U"cbc:PostalZone", Kind::postcode},
      {U"kundennummer", Kind::customer_no}, {U"customer_id", Kind::customer_no},
      {U"mitgl_nr", Kind::customer_no},     {U"employee_id", Kind::staff_no},
      {U"personalnummer", Kind::staff_no},  {U"EndToEndId", Kind::case_no},
      {U"MndtId", Kind::mandate_ref},       {U"BICFI", Kind::bic},
      {U"InstdAmt", Kind::amount},          {U"CtrlSum", Kind::amount},
      {U"invoice_total_amount", Kind::amount}, {U"InvoiceTotal", Kind::amount},
      {U"created_at", Kind::date},          {U"angelegt_am", Kind::date},
      {U"sv_nr", Kind::none},               {U"raison_sociale", Kind::firm},
  };
  for (const auto& [key, kind] : keys) EXPECT_EQ(structured::field_kind(key), kind) << core::to_utf8(key);
  const std::pair<std::u32string, Kind> parents[] = {
      {U"employee", Kind::staff_no},   {U"OrderReference", Kind::case_no}, {U"customer", Kind::customer_no},
      {U"status", Kind::none},         {U"meta", Kind::none},
  };
  for (const auto& [parent, kind] : parents)
    EXPECT_EQ(structured::parent_id_kind(parent), kind) << core::to_utf8(parent);
  const std::pair<std::u32string, bool> surnames[] = {
      {U"Nachname", true}, {U"last_name", true}, {U"apellidos", true}, {U"soyadı", true},
      {U"vorname", false}, {U"name", false},
  };
  for (const auto& [key, surname] : surnames)
    EXPECT_EQ(structured::surname_field(key), surname) << core::to_utf8(key);
}

// Values are read decoded: JSON, URL and XML escapes.
TEST(FieldPairs, ValuesAreReadDecoded) {
  const struct {
    std::u32string raw;
    bool form;
    std::u32string read;
  } cases[] = {
      {U"J\\u00fcrgen", false, U"Jürgen"},
      {U"Bett%C3%BCl", true, U"Bettül"},
      {U"Mozartstra%C3%9Fe+5", true, U"Mozartstraße 5"},
      {U"a+b", false, U"a+b"},
      {U"&#214;zdemir, Selin", false, U"Özdemir, Selin"},
      {U"&#xD6;zdemir &amp; Partner", false, U"Özdemir & Partner"},
      {U"100%", true, U"100%"},
      {U"\\u00f", false, U"\\u00f"},
      {U"&#99999999999;x", false, U"&#99999999999;x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(structured::decoded_value(c.raw, c.form), c.read) << core::to_utf8(c.raw);
}

}  // namespace field_pairs_test
}  // namespace kestravane::engine

namespace kestravane::engine {
namespace field_pairs_test {

// A field that names a file or case reference: the key in each language
// and the reference in the forms offices and courts write it, blanks
// included ("317 C 188/25", "118/26 AV"); a date, an amount or a word
// under such a key is no reference.
TEST(FieldPairs, FileReferencesByTheirField) {
  using structured::Kind;
  const std::pair<std::u32string, Kind> keys[] = {
      {U"aktenzeichen", Kind::file_no}, {U"case_ref", Kind::file_no},     {U"caseReference", Kind::file_no},
      {U"dosya_no", Kind::file_no},     {U"numero_expediente", Kind::file_no}, {U"ihr_zeichen", Kind::file_no},
      {U"yourref", Kind::file_no},      {U"myref", Kind::file_no},        {U"numero_dossier", Kind::file_no},
  };
  for (const auto& [key, kind] : keys) EXPECT_EQ(structured::field_kind(key), kind) << core::to_utf8(key);
  const std::pair<std::u32string, bool> shapes[] = {
      {U"317 C 188/25", true}, {U"118/26 AV", true},   {U"SB-4471/26", true},     {U"2 A 118/24", true},
      {U"0000231/2026", true}, {U"2026/0117", true},   {U"LIT-26-0317", true},    {U"12.03.2026", false},
      {U"1.250,00", false},    {U"siehe Anlage", false}, {U"wird nachgereicht", false}, {U"12/03", false},
  };
  for (const auto& [value, fits] : shapes)
    EXPECT_EQ(structured::shape_fits(Kind::file_no, value), fits) << core::to_utf8(value);
  const RecordCase cases[] = {
      {"DE",
       U"<verfahrensdaten>\n  <aktenzeichen>317 C 188/25</aktenzeichen>\n</verfahrensdaten>\n<beteiligter>\n"
       U"  <vorname>Henrike</vorname>\n  <nachname>Wolfsteller</nachname>\n</beteiligter>\n",
       {{U"317 C 188/25", "AZ"}, {U"Henrike", "P"}, {U"Wolfsteller", "P"}},
       {}},
      {"GB",
       U"{\"case_ref\": \"LIT-26-0317\", \"first_name\": \"Kwame\", \"last_name\": \"Asante\"}",
       {{U"LIT-26-0317", "AZ"}, {U"Kwame", "P"}, {U"Asante", "P"}},
       {}},
      {"TR",
       U"dosya_no: 2026/0117\nad: Ayşe\nsoyad: Karaca\n",
       {{U"2026/0117", "AZ"}, {U"Ayşe", "P"}, {U"Karaca", "P"}},
       {}},
  };
  for (const auto& c : cases) check(c);
}

}  // namespace field_pairs_test
}  // namespace kestravane::engine

#include <gtest/gtest.h>

#include <set>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/patterns.h"
#include "tests/engine/pattern_table.h"

namespace kestravane::engine::patterns {
namespace {

using testing::run_table;

TEST(PatternLibrary, AllPatternsCompileOnceWithUniqueNames) {
  const auto& lib = library();
  EXPECT_GE(lib.size(), 150u);
  EXPECT_EQ(&lib, &library());
  for (const char* name : {"IBAN", "EMAIL", "FIRMA", "COURT_AZ", "STEUER_ID", "EU_VAT_ID", "ES_TEL", "FIN"})
    EXPECT_TRUE(lib.contains(name)) << name;
  EXPECT_THROW(get("NO_SUCH_PATTERN"), std::out_of_range);
}

TEST(PatternLibrary, LetterClasses) {
  // 196 capitals and 193 small letters in U+00C0..U+024F and 124 capitals
  // and 132 small letters in the Latin Extended Additional block
  // (U+1E00..U+1EFF), after A-Z / a-z.
  EXPECT_EQ(NAME_UPPER().size(), 3u + 196u + 124u);
  EXPECT_EQ(NAME_LOWER().size(), 3u + 193u + 132u);
  EXPECT_NE(NAME_UPPER().find(U'Ő'), std::u32string::npos);
  // The letters of Vietnamese names with stacked marks.
  EXPECT_NE(NAME_UPPER().find(U'Ễ'), std::u32string::npos);
  EXPECT_NE(NAME_LOWER().find(U'ễ'), std::u32string::npos);
  EXPECT_NE(NAME_LOWER().find(U'ị'), std::u32string::npos);
  EXPECT_EQ(NAME_UPPER().find(U'×'), std::u32string::npos);
  EXPECT_NE(NAME_LOWER().find(U'ß'), std::u32string::npos);
  EXPECT_EQ(NAME_LOWER().find(U'÷'), std::u32string::npos);
  std::u32string tok_src(U"^");
  tok_src += compound_name_token(2, 26);
  tok_src += U"$";
  auto tok = core::Regex::compile(tok_src);
  for (const char32_t* ok : {U"Müller", U"McDonald", U"O'Brien", U"tSeán", U"Meyer-Lüdenscheid", U"Ölçek", U"Nguyễn", U"Thị"})
    EXPECT_TRUE(tok->search(ok)) << core::to_utf8(ok);
  for (const char32_t* no : {U"M", U"müller", U"A-B-C-D"}) EXPECT_FALSE(tok->search(no)) << core::to_utf8(no);
  std::u32string caps_src(U"^");
  caps_src += caps_name_token(3, 26);
  caps_src += U"$";
  auto caps = core::Regex::compile(caps_src);
  EXPECT_TRUE(caps->search(U"MÜLLER-STRAUSS"));
  EXPECT_FALSE(caps->search(U"Müller"));
}

TEST(PatternLibrary, WordLists) {
  EXPECT_EQ(GENERIC_MAILBOXES().size(), 56u);
  EXPECT_EQ(FIRMA_CTX_STOPWORDS().size(), 144u);
  EXPECT_EQ(IE_KNOWN_CITIES().size(), 28u);
  EXPECT_EQ(COMPANY_SALUTATION_WORDS().size(), 37u);
  std::set<std::u32string> seen;
  for (const auto& w : FIRMA_CTX_STOPWORDS()) {
    EXPECT_TRUE(seen.insert(w).second) << core::to_utf8(w);
    EXPECT_EQ(core::lower(w), w) << core::to_utf8(w);
  }
}

TEST(CorePatterns, Contact) {
  run_table({
      {"EMAIL", U"Mail an max.mustermann@example.de bitte", {U"max.mustermann@example.de"}},
      {"EMAIL", U"jürgen.groß@müller-bau.de und 李@例子.中国", {U"jürgen.groß@müller-bau.de", U"李@例子.中国"}},
      {"EMAIL", U"kein@mail oder @example.de", {}},
      {"EMAIL_GENERIC", U"info@kanzlei-meyer.de, xinfo@a.de", {U"info@kanzlei-meyer.de"}, 1},
      {"EMAIL_GENERIC", U"Buchhaltung@Firma.COM.", {U"Buchhaltung@Firma.COM"}, 1},
      {"EMAIL_GENERIC", U"max.info@a.de", {}, 1},
      {"EMAIL_GENERIC", U"info@__KQ_FIRMA_001__.de", {U"info@__KQ_FIRMA_001__.de"}, 1},
      {"WEB_URL", U"Siehe www.anwalt-berlin.xyz/impressum.", {U"www.anwalt-berlin.xyz/impressum"}, 1},
      {"WEB_URL", U"https://sub.example.museum:8080/a?b=c, mehr", {U"https://sub.example.museum:8080/a?b=c"}, 1},
      {"WEB_URL", U"kanzlei-müller.de und beispiel.xyz", {U"kanzlei-müller.de"}, 1},
      {"WEB_URL", U"mail@example.com", {}, 1},
      {"WEB_URL", U"https://__KQ_FIRMA_002__.de/x", {U"https://__KQ_FIRMA_002__.de/x"}, 1},
      {"TEL_MARKED", U"Tel. 0171 1234567", {U"0171 1234567"}, 2},
      {"TEL_MARKED", U"Tel. 0171 1234567", {U"Tel."}, 1},
      {"TEL_MARKED", U"Tel: 0171 1234567", {}, 2},
      {"TEL_MARKED", U"Tel.: 0171 1234567", {}, 2},
      {"TEL_MARKED", U"Mobil:+49 171 1234567", {U"+49 171 1234567"}, 2},
      {"TEL_BARE", U"Tel: 0171 1234567", {U"0171 1234567"}},
      {"TEL_BARE", U"Ruf +49 (030) 123456-78 an", {U"+49 (030) 123456-78"}},
      {"TEL_BARE", U"Version 1.030 123 45", {}},
      {"TEL_BARE", U"T +43 5 90500-4127 und +43 (1) 40400-1234", {U"+43 5 90500-4127", U"+43 (1) 40400-1234"}},
      {"TEL_BARE", U"Raum 5 90500 und Seite 5 120-44", {}},
      {"TEL_BARE", U"+491711234567 und +49 116 116", {U"+491711234567", U"49 116 116"}},
      {"TEL_GROUPED_SEP", U"0152 / 29 81 7 44 und +49 (0)6221 47 18 30", {U"0152 / 29 81 7 44", U"+49 (0)6221 47 18 30"}},
      {"TEL_GROUPED_SEP", U"Version 12.0511 / 53 81 und 0171 – 22 33:10", {}},
  });
}

TEST(CorePatterns, DatesAndTimes) {
  run_table({
      {"DATE", U"am 1.2.2024, 2024-02-01 und 01/02/24", {U"1.2.2024", U"2024-02-01", U"01/02/24"}},
      {"DATE_SPELLED", U"am 15. März 2024 und am 3rd of May", {U"15. März 2024"}},
      {"DATE_SPELLED", U"le 1 aout 2024, el 15 de marzo de 2024", {U"1 aout 2024", U"15 de marzo de 2024"}},
      {"DATE_SPELLED", U"on March 3rd, 2024.", {U"March 3rd, 2024"}},
      {"DATE_SPELLED", U"15. März\n2024", {}},
      {"TIME", U"um 14:30 Uhr bis 9:05:10 PM", {U"14:30 Uhr", U"9:05:10 PM"}},
      {"TIME", U"Verhältnis 1:2", {}},
      {"TIME", U"at 3pm, 10.30 a.m., 9 AM, 2:00 p.m. and 11:45pm", {U"3pm", U"10.30 a.m.", U"9 AM", U"2:00 p.m.", U"11:45pm"}},
      {"TIME", U"at 12:30 amid the rush", {U"12:30"}},
      {"TIME", U"rent £12 pm, $9 PM, 13pm, 1.5 pm, 2.75 AM", {}},
      {"GEBURTSDATUM", U"geboren am 01.02.1980", {U"01.02.1980"}, 1},
      // Short labels of forms, a date with blanks after its dots, a
      // hesitation of a dictation before the date.
      {"GEBURTSDATUM", U"Geb.-Datum: 29.04.1990, Geburtsort: Essen", {U"29.04.1990"}, 1},
      {"GEBURTSDATUM", U"Geb.-Dat. 07.12.1981  Eintritt 01.03.2020", {U"07.12.1981"}, 1},
      {"GEBURTSDATUM", U"GebDat: 3.5.1977", {U"3.5.1977"}, 1},
      {"GEBURTSDATUM", U"Antragstellerin: J. R., geb. 17. 4. 1990\nWohnhaft", {U"17. 4. 1990"}, 1},
      {"GEBURTSDATUM", U"Patientin geboren am äh 4.9.1949 kommt heute", {U"4.9.1949"}, 1},
      {"GEBURTSDATUM", U"Abgabedatum: 29.04.2025 und geb. 12. 3 Kinder", {}, 1},
      {"GEBURTSDATUM", U"Geburtsdatum: 12. März\n1975", {U"12. März\n1975"}, 1},
      {"GEBURTSDATUM", U"date of birth is recorded as 3rd of March 1975", {U"3rd of March 1975"}, 1},
      {"GEBURTSDATUM", U"DOB: March 3, 1975", {U"March 3, 1975"}, 1},
      {"GEBURTSDATUM", U"née le 5 mai 1980", {U"5 mai 1980"}, 1},
      {"GEBURTSDATUM", U"nacido el 15 de marzo de 1980", {U"15 de marzo de 1980"}, 1},
      // Numbers between blanks, as speech and forms typed without their
      // separators give them; a year of two digits or a fourth number is no
      // such date.
      {"GEBURTSDATUM", U"my date of birth is 6 14 1958, I'm calling", {U"6 14 1958"}, 1},
      {"GEBURTSDATUM", U"DOB: 17 04 1952", {U"17 04 1952"}, 1},
      {"GEBURTSDATUM", U"born 3 4 21 in Leeds, DOB 12 05 19581", {}, 1},
      {"GEBURTSDATUM", U"Ne(e) le : 17 04 1952", {U"17 04 1952"}, 1},
      {"GEBURTSDATUM", U"Né(e) le 03/02/1971 à Brest", {U"03/02/1971"}, 1},
  });
}

TEST(CorePatterns, PostCodesStreetsPlaces) {
  run_table({
      {"PLZ_CITY", U"60311 Frankfurt am Main.", {U"60311 Frankfurt am Main"}},
      {"PLZ_CITY", U"10115 berlin-Mitte", {U"10115 berlin-Mitte"}},
      {"PLZ_CITY", U"10115\nBerlin", {}},
      // an article opens the place or joins its parts; a lone capital after
      // the code is no place
      {"PLZ_CITY", U"15004 A Coruña, 59650 Villeneuve-d'Ascq, 07157 Port d'Andratx",
       {U"15004 A Coruña", U"59650 Villeneuve-d'Ascq", U"07157 Port d'Andratx"}},
      {"PLZ_CITY", U"10115 A und 10117 O, 10119 d'Or", {}},
      {"PLZ_CITY_4", U"1010 Wien, 8001 Zürich", {U"1010 Wien", U"8001 Zürich"}},
      {"STREET", U"Hauptstraße 5a, Mühlberg und Gartenweg", {U"Hauptstraße 5a", U"Mühlberg", U"Gartenweg"}},
      {"STREET", U"Mühlberg 12", {U"berg"}, 0, "weak"},
      {"STREET", U"Hauptstr. 7", {U"Hauptstr. 7"}},
      {"STREET_STRICT", U"Mühlberg und Mühlberg 12 und Hauptstraße", {U"Mühlberg 12", U"Hauptstraße"}},
      {"STREET_TWO_WORD", U"Berliner Allee 12 und Kölner Straße", {U"Berliner Allee 12"}},
      {"STREET", U"Lindengasse 12/4/9 und Hauptstr. 7/2, Seite 5/2025", {U"Lindengasse 12/4/9", U"Hauptstr. 7/2"}},
      {"STREET_PLACE_ADJECTIVE", U"Vegesacker Heerstr. 101 und Obere Bachgasse 7/3", {U"Vegesacker Heerstr. 101",
                                                                                       U"Obere Bachgasse 7/3"}},
      {"STREET_PLACE_ADJECTIVE", U"Hernalser Hauptstraße ohne Nummer", {}},
      {"STREET_PREP", U"An der Alster 7 wohnt", {U"Alster"}, 0, "name"},
      {"STREET_PREP", U"Am Alten Markt 3a.", {U"3a"}, 0, "nr"},
      {"STREET_PREP", U"Am Montag 3 Tage frei", {}},
      {"STREET_PREP", U"In der Sache 2 O 123/20 wurde", {}},
      {"STREET_PREP", U"Am Markt 12/3", {}},
      {"PLACE_ECHO", U"in Hamburg und [Berlin] und Köln-", {U"Hamburg"}, 0, "tok"},
  });
}

TEST(CorePatterns, Amounts) {
  run_table({
      {"AMOUNT_SUFFIX", U"1.234,56 € und 1\u00A0234,56 EUR und 2'500 CHF", {U"1.234,56 €", U"1\u00A0234,56 EUR", U"2'500 CHF"}},
      {"AMOUNT_SUFFIX", U"100 TRY, 100 try, 50 euros", {U"100 TRY", U"50 euros"}},
      {"AMOUNT_SUFFIX", U"100 Euroland", {}},
      {"AMOUNT_PREFIX_WORD", U"EUR 1.500,00 und usd 20", {U"EUR 1.500,00", U"usd 20"}},
      {"AMOUNT_PREFIX_SYM", U"Preis: €1.200 oder $ 30", {U"€1.200", U"$ 30"}},
  });
}

TEST(CorePatterns, Companies) {
  run_table({
      {"FIRMA", U"Müller & Söhne GmbH & Co. KG", {U"Müller & Söhne GmbH & Co. KG"}},
      {"FIRMA", U"Das wurde erledigt. Meyer GmbH zahlt", {U"Meyer GmbH"}},
      {"FIRMA", U"Vertrag mit Schulz AG.", {U"Vertrag mit Schulz AG"}},
      {"FIRMA", U"… und Muster SE", {U"und Muster SE"}},
      {"FIRMA", U"Muster se und Muster Sa", {}},
      {"FIRMA", U"Herr Meyer GmbH", {U"Meyer GmbH"}},
      {"FIRMA", U"Acme Inc. and Foo Ltd", {U"Acme Inc.", U"and Foo Ltd"}},
      {"FIRMA_GENITIVE", U"der Meyer GmbHs Vertrag", {U"der Meyer GmbHs"}},
      {"FIRMA_AFTER_ROLE", U"2019  Laborleiter, BioMed Analytics AG, Basel", {U"Laborleiter, BioMed Analytics AG"}},
      {"FIRMA_AFTER_ROLE", U"2019  Laborleiter, BioMed Analytics AG", {U"BioMed Analytics AG"}, 0, "firm"},
      {"FIRMA_LEGAL_FORM_END", U"Meyer GmbH & Co. KG  ", {U"GmbH & Co. KG  "}},
      {"FIRMA_LEGAL_FORM_END", U"Meyer GmbH und", {}},
      {"FIRMA_STUB_SUFFIX", U"ABC Bau und XY Consulting", {U"ABC", U"XY"}, 0, "stub"},
      {"FIRMA_STUB_SUFFIX", U"Abc Bau", {}},
      {"ORG_SHORT_FORM", U"Siemens und BASF und [Bosch] AB", {U"Siemens", U"BASF"}, 0, "tok"},
      {"PROJECT", U"Projekt Phoenix 2 läuft", {U"Phoenix 2"}, 2},
      // a project name's words take every Latin letter and end where their
      // word ends: a letter outside the class does not cut a word in two
      {"PROJECT", U"MANDAT DE PRÉLÈVEMENT SEPA", {U"DE PRÉLÈVEMENT SEPA"}, 2},
      {"PROJECT", U"Projekt Dąbrowa Nordstrøm startet", {U"Dąbrowa Nordstrøm"}, 2},
      {"PROJECT", U"Projekt HOÀNG HỆ startet", {U"HOÀNG"}, 2},
  });
}

TEST(CorePatterns, CardsVehiclesMath) {
  run_table({
      {"KREDITKARTE", U"4111 1111 1111 1111 und 4111-1111-1111-1111", {U"4111 1111 1111 1111", U"4111-1111-1111-1111"}, 1},
      {"KREDITKARTE", U"Amex 3782 822463 10005", {U"3782 822463 10005"}, 1},
      {"KREDITKARTE", U"378282246310005", {U"378282246310005"}, 1},
      {"KREDITKARTE", U"4111 1111 1111", {}, 1},
      {"FIN", U"FIN WVWZZZ1JZXW000001.", {U"WVWZZZ1JZXW000001"}},
      {"FIN", U"WVWZZZ1JZXW00000I", {}},
  });
  EXPECT_TRUE(is_math_request(U"Was ergibt 120 + 80?"));
  EXPECT_TRUE(is_math_request(U"Berechne die Summe"));
  EXPECT_FALSE(is_math_request(U"Die Summe steht fest."));
  std::u32string long_text = U"Was ergibt 120 + 80?";
  long_text.append(301 - long_text.size(), U' ');
  EXPECT_EQ(long_text.size(), 301u);
  EXPECT_FALSE(is_math_request(long_text));
}

TEST(CorePatterns, SecretsAndTechnicalValues) {
  const std::u32string sg = U"SG.abcdefghijklmnopqrstuv.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopq";
  std::u32string big_key = U"-----BEGIN RSA PRIVATE KEY-----\n";
  big_key += std::u32string(9000, U'A');
  big_key += U"\n-----END PRIVATE KEY-----";
  run_table({
      {"API_KEY", U"key sk-proj-abcdefghijklmnopqrstuvwxyz123 ok", {U"sk-proj-abcdefghijklmnopqrstuvwxyz123"}},
      {"API_KEY", U"sk-short", {}},
      {"API_KEY_VENDOR", U"token ghp_" + std::u32string(36, U'a') + U" end", {U"ghp_" + std::u32string(36, U'a')}},
      {"API_KEY_VENDOR", U"AKIAABCDEFGHIJKLMNOP", {U"AKIAABCDEFGHIJKLMNOP"}},
      {"API_KEY_VENDOR", U"key=" + sg + U";", {sg}},
      {"API_KEY_VENDOR", U"eyJhbGciOiJIUzI1.eyJzdWIiOiIxMjM0.SflKxwRJSMeKKF2QT4", {U"eyJhbGciOiJIUzI1.eyJzdWIiOiIxMjM0.SflKxwRJSMeKKF2QT4"}},
      {"PRIVATE_KEY_BLOCK", big_key + U"\nrest", {big_key}},
      {"PRIVATE_KEY_BLOCK", U"x -----BEGIN OPENSSH PRIVATE KEY-----\nabc", {U"-----BEGIN OPENSSH PRIVATE KEY-----\nabc"}},
      {"CONNECTION_URI", U"postgres://user:pa:ss@db.host:5432/mydb", {U"postgres://user:pa:ss@db.host:5432"}},
      {"CONNECTION_URI", U"https://example.com/x", {}},
      {"IPV4_ADDRESS_CTX", U"IP-Adresse: 192.168.0.1", {U"192.168.0.1"}, 1},
      {"IPV4_ADDRESS_CTX", U"Host 10.0.0.256", {U"10.0.0.25"}, 1},
      {"IPV4_ADDRESS_CTX", U"ZIP: 1.2.3.4", {U"IP: 1.2.3.4"}},
      {"IPV4_ADDRESS_CTX", U"Version 1.2.3.4", {}},
      {"MAC_ADDRESS", U"MAC 00:1A:2b-3C:4d:5E", {U"00:1A:2b-3C:4d:5E"}},
      {"UUID_VALUE", U"id 123e4567-e89b-42d3-a456-426614174000", {U"123e4567-e89b-42d3-a456-426614174000"}},
      {"UUID_VALUE", U"123e4567-e89b-62d3-a456-426614174000", {}},
  });
}

TEST(CorePatterns, Iban) {
  run_table({
      {"IBAN", U"IBAN DE89 3704 0044 0532 0130 00.", {U"DE89 3704 0044 0532 0130 00"}},
      {"IBAN", U"de89370400440532013000", {U"de89370400440532013000"}},
      {"IBAN", U"De89370400440532013000", {}},
      {"IBAN", U"ISIN DE0005140008 und ISIN:DE0005140008", {}},
  });
}

}  // namespace
}  // namespace kestravane::engine::patterns

// Values of a case file that went out in clear, each class a table of own
// sentences: streets named by an ordinary noun in an address, street
// surrogates beside real streets, birthplaces,
// common British and Irish given names, and mail addresses whose local part
// holds a name the case already knows. Every row also checks the restore.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "kestravane/session/markers.h"

namespace kestravane::engine {
namespace case_file_values {

using Text = std::u32string;

struct Row {
  const char* country;
  const char32_t* text;
  const char32_t* value;  // the value that must (or must not) be recorded
  const char* category;   // nullptr: the value must stay in clear
};

void check(const Row& r) {
  SCOPED_TRACE(core::to_utf8(r.text));
  countries::UseCountry country(r.country);
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard", "lawyer"}, r.country);
  session::Session s;
  const auto result = anonymize(r.text, &s, o);
  const std::string out = core::to_utf8(result.text);
  if (r.category) {
    ASSERT_TRUE(s.real_to_fake.count(r.value)) << out;
    EXPECT_EQ(s.real_categories[r.value], r.category);
    EXPECT_EQ(result.text.find(r.value), Text::npos) << out;
  } else {
    EXPECT_NE(result.text.find(r.value), Text::npos) << out;
  }
  EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
}

TEST(CaseFileValues, StreetsNamedByANounStandInAnAddress) {
  const std::vector<Row> rows = {
      {"DE", U"Beteiligte: Klaus Lindemann, Bonner Wall 15, 50677 Köln; Petra Schäfer.", U"Bonner Wall 15",
       "ORT_STREET"},
      {"DE", U"Kanzlei Voss\nHamburger Markt 3\n20095 Hamburg", U"Hamburger Markt 3", "ORT_STREET"},
      {"DE", U"Die Mieterin wohnt seit 2019 am Holzmarkt 3, 60311 Frankfurt.", U"am Holzmarkt 3", "ORT_STREET"},
      {"DE", U"Neue Anschrift: Alter Graben 7", U"Alter Graben 7", "ORT_STREET"},
      {"DE", U"Zustellanschrift Kieler Kamp 12, 24103 Kiel", U"Kieler Kamp 12", "ORT_STREET"},
      // Prose with a number after such a noun is no address.
      {"DE", U"Der Ring 3 des Vertrags regelt die Haftung.", U"Ring 3", nullptr},
      {"DE", U"Die Anlieferung erfolgt über Tor 2 auf dem Gelände.", U"Tor 2", nullptr},
      {"DE", U"Nach Kapitel 4 folgt der Abschnitt Alter Markt 5 der Chronik.", U"Alter Markt 5", nullptr},
  };
  for (const Row& r : rows) check(r);
}

TEST(CaseFileValues, BirthplacesArePlaces) {
  const std::vector<Row> rows = {
      {"DE", U"Hiermit bevollmächtige ich, Murat Özdemir, geboren am 08.11.1979 in Kayseri, die Kanzlei.", U"Kayseri",
       "ORT"},
      {"DE", U"Frau Lindemann, geb. in Gelsenkirchen, ist die Erblasserin.", U"Gelsenkirchen", "ORT"},
      {"DE", U"Der Antragsteller wurde 1961 geboren in Bad Kreuznach.", U"Bad Kreuznach", "ORT"},
      {"GB", U"Oliver Bennett, born on 21 July 1986 in Harrogate, is the borrower.", U"Harrogate", "ORT"},
      {"GB", U"The guarantor was born in Kilkenny.", U"Kilkenny", "ORT"},
      {"FR", U"Madame Camille Roux, née le 3 mars 1950 à Quimper, demeurant à Brest.", U"Quimper", "ORT"},
      {"ES", U"Don Javier Ortega, nacido en Albacete, con domicilio en Madrid.", U"Albacete", "ORT"},
      {"TR", U"Ahmet Yılmaz, doğum yeri: Kayseri, T.C. vatandaşıdır.", U"Kayseri", "ORT"},
      // A place of two words is taken whole, not cut after its first.
      {"US", U"He was born on October 2, 1980, in Baton Rouge, Louisiana.", U"Baton Rouge", "ORT"},
      {"GB", U"She was born in Merthyr Tydfil, the younger of two daughters.", U"Merthyr Tydfil", "ORT"},
      {"ES", U"Don Luis Ortega, nacido en Ejea de los Caballeros el 3 de mayo de 1950.", U"Ejea de los Caballeros",
       "ORT"},
      // A year or a small word after the same words is no place.
      {"DE", U"Sie ist geboren in der Stadt ihrer Eltern.", U"Stadt", nullptr},
      {"GB", U"The scheme was born in 1986 and closed later.", U"1986", nullptr},
  };
  for (const Row& r : rows) check(r);
}

TEST(CaseFileValues, CommonBritishAndIrishGivenNames) {
  const std::vector<Row> rows = {
      {"GB", U"Advised that the guarantee is limited.\nHugh Caldwell", U"Hugh", "P"},
      {"GB", U"Please call Fergus Whitlock about the charge.", U"Fergus Whitlock", "P"},
      {"GB", U"Kind regards,\nImogen Hartley", U"Imogen Hartley", "P"},
      {"GB", U"Iain Muirhead signed the deed on behalf of the company.", U"Iain Muirhead", "P"},
      {"IE", U"Deirdre Kinsella attended the hearing.", U"Deirdre Kinsella", "P"},
      {"GB", U"Gavin Ashworth and Maureen Ashworth are the guarantors.", U"Maureen Ashworth", "P"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard", "lawyer"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    // The given name never stands in the output, whether recorded alone or
    // with the surname.
    EXPECT_EQ(result.text.find(r.value), Text::npos) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
}

// A street's surrogate never lies on the street of a real address of the
// case: its street name would go out with every text that names it. Thirty
// addresses after a known one draw from the surrogate streets often enough
// to meet every one of them.
TEST(CaseFileValues, StreetSurrogatesNeverLieOnARealStreet) {
  const std::vector<const char32_t*> streets = {
      U"Amselweg",       U"Birkenallee",    U"Drosselgasse",  U"Eichendorffstraße", U"Falkenweg",
      U"Gartenstraße",   U"Hasenpfad",      U"Ilmenauweg",    U"Jägerstraße",       U"Kastanienallee",
      U"Lerchenweg",     U"Mühlenstraße",   U"Nelkenweg",     U"Ostpreußendamm",    U"Pappelallee",
      U"Quellenweg",     U"Rosenstraße",    U"Schwalbenweg",  U"Tulpenweg",         U"Ulmenstraße",
      U"Veilchenweg",    U"Wiesenstraße",   U"Zedernweg",     U"Ahornstraße",       U"Buchenweg",
      U"Dahlienweg",     U"Erlenstraße",    U"Fliederweg",    U"Ginsterweg",        U"Holunderweg"};
  countries::UseCountry country("DE");
  session::Session s;
  anonymize(U"Hausverwaltung Kühn, Uhlandstraße 54, 10719 Berlin", &s);
  int n = 0;
  for (const char32_t* street : streets) {
    const Text text = U"Die Wohnung liegt in der " + Text(street) + U" " + core::to_u32(std::to_string(++n)) +
                      U", 10115 Berlin.";
    const auto r = anonymize(text, &s);
    EXPECT_EQ(r.text.find(U"Uhlandstraße"), Text::npos) << core::to_utf8(r.text);
    EXPECT_EQ(deanonymize(r.text, &s), text);
  }
}

// A name the case knows stands in the local part of a mail address of a
// later text: the address is replaced whole, restored exactly, no stored
// value holds marker text, and the small-letter name parts of the address
// are no persons of their own.
TEST(CaseFileValues, MailAddressesHoldingAKnownNameAreReplacedWhole) {
  struct Follow {
    const char32_t* first;
    const char32_t* second;
    const char32_t* mail;
  };
  const std::vector<Follow> rows = {
      {U"Herr Klaus Lindemann schreibt.", U"Von: klaus.lindemann@t-online.example", U"klaus.lindemann@t-online.example"},
      {U"Frau Sabine Hartmann", U"Mail an <sabine.hartmann@posteo.example> geschickt.",
       U"sabine.hartmann@posteo.example"},
      {U"Sehr geehrter Herr Jens Petersen,", U"Antwort bitte an petersen@kanzlei-nord.example.",
       U"petersen@kanzlei-nord.example"},
      {U"Sehr geehrte Frau Lindemann,", U"Kopie an k.lindemann@web.example, danke.", U"k.lindemann@web.example"},
      {U"Herr Murat Özdemir", U"Von: Murat Özdemir <murat.oezdemir@web.example>", U"murat.oezdemir@web.example"},
  };
  for (const Follow& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.second));
    countries::UseCountry country("DE");
    session::Session s;
    const auto one = anonymize(r.first, &s);
    const auto two = anonymize(r.second, &s);
    const std::string out = core::to_utf8(two.text);
    EXPECT_EQ(two.text.find(session::MARKER_PREFIX), Text::npos) << out;
    ASSERT_TRUE(s.real_to_fake.count(r.mail)) << out;
    EXPECT_EQ(s.real_categories[r.mail], "MAIL");
    for (const auto& [real, fake] : s.real_to_fake) {
      EXPECT_FALSE(session::is_unfinished(real) || session::is_unfinished(fake)) << core::to_utf8(real);
      EXPECT_FALSE(s.real_categories[real] == "P" && core::islower(real)) << core::to_utf8(real);
    }
    EXPECT_EQ(deanonymize(one.text, &s), Text(r.first));
    EXPECT_EQ(deanonymize(two.text, &s), Text(r.second));
  }
}

}  // namespace case_file_values
}  // namespace kestravane::engine

#include "kestravane/engine/rules/checksums.h"

#include <gtest/gtest.h>

namespace kestravane::engine {
namespace {

TEST(Checksums, SteuerId) {
  struct Case {
    std::u32string value;
    bool valid;
  };
  const Case cases[] = {
      {U"86095742719", true},
      {U"47036892816", true},
      {U"47036892817", false},          // wrong check digit
      {U"10123456716", true},           // one digit three times, not adjacent
      {U"11123456702", false},          // the same three times in a row
      {U"12345678903", false},          // ten distinct digits, check digit matches
      {U"11223456785", false},          // two digits twice each
      {U"06095742719", false},          // leading zero
      {U"86 095 742 719", true},        // spaces between groups
      {U"86\u00A0095\u00A0742\u00A0719", true},  // no-break spaces
      {U"86\u202F095\u202F742\u202F719", true},  // narrow no-break spaces
      {U"8609574271", false},           // ten digits
      {U"860957427190", false},         // twelve digits
      {U"8609574271a", false},
      {U"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(steuer_id_valid(c.value), c.valid) << std::string(c.value.begin(), c.value.end());
  EXPECT_TRUE(steuer_id_valid(std::string_view("86\xC2\xA0" "095 742 719")));
  EXPECT_EQ(iso7064_mod11_10_check_digit("8609574271"), 9);
  EXPECT_EQ(iso7064_mod11_10_check_digit("860957427"), -1);
}

TEST(Checksums, Kvnr) {
  EXPECT_TRUE(kvnr_valid(std::string_view("A123456780")));
  EXPECT_FALSE(kvnr_valid(std::string_view("A123456781")));
  EXPECT_FALSE(kvnr_valid(std::string_view("a123456780")));  // lower-case first letter
  EXPECT_FALSE(kvnr_valid(std::string_view("A12345678")));
  EXPECT_FALSE(kvnr_valid(std::string_view("AB23456780")));
  EXPECT_FALSE(kvnr_valid(std::u32string_view(U"Ä123456780")));
}

TEST(Checksums, SocialInsuranceNumbersOfGermanyAndAustria) {
  struct InsuranceCase {
    std::u32string_view value;
    bool de;
    bool at;
  };
  const InsuranceCase cases[] = {
      {U"65 170839 J 003", true, false},  // the letter counts as its place, J = 10
      {U"12020788O037", true, false},     // O = 15, so "O" is no zero
      {U"12020788O038", false, false},
      {U"12020788o037", false, false},    // the letter is a capital
      {U"1202078800037", false, false},   // a digit for the letter
      {U"1189 110186", false, true},
      {U"1189110186", false, true},
      {U"1188 110186", false, false},
      {U"1189 11018", false, false},
      {U"", false, false},
  };
  for (const InsuranceCase& c : cases) {
    SCOPED_TRACE(std::string(c.value.begin(), c.value.end()));
    EXPECT_EQ(de_rvnr_valid(c.value), c.de);
    EXPECT_EQ(at_svnr_valid(c.value), c.at);
  }
}

TEST(Checksums, Luhn) {
  EXPECT_TRUE(luhn_check("4111111111111111"));
  EXPECT_TRUE(luhn_check("378282246310005"));  // 15-digit card
  EXPECT_FALSE(luhn_check("4111111111111112"));
  EXPECT_FALSE(luhn_check("000000000000"));  // 12 digits: never a card, though the sum is 0
  EXPECT_TRUE(luhn_valid("000000000000"));
  EXPECT_FALSE(luhn_valid("4111 1111"));
  EXPECT_EQ(luhn_check_digit("411111111111111"), 1);
  EXPECT_EQ(luhn_check_digit("7328293200007"), 4);
  EXPECT_EQ(luhn_sum("12a"), -1);
}

TEST(Checksums, Siret) {
  EXPECT_TRUE(siret_valid("73282932000074"));
  EXPECT_FALSE(siret_valid("73282932000075"));
  EXPECT_TRUE(siret_valid("35600000000048"));   // La Poste, by Luhn
  EXPECT_TRUE(siret_valid("35600000010000"));   // La Poste, digit sum 15, Luhn fails
  EXPECT_FALSE(luhn_valid("35600000010000"));
  EXPECT_FALSE(siret_valid("35600000010001"));
  EXPECT_FALSE(siret_valid("7328293200007"));
  EXPECT_TRUE(luhn_valid("732829320"));  // SIREN
}

TEST(Checksums, Iban) {
  struct Case {
    std::u32string value;
    bool valid;
  };
  const Case cases[] = {
      {U"DE89370400440532013000", true},
      {U"DE89 3704 0044 0532 0130 00", true},
      {U"de89 3704 0044 0532 0130 00", true},  // lower case with spaces
      {U"DE89370400440532013001", false},
      {U"GB82WEST12345698765432", true},
      {U"FR1420041010050500013M02606", true},
      {U"ES9121000418450200051332", true},
      {U"IE29AIBK93115212345678", true},
      {U"DE89", false},
      {U"DE89-3704", false},
      {U"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(iban_mod97_ok(c.value), c.valid);
  EXPECT_EQ(iban_check_digits("DE", "370400440532013000"), "89");
  EXPECT_EQ(iban_check_digits("GB", "WEST12345698765432"), "82");
  EXPECT_EQ(iban_check_digits("ES", "21000418450200051332"), "91");
  EXPECT_EQ(iban_check_digits("DE", "3704-0044"), "");
}

TEST(Checksums, FrenchRibAndSpanishCcc) {
  EXPECT_EQ(fr_rib_key("20041", "01005", "0500013M026"), "06");
  EXPECT_EQ(fr_rib_key("2004", "01005", "0500013M026"), "");
  EXPECT_EQ(ccc_dc("0021000418"), 4);
  EXPECT_EQ(ccc_dc("0200051332"), 5);
  EXPECT_EQ(ccc_dc("02000513"), -1);
}

TEST(Checksums, Nhs) {
  EXPECT_TRUE(nhs_valid(std::string_view("9434765919")));
  EXPECT_TRUE(nhs_valid(std::string_view("943 476 5919")));
  EXPECT_FALSE(nhs_valid(std::string_view("9434765918")));
  EXPECT_FALSE(nhs_valid(std::string_view("943476591")));
  // Computed check 10: invalid whatever the tenth digit.
  for (char d = '0'; d <= '9'; ++d) EXPECT_FALSE(nhs_valid(std::string("100000001") + d));
  EXPECT_EQ(nhs_check_digit("100000001"), -1);
  EXPECT_EQ(nhs_check_digit("943476591"), 9);
}

TEST(Checksums, AbaAndEin) {
  EXPECT_TRUE(aba_routing_ok("011000015"));
  EXPECT_TRUE(aba_routing_ok("021000021"));
  EXPECT_FALSE(aba_routing_ok("021000022"));
  EXPECT_FALSE(aba_routing_ok("02100002"));
  EXPECT_EQ(aba_check_digit("02100002"), 1);
  EXPECT_TRUE(ein_prefix_never_issued("07"));
  EXPECT_TRUE(ein_prefix_never_issued("97"));
  EXPECT_FALSE(ein_prefix_never_issued("12"));
}

TEST(Checksums, Nir) {
  struct Case {
    std::u32string value;
    bool valid;
  };
  const Case cases[] = {
      {U"269054958815780", true},
      {U"2 69 05 49 588 157 80", true},
      {U"269054958815781", false},
      {U"185052A12345633", true},   // Corsica 2A counts as 19
      {U"185052a12345633", true},   // in any case
      {U"185052B12345660", true},   // Corsica 2B counts as 18
      {U"185052B12345633", false},
      {U"185057500003909", true},   // key below 10 with a leading zero
      {U"18505750000399", false},   // 14 characters
      {U"1850575000039AB", false},
      {U"1850X7500003909", false},
  };
  for (const Case& c : cases) EXPECT_EQ(nir_checksum_ok(c.value), c.valid) << std::string(c.value.begin(), c.value.end());
  EXPECT_EQ(nir_key("1850575000039"), "09");
  EXPECT_EQ(nir_key("185052A123456"), "33");
}

TEST(Checksums, Spi) {
  EXPECT_TRUE(spi_valid("0123456789211"));
  EXPECT_TRUE(spi_valid("3012345678167"));
  EXPECT_FALSE(spi_valid("3012345678168"));
  EXPECT_FALSE(spi_valid("301234567816"));
}

TEST(Checksums, SpanishIdentifiers) {
  EXPECT_TRUE(dni_letter_ok("12345678", U'Z'));
  EXPECT_TRUE(dni_letter_ok("12345678", U'z'));
  EXPECT_FALSE(dni_letter_ok("12345678", U'A'));
  EXPECT_FALSE(dni_letter_ok("1234567", U'Z'));
  EXPECT_TRUE(nie_valid(U'X', "1234567", U'L'));
  EXPECT_TRUE(nie_valid(U'y', "1234567", U'x'));
  EXPECT_FALSE(nie_valid(U'X', "1234567", U'X'));
  EXPECT_FALSE(nie_valid(U'A', "1234567", U'L'));
  EXPECT_EQ(cif_control_value("5881850"), 1);
  EXPECT_TRUE(cif_valid("5881850", U'1'));
  EXPECT_TRUE(cif_valid("5881850", U'A'));
  EXPECT_TRUE(cif_valid("5881850", U'a'));
  EXPECT_FALSE(cif_valid("5881850", U'2'));
  EXPECT_TRUE(cif_valid("1234567", U'4'));  // digit form whatever the lead letter
  EXPECT_TRUE(cif_valid("1234567", U'D'));
  // NSS: the two formulas and their different results for one province.
  EXPECT_EQ(nss_control("28", "01234567"), 42);
  EXPECT_EQ(nss_control("28", "12345678"), 40);
  EXPECT_EQ(nss_control("28", "10000000"), 16);
  EXPECT_NE(nss_control("28", "10000000"), int((10000000 + 28LL * 10000000) % 97));
  EXPECT_TRUE(nss_valid("28", "01234567", "42"));
  EXPECT_FALSE(nss_valid("28", "01234567", "43"));
}

TEST(Checksums, Ppsn) {
  EXPECT_EQ(ppsn_check_letter("1234567"), 'T');
  EXPECT_EQ(ppsn_check_letter("1234567", U'W'), 'T');  // W adds nothing
  EXPECT_EQ(ppsn_check_letter("1234567", U'A'), 'F');
  EXPECT_EQ(ppsn_check_letter("1234567", U'H'), 'W');
  EXPECT_TRUE(ppsn_valid("1234567", U't'));
  EXPECT_TRUE(ppsn_valid("1234567", U'F', U'a'));
  EXPECT_FALSE(ppsn_valid("1234567", U'A'));
  EXPECT_EQ(ppsn_check_letter("123456"), '\0');
}

}  // namespace
}  // namespace kestravane::engine

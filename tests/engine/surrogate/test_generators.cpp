// Identifier generators and the dispatcher: the table, the fallbacks, the
// shape and check digits of every identifier over many value strings, the
// persona binding, and the stated edge cases.
#include "kestravane/engine/surrogate/generators.h"

#include <gtest/gtest.h>

#include <set>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/rules/categories.h"
#include "kestravane/engine/rules/checksums.h"
#include "kestravane/engine/surrogate/gen_context.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/engine/surrogate/personas.h"
#include "kestravane/lexicon/turkish.h"
#include "kestravane/session/session.h"

namespace kestravane::engine {
namespace {

// Whole-text shape check through the engine's own regex layer.
bool shape_matches(const std::string& text, const std::string& pattern) {
  return kestravane::core::Regex::cached(std::string_view(pattern))->fullmatch(kestravane::core::to_u32(text)).has_value();
}


using Text = std::u32string;
std::string u8(const Text& t) { return core::to_utf8(t); }
Text u32(const std::string& s) { return core::to_u32(s); }

std::string strip_blanks(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}
std::string digits(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c >= '0' && c <= '9') out.push_back(c);
  }
  return out;
}

class Generators : public ::testing::Test {
 protected:
  mirror_salt::Scope key_{std::string(32, '\x2a')};
  countries::UseCountry de_{"DE"};
};

constexpr int kSeeds = 500;

// ---- the table ----------------------------------------------------------------

TEST_F(Generators, TableCoversEveryCategoryButTheListedOnes) {
  const std::set<std::string> without = {"CUSTOM", "NUMMER", "SECRET", "IPADDR", "MAC", "UUID", "PINTAN"};
  EXPECT_EQ(GENERATORS().size(), 109u);
  for (const Category& c : categories()) {
    EXPECT_EQ(GENERATORS().count(c.key), without.count(c.key) ? 0u : 1u) << c.key;
  }
  EXPECT_EQ(FORMAT_PRESERVING_CATEGORIES().size(), 38u);
  EXPECT_EQ(PERSONA_AWARE().size(), 7u);
  EXPECT_EQ(ORG_AWARE().size(), 3u);
  EXPECT_EQ(CONTEXT_AWARE().size(), 16u);
  EXPECT_EQ(GENERATORS().at("BEWNR").name, "generate_vorgangsnr");
}

TEST_F(Generators, PoolSizes) {
  EXPECT_EQ(KFZ_PREFIXES().size(), 19u);
  EXPECT_EQ(ICD_CODES().size(), 30u);
  EXPECT_EQ(BIC_POOL().size(), 15u);
  EXPECT_EQ(URL_GENERIC_WORDS().size(), 36u);
  EXPECT_EQ(GB_POSTCODE_OUTWARD().size(), 15u);
  EXPECT_EQ(EIRCODE_ROUTING_KEYS().size(), 10u);
  EXPECT_EQ(COURT_SENATE_NUMERALS().size(), 13u);
  EXPECT_EQ(ITIN_GROUPS().size(), 44u);
  EXPECT_EQ(ABA_FIRST_TWO().size(), 38u);
  EXPECT_EQ(FR_DEPARTMENTS().size(), 12u);
  for (const auto& bic : BIC_POOL()) EXPECT_TRUE(shape_matches(bic, "[A-Z]{4}DE[A-Z0-9]{5}")) << bic;
  for (const auto& w : URL_GENERIC_WORDS()) EXPECT_EQ(url_fold(w), w);
  EXPECT_EQ(std::set<std::string>(ICD_CODES().begin(), ICD_CODES().end()).size(), 30u);
  EXPECT_EQ(std::set<std::string>(BIC_POOL().begin(), BIC_POOL().end()).size(), 15u);
}

// The German persona pools follow the mirror-data pools row by row.
TEST_F(Generators, PersonaPoolsMatchMirrorPools) {
  ASSERT_EQ(personas::CITIES().size(), CITIES().size());
  for (std::size_t i = 0; i < CITIES().size(); ++i) {
    EXPECT_EQ(personas::CITIES()[i].plz, u8(CITIES()[i].first));
    EXPECT_EQ(personas::CITIES()[i].city, u8(CITIES()[i].second));
  }
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(personas::EMAIL_DOMAINS()[i], u8(EMAIL_DOMAINS()[i]));
  std::set<std::string> mirror_streets;
  for (const Text& s : STREET_NAMES()) mirror_streets.insert(u8(s));
  int shared = 0;
  for (const auto& s : personas::STREETS()) shared += mirror_streets.count(s) ? 1 : 0;
  EXPECT_EQ(shared, 18);
  for (const auto& p : personas::PERSONAS_MALE()) EXPECT_TRUE(mirror_streets.count(p.street)) << p.street;
}

// ---- dispatcher -----------------------------------------------------------------

TEST_F(Generators, BracketedFallbackAndCustom) {
  session::Session s;
  for (const char* code : {"SECRET", "IPADDR", "MAC", "UUID", "PINTAN", "WHATEVER"}) {
    const std::string out = u8(generate(code, U"geheim123", &s, nullptr));
    EXPECT_TRUE(shape_matches(out, "\\[" + std::string(code) + "_(0|[1-9][0-9]{0,3})\\]")) << out;
    EXPECT_EQ(out, u8(generate(code, U"geheim123", nullptr, nullptr)));
  }
  EXPECT_EQ(u8(generate("CUSTOM", U"xyz", &s, nullptr)), "[CUSTOM_1]");
  EXPECT_EQ(u8(generate("CUSTOM", U"xyz", nullptr, nullptr)), "[CUSTOM_1]");
  s.counters["CUSTOM"] = 4;
  EXPECT_EQ(u8(generate("CUSTOM", U"xyz", &s, nullptr)), "[CUSTOM_5]");
  // Another key gives (in general) another number; the same key the same.
  const Text a = generate("SECRET", U"geheim123", nullptr, nullptr);
  mirror_salt::Scope other(std::string(32, '\x01'));
  EXPECT_EQ(generate("SECRET", U"geheim123", nullptr, nullptr), generate("SECRET", U"geheim123", nullptr, nullptr));
}

TEST_F(Generators, NeverEmptyForAnyCategory) {
  session::Session s;
  GenContext ctx;
  ctx.full_text = U"x";
  for (const auto& [code, entry] : GENERATORS()) {
    for (const char32_t* v : {U"x", U"-", U"0", U"12345", U"Ä"}) {
      EXPECT_FALSE(generate(code, v, &s, &ctx).empty()) << code;
      EXPECT_FALSE(generate(code, v, nullptr, nullptr).empty()) << code;
    }
  }
}

TEST_F(Generators, PersonHintsLiveForOneCall) {
  // What the same values give without hints, before any hinted call.
  session::Session plain_single, plain_woman;
  const Text unhinted_single = generate("P", U"Thomas", &plain_single, nullptr);
  const Text unhinted_woman = generate("P", U"Kim Berger", &plain_woman, nullptr);
  session::Session s;
  GenContext ctx;
  ctx.single_word = true;
  const std::string single = u8(generate("P", U"Thomas", &s, &ctx));
  EXPECT_EQ(single.find(' '), std::string::npos) << single;
  GenContext fem;
  fem.female_hint = true;
  session::Session s2;
  const Text woman = generate("P", U"Kim Berger", &s2, &fem);
  EXPECT_EQ(u8(woman), personas::full_name(personas::persona_at(0, true)));
  // The hints went with those calls only.
  session::Session after_single, after_woman;
  EXPECT_EQ(generate("P", U"Thomas", &after_single, nullptr), unhinted_single);
  EXPECT_EQ(generate("P", U"Kim Berger", &after_woman, nullptr), unhinted_woman);
}

// ---- shapes and check digits over many value strings ----------------------------

struct ShapeCase {
  const char* category;
  const char* shape;                                 // regular expression of the whole surrogate
  bool (*check)(const std::string& surrogate);       // null: no check rule
};

bool iban_ok(const std::string& s) { return iban_mod97_ok(std::string_view(s)) && lexicon::iban_valid(s); }
bool grouped_iban_ok(const std::string& s) {
  const std::string compact = strip_blanks(s);
  std::string regrouped;
  for (std::size_t i = 0; i < compact.size(); ++i) {
    if (i > 0 && i % 4 == 0) regrouped.push_back(' ');
    regrouped.push_back(compact[i]);
  }
  return regrouped == s && iban_ok(compact);
}

const ShapeCase kShapes[] = {
    {"IBAN", "DE[0-9]{2}( [0-9]{4}){4} [0-9]{2}", grouped_iban_ok},
    {"KREDIT", "4[0-9]{3}( [0-9]{4}){3}", [](const std::string& s) { return luhn_check(digits(s)); }},
    {"IBANGB", "GB[0-9]{2} [A-Z]{4}( [0-9]{4}){3} [0-9]{2}", grouped_iban_ok},
    {"IBANIE", "IE[0-9]{2} [A-Z]{4}( [0-9]{4}){3} [0-9]{2}", grouped_iban_ok},
    {"IBANFR", "FR[0-9]{2}( [0-9]{4}){5} [0-9]{3}",
     [](const std::string& s) {
       const std::string c = strip_blanks(s);
       return grouped_iban_ok(s) && fr_rib_key(c.substr(4, 5), c.substr(9, 5), c.substr(14, 11)) == c.substr(25, 2);
     }},
    {"IBANES", "ES[0-9]{2}( [0-9]{4}){5}",
     [](const std::string& s) {
       const std::string c = strip_blanks(s);
       return grouped_iban_ok(s) && ccc_dc("00" + c.substr(4, 8)) == c[12] - '0' && ccc_dc(c.substr(14, 10)) == c[13] - '0';
     }},
    {"IBANTR", "TR[0-9]{2} [0-9]{4} [0-9]0[0-9]{2}( [0-9]{4}){3} [0-9]{2}", grouped_iban_ok},
    {"NHSNR", "[0-9]{3} [0-9]{3} [0-9]{4}", [](const std::string& s) { return nhs_valid(std::string_view(s)); }},
    {"PPSN", "[0-9]{7}[A-W]", [](const std::string& s) { return ppsn_valid(s.substr(0, 7), static_cast<char32_t>(s[7])); }},
    {"ABAROUTING", "[0-9]{9}", [](const std::string& s) { return aba_routing_ok(s); }},
    {"NIR", "[12][0-9]{4}([0-9]{2}|2A|2B)[0-9]{6} [0-9]{2}", [](const std::string& s) { return nir_checksum_ok(std::string_view(s)); }},
    {"SIREN", "[0-9]{9}", [](const std::string& s) { return luhn_valid(s) && s != "356000000"; }},
    {"SIRET", "[0-9]{14}", [](const std::string& s) { return luhn_valid(s) && siret_valid(s) && s.substr(0, 9) != "356000000"; }},
    {"SPI", "[0-3][0-9]{12}", [](const std::string& s) { return spi_valid(s); }},
    {"DNI", "[0-9]{8}[A-Z]", [](const std::string& s) { return dni_letter_ok(s.substr(0, 8), static_cast<char32_t>(s[8])); }},
    {"NIE", "[XYZ][0-9]{7}[A-Z]",
     [](const std::string& s) { return nie_valid(static_cast<char32_t>(s[0]), s.substr(1, 7), static_cast<char32_t>(s[8])); }},
    {"NIFCIF", "[ABCDEFGHJNPQRSUVW][0-9]{7}[0-9A-J]",
     [](const std::string& s) { return cif_valid(s.substr(1, 7), static_cast<char32_t>(s[8])); }},
    {"NSS", "(0[1-9]|[1-4][0-9]|5[0-2])[0-9]{10}", [](const std::string& s) { return nss_valid(s.substr(0, 2), s.substr(2, 8), s.substr(10, 2)); }},
    {"TCKN", "[1-9][0-9]{10}", [](const std::string& s) { return lexicon::tckn_valid(s); }},
    {"VKN", "[0-9]{10}", [](const std::string& s) { return lexicon::vkn_valid(s); }},
    {"STID", "[0-9]{2} [0-9]{3} [0-9]{3} [0-9]{3}", nullptr},
    {"STNR", "[1-9][0-9]/[1-9][0-9]{2}/[1-9][0-9]{4}", nullptr},
    {"USTID", "DE[1-9][0-9]{8}", nullptr},
    {"SVNR", "[1-9][0-9] [1-9][0-9]{5} [A-Z] [1-9][0-9]{2}", nullptr},
    {"KFZ", "[A-Z]{1,2}-[A-Z]{2} [1-9][0-9]{2,3}", nullptr},
    {"PERSO", "[CFGHJKLMNPRTVWXYZ0-9]{9}", nullptr},
    {"VERSNR", "[A-Z][1-9][0-9]{8}", nullptr},
    {"ARZTNR", "[1-9][0-9]{8}", nullptr},
    {"KUNDNR", "[1-9][0-9]{8}", nullptr},
    {"BWA", "[1-9][0-9]{3,4}", nullptr},
    {"FIN", "[0-9A-HJ-NPR-Z]{17}", nullptr},
    {"NINO", "[ABCEGHJKLMNOPRSTWXYZ][ABCEGHJKLMNPRSTWXYZ] [0-9]{6} [ABCD]", nullptr},
    {"SORTCODE", "[0-9]{6}", nullptr},
    {"POSTGB", "(SW1A|M1|B33|BT1|EC1A|W1A|L1|LS1|G1|EH1|CF10|BS1|NE1|S1|NG1) [0-9][ABDEFGHJLNPQRSTUWXYZ]{2}", nullptr},
    {"EIRCODE", "(D01|T12|H91|X91|D02|V94|A91|F91|R95|N37) [0-9ACDEFHKNPRTVWXY]{4}", nullptr},
    {"SSN", "[0-9]{3}-[0-9]{2}-[0-9]{4}",
     [](const std::string& s) { return s.substr(0, 3) != "000" && s.substr(0, 3) != "666" && s.substr(0, 1) != "9"; }},
    {"ITIN", "9[0-9]{2}-(5[0-9]|6[0-5]|7[0-9]|8[0-8]|9[0-2]|9[4-9])-[0-9]{4}", nullptr},
    {"EIN", "[0-9]{2}-[0-9]{7}", nullptr},
    {"USZIP", "[0-9]{5}", [](const std::string& s) { return s != "00000"; }},
    {"ICD", "[A-Z][0-9]{2}(\\.[0-9])?", nullptr},
    {"BIC", "[A-Z]{4}DE[A-Z0-9]{5}", nullptr},
};

// A French plate of the national series keeps its series: two letters,
// three digits, two letters, without I, O or U.
TEST_F(Generators, FrenchPlateKeepsItsSeries) {
  for (const char32_t* plate : {U"GH-418-TZ", U"AB-001-CD", U"ZZ-999-YY"}) {
    const std::string out = u8(generate("KFZ", plate, nullptr, nullptr));
    EXPECT_TRUE(shape_matches(out, "[A-HJ-NP-TV-Z]{2}-[1-9][0-9]{2}-[A-HJ-NP-TV-Z]{2}")) << out;
  }
}

TEST_F(Generators, ShapeAndCheckDigitOverManySeeds) {
  for (const ShapeCase& c : kShapes) {
    std::set<std::string> distinct;
    for (int i = 0; i < kSeeds; ++i) {
      const Text value = u32("seed value " + std::to_string(i));
      const std::string out = u8(generate(c.category, value, nullptr, nullptr));
      ASSERT_TRUE(shape_matches(out, c.shape)) << c.category << ": " << out;
      if (c.check) {
        ASSERT_TRUE(c.check(out)) << c.category << ": " << out;
      }
      distinct.insert(out);
    }
    EXPECT_GT(distinct.size(), 10u) << c.category;  // pools give fewer
  }
}

// The German personal numbers are plain digits in the real groups; their
// check rules are not applied, so most of them fail those rules.
TEST_F(Generators, GermanPersonalNumbersDoNotCarryCheckDigits) {
  int stid_valid = 0;
  for (int i = 0; i < kSeeds; ++i) {
    const std::string out = u8(generate("STID", u32("st" + std::to_string(i)), nullptr, nullptr));
    stid_valid += steuer_id_valid(std::string_view(out)) ? 1 : 0;
  }
  EXPECT_LT(stid_valid, kSeeds / 2);
}

TEST_F(Generators, RepeatableUnderOneKey) {
  for (const auto& [code, entry] : GENERATORS()) {
    if (code == "P" || code == "FIRMA" || code == "AGEB" || code == "UFB" || code == "DAT") continue;
    EXPECT_EQ(generate(code, U"DE12 3456", nullptr, nullptr), generate(code, U"DE12 3456", nullptr, nullptr)) << code;
  }
  const Text a = generate("IBAN", U"DE89 3704 0044 0532 0130 00", nullptr, nullptr);
  mirror_salt::Scope other(std::string(32, '\x55'));
  EXPECT_NE(a, generate("IBAN", U"DE89 3704 0044 0532 0130 00", nullptr, nullptr));
}

TEST_F(Generators, FormatPreservingCategories) {
  for (const std::string& code : FORMAT_PRESERVING_CATEGORIES()) {
    const Text out = generate(code, U"CH-756.1234", nullptr, nullptr);
    EXPECT_EQ(out, generate_format_preserving(U"CH-756.1234", core::lower(u32(code)))) << code;
    ASSERT_EQ(out.size(), 11u);
    EXPECT_EQ(out[2], U'-');
    for (std::size_t i : {0u, 1u, 3u, 5u, 8u}) EXPECT_NE(out[i], U"CH-756.1234"[i]) << code;
  }
}

// ---- edge cases ---------------------------------------------------------------------

TEST_F(Generators, CourtFileNumbers) {
  struct Case {
    const char* value;
    const char* shape;
  } cases[] = {
      {"2 O 123/23", "([1-9]|1[0-5]) [A-Z] [1-9][0-9]{2,3}/2[2-6]"},
      {"LG 2 O 123/23", "LG ([1-9]|1[0-5]) [A-Z] [1-9][0-9]{2,3}/2[2-6]"},
      {"12 Ca 345/22", "([1-9]|1[0-5]) Ca [1-9][0-9]{2}/2[0-6]"},
      {"3a Ca 45/2022", "([1-9]|1[0-5])a Ca [1-9][0-9]/202[0-6]"},
      {"VIII ZR 123/2021", "(I|II|III|IV|V|VI|VII|VIII|IX|X|XI|XII|XIII) ZR [1-9][0-9]{2}/202[0-6]"},
      {"IVa ZB 5/21", "(I|II|III|IV|V|VI|VII|VIII|IX|X|XI|XII|XIII)a ZB [1-9]/2[0-6]"},
      {"5 U 7.21", "([1-9]|1[0-5]) U [1-9]\\.2[0-6]"},
      {"BGH 5 U 7.2021", "BGH ([1-9]|1[0-5]) U [1-9]\\.2[0-6]"},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 60; ++i) {
      const Text value = u32(c.value) + (i ? U'\0' + u32("retry" + std::to_string(i)) : Text());
      const std::string out = u8(generate("AZ", value, nullptr, nullptr));
      ASSERT_TRUE(shape_matches(out, c.shape)) << c.value << " -> " << out;
      EXPECT_NE(out, c.value);
    }
  }
  // Neither form: shape kept, every letter and digit changed.
  const std::string odd = u8(generate("AZ", U"Az.: 77-ab", nullptr, nullptr));
  EXPECT_TRUE(shape_matches(odd, "[A-Z][a-z]\\.: [0-9]{2}-[a-z]{2}")) << odd;
}

TEST_F(Generators, ClientNumbers) {
  for (int i = 0; i < 100; ++i) {
    const Text value = u32("4711081" + std::to_string(i % 10));
    const Text out = generate("MAND", value, nullptr, nullptr);
    ASSERT_EQ(out.size(), value.size());
    for (std::size_t k = 0; k < out.size(); ++k) EXPECT_NE(out[k], value[k]);
  }
  EXPECT_TRUE(shape_matches(u8(generate("MAND", U"MA123456", nullptr, nullptr)), "MA[1-9][0-9]{5}"));
  EXPECT_TRUE(shape_matches(u8(generate("MAND", U"K-1", nullptr, nullptr)), "MA[1-9][0-9]{5}"));
  EXPECT_TRUE(shape_matches(u8(generate("KUNDNR", U"KD-0815", nullptr, nullptr)), "KD[1-9][0-9]{8}"));
}

TEST_F(Generators, PersonalAccounts) {
  for (int i = 0; i < kSeeds; ++i) {
    const Text suffix = U'\0' + u32("retry" + std::to_string(i));
    const std::int64_t creditor = std::stoll(u8(generate("PKONTO", U"70001" + suffix, nullptr, nullptr)));
    EXPECT_GE(creditor, 70000);
    EXPECT_LE(creditor, 99999);
    EXPECT_NE(creditor, 70001);
    const std::int64_t debtor = std::stoll(u8(generate("PKONTO", U"12345" + suffix, nullptr, nullptr)));
    EXPECT_GE(debtor, 10000);
    EXPECT_LE(debtor, 69999);
    EXPECT_NE(debtor, 12345);
  }
}

TEST_F(Generators, NumberedReferences) {
  struct Case {
    const char* category;
    const char* value;
    const char* shape;
  } cases[] = {
      {"PATNR", "P-2023-017", "P-202[0-6]-[0-9]{3}"},
      {"PATNR", "4711", "PAT[1-9][0-9]{5}"},
      {"BEFUND", "BEF-2023-123456", "BEF-202[0-6]-[1-9][0-9]{5}"},
      {"BEFUND", "99", "[1-9][0-9]{5}"},
      {"DEPOTNR", "DEP-123456-12", "DEP-[1-9][0-9]{5}-[1-9][0-9]"},
      {"KREDITNR", "KR-2024-555555", "KR-202[0-6]-[1-9][0-9]{5}"},
      {"RECHNR", "RE-2024-0012", "RE-202[0-6]-[0-9]{4}"},
      {"RECHNR", "RG 2024/12", "RG 202[0-6]/[0-9]{4}"},
      {"RECHNR", "RE20240012", "RE202[0-6][0-9]{4}"},
      {"DATEV", "bu 4711", "BU [1-9][0-9]{2,4}"},
      {"DATEV", "4711", "[1-9][0-9]{2,4}"},
      {"PERSNR", "000123", "000[0-9]{3}"},
      {"PERSNR", "0000", "000[1-9]"},
      {"VORGNR", "V-2024/17a", "V-[0-9]{4}/[0-9]{2}a"},
      {"HRNR", "HRB 12345", "HRB [0-9]{5}"},
      {"HRNR", "PartR 77", "PartR [0-9]{2}"},
      {"HRNR", "AB 12", "[A-Z]{2} [0-9]{2}"},
      // A date of birth with its month spelled out gets the dotted shape.
      {"GEBDAT", "1. März 1970", "(0[1-9]|1[0-9]|2[0-8])\\.(0[1-9]|1[0-2])\\.(19[5-9][0-9]|200[0-5])"},
      {"GEBDAT", "9 de noviembre de 1978", "(0[1-9]|1[0-9]|2[0-8])\\.(0[1-9]|1[0-2])\\.(19[5-9][0-9]|200[0-5])"},
      // A date of birth in slashes or ISO order keeps that shape.
      {"GEBDAT", "21/06/1990", "(0[1-9]|1[0-9]|2[0-8])/(0[1-9]|1[0-2])/(19[5-9][0-9]|200[0-5])"},
      // A dotted one without the zero before day or month writes them so.
      {"GEBDAT", "4.9.1949", "([1-9]|1[0-9]|2[0-8])\\.([1-9]|1[0-2])\\.(19[5-9][0-9]|200[0-5])"},
      {"GEBDAT", "14.9.1949", "(0[1-9]|1[0-9]|2[0-8])\\.([1-9]|1[0-2])\\.(19[5-9][0-9]|200[0-5])"},
      {"GEBDAT", "1990-06-21", "(19[5-9][0-9]|200[0-5])-(0[1-9]|1[0-2])-(0[1-9]|1[0-9]|2[0-8])"},
  };
  for (const auto& c : cases) {
    const std::string out = u8(generate(c.category, u32(c.value), nullptr, nullptr));
    EXPECT_TRUE(shape_matches(out, c.shape)) << c.category << " " << c.value << " -> " << out;
  }
  // Every digit of a case reference moves, the rest stays.
  const std::string v = u8(generate("BEWNR", U"B-0000", nullptr, nullptr));
  EXPECT_EQ(v.substr(0, 2), "B-");
  for (char ch : v.substr(2)) EXPECT_NE(ch, '0');
}

TEST_F(Generators, WebAddresses) {
  const Text url = U"https://www.Wendelhof-bau.de/WENDELHOF/kontakt?ref=wendelhof";
  const std::string out = u8(generate_web_url(url, std::set<Text>{U"wendelhof"}));
  const Text out32 = core::to_u32(out);
  const auto m = core::Regex::compile(std::string_view("https://www\\.([A-Z][a-z]+)-bau\\.de/([A-Z]+)/kontakt\\?ref=([a-z]+)"))
                     ->fullmatch(out32);
  ASSERT_TRUE(m) << out;
  auto group = [&m](std::size_t g) { return core::to_utf8(m->group(g)); };
  EXPECT_EQ(core::lower(group(1)), core::lower(group(2)));
  EXPECT_EQ(core::lower(group(1)), group(3));
  EXPECT_NE(group(3), "wendelhof");
  // The same word gets the same replacement in another address.
  const std::string other = u8(generate_web_url(U"wendelhof.com", std::set<Text>{U"wendelhof"}));
  EXPECT_EQ(other, group(3) + ".com");
  // Without a word set the longest distinctive run is replaced.
  const std::string own = u8(generate_web_url(U"www.kanzlei-quenstedt.de"));
  EXPECT_TRUE(shape_matches(own, "www\\.kanzlei-[a-z]+\\.de")) << own;
  EXPECT_EQ(own.find("quenstedt"), std::string::npos);
  // Only generic words: "ref" and three digits in place of the body.
  const std::string generic = u8(generate("URL", U"https://kanzlei-praxis.de/info", nullptr, nullptr));
  EXPECT_TRUE(shape_matches(generic, "https://ref[1-9][0-9]{2}\\.de/info")) << generic;
  EXPECT_EQ(u8(url_fold(U"Müßig-École")), "muessig-ecole");
}

TEST_F(Generators, AccessKeys) {
  const std::string short_key = u8(generate("APIKEY", U"abcdefghij", nullptr, nullptr));
  EXPECT_TRUE(shape_matches(short_key, "sk-[A-Za-z0-9]{20}")) << short_key;
  const Text long_key = U"sk-proj-" + Text(192, U'x');
  const std::string long_out = u8(generate("APIKEY", long_key, nullptr, nullptr));
  EXPECT_TRUE(shape_matches(long_out, "sk-proj-[A-Za-z0-9]{80}")) << long_out;
  const std::string mid = u8(generate("APIKEY", U"sk-ant-api03-" + Text(40, U'Q'), nullptr, nullptr));
  EXPECT_TRUE(shape_matches(mid, "sk-ant-[A-Za-z0-9]{46}")) << mid;
}

TEST_F(Generators, UsZipCodes) {
  for (int i = 0; i < kSeeds; ++i) {
    const Text suffix = i ? U'\0' + u32("r" + std::to_string(i)) : Text();
    const std::string state = u8(generate("USZIP", U"NY 10001-1234" + suffix, nullptr, nullptr));
    ASSERT_TRUE(shape_matches(state, "NY [0-9]{5}-[0-9]{4}")) << state;
    EXPECT_NE(state.substr(3, 5), "10001");
    const std::string plain = u8(generate("USZIP", U"10001" + suffix, nullptr, nullptr));
    ASSERT_TRUE(shape_matches(plain, "[0-9]{5}")) << plain;
    EXPECT_NE(plain, "10001");
    EXPECT_TRUE(shape_matches(u8(generate("USZIP", U"10001-0001" + suffix, nullptr, nullptr)), "[0-9]{5}-[0-9]{4}"));
  }
}

TEST_F(Generators, TurkishPlatesAndCaseNumbers) {
  const std::string letters = std::string(lexicon::TR_PLATE_LETTERS);
  for (int i = 0; i < kSeeds; ++i) {
    const Text suffix = i ? U'\0' + u32("r" + std::to_string(i)) : Text();
    const std::string plate = u8(generate("PLAKA", U"34 ABC 1234" + suffix, nullptr, nullptr));
    ASSERT_TRUE(shape_matches(plate, "(0[1-9]|[1-7][0-9]|8[01]) [" + letters + "]{3} [1-9][0-9]{3}")) << plate;
    EXPECT_NE(plate, "34 ABC 1234");
    const std::string glued = u8(generate("PLAKA", U"06AB123" + suffix, nullptr, nullptr));
    EXPECT_TRUE(shape_matches(glued, "[0-9]{2}[" + letters + "]{2}[1-9][0-9]{2}")) << glued;
    const std::string esas = u8(generate("ESASNO", U"2023/456" + suffix, nullptr, nullptr));
    ASSERT_TRUE(shape_matches(esas, "2023/[1-9][0-9]{2}")) << esas;
    EXPECT_NE(esas, "2023/456");
  }
  EXPECT_TRUE(shape_matches(u8(generate("PLAKA", U"kein Kennzeichen", nullptr, nullptr)),
                            "[0-9]{2} [A-Z]{3} [1-9][0-9]{2}"));
  const std::string iban = u8(generate("IBANTR", U"TR33 0006 1005 1978 6457 8413 26", nullptr, nullptr));
  EXPECT_TRUE(shape_matches(iban, "TR[0-9]{2}( [0-9]{4}){5} [0-9]{2}")) << iban;
  const std::string compact = u8(generate("IBANTR", U"TR330006100519786457841326", nullptr, nullptr));
  EXPECT_TRUE(shape_matches(compact, "TR[0-9]{2}9[0-9]{4}0[0-9]{16}")) << compact;
  EXPECT_TRUE(lexicon::iban_valid(compact));
}

TEST_F(Generators, TurkishNumbersStepAwayFromTheRealOne) {
  for (int i = 0; i < 50; ++i) {
    const Text v = u32("10000000146" + std::string(i, ' '));
    EXPECT_NE(u8(generate("TCKN", v, nullptr, nullptr)), "10000000146");
    const Text real_vkn = generate("VKN", v, nullptr, nullptr);
    EXPECT_NE(generate("VKN", real_vkn, nullptr, nullptr), real_vkn);
    const Text real_dni = generate("DNI", v, nullptr, nullptr);
    EXPECT_NE(generate("DNI", real_dni, nullptr, nullptr).substr(0, 8), real_dni.substr(0, 8));
  }
}

// ---- persona binding -------------------------------------------------------------------

TEST_F(Generators, PersonaBoundNumbersFollowThePerson) {
  session::Session s;
  const Text person = generate("P", U"Jonas Berger", &s, nullptr);
  ASSERT_EQ(s.persona_map.size(), 1u);
  const Text text = U"Herr Jonas Berger, Patientennr. P-2023-017, später P-2024-001.";
  GenContext ctx;
  ctx.full_text = text;
  ctx.position = static_cast<std::int64_t>(text.find(U"P-2023"));
  const Text first = generate("PATNR", U"P-2023-017", &s, &ctx);
  ctx.position = static_cast<std::int64_t>(text.find(U"P-2024"));
  const Text second = generate("PATNR", U"P-2024-001", &s, &ctx);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(shape_matches(u8(first), "P-202[0-6]-[0-9]{3}"));
  // The binding does not depend on the surrogate key.
  const Text stid = generate("STID", U"12 345 678 901", &s, &ctx);
  const Text perso = generate("PERSO", U"L01X00T47", &s, &ctx);
  const Text gebdat = generate("GEBDAT", U"01.01.1970", &s, &ctx);
  {
    mirror_salt::Scope other(std::string(32, '\x66'));
    EXPECT_EQ(generate("STID", U"12 345 678 901", &s, &ctx), stid);
    EXPECT_EQ(generate("PERSO", U"L01X00T47", &s, &ctx), perso);
    EXPECT_EQ(generate("PATNR", U"P-2023-017", &s, &ctx), first);
    EXPECT_NE(generate("STID", U"12 345 678 901", nullptr, nullptr), generate("STID", U"12 345 678 901", &s, &ctx));
  }
  const countries::Persona p = personas::persona_at(0, false);
  EXPECT_EQ(u8(gebdat), p.geburtsdatum);
  EXPECT_TRUE(shape_matches(u8(perso), "[CFGHJKLMNPRTVWXYZ0-9]{9}"));
  // Before any person of the case: keyed draws.
  ctx.position = 2;
  const Text unbound = generate("PATNR", U"P-2023-017", &s, &ctx);
  EXPECT_EQ(unbound, generate("PATNR", U"P-2023-017", nullptr, nullptr));
  // The client-seeding helpers give the persona's numbers.
  EXPECT_EQ(_persona_steuernummer(p), _persona_steuernummer(p));
  EXPECT_TRUE(shape_matches(u8(_persona_steuernummer(p)), "[0-9]{2}/[0-9]{3}/[0-9]{5}"));
  EXPECT_TRUE(shape_matches(u8(_persona_kundennr(p, U"KD 1")), "KD[0-9]{9}"));
  EXPECT_EQ(u8(person), personas::full_name(p));
}

TEST_F(Generators, CompaniesThroughTheDispatcher) {
  session::Session s;
  const std::string a = u8(generate("FIRMA", U"Müller GmbH", &s, nullptr));
  const std::string b = u8(generate("AGEB", U"MÜLLER AG", &s, nullptr));
  EXPECT_EQ(a.substr(0, a.size() - 5), b.substr(0, b.size() - 3));
  EXPECT_EQ(b.substr(b.size() - 3), " AG");
  EXPECT_FALSE(s.org_map.empty());
}

}  // namespace
}  // namespace kestravane::engine

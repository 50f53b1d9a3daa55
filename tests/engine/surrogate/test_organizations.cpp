// Organisations: legal-form split, company key, core space and assignment,
// alias words and their lookup, the company generators (German and Turkish).
#include "kestravane/engine/surrogate/organizations.h"

#include <gtest/gtest.h>

#include <set>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/session/session.h"

namespace kestravane::engine::organizations {
namespace {

using session::Session;
using Text = std::u32string;

// Failed comparisons print readable UTF-8 this way instead of a list of char32_t code points.
std::string u8(const Text& t) { return core::to_utf8(t); }

// Keeps a fixed 32-byte key and Germany as the country in force while a test body runs. The
// Turkish and multi-country tests open a further UseCountry inside their own scope, on top of this
// one.
class Orgs : public ::testing::Test {
 protected:
  mirror_salt::Scope key_{std::string(32, '\x07')};
  countries::UseCountry de_{"DE"};
};

// Records a company value as mapped, as the mapping function would.
void map_company(Session& s, const Text& real, const Text& fake, const std::string& cat = "FIRMA") {
  // The three maps are filled together so that they agree. alias_lookup depends on real_to_fake: a
  // word stops resolving once its company is gone from there, even if org_map still knows it.
  s.real_to_fake[real] = fake;
  s.fake_to_real[fake] = real;
  s.real_categories[real] = cat;
}

// The form is cut out wherever it stands and the rest is joined, so "Müller GmbH Bau" gives
// "Müller Bau". The longest form wins ("GmbH & Co. KG", not "GmbH"), and its spacing stays as
// written. Without a form the value comes back whole, comma included.
TEST_F(Orgs, LegalFormSplit) {
  struct Case {
    const char32_t* value;
    const char32_t* core;
    const char32_t* form;
  } cases[] = {
      {U"Müller GmbH", U"Müller", U"GmbH"},
      {U"Müller GmbH Bau", U"Müller Bau", U"GmbH"},
      {U"Müller GmbH & Co. KG", U"Müller", U"GmbH & Co. KG"},
      {U"Müller GmbH&Co KG", U"Müller", U"GmbH&Co KG"},
      {U"Sportfreunde Lindau e. V.", U"Sportfreunde Lindau", U"e. V."},
      {U"Kaufhaus Berg e.K.", U"Kaufhaus Berg", U"e.K."},
      {U"Acme Inc.", U"Acme", U"Inc."},
      {U"Wendelhof, Logistik", U"Wendelhof, Logistik", U""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8(c.value));
    auto sp = split_legal_form(c.value);
    EXPECT_EQ(u8(sp.core), u8(c.core));
    EXPECT_EQ(u8(sp.legal_form), u8(c.form));
  }
}

// Spellings of one company must meet in one key: the legal form goes, case is folded, ü becomes
// ue, ß becomes ss and "&" drops out. The NUL before a retry suffix acts as a word break, so the
// varied value gets a key of its own.
TEST_F(Orgs, CompanyKey) {
  EXPECT_EQ(u8(org_key(U"Müller GmbH")), "mueller");
  EXPECT_EQ(org_key(U"MÜLLER AG"), U"mueller");
  EXPECT_EQ(org_key(U"Groß & Söhne KG"), U"gross soehne");
  EXPECT_EQ(org_key(Text(U"Müller GmbH") + U'\0' + U"retry1"), U"mueller retry1");
}

// The index runs through the 40 first words before the branch changes, so 40 is the first name
// again with the second branch. Single branches fill 40 * 30 = 1200 places; from 1200 on, two
// different branches are hyphenated, adding 40 * 30 * 29 = 34800, which makes 36000.
TEST_F(Orgs, CoreSpace) {
  EXPECT_EQ(u8(core_name_at(0)), "Ahorntal Metallbau");
  EXPECT_EQ(u8(core_name_at(1)), "Birkengrund Metallbau");
  EXPECT_EQ(u8(core_name_at(40)), "Ahorntal Elektrotechnik");
  EXPECT_EQ(u8(core_name_at(1200)), "Ahorntal Metallbau-Elektrotechnik");
  EXPECT_NO_THROW(core_name_at(35999));
  EXPECT_THROW(core_name_at(36000), OrgSpaceExhausted);
  EXPECT_THROW(core_name_at(-1), std::invalid_argument);
  // The 20 places above 36000 match the size of LEGACY_CORES; under Turkey the capacity is 36000
  // without them.
  EXPECT_EQ(capacity(), 36020);
  std::set<Text> all;
  for (int i = 0; i < 36000; i += 7) all.insert(core_name_at(i));
  // Rounded up: indices 0, 7, ... 35994 are 5143 values, and a repeated name would make the set
  // smaller.
  EXPECT_EQ(all.size(), (36000u + 6) / 7);
  countries::UseCountry tr("TR");
  EXPECT_EQ(capacity(), 36000);
  EXPECT_EQ(u8(core_name_at(0)), "Akdere Metal");
}

TEST_F(Orgs, OneCompanyOneCore) {
  Session s;
  const Text a = generate_firma(U"Müller GmbH", &s);
  const Text b = generate_firma(U"MÜLLER GMBH", &s);
  const Text c = generate_firma(U"Müller AG", &s);
  // Five characters are " GmbH" and three are " AG"; what is left is the core, which has to be
  // identical across case and legal form.
  EXPECT_EQ(a.substr(0, a.size() - 5), b.substr(0, b.size() - 5));
  EXPECT_EQ(u8(b.substr(b.size() - 5)), " GMBH");
  EXPECT_EQ(u8(c.substr(c.size() - 3)), " AG");
  EXPECT_EQ(a.substr(0, a.size() - 5), c.substr(0, c.size() - 3));
  // Both calls use the same session and therefore return the same name, so the length of one can
  // serve as the offset into the other.
  EXPECT_EQ(u8(generate_firma(U"Schulz", &s)).substr(u8(generate_firma(U"Schulz", &s)).size() - 5), " GmbH");
  EXPECT_EQ(generate_organization(U"Stadtwerke Ulm", &s).find(U"GmbH"), Text::npos);
  // A varied value string is another company.
  const Text varied = generate_firma(Text(U"Müller GmbH") + U'\0' + U"retry1", &s);
  EXPECT_NE(varied, a);
  EXPECT_FALSE(s.org_map.count(U"~mueller") && s.org_map.at(U"~mueller").empty());
}

// A surrogate company keeps a French, Spanish or British legal form that
// closes the real name, as it keeps a German one (a French "SARL" does not
// become "GmbH"); a name without a form gets "GmbH".
TEST_F(Orgs, SurrogateKeepsTheCountrysLegalForm) {
  const struct {
    const char* country;
    std::u32string value;
    const char* form;
  } cases[] = {
      {"FR", U"Cabinet Morel Immobilier SARL", " SARL"},
      {"FR", U"Optique du Bassin", " GmbH"},
      {"ES", U"Sarasola Legal, S.L.P.", " S.L.P."},
      {"ES", U"Harinas del Norte, S.L.", " S.L."},
      {"ES", U"Asesoría Vega", " GmbH"},
      {"GB", U"Ainsworth Holt Estates PLC", " PLC"},
      {"GB", U"Pennington & Drew", " GmbH"},
      {"US", U"Northpoint Packaging", " GmbH"},
      {"DE", U"Bäckerei Schuster", " GmbH"},
      {"FR", U"Muster GmbH", " GmbH"},
  };
  for (const auto& c : cases) {
    countries::UseCountry scope(c.country);
    // A fresh session per case keeps an earlier company's core from influencing the next one.
    Session s;
    const std::string fake = u8(generate_firma(c.value, &s));
    const std::string form = c.form;
    // Must stop the test here: with a shorter name the subtraction below would wrap around and
    // substr would throw.
    ASSERT_GE(fake.size(), form.size()) << fake;
    EXPECT_EQ(fake.substr(fake.size() - form.size()), form) << u8(c.value) << " -> " << fake;

  }
}

TEST_F(Orgs, EveryKeyHasItsOwnCore) {
  Session s;
  std::set<Text> cores;
  for (int i = 0; i < 300; ++i) {
    cores.insert(assign_core(s, core::to_u32("Firma Nummer" + std::to_string(i) + " GmbH")));
  }
  EXPECT_EQ(cores.size(), 300u);
}

TEST_F(Orgs, ExhaustedSpaceDoesNotFail) {
  Session s;
  // Leaves one index below the 36000 limit of core_name_at. Even capacity() would allow just 21
  // more, so 40 companies run past both, and assign_core still has to return distinct cores
  // without throwing.
  s.org_counter = 35999;
  std::set<Text> cores;
  for (int i = 0; i < 40; ++i) cores.insert(assign_core(s, core::to_u32("Spaet" + std::to_string(i) + " KG")));
  EXPECT_EQ(cores.size(), 40u);
  EXPECT_GE(s.org_counter, 36000);
}

// Words come back folded and in name order. Branch words such as "Metallbau" are left out, since
// they would point to many companies.
TEST_F(Orgs, AliasWords) {
  EXPECT_EQ(alias_words(U"Wendelhof Metallbau GmbH"), std::vector<Text>{U"wendelhof"});
  EXPECT_EQ(alias_words(U"Lindmoor Quenstedt GmbH"), (std::vector<Text>{U"lindmoor", U"quenstedt"}));
  EXPECT_TRUE(alias_words(U"IBM Deutschland GmbH").empty());   // capitals and generic
  EXPECT_TRUE(alias_words(U"Bau KG").empty());                 // too short
  EXPECT_TRUE(alias_words(U"Thomas Holding GmbH").empty());    // first name, generic
  countries::UseCountry tr("TR");
  EXPECT_TRUE(alias_words(U"Kekikli Lojistik A.Ş.").empty());
}

TEST_F(Orgs, AliasLookupAndSharedWords) {
  Session s;
  const Text real = U"Wendelhof Metallbau GmbH";
  const Text fake = generate_firma(real, &s);
  map_company(s, real, fake);
  // org_map holds the core under the company key, without the legal form, which is what a short
  // form resolves to.
  const Text core = s.org_map.at(org_key(real));
  auto hit = alias_lookup(s, U"Wendelhof");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->core, core);
  EXPECT_FALSE(hit->genitive);
  // The extra "s" is read as a genitive ending; the flag tells the caller that the text carried
  // one.
  auto gen = alias_lookup(s, U"Wendelhofs");
  ASSERT_TRUE(gen);
  EXPECT_TRUE(gen->genitive);
  EXPECT_TRUE(is_registered_short_form(s, U"Wendelhof"));
  EXPECT_TRUE(is_registered_short_form(s, U"Wendelhofs"));
  EXPECT_FALSE(is_registered_short_form(s, U"Wendelhof GmbH"));
  // A second company with the same word: the word never resolves again.
  const Text real2 = U"Wendelhof Logistik GmbH";
  map_company(s, real2, generate_firma(real2, &s));
  EXPECT_FALSE(alias_lookup(s, U"Wendelhof"));
}

TEST_F(Orgs, SecondaryCoreAndUnmappedCompany) {
  Session s;
  const Text real = U"Lindmoor Quenstedt GmbH";
  map_company(s, real, generate_firma(real, &s));
  auto q1 = alias_lookup(s, U"Quenstedt");
  ASSERT_TRUE(q1);
  // Only the first alias word stands for the company's own core. The second gets a different one,
  // which the next lookup must return again.
  EXPECT_NE(q1->core, s.org_map.at(org_key(real)));
  auto q2 = alias_lookup(s, U"Quenstedt");
  ASSERT_TRUE(q2);
  EXPECT_EQ(q2->core, q1->core);
  auto l = alias_lookup(s, U"Lindmoor");
  ASSERT_TRUE(l);
  EXPECT_EQ(l->core, s.org_map.at(org_key(real)));
  // Once the company's real values are gone, the word no longer resolves.
  s.real_to_fake.clear();
  // org_map is untouched here, so the lookup must also check that the company is still mapped.
  EXPECT_FALSE(alias_lookup(s, U"Lindmoor"));
}

TEST_F(Orgs, TokenAlias) {
  Session s;
  s.mode = "token";
  register_token_alias(s, U"Wendelhof Metallbau GmbH", U"COMPANY_001");
  EXPECT_EQ(s.org_map.at(U"wendelhof metallbau"), U"COMPANY_001");
  // Resolving takes two steps: "~wendelhof" leads to the company key, and that key leads to the
  // token.
  EXPECT_EQ(s.org_map.at(U"~wendelhof"), U"wendelhof metallbau");
  register_token_alias(s, U"Wendelhof", U"COMPANY_002");  // a short form: nothing new
  EXPECT_FALSE(s.org_map.count(U"wendelhof"));
}

TEST_F(Orgs, TurkishCompanies) {
  countries::UseCountry tr("TR");
  // Turkish names split into three parts, because the trade addition between core and form is kept
  // in the surrogate too.
  auto sp = split_legal_form_tr(U"Kaya Gıda Sanayi ve Ticaret A.Ş.");
  EXPECT_EQ(u8(sp.core), "Kaya Gıda");
  EXPECT_EQ(u8(sp.addition), "Sanayi ve Ticaret");
  EXPECT_EQ(u8(sp.legal_form), "A.Ş.");
  Session s;
  const std::string upper = u8(generate_firma(U"KAYA GIDA SANAYİ VE TİCARET A.Ş.", &s));
  EXPECT_NE(upper.find("SANAYİ VE TİCARET A.Ş."), std::string::npos) << upper;
  // Checked by code point, as the capitals must cover the generated core and not just the copied
  // addition and form.
  for (char32_t c : core::to_u32(upper)) EXPECT_FALSE(core::is_lower_char(c)) << upper;
  const std::string koc = u8(generate_firma(U"Koç Holding A.Ş.", &s));
  EXPECT_NE(koc.find(" Holding A.Ş."), std::string::npos) << koc;
  EXPECT_EQ(koc.find("Koç"), std::string::npos);
  // Without a session there is nowhere to store an assignment, yet a name with the real form must
  // still come out.
  const std::string noses = u8(generate_firma(U"Demir Ltd. Şti.", nullptr));
  EXPECT_NE(noses.find("Ltd. Şti."), std::string::npos) << noses;
}

TEST_F(Orgs, PoolRules) {
  EXPECT_EQ(LEGACY_CORES().size(), 20u);
  // Compared by position after folding, so both lists must keep the same order.
  for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(_fold_word(FIRMA_NAMES()[i]), _fold_word(LEGACY_CORES()[i]));
  std::set<Text> first(ORG_FIRST().begin(), ORG_FIRST().end());
  EXPECT_EQ(first.size(), 40u);
  // A word in both lists could stand as first word and as branch, which would blur the two parts
  // of a core.
  for (const Text& b : ORG_BRANCH()) EXPECT_FALSE(first.count(b));
  // An entry that folding would change could not match a folded word.
  for (const Text& g : GENERIC_CORE_WORDS()) EXPECT_EQ(_fold_word(g), g);
  EXPECT_EQ(std::set<Text>(GENERIC_CORE_WORDS().begin(), GENERIC_CORE_WORDS().end()).size(), 99u);
}

}  // namespace
}  // namespace kestravane::engine::organizations

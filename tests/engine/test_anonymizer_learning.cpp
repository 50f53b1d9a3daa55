// The user's rules inside one anonymisation call: custom abbreviations, the
// case's learned names (for that call only), learned categories, and rules
// that cannot run.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/learn/custom_abbreviations.h"
#include "tests/engine/learn/learn_fixture.h"

namespace kestravane::testing {
namespace {

using engine::AnonymizeOptions;
using session::Session;

std::vector<std::string> changes_of(const session::AnonymizeResult& r) {
  std::vector<std::string> out;
  for (const auto& c : r.changes) out.push_back(c.category_key + ":" + core::to_utf8(c.real));
  return out;
}

class AnonymizeLearning : public LearnFixture {
 protected:
  countries::UseCountry de_{"DE"};
};

TEST_F(AnonymizeLearning, ACustomAbbreviationIsOneChange) {
  AnonymizeOptions o;
  o.custom_patterns.push_back({engine::learn::regex_source({"AZ", "", engine::learn::DEFAULT_VALUE_REGEX})});
  Session s;
  const auto r = engine::anonymize(U"Bitte beachten Sie AZ 12345 und (az6789).", &s, o);
  EXPECT_EQ(changes_of(r), (std::vector<std::string>{"CUSTOM:AZ 12345", "CUSTOM:az6789"}));
  EXPECT_EQ(r.text.find(U"12345"), std::u32string::npos);
}

TEST_F(AnonymizeLearning, CaseNamesHoldForTheCallOnly) {
  const std::u32string text = U"Gestern hat Quaxelbrink angerufen.";
  Session plain;
  EXPECT_EQ(engine::anonymize(text, &plain).text, text);

  AnonymizeOptions o;
  o.learned_patterns.push_back({"cl_1", "LEARN_NAME", U"Quaxelbrink", U""});
  Session s;
  const auto r = engine::anonymize(text, &s, o);
  EXPECT_EQ(changes_of(r), (std::vector<std::string>{"P:Quaxelbrink"}));
  EXPECT_FALSE(lexicon::learned_name(U"Quaxelbrink"));
}

TEST_F(AnonymizeLearning, CaseNonNamesOverrideStoredNames) {
  ASSERT_TRUE(engine::learn::learn_name(U"Quaxelbrink"));
  const std::u32string text = U"Gestern hat Quaxelbrink angerufen.";
  Session learned;
  EXPECT_EQ(changes_of(engine::anonymize(text, &learned)), (std::vector<std::string>{"P:Quaxelbrink"}));
  AnonymizeOptions o;
  o.learned_patterns.push_back({"cl_1", "SUPPRESS_NAME", U"quaxelbrink", U""});
  Session s;
  EXPECT_EQ(engine::anonymize(text, &s, o).text, text);
}

TEST_F(AnonymizeLearning, LearnedCategoriesByExamplesAndByShape) {
  AnonymizeOptions o;
  engine::DynamicCategory by_examples;
  by_examples.id = "cat_00000001";
  by_examples.label = "Projektcode";
  by_examples.strategy = engine::Strategy::placeholder;
  by_examples.examples = {U"Nordwind"};
  engine::DynamicCategory by_shape;
  by_shape.id = "cat_00000002";
  by_shape.label = "Vertrag";
  by_shape.pattern = U"[A-ZÄÖÜ]{2}\\-\\d{6}";
  o.dynamic_categories = {by_examples, by_shape};
  Session s;
  const auto r = engine::anonymize(U"Projekt NORDWIND läuft, Vertrag VN-123456 und KX-654321.", &s, o);
  EXPECT_EQ(changes_of(r), (std::vector<std::string>{"DYN_cat_00000001:NORDWIND", "DYN_cat_00000002:VN-123456",
                                                     "DYN_cat_00000002:KX-654321"}));
  EXPECT_NE(r.text.find(U"[PROJEKTCODE-1]"), std::u32string::npos);
}

TEST_F(AnonymizeLearning, ARuleThatCannotRunIsSkipped) {
  AnonymizeOptions o;
  o.custom_patterns.push_back({U"(?<!\\w)(?:AZ\\s*(?:(?:\\d+)+x))"});  // backtracks past the match limit
  o.custom_patterns.push_back({U"(unclosed"});
  o.custom_patterns.push_back({engine::learn::regex_source({"Mdt.", "", engine::learn::DEFAULT_VALUE_REGEX})});
  Session s;
  const auto r = engine::anonymize(U"AZ 1111111111111111111111111111111111 und Mdt. 4711, Anlage x", &s, o);
  EXPECT_EQ(changes_of(r), (std::vector<std::string>{"CUSTOM:Mdt. 4711"}));
}

}  // namespace
}  // namespace kestravane::testing

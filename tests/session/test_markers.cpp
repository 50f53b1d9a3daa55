/*
 * Pins down the exact text of the session's markers, how numbers already used in an input are
 * found, and when a value still holds a marker. The second half covers value patterns: which
 * strings count as words, and a search pattern that refuses matches inside hyphenated names. The
 * counter starts above the markers in its input, so the scan cases matter for its first number
 * too.
 */
#include <gtest/gtest.h>

#include "kestravane/core/regex.h"
#include "kestravane/session/markers.h"
#include "kestravane/session/value_patterns.h"

namespace kestravane::session {
namespace {

TEST(Markers, FormsAreExact) {
  EXPECT_EQ(category_marker(U"ORT_STREET", 7), U"__KQ_ORT_STREET_7__");
  EXPECT_EQ(category_marker(U"DYN_12", 3), U"__KQ_DYN_12_3__");
  EXPECT_EQ(reuse_marker(10), U"__KQ_REUSE_10__");
  EXPECT_EQ(keep_marker(1), U"__KQ_KEEP_1__");
}

TEST(Markers, CounterStartsAboveMarkersAlreadyInTheInput) {
  struct Case {
    std::u32string input;
    // The result is the largest number, not the last one: of 3, 12 and 5 it is 12.
    std::int64_t highest;
  } cases[] = {
      {U"plain text", 0},
      {U"see __KQ_P_41__ here", 41},
      {U"__KQ_ORT_STREET_9__", 0},  // category with an underscore does not count
      {U"__KQ_REUSE_3__ and __KQ_KEEP_12__ and __KQ_P_5__", 12},
      {U"__KQ_P_1234567890__", 0},  // more than nine digits
      {U"__KQ_P_007__", 7},
      {U"__KQ__5__", 0},  // no letters
  };
  for (const auto& c : cases) {
    EXPECT_EQ(highest_marker_number(c.input), c.highest);
  }
  MarkerCounter counter(U"__KQ_P_41__");
  EXPECT_EQ(counter.next(), 42);
  EXPECT_EQ(counter.next(), 43);
}

TEST(Markers, UnfinishedValues) {
  // The prefix __KQ_ with its closing underscore is enough; the rest of the marker may be cut off.
  EXPECT_TRUE(is_unfinished(std::u32string_view(U"Anna __KQ_P_1__")));
  EXPECT_TRUE(is_unfinished(std::string_view("x__KQ_")));
  EXPECT_FALSE(is_unfinished(std::u32string_view(U"__KQ")));
}

TEST(ValuePatterns, WordMarking) {
  struct Case {
    // Outer blanks are ignored, but between words exactly one blank is allowed.
    std::u32string value;
    bool expected;
  } cases[] = {
      {U"Müller-Lüdenscheid", true}, {U"AB-123", false},   {U"  Anna Maria ", true},
      {U"Anna  Maria", false},       {U"Anna_Maria", false}, {U"-Anna", false},
      {U"Anna-", false},             {U"", false},           {U"Ağaoğlu", true},
      {U"Σοφία", true},              {U"R2D2", false},
  };
  for (const auto& c : cases) EXPECT_EQ(looks_like_word_marking(c.value), c.expected) << std::string(c.value.begin(), c.value.end());
}

TEST(ValuePatterns, HyphenGuardedPattern) {
  // A blank in the value matches a line break with indent as well; a hyphen next to the value
  // blocks the match unless it belongs to a [-...-] or {--...--} marking.
  const auto re = core::Regex::compile(_hyphen_guarded_pattern(U"Anna Meier"), core::RE_IGNORECASE);
  struct Case {
    std::u32string text;
    bool found;
  } cases[] = {
      {U"Frau Anna Meier kommt", true},
      {U"Anna\n  Meier.", true},
      {U"Lisa-Anna Meier", false},      // right after a hyphen
      {U"Anna Meier-Schulz", false},    // right before a hyphen
      {U"Anna Meier.de", false},        // before a full stop and a letter
      {U"Anna Meiers Auto", false},     // no genitive unless asked
      {U"XAnna Meier", false},
      {U"[-Anna Meier-]", true},        // a marking of removed text
      {U"{--Anna Meier--}", true},
      {U"[-Anna Meier-Schulz-]", false},
      {U"x-Anna Meier-]", false},
  };
  for (const auto& c : cases) EXPECT_EQ(re->search(c.text).has_value(), c.found);

  const auto gen = core::Regex::compile(_hyphen_guarded_pattern(U"Meier", true), core::RE_IGNORECASE);
  EXPECT_TRUE(gen->search(std::u32string_view(U"Meiers Auto")).has_value());
  // The genitive s is part of the match, so replacing the match leaves no stray letter.
  EXPECT_EQ(gen->search(std::u32string_view(U"Meiers Auto"))->group(0), U"Meiers");
}

}  // namespace
}  // namespace kestravane::session

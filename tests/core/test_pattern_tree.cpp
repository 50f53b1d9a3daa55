// The reader of PCRE2 pattern text: the tree it makes of each construct,
// where it gives up, and that the trees of the translator's output keep the
// case rule in force at every character.
#include "kestravane/core/pattern_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"

namespace kc = kestravane::core;

namespace {

std::string tree_of(std::u32string_view pcre2, bool caseless = false) {
  const auto tree = kc::parse_pattern(pcre2, caseless);
  return tree ? kc::describe(*tree) : "none";
}

struct TreeCase {
  std::u32string pattern;  // PCRE2 syntax
  bool caseless;
  std::string tree;  // describe(), or "none" when the reader gives up
};

TEST(PatternTree, TreeTable) {
  const std::vector<TreeCase> cases = {
      // Characters: plain, escaped punctuation, hex, control escapes, quoted.
      {U"ab", false, "(seq \"a\" \"b\")"},
      {U"", false, "(seq)"},
      {U"\\.\\x{e4}\\x41\\n", false, "(seq \".\" \"\\x{e4}\" \"A\" \"\\x{a}\")"},
      {U"a\\Q.*\\Eb", false, "(seq \"a\" \".\" \"*\" \"b\")"},
      {U"\\Qab\\E+", false, "(seq \"a\" (rep 1 - \"b\"))"},
      {U"Gm\u00e4", true, "(seq \"G\"i \"m\"i \"\\x{e4}\"i)"},
      // Anchors, assertions, sets and other escapes.
      {U"^\\bx\\B\\A\\z\\Z$", false, "(seq ^ \\b \"x\" \\B \\A \\z \\Z $)"},
      {U"\\d\\D\\w\\W\\s\\S\\h\\H\\v\\V\\N.", false, "(seq \\d \\D \\w \\W \\s \\S \\h \\H \\v \\V \\N any)"},
      {U"\\p{Lu}\\PL\\R\\X\\G\\K", false, "(seq \\p{Lu} \\P{L} \\R \\X \\G \\K)"},
      // Classes: ranges, negation, escapes in them, a leading "]".
      {U"[a-z\\d_]", false, "(seq [a-z\\d_])"},
      {U"[^\\x{0}-\\x{1f}\\]]", false, "(seq [^\\x{0}-\\x{1f}\\]])"},
      {U"[]a-]", false, "(seq [\\]a\\-])"},
      {U"[\\p{Ll}\\t\\-]", true, "(seq [\\p{Ll}\\x{9}\\-]i)"},
      {U"[iI\\x{131}\\x{130}]", false, "(seq [iI\\x{131}\\x{130}])"},
      // Groups of every kind, nested.
      {U"(a(?:b|c))", false, "(seq (capture (seq \"a\" (group (alt (seq \"b\") (seq \"c\"))))))"},
      {U"(?P<n>x)(?<m>y)(?'k'z)", false,
       "(seq (named n (seq \"x\")) (named m (seq \"y\")) (named k (seq \"z\")))"},
      {U"(?>a)(?=b)(?!c)(?<=d)(?<!e)", false,
       "(seq (atomic (seq \"a\")) (ahead (seq \"b\")) (not-ahead (seq \"c\")) (behind (seq \"d\")) "
       "(not-behind (seq \"e\")))"},
      {U"a(?#note)b", false, "(seq \"a\" \"b\")"},
      // Flags: scoped, switched off, to the group's end (carried into the
      // later alternatives of the same group, not past it).
      {U"a(?i:b(?-i:c))d", false, "(seq \"a\" (group i (seq \"b\"i (group -i (seq \"c\")))) \"d\")"},
      {U"(?im-s:x)", false, "(seq (group im-s (seq \"x\"i)))"},
      {U"(a(?i)b|c)d", false, "(seq (capture (alt (seq \"a\" (set i) \"b\"i) (seq \"c\"i))) \"d\")"},
      // Quantifiers, greedy, lazy and possessive, and repeated again.
      {U"a*b+?c?+d{2}e{2,}f{2,5}", false,
       "(seq (rep 0 - \"a\") (rep? 1 - \"b\") (rep+ 0 1 \"c\") (rep 2 2 \"d\") (rep 2 - \"e\") (rep 2 5 \"f\"))"},
      {U"(?:ab)*+", false, "(seq (rep+ 0 - (group (seq \"a\" \"b\"))))"},
      // Back references and conditionals.
      {U"(\\w)\\g{1}\\1\\k<n>(?P=n)", false,
       "(seq (capture (seq \\w)) (ref 1) (ref 1) (ref n) (ref n))"},
      {U"(\\()?x(?(1)\\)|y)", false,
       "(seq (rep 0 1 (capture (seq \"(\"))) \"x\" (if 1 (alt (seq \")\") (seq \"y\"))))"},
      {U"(?(?=a)ab|b)", false, "(seq (if (ahead (seq \"a\")) (alt (seq \"a\" \"b\") (seq \"b\"))))"},
      // What the reader gives up on.
      {U"[[:alpha:]]", false, "none"},
      {U"(*UTF)a", false, "none"},
      {U"(?R)", false, "none"},
      {U"(?|a|b)", false, "none"},
      {U"\\g<1>", false, "none"},
      {U"*a", false, "none"},
      {U"a{x}", false, "none"},
      {U"a{3,2}", false, "none"},
      {U"a{70000}", false, "none"},
      {U"(a", false, "none"},
      {U"a)", false, "none"},
      {U"[a", false, "none"},
      {U"[z-a]", false, "none"},
      {U"\\", false, "none"},
      {U"\\x{}", false, "none"},
      {U"\\c", false, "none"},
      {U"(?(1)a|b|c)", false, "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kc::to_utf8(c.pattern));
    EXPECT_EQ(tree_of(c.pattern, c.caseless), c.tree);
  }
}

// Every node's source is its own text of the pattern.
TEST(PatternTree, SourcesAreTheNodesText) {
  const auto tree = kc::parse_pattern(U"x(?:ab|[c-e]+?)\\d{2}", false);
  ASSERT_TRUE(tree);
  std::vector<std::string> sources;
  for (const auto& n : tree->nodes) sources.push_back(kc::to_utf8(std::u32string(tree->source(n))));
  EXPECT_EQ(sources, (std::vector<std::string>{"x(?:ab|[c-e]+?)\\d{2}", "x", "(?:ab|[c-e]+?)", "ab", "a", "b",
                                               "ab|[c-e]+?", "[c-e]+?", "[c-e]", "[c-e]+?", "\\d", "\\d{2}"}));
}

// The tree of a compiled pattern reads its translation: the caseless i's
// and the Python dialect's sets come out as the classes PCRE2 runs.
TEST(PatternTree, TreesOfTranslatedPatterns) {
  struct Case {
    std::u32string python;
    unsigned flags;
    std::string tree;
  };
  const std::vector<Case> cases = {
      {U"Kiel", kc::RE_IGNORECASE, "(seq \"K\"i [iI\\x{131}\\x{130}]i \"e\"i \"l\"i)"},
      {U"(?i:Ab)c", kc::RE_NONE, "(seq (group i (seq \"A\"i \"b\"i)) \"c\")"},
      {U"a{,2}\\Z", kc::RE_NONE, "(seq (rep 0 2 \"a\") \\z)"},
      {U"(?P<x>a)(?P=x)", kc::RE_NONE, "(seq (named x (seq \"a\")) (ref x))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kc::to_utf8(c.python));
    const auto re = kc::Regex::compile(c.python, c.flags);
    const auto tree = kc::parse_pattern(*re);
    ASSERT_TRUE(tree);
    EXPECT_EQ(kc::describe(*tree), c.tree);
  }
}

}  // namespace

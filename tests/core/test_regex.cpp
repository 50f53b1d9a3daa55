// Conformance tables for the regex layer. Expected values come from
// CPython 3.11's `re` on the same pattern and text; the rest states the
// fail-closed contract (limits, bad patterns, bad text).
#include "kestravane/core/regex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/core/regex_translate.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kc = kestravane::core;
using kc::Regex;
using kc::RE_DOTALL;
using kc::RE_IGNORECASE;
using kc::RE_MULTILINE;
using kc::RE_NONE;
using kc::RE_VERBOSE;

namespace {

using Span = std::pair<std::size_t, std::size_t>;
// As endpos in the tables below it means no cut, so matching runs to the end of the text.
constexpr std::size_t npos = Regex::npos;

// Used for traces and failure messages, so that patterns and texts appear as readable UTF-8.
std::string u8(std::u32string_view s) { return kc::to_utf8(s); }

// Offsets count code points, not bytes, and the end is exclusive, as in Python's m.span().
std::vector<Span> spans(const std::vector<kc::Match>& ms) {
  std::vector<Span> out;
  for (const auto& m : ms) out.emplace_back(m.start(), m.end());
  return out;
}

// ---- matching: the dialect and Python's iteration rules -------------------

struct FindCase {
  // Python syntax, not PCRE2; compile translates it.
  std::u32string pattern;
  unsigned flags;
  std::u32string text;
  std::vector<Span> spans;  // [m.span() for m in re.finditer(pattern, text, flags)]
};

// An empty match may directly follow a nonempty one, but not repeat at the same place: x* on
// "abxd" gives (0,0), (1,1), (2,3), (3,3), (4,4). Under IGNORECASE the letters i, I, ı and İ all
// match one another, also through a range such as [h-j], and a negated class excludes all four.
TEST(Regex, FinditerTable) {
  // \U takes exactly eight hex digits, so a letter after it, as in \U0000001Cb, stays a character
  // of its own; \x would swallow it.
  const std::vector<FindCase> cases = {
      {U"kimlik", RE_IGNORECASE, U"Ihre K\U00000130ML\U00000130K-Nummer, kimlik, KIMLIK, k\U00000131ml\U00000131k", {{5, 11}, {20, 26}, {28, 34}, {36, 42}}},
      {U"say\U00000131n", RE_IGNORECASE, U"SAYIN Bay, Say\U00000131n, sayin", {{0, 5}, {11, 16}, {18, 23}}},
      {U"(?i)istanbul", RE_NONE, U"\U00000130STANBUL Istanbul \U00000131stanbul", {{0, 8}, {9, 17}, {18, 26}}},
      {U"(?i:ali) Veli", RE_NONE, U"AL\U00000130 Veli, al\U00000131 Veli, ali VELI", {{0, 8}, {10, 18}}},
      {U"(?i)a(?-i:i)", RE_NONE, U"AI Ai a\U00000130 ai", {{3, 5}, {9, 11}}},
      {U"[h-j]+", RE_IGNORECASE, U"H\U00000130J \U00000131\U00000131 xyz", {{0, 3}, {4, 6}}},
      {U"[^i]+", RE_IGNORECASE, U"ab\U00000130c\U00000131dIe", {{0, 2}, {3, 4}, {5, 6}, {7, 8}}},
      {U"\\w+", RE_NONE, U"M\U000000FCller-L\U000000FCdenscheid \U000001C5emal 42 \U000000BD e\U00000301", {{0, 6}, {7, 18}, {19, 24}, {25, 27}, {28, 29}, {30, 31}}},
      {U"\\d+", RE_NONE, U"12 \U00000661\U00000662 \U000000B2 \U000000B3", {{0, 2}, {3, 5}}},
      {U"\\bwort\\b", RE_NONE, U"wort w\U000000F6rter Wort_wort swort wort.", {{0, 4}, {28, 32}}},
      {U"\\s+", RE_NONE, U"a\U0000001Cb\U0000001Fc\U00002028d\U00000085e\U0000180Ef\U0000200Bg", {{1, 2}, {3, 4}, {5, 6}, {7, 8}}},
      {U"\\S+", RE_NONE, U"a\U0000001Cb c\U0000180E", {{0, 1}, {2, 3}, {4, 6}}},
      {U"[\\s,]+", RE_NONE, U"a, \U0000001D,b", {{1, 5}}},
      {U"[^\\S\\n]+", RE_NONE, U"a \U0000001C\U0000000A b", {{1, 3}, {4, 5}}},
      {U"[\\Sx]+", RE_NONE, U"ab \U0000001C x", {{0, 2}, {5, 6}}},
      {U"[^\\sa]+", RE_NONE, U"abc d\U0000001C", {{1, 3}, {4, 5}}},
      {U"x{,2}", RE_NONE, U"xxxxx", {{0, 2}, {2, 4}, {4, 5}, {5, 5}}},
      {U"a{,}", RE_NONE, U"aaa b", {{0, 3}, {3, 3}, {4, 4}, {5, 5}}},
      {U"a{}", RE_NONE, U"a{} a{", {{0, 3}}},
      {U"a{1,2", RE_NONE, U"a{1,2", {{0, 5}}},
      {U"ab\\Z", RE_NONE, U"ab\U0000000Aab", {{3, 5}}},
      {U"ab$", RE_NONE, U"ab\U0000000Aab\U0000000A", {{3, 5}}},
      {U"^\\w", RE_MULTILINE, U"one\U0000000Atwo\U0000000A", {{0, 1}, {4, 5}}},
      {U"(?m)^", RE_NONE, U"a\U0000000Ab\U0000000A", {{0, 0}, {2, 2}, {4, 4}}},
      {U".", RE_NONE, U"a\U0000000Ab", {{0, 1}, {2, 3}}},
      {U"(?s).", RE_NONE, U"a\U0000000Ab", {{0, 1}, {1, 2}, {2, 3}}},
      {U"(?<=Herr )\\w+", RE_NONE, U"Herr Meier und Frau Herr Schulz", {{5, 10}, {25, 31}}},
      {U"(?<!\\d)\\d{5}(?!\\d)", RE_NONE, U"10115 123456 80331", {{0, 5}, {13, 18}}},
      {U"(?<=\\bDr\\.\\s)\\w+", RE_NONE, U"Dr. M\U000000FCller, Dr.Meier", {{4, 10}}},
      {U"(?P<q>[\\'\"]).*?(?P=q)", RE_NONE, U"say \"hi\" and 'bye'", {{4, 8}, {13, 18}}},
      {U"(\\()?\\d+(?(1)\\))", RE_NONE, U"(12) 34 (56", {{0, 4}, {5, 7}, {9, 11}}},
      {U"(?P<open><)?\\w+(?(open)>)", RE_NONE, U"<tag> word <x", {{0, 5}, {6, 10}, {12, 13}}},
      {U"x*", RE_NONE, U"abxd", {{0, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 4}}},
      {U"\\b", RE_NONE, U"a b", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {U"\\b|x", RE_NONE, U"ax b", {{0, 0}, {1, 2}, {2, 2}, {3, 3}, {4, 4}}},
      {U"", RE_NONE, U"abc", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {U"(?x) a b # comment\\n c", RE_NONE, U"abc a b c", {{0, 2}}},
      {U"(?x)[ a]+ \\ x", RE_NONE, U"a a x", {{0, 5}}},
      {U"a  b", RE_VERBOSE, U"ab a b", {{0, 2}}},
      {U"i", RE_IGNORECASE | RE_VERBOSE, U"I \U00000130 \U00000131 # i", {{0, 1}, {2, 3}, {4, 5}, {8, 9}}},
      {U"\\u0130\\x41\\N{LATIN SMALL LETTER SHARP S}", RE_NONE, U"\U00000130A\U000000DF", {{0, 3}}},
      {U"\\t\\v\\f", RE_NONE, U"x\U00000009\U0000000B\U0000000Cy", {{1, 4}}},
      {U"[\\d-]+", RE_NONE, U"12-34", {{0, 5}}},
      {U"[]a]+", RE_NONE, U"a]]b", {{0, 3}}},
      {U"[^]a]+", RE_NONE, U"a]]bc", {{3, 5}}},
      {U"[[:alpha:]]+", RE_NONE, U"abc:[]", {{4, 6}}},
      {U"\\(\\)\\.\\*\\+\\?\\{\\}\\[\\]\\|\\^\\$\\\\", RE_NONE, U"()\\.*+?{}[]|^$\\", {}},
      {U"a|ab", RE_NONE, U"ab", {{0, 1}}},
      {U"k", RE_IGNORECASE, U"\U0000212A K k", {{0, 1}, {2, 3}, {4, 5}}},
      {U"\U000000DF", RE_IGNORECASE, U"\U000000DF SS \U00001E9E", {{0, 1}, {5, 6}}},
      {U"\U000003C3", RE_IGNORECASE, U"\U000003A3 \U000003C2 \U000003C3", {{0, 1}, {2, 3}, {4, 5}}},
      {U"\\012\\01", RE_NONE, U"\U0000000A\U00000001", {{0, 2}}},
      {U"(a)(b)\\2\\1", RE_NONE, U"abba", {{0, 4}}},
      {U"(a)\\1{2}", RE_NONE, U"aaa", {{0, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8(c.pattern) + "  on  " + u8(c.text));
    const auto re = Regex::compile(c.pattern, c.flags);
    // The translated pattern is printed on failure, since a wrong span usually starts with a wrong
    // translation.
    EXPECT_EQ(spans(re->finditer(c.text)), c.spans) << "translated: " << u8(re->translated());
    std::vector<Span> streamed;
    // for_each has to hand over the same matches in the same order as finditer. Returning true
    // asks for the next one.
    re->for_each(c.text, [&](const kc::Match& m) {
      streamed.emplace_back(m.start(), m.end());
      return true;
    });
    EXPECT_EQ(streamed, c.spans);
    // An empty match counts as contained, so the empty pattern is found in "abc".
    EXPECT_EQ(re->contains(c.text), !c.spans.empty());
  }
}

struct SubCase {
  std::u32string pattern;
  unsigned flags;
  std::u32string repl;
  std::u32string text;
  // Zero means no limit; 1 replaces the first match only, as in the "Meier, Hans, Eva Roth" row.
  std::size_t count;
  std::u32string result;  // re.sub(pattern, repl, text, count, flags)
};

// For x* on "abxd" the empty matches at 0, 1, 3 and 4 are replaced as well as the x, giving
// "-a-b--d-". A group that took no part expands to nothing, \g<1>0 keeps the 0 apart from the
// group number, and an escaped punctuation mark such as \- stays as written.
TEST(Regex, SubTable) {
  const std::vector<SubCase> cases = {
      {U"x*", RE_NONE, U"-", U"abxd", 0, U"-a-b--d-"},
      {U"a", RE_NONE, U"\\-", U"a", 0, U"\\-"},
      {U"(\\w+) (\\w+)", RE_NONE, U"\\2 \\1", U"Hans Meier, Eva Roth", 0, U"Meier Hans, Roth Eva"},
      {U"(\\w+) (\\w+)", RE_NONE, U"\\g<2>, \\g<1>", U"Hans Meier, Eva Roth", 1, U"Meier, Hans, Eva Roth"},
      {U"(?P<vor>\\w+) (?P<nach>\\w+)", RE_NONE, U"\\g<nach>: \\g<vor>\\n", U"Hans Meier", 0, U"Meier: Hans\U0000000A"},
      {U"(a)|b", RE_NONE, U"[\\1]", U"ab", 0, U"[a][]"},
      {U"\\d", RE_NONE, U"\\\\#", U"a1b2", 0, U"a\\#b\\#"},
      {U"(\\d)", RE_NONE, U"\\g<1>0", U"a1b2", 0, U"a10b20"},
      {U"", RE_NONE, U"-", U"abc", 0, U"-a-b-c-"},
      {U"\\b", RE_NONE, U"|", U"ein Wort", 0, U"|ein| |Wort|"},
      {U"(?<=\\d)(?=(\\d{3})+$)", RE_NONE, U".", U"1234567", 0, U"1.234.567"},
      {U"\U00000130", RE_IGNORECASE, U"I", U"\U00000130STANBUL ist", 0, U"ISTANBUL Ist"},
      {U"i", RE_IGNORECASE, U"[\\g<0>]", U"I\U00000130\U00000131i", 0, U"[I][\U00000130][\U00000131][i]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8(c.pattern) + "  ->  " + u8(c.repl));
    EXPECT_EQ(Regex::compile(c.pattern, c.flags)->sub(c.repl, c.text, c.count), c.result);
  }
}

struct SplitCase {
  std::u32string pattern;
  std::u32string text;
  // Zero means no limit; with 2, the rest of the text stays whole as the last part.
  std::size_t maxsplit;
  // A null entry is a group that took no part in that match, Python's None, as opposed to a group
  // that matched an empty text.
  std::vector<std::optional<std::u32string>> parts;  // re.split(pattern, text, maxsplit)
};

// Captured groups are put between the pieces, one entry per group and match: (,)|(;) on "a,b;c"
// gives "a", ",", null, "b", null, ";", "c". Empty matches split too, so the empty pattern on "ab"
// yields an empty first and last part.
TEST(Regex, SplitTable) {
  const std::vector<SplitCase> cases = {
      {U"\\b", U"a b", 0, {U"", U"a", U" ", U"b", U""}},
      {U"x*", U"axbc", 0, {U"", U"a", U"", U"b", U"c", U""}},
      {U",", U"a,b,,c", 0, {U"a", U"b", U"", U"c"}},
      {U",", U"a,b,,c", 2, {U"a", U"b", U",c"}},
      {U"(,)|(;)", U"a,b;c", 0, {U"a", U",", std::nullopt, U"b", std::nullopt, U";", U"c"}},
      {U"\\s+", U" a \U0000001C b ", 0, {U"", U"a", U"b", U""}},
      {U"(-)?x", U"axb-xc", 0, {U"a", std::nullopt, U"b", U"-", U"c"}},
      {U"", U"ab", 0, {U"", U"a", U"b", U""}},
      {U"z", U"abc", 0, {U"abc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8(c.pattern) + "  on  " + u8(c.text));
    EXPECT_EQ(Regex::compile(c.pattern)->split(c.text, c.maxsplit), c.parts);
  }
}

// search may start anywhere from pos on, match only at pos, and fullmatch must also end at endpos.
enum class Op { search, match, fullmatch };

struct PosCase {
  std::u32string pattern;
  Op op;
  std::u32string text;
  std::size_t pos, endpos;
  // Null when no match is expected.
  std::optional<Span> span;
};

// pos/endpos: endpos cuts the text, ^ only matches at the real start,
// lookbehind and \b see the text before pos.
TEST(Regex, PosEndposTable) {
  // An endpos before pos gives no match even for the empty pattern, while a pos past the end is
  // moved back to it: 5 in "abc" matches at (3,3). For a|ab on "ab", match stops at the first
  // alternative with (0,1), but fullmatch has to go on to the second to reach the end, giving
  // (0,2).
  const std::vector<PosCase> cases = {
      {U"^a", Op::search, U"ba", 1, npos, std::nullopt},
      {U"^a", Op::match, U"ba", 1, npos, std::nullopt},
      {U"a", Op::match, U"ba", 1, npos, {{1, 2}}},
      {U"(?m)^a", Op::search, U"b\U0000000Aa", 1, npos, {{2, 3}}},
      {U"\\ba", Op::search, U"ba", 1, npos, std::nullopt},
      {U"(?<=b)a", Op::search, U"ba", 1, npos, {{1, 2}}},
      {U"a$", Op::search, U"aab", 0, 2, {{1, 2}}},
      {U"a\\Z", Op::search, U"aab", 0, 2, {{1, 2}}},
      {U"ab", Op::fullmatch, U"xabx", 1, 3, {{1, 3}}},
      {U"a|ab", Op::fullmatch, U"ab", 0, npos, {{0, 2}}},
      {U"a|ab", Op::match, U"ab", 0, npos, {{0, 1}}},
      {U"b*", Op::fullmatch, U"abb", 1, npos, {{1, 3}}},
      {U"", Op::search, U"abc", 2, 1, std::nullopt},
      {U"", Op::search, U"abc", 5, npos, {{3, 3}}},
      {U"c", Op::search, U"abc", 0, 2, std::nullopt},
      {U"\\w+", Op::search, U"hallo welt", 3, 8, {{3, 5}}},
      {U"(?<=Herr )\\w+", Op::search, U"Herr Meier", 5, npos, {{5, 10}}},
      // match tries pos alone, and a search right after it on this thread
      // may start anywhere again
      {U"b", Op::match, U"aab", 1, npos, std::nullopt},
      {U"b", Op::search, U"aab", 1, npos, {{2, 3}}},
      {U"(?<=a)b", Op::match, U"ab", 1, npos, {{1, 2}}},
      {U"b+", Op::match, U"abbb", 1, 3, {{1, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8(c.pattern) + "  on  " + u8(c.text) + " pos " + std::to_string(c.pos));
    const auto re = Regex::compile(c.pattern);
    std::optional<kc::Match> m;
    switch (c.op) {
      case Op::search: m = re->search(c.text, c.pos, c.endpos); break;
      case Op::match: m = re->match(c.text, c.pos, c.endpos); break;
      case Op::fullmatch: m = re->fullmatch(c.text, c.pos, c.endpos); break;
    }
    // ASSERT rather than EXPECT, because the code below reads c.span whenever m is set; it must
    // not run when only one of the two is present.
    ASSERT_EQ(m.has_value(), c.span.has_value());
    if (m) {
      EXPECT_EQ(Span(m->start(), m->end()), *c.span);
    }
  }
}

// Every code point: \s is exactly Python's whitespace (str.isspace), inside
// and outside a class, and \S its complement, also beside other members of
// a class (written as one class of the whitespace left).
TEST(Regex, WhitespaceClassIsPythons) {
  const auto s = Regex::compile(U"\\s");
  const auto not_s = Regex::compile(U"\\S");
  const auto in_class = Regex::compile(U"[\\s]");
  const auto neg_class = Regex::compile(U"[^\\S]");
  // A class that takes characters away from the whitespace: everything \s matches except the
  // newline and U+0085.
  const auto blank = Regex::compile(U"[^\\S\\n\\x85]");
  // The opposite mix: all non-whitespace plus the newline. The flag takes the same kind of class
  // through the caseless mode.
  const auto not_blank = Regex::compile(U"[\\n\\S]", RE_IGNORECASE);
  int mismatches = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are not valid text; matching on one throws EncodingError instead of giving an
    // answer.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::u32string t(1, c);
    // The expected answer comes from the library's own predicate, so pattern and predicate are
    // held to one definition of whitespace.
    const bool want = kc::is_space(c);
    const bool want_blank = want && c != U'\n' && c != 0x85;
    // Each clause is true when one pattern disagrees. The complements are compared with ==,
    // because for them a match is wrong exactly where whitespace is wanted; not_blank should fail
    // only for whitespace other than the newline.
    if (s->fullmatch(t).has_value() != want || not_s->fullmatch(t).has_value() == want ||
        in_class->fullmatch(t).has_value() != want || neg_class->fullmatch(t).has_value() != want ||
        blank->fullmatch(t).has_value() != want_blank || not_blank->fullmatch(t).has_value() == (want && c != U'\n')) {
      // Only the first four mismatches are listed, since a wrong range could otherwise print
      // thousands of lines; the total is checked after the loop.
      if (++mismatches < 5) ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// \w and \d agree with the str predicates (characters of Unicode 14 and
// older, where PCRE2 10.42 and ICU share their data).
TEST(Regex, WordAndDigitClassesMatchStrPredicates) {
  const auto w = Regex::compile(U"\\w");
  const auto d = Regex::compile(U"\\d");
  // Borderline characters: a titlecase letter, a combining accent, a fraction, a superscript, a
  // Roman numeral, a joiner other than the underscore, and digits from outside ASCII. Many are
  // numeric without being decimal digits, which is where \w and \d part.
  const std::u32string sample = U"aZ_9ßİıǅ\u0301\u00bd\u00b2\u0661\u2167\u4e00-. \u203f\u00ad\U0001D7CE";
  for (char32_t c : sample) {
    const std::u32string t(1, c);
    EXPECT_EQ(w->fullmatch(t).has_value(), kc::is_word_char(c)) << static_cast<unsigned>(c);
    EXPECT_EQ(d->fullmatch(t).has_value(), kc::is_decimal(c)) << static_cast<unsigned>(c);
  }
}

// Checks the exact translated text, so a changed translation shows up here even if it matches the
// same things.
TEST(Regex, TranslationTable) {
  struct Row {
    std::u32string python;
    unsigned flags;
    std::u32string pcre2;
  };
  // The rewrites cover places where the two syntaxes differ. PCRE2's \Z also matches before a
  // final newline and its \v is a whole class, so they become \z and \x{b}. A bracket inside a
  // class is written \x{5b}, so that it cannot open a POSIX class. A class with \S turns into the
  // listed whitespace; beside a negated \w this needs a lookahead in front, as a class cannot
  // subtract another.
  const std::vector<Row> rows = {
      {U"ab\\Z", RE_NONE, U"ab\\z"},
      {U"x{,3}y{2,}z{1,2}", RE_NONE, U"x{0,3}y{2,}z{1,2}"},
      {U"a{}", RE_NONE, U"a\\{\\}"},
      {U"Kilo", RE_IGNORECASE, U"K[iI\\x{131}\\x{130}]lo"},
      {U"(?i:Ali)Ili", RE_NONE, U"(?i:Al[iI\\x{131}\\x{130}])Ili"},
      {U"[hij]", RE_IGNORECASE, U"[hijiI\\x{131}\\x{130}]"},
      {U"[ab]", RE_IGNORECASE, U"[ab]"},
      {U"(?P<n>a)(?P=n)(?(n)b|c)", RE_NONE, U"(?P<n>a)(?P=n)(?(n)b|c)"},
      {U"(\\w)\\1", RE_NONE, U"(\\w)\\g{1}"},
      {U"\\v", RE_NONE, U"\\x{b}"},
      {U"[[]", RE_NONE, U"[\\x{5b}]"},
      {U"[^\\S\\n]", RE_NONE,
       U"[\\x{9}\\x{b}-\\x{d}\\x{1c}-\\x{20}\\x{85}\\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}-\\x{2029}\\x{202f}\\x{205f}"
       U"\\x{3000}]"},
      {U"[\\S\\t-\\r ]", RE_NONE, U"[^\\x{1c}-\\x{1f}\\x{85}\\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}-\\x{2029}\\x{202f}\\x{205f}\\x{3000}]"},
      {U"[^\\S\\w]", RE_NONE, U"(?:(?![\\w])[\\x{9}-\\x{d}\\x{1c}-\\x{20}\\x{85}\\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}-\\x{2029}\\x{202f}\\x{205f}\\x{3000}])"},
      {U"a b # c", RE_VERBOSE, U"ab"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(u8(r.python));
    // Compared as UTF-8 so that a failure prints both patterns legibly.
    EXPECT_EQ(u8(kc::translate_python_regex(r.python, r.flags)), u8(r.pcre2));
  }
}

// An assertion that consecutive alternatives share is tested once; where
// moving it could change what matches (lookbehind branches, conditions, a
// quantified or capturing assertion), the pattern stays as written.
TEST(Regex, SharedLeadingAssertionsAreFactored) {
  // Both columns are PCRE2 syntax, since the step is called directly and not through compile.
  struct Row {
    std::u32string in, out;
  };
  // Why some rows stay unchanged: a condition takes only a yes and a no branch, so wrapping
  // (?(1)\bb|\bc) would leave a single one. Merging two copies of (?=(a)) would drop a group and
  // renumber those after it. Only neighbours with the same assertion are joined, so \bab|\Bac
  // stays too. Text with unbalanced parentheses is returned as it came.
  const std::vector<Row> rows = {
      {U"\\bab|\\bac|x", U"\\b(?:ab|ac)|x"},
      {U"x|\\bab|\\bac", U"x|\\b(?:ab|ac)"},
      {U"\\bab|\\Bac", U"\\bab|\\Bac"},
      {U"(?:y|(?<![\\w\\x{5b}])a|(?<![\\w\\x{5b}])b)", U"(?:y|(?<![\\w\\x{5b}])(?:a|b))"},
      {U"(?P<n>\\ba|\\b[|]b)", U"(?P<n>\\b(?:a|[|]b))"},
      {U"(?i:(?=\\d)1|(?=\\d)2)", U"(?i:(?=\\d)(?:1|2))"},
      {U"(?<=\\ba|\\bc)d", U"(?<=\\ba|\\bc)d"},
      {U"(a)?(?(1)\\bb|\\bc)", U"(a)?(?(1)\\bb|\\bc)"},
      {U"(?=(a))a|(?=(a))b", U"(?=(a))a|(?=(a))b"},
      {U"(?=a)*a|(?=a)*b", U"(?=a)*a|(?=a)*b"},
      {U"(?=\\bx|\\by)a|(?=\\bx|\\by)b", U"(?=\\b(?:x|y))a|(?=\\b(?:x|y))b"},
      {U"(?:\\ba|\\bb)+|c", U"(?:\\b(?:a|b))+|c"},
      {U"(?#c)\\ba|\\bb", U"(?#c)\\ba|\\bb"},
      {U"\\b|\\b", U"\\b(?:|)"},
      {U"a)|b(", U"a)|b("},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(u8(r.in));
    EXPECT_EQ(u8(kc::regex_detail::factor_shared_assertions(r.in)), u8(r.out));
  }
  // Same matches and groups as the alternatives written out.
  const auto re = Regex::compile(U"(x)|\\b(ab)|\\b(a)|c");
  // The word boundary holds for the "ab" at 0 and the "a" at 7, but not inside "xab" or "cab",
  // where only x and c match.
  const auto ms = re->finditer(U"ab xab a cab");
  // Stops the test on a wrong list, because the lines below index into it.
  ASSERT_EQ(spans(ms), (std::vector<Span>{{0, 2}, {3, 4}, {7, 8}, {9, 10}}));
  // The two alternatives behind the shared \b must keep their own group numbers, 2 and 3, after
  // being joined.
  EXPECT_EQ(ms[0].group(2), U"ab");
  EXPECT_FALSE(ms[1].matched(2));
  EXPECT_EQ(ms[2].group(3), U"a");
}

// ---- groups ----------------------------------------------------------------

TEST(Regex, NamedGroupsAndMatchApi) {
  // The last group sits in an optional part that this text lacks, which gives the test a group
  // that exists in the pattern but took no part.
  const auto re = Regex::compile(U"(?P<plz>\\d{5})\\s+(?P<ort>\\w+)(?:\\s+(?P<zusatz>\\(\\w+\\)))?");
  const std::u32string text = U"Anschrift: 80331 München";
  const auto m = re->search(text);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->group_count(), 3u);
  EXPECT_EQ(re->group_count(), 3u);
  EXPECT_EQ(re->group_index("ort"), 2);
  // An unknown name gives -1 here, while asking a match for the text of that group throws.
  EXPECT_EQ(re->group_index("nope"), -1);
  EXPECT_EQ(m->group("plz"), U"80331");
  EXPECT_EQ(m->str("ort"), U"München");
  // "Anschrift: " fills offsets 0 to 10 and "80331 " 11 to 16, so the town starts at 17. The ü
  // counts as one.
  EXPECT_EQ(m->start("ort"), 17u);
  EXPECT_EQ(m->end("ort"), 24u);
  EXPECT_TRUE(m->matched("plz"));
  EXPECT_FALSE(m->matched("zusatz"));  // Python: None
  EXPECT_FALSE(m->matched(3));
  // A group that took no part has npos as its start and an empty text, so only matched() tells it
  // from a group that matched nothing.
  EXPECT_EQ(m->start(3), kc::Match::npos);
  EXPECT_EQ(m->group(3), U"");
  // matched() answers false for an unknown name, whereas group() below throws for an unknown name
  // or a number past the last group.
  EXPECT_FALSE(m->matched("nope"));
  EXPECT_THROW((void)m->group("nope"), std::out_of_range);
  EXPECT_THROW((void)m->group(4), std::out_of_range);
  EXPECT_EQ(m->subject(), text);
  EXPECT_EQ(&m->regex(), re.get());
  // Templates may mix names and numbers; \1 is the plz group here.
  EXPECT_EQ(m->expand(U"\\g<ort> (\\1)"), U"München (80331)");

  const auto mail = Regex::compile(U"(\\w+)@(\\w+)");
  EXPECT_EQ(mail->search(U"mail: max@firma")->expand(U"\\2 <\\1> \\g<0>"), U"firma <max> max@firma");
}

TEST(Regex, MatchKeepsRegexAlive) {
  std::optional<kc::Match> m;
  // Declared outside the inner block so that only the Regex handle goes out of scope, not the
  // text.
  const std::u32string text = U"abc";
  {
    auto re = Regex::compile(U"(?P<x>b)");
    m = re->search(text);
  }
  ASSERT_TRUE(m);
  // Asking by name makes the match resolve x after the last outside handle to the pattern is gone.
  EXPECT_EQ(m->group("x"), U"b");
}

// Without groups the whole matches are returned, with one group that group's text, which is empty
// where the group took no part: a(b)? on "aab" gives "" and "b".
TEST(Regex, Findall) {
  EXPECT_EQ(Regex::compile(U"\\d+")->findall(U"a1 b22 c333"), (std::vector<std::u32string>{U"1", U"22", U"333"}));
  EXPECT_EQ(Regex::compile(U"(a)|b")->findall(U"ab"), (std::vector<std::u32string>{U"a", U""}));
  EXPECT_EQ(Regex::compile(U"a(b)?")->findall(U"aab"), (std::vector<std::u32string>{U"", U"b"}));
  // Python would return tuples here; the list of plain strings cannot hold them, so two or more
  // groups are an error.
  EXPECT_THROW((void)Regex::compile(U"(a)(b)")->findall(U"ab"), kc::InternalError);
}

TEST(Regex, SubnAndCallable) {
  const auto re = Regex::compile(U"\\d");
  // With a count of 2 the third digit stays as it is, and n reports the replacements made, not the
  // matches possible.
  auto [out, n] = re->subn([](const kc::Match& m) { return U"<" + m.str() + U">"; }, U"a1b2c3", 2);
  EXPECT_EQ(out, U"a<1>b<2>c3");
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(re->sub([](const kc::Match&) { return std::u32string(U"#"); }, U"x9y"), U"x#y");
  // Substitution works on the text as it stood: replacements are not rescanned.
  EXPECT_EQ(Regex::compile(U"a")->sub(U"aa", U"aXa"), U"aaXaa");
}

// ---- errors: bad patterns, templates and text -------------------------------

TEST(Regex, BadPatternsThrowPatternError) {
  struct Row {
    // Only a part of the message is compared; rows with just "at position" leave the wording open
    // but still require a position.
    std::u32string pattern;
    std::string message_part;
  };
  // Several rows are valid PCRE2 but not Python, such as \Q, \K, \p{L}, (?R) and (?|a), and must
  // not slip through the translation. (*LIMIT_MATCH=1) would even let a pattern set a match limit
  // of its own.
  const std::vector<Row> rows = {
      {U"(", "missing ), unterminated subpattern at position 0"},
      {U")", "unbalanced parenthesis at position 0"},
      {U"[a", "unterminated character set at position 0"},
      {U"a**", "at position"},
      {U"(?P<1>x)", "at position"},
      {U"\\Q", "bad escape \\Q at position 0"},
      {U"a\\K", "bad escape \\K at position 1"},
      {U"\\p{L}", "bad escape \\p"},
      {U"(*LIMIT_MATCH=1)a", "nothing to repeat"},
      {U"(?R)", "unknown extension"},
      {U"(?|a)", "unknown extension"},
      {U"(?<n>x)", "unknown extension ?<"},
      {U"x(?i)", "global flags not at the start of the expression at position 1"},
      {U"\\1", "at position"},
      {U"[z-a]", "bad character range at position 1"},
      {U"[\\d-z]", "bad character range"},
      {U"a{2,1}", "at position"},
      {U"\\x4", "incomplete escape \\x"},
      {U"\\N{NO SUCH}", "undefined character name 'NO SUCH'"},
      {U"(?P=nope)", "at position"},
      {U"abc\\", "bad escape (end of pattern) at position 3"},
      {U"(?a)\\w", "ASCII"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(u8(r.pattern));
    try {
      (void)Regex::compile(r.pattern);
      // Reached only if compile accepted the pattern; the loop then goes on to the other rows.
      ADD_FAILURE() << "compiled";
    } catch (const kc::PatternError& e) {
      EXPECT_NE(std::string(e.what()).find(r.message_part), std::string::npos) << e.what();
    }
    std::string error;
    // try_compile reports the same failure without throwing: a null result and a reason in the
    // string.
    EXPECT_EQ(Regex::try_compile(r.pattern, RE_NONE, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
  // PCRE2's own reason, with the position in the pattern as written.
  try {
    (void)Regex::compile(U"ab\\s(?P=nope)");
    FAIL();
  } catch (const kc::PatternError& e) {
    // Offsets count in the Python pattern: a is 0, b is 1, \s takes 2 and 3, so the faulty group
    // opens at 4, whatever the translation made of \s.
    EXPECT_NE(std::string(e.what()).find("at position 4"), std::string::npos) << e.what();
  }
  // The error pointer may be null if the caller does not want the reason.
  EXPECT_NE(Regex::try_compile(U"ok", RE_NONE, nullptr), nullptr);
}

TEST(Regex, BadTemplatesThrowPatternError) {
  // Two groups, so that \10 and \g<3> refer to groups that do not exist.
  const auto re = Regex::compile(U"(a)(b)");
  for (const std::u32string t : {U"\\10", U"\\g<nope>", U"\\q", U"\\g<1", U"\\g<>", U"\\g<3>", U"x\\"}) {
    SCOPED_TRACE(u8(t));
    EXPECT_THROW((void)re->sub(t, U"ab"), kc::PatternError);
    // No match is needed for the error. Otherwise a broken template would go unnoticed until some
    // text happened to match.
    EXPECT_THROW((void)re->sub(t, U"no match here"), kc::PatternError);  // checked before matching
  }
  // expand on a single match refuses bad templates in the same way as sub.
  EXPECT_THROW((void)re->search(U"ab")->expand(U"\\g<zz>"), kc::PatternError);
}

TEST(Regex, CheckTextNamesTheFirstInvalidCodePoint) {
  EXPECT_NO_THROW(kc::check_text(U"Gr\u00fc\u00dfe \U0001F600"));
  // Two invalid code points, a surrogate at 2 and a value past U+10FFFF at 3, so the message shows
  // which one is reported.
  const std::u32string bad{U'a', U'b', char32_t(0xDC00), char32_t(0x110000)};
  try {
    kc::check_text(bad);
    ADD_FAILURE() << "no error";
  } catch (const kc::EncodingError& e) {
    EXPECT_NE(std::string(e.what()).find("U+DC00 at offset 2"), std::string::npos) << e.what();
  }
  const auto re = Regex::compile(std::u32string_view(U"a"));
  EXPECT_THROW(re->for_each(bad, [](const kc::Match&) { return true; }), kc::EncodingError);
  // The range covers only the first character, yet the bad code point at 2 is refused: for_each_in
  // checks the whole text. A search with an endpos, by contrast, checks only up to that point.
  EXPECT_THROW(re->for_each_in(bad, {{0, 1}}, [](const kc::Match&) { return true; }), kc::EncodingError);
}

// The check reads a text in blocks and passes over blocks whose code
// points ORed together stay below the surrogates: a bad code point is found
// at every place of a text longer than a few blocks, also among valid ones
// whose bits together reach the surrogates, and such valid ones alone pass.
TEST(Regex, CheckTextFindsABadCodePointAnywhere) {
  std::u32string valid;
  // 0xC000 and 0x1800 are both valid, but ORed together they give 0xD800, the first surrogate. A
  // block holding both fails the quick test and has to be looked at one code point at a time.
  for (std::size_t i = 0; i < 40; ++i) valid += i % 5 == 0 ? char32_t(0xC000) : i % 5 == 1 ? char32_t(0x1800) : U'a';
  // The valid neighbours of the forbidden ranges, D7FF and E000 around the surrogates and 10FFFF
  // as the last code point, catch a bound that is off by one.
  valid += {char32_t(0xD7FF), char32_t(0xE000), char32_t(0x10FFFF), char32_t(0xFFFD)};
  EXPECT_NO_THROW(kc::check_text(valid));
  // Both ends of the high and the low surrogates, the first value past Unicode and the largest
  // 32-bit value.
  for (const char32_t bad : {char32_t(0xD800), char32_t(0xDBFF), char32_t(0xDC00), char32_t(0xDFFF), char32_t(0x110000),
                             char32_t(0xFFFFFFFF)}) {
    // Going through every offset puts the bad value at each place within a block and in whatever
    // remains after the last full block.
    for (std::size_t at = 0; at < valid.size(); ++at) {
      // A fresh copy each time, so that exactly one code point is bad.
      std::u32string text = valid;
      text[at] = bad;
      try {
        kc::check_text(text);
        ADD_FAILURE() << "no error for " << std::hex << static_cast<unsigned>(bad) << std::dec << " at " << at;
      } catch (const kc::EncodingError& e) {
        EXPECT_NE(std::string(e.what()).find("at offset " + std::to_string(at)), std::string::npos) << e.what();
      }
    }
  }
}

TEST(Regex, InvalidTextThrowsEncodingError) {
  // The string ends after the lead byte of a two-byte sequence, so it is not valid UTF-8.
  EXPECT_THROW((void)Regex::compile(std::string("caf\xc3")), kc::EncodingError);
  // The cached entry point decodes its pattern under the same rule as compile.
  EXPECT_THROW((void)Regex::cached(std::string("\xff")), kc::EncodingError);
  const auto re = Regex::compile(U"a");
  const std::u32string bad{U'a', char32_t(0xD800), U'a'};
  EXPECT_THROW((void)re->search(bad), kc::EncodingError);
  EXPECT_THROW((void)re->finditer(bad), kc::EncodingError);
  EXPECT_THROW((void)re->sub(U"b", bad), kc::EncodingError);
  EXPECT_THROW((void)re->search(std::u32string{U'a', char32_t(0x110000)}), kc::EncodingError);
  // The part beyond endpos is not looked at.
  EXPECT_TRUE(re->search(bad, 0, 1));
  // The literal is split before the e, which would otherwise be read as a further digit of the hex
  // escape. pattern() gives back the text as written, not the translation.
  EXPECT_EQ(kc::to_utf8(Regex::compile(std::string("Stra\xc3\x9f" "e"))->pattern()), "Straße");
}

// ---- limits: fail closed ---------------------------------------------------------

TEST(Regex, CatastrophicBacktrackingThrowsLimitError) {
  // The closing b makes $ fail, so the engine tries the ways to cut the a's into runs for (a+)+:
  // 34 of them can be cut in 2^33 ways, about 8.6 billion.
  const std::u32string text = std::u32string(34, U'a') + U"b";
  const auto re = Regex::compile(U"(a+)+$");
  EXPECT_THROW((void)re->search(text), kc::RegexLimitError);
  // Each entry point has to report the limit. Returning the matches found so far, or none, would
  // look like a finished search.
  EXPECT_THROW((void)re->finditer(text), kc::RegexLimitError);
  EXPECT_THROW((void)re->sub(U"x", text), kc::RegexLimitError);
  EXPECT_THROW((void)re->split(text), kc::RegexLimitError);
  EXPECT_THROW((void)re->match(text), kc::RegexLimitError);
  EXPECT_THROW((void)re->fullmatch(text), kc::RegexLimitError);
  // The same growth with a word pattern, where the optional space makes the split of the x's
  // ambiguous.
  EXPECT_THROW((void)Regex::compile(U"^(\\w+\\s?)+$")->search(std::u32string(40, U'x') + U"!"), kc::RegexLimitError);
  // A limit error is an internal error (the facade records it; the text
  // counts as unchecked).
  EXPECT_THROW((void)re->search(text), kc::InternalError);
  // The same pattern on benign text still works.
  EXPECT_TRUE(re->search(U"aaa"));
}

TEST(Regex, LimitsComeFromRegexLimits) {
  const std::u32string text = std::u32string(200, U'a') + U"!";
  // Both limits are set low, so that even moderate backtracking runs into them.
  const auto tight = Regex::compile(U"(?:a|aa)*$", RE_NONE, kc::RegexLimits{200, 50});
  EXPECT_THROW((void)tight->search(text), kc::RegexLimitError);
  const auto roomy = Regex::compile(U"(?:a|aa)*$", RE_NONE, kc::RegexLimits{});
  const auto m = roomy->search(U"aaaa!");
  ASSERT_TRUE(m);
  // The ! blocks $ for every start before it, so the only match is the empty one at the end,
  // offset 5.
  EXPECT_EQ(m->start(), 5u);
  // Each call runs under its own pattern's limits, whichever ran before.
  const std::u32string shorter = std::u32string(20, U'a') + U"!";
  // Twenty a's can be split into ones and twos in 10946 ways: too many for the tight limits, few
  // enough for the default ones.
  EXPECT_THROW((void)tight->search(shorter), kc::RegexLimitError);
  EXPECT_NO_THROW((void)roomy->search(shorter));
  // Run again after the roomy pattern, so that limits left over from the call before would show up
  // as a missing error.
  EXPECT_THROW((void)tight->search(shorter), kc::RegexLimitError);
}

TEST(Regex, LongSubjectDoesNotOverflowStack) {
  // Deep backtracking state on a long text: the JIT stack grows, and the
  // interpreter takes over if it is exhausted; either way no crash.
  std::u32string text;
  // Alternating letters, so that each step of (?:a|b)* uses a different alternative than the last.
  for (int i = 0; i < 200000; ++i) text += (i % 2) ? U'b' : U'a';
  const auto re = Regex::compile(U"(?:a|b)*c");
  try {
    // There is no c in the text, so every start runs forward to the end and backs out again. The
    // endpos of 20000 bounds that work.
    EXPECT_FALSE(re->search(text, 0, 20000));
  } catch (const kc::RegexLimitError&) {
    SUCCEED();  // failing closed is acceptable; crashing is not
  }
  // Here the whole text is one match of 100000 repetitions, and a limit error would fail the test.
  const auto m = Regex::compile(U"(?:ab)+")->match(text);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->end(), text.size());
}

// ---- Turkish i and large alternations -----------------------------------------

TEST(Regex, CaselessTurkishI) {
  // The pattern has a plain i where the text has İ, which ordinary case folding would not pair.
  EXPECT_TRUE(Regex::compile(U"kimlik", RE_IGNORECASE)->search(U"TC KİMLİK NO"));
  EXPECT_TRUE(Regex::compile(U"sayın", RE_IGNORECASE)->search(U"SAYIN YETKİLİ"));
  EXPECT_TRUE(Regex::compile(U"(?i)KİMLİK")->fullmatch(U"kimlik"));
  EXPECT_TRUE(Regex::compile(U"(?i)SAYIN")->fullmatch(U"sayın"));
  // Case-sensitive parts keep the letters apart.
  EXPECT_FALSE(Regex::compile(U"kimlik")->search(U"KİMLİK"));
  // The flag holds only inside its group: A matches a, but the i after the group does not match İ.
  EXPECT_FALSE(Regex::compile(U"(?i:a)i")->fullmatch(U"Aİ"));
}

// Builds up to 20 * 10 * 10 = 2000 words with the last syllable changing fastest, starting with
// "Ala", "Ale", "Alı". Asking for more than that returns 2000.
std::vector<std::u32string> generated_names(std::size_t n) {
  // Syllable products give distinct, name-like words of different lengths.
  const std::vector<std::u32string> first = {U"Al", U"Ber", U"Car", U"Dör", U"El", U"Fri", U"Gün", U"Han",
                                             U"İl", U"Jo", U"Kla", U"Lu", U"Ma", U"Nil", U"Os", U"Pe",
                                             U"Rü", U"Sa", U"Te", U"Ul"};
  // The empty entry yields two-syllable names, such as "İlke" from "İl" and "ke".
  const std::vector<std::u32string> middle = {U"", U"an", U"ber", U"di", U"ke", U"lin", U"mo", U"ra", U"sch", U"ta"};
  const std::vector<std::u32string> last = {U"a", U"e", U"ı", U"o", U"us", U"er", U"ine", U"ke", U"ol", U"ert"};
  std::vector<std::u32string> names;
  for (const auto& f : first) {
    for (const auto& m : middle) {
      for (const auto& l : last) {
        // Tested before each append, so n = 0 gives an empty list.
        if (names.size() == n) return names;
        names.push_back(f + m + l);
      }
    }
  }
  return names;
}

TEST(Regex, TwoThousandNameAlternation) {
  const auto names = generated_names(2000);
  ASSERT_EQ(names.size(), 2000u);
  // The boundaries on both sides keep a name from matching inside a longer word, and force the
  // engine back to another length if the first one tried ends mid-word.
  const auto re = Regex::compile(U"\\b" + kc::alternation(names) + U"\\b", RE_IGNORECASE);
  const std::u32string text = U"Gestern trafen sich FRIDIUS und ilke mit Herrn Dörmoer; Xaver kam nicht.";
  std::vector<std::u32string> found;
  for (const auto& m : re->finditer(text)) found.push_back(m.str());
  // Found words keep the spelling of the text: FRIDIUS is "Fri" + "di" + "us", and ilke matches
  // the listed "İlke" through the i rule.
  EXPECT_EQ(found, (std::vector<std::u32string>{U"FRIDIUS", U"ilke", U"Dörmoer"}));
  // Every name finds itself, in upper case too.
  for (std::size_t i = 0; i < names.size(); i += 97) {
    EXPECT_TRUE(re->fullmatch(names[i])) << u8(names[i]);
    // Upper case turns ı into I, so this also depends on the caseless i rule.
    EXPECT_TRUE(re->fullmatch(kc::upper(names[i]))) << u8(names[i]);
  }
}

TEST(Regex, AlternationAndEscape) {
  // Words sharing a prefix are factored into a prefix tree; greedy optional
  // groups try the longer word first, as a longest-first list would.
  EXPECT_EQ(kc::alternation({U"Anna", U"Annabell", U"Ann", U"Bob"}), U"(?:Ann(?:a(?:bell)?)?|Bob)");
  EXPECT_EQ(kc::alternation({U"ab", U"cd", U"e"}), U"(?:ab|cd|e)");  // ties keep their order
  // Each word is escaped, so callers pass plain text, not patterns.
  EXPECT_EQ(kc::alternation({U"a.b", U"c+"}), U"(?:a\\.b|c\\+)");
  // An empty group would match everywhere; the empty negative lookahead fails everywhere, which is
  // right for a list of no words.
  EXPECT_EQ(kc::alternation({}), U"(?!)");  // never matches
  EXPECT_FALSE(Regex::compile(kc::alternation({}))->search(U"anything"));
  // An empty word is dropped, since it would let the alternation match at every position.
  EXPECT_EQ(kc::alternation({U"", U"x"}), U"(?:x)");
  const auto longest = Regex::compile(kc::alternation({U"Anna", U"Annabell"}));
  // The longer word wins although "Anna", its prefix, comes first in the list.
  EXPECT_EQ(longest->search(U"Annabell")->str(), U"Annabell");
  // re.escape of Python 3.7+: special characters only.
  EXPECT_EQ(kc::regex_escape(std::string("Müller & Co. (GmbH) #1 a-b ~x 10% $5 \"q\" 's' @ ! , : ; < > = / _\t\n")),
            "Müller\\ \\&\\ Co\\.\\ \\(GmbH\\)\\ \\#1\\ a\\-b\\ \\~x\\ 10%\\ \\$5\\ \"q\"\\ 's'\\ @\\ !\\ ,\\ :\\ ;\\ <\\ >"
            "\\ =\\ /\\ _\\\t\\\n");
  const std::u32string tricky = U"[a-z]+ (x|y) {2} ^$ \\ İ";
  EXPECT_TRUE(Regex::compile(kc::regex_escape(tricky))->fullmatch(tricky));
  // In verbose mode bare spaces are ignored, so this holds only because the escape covers the
  // spaces too.
  EXPECT_TRUE(Regex::compile(kc::regex_escape(tricky), RE_VERBOSE)->fullmatch(tricky));
}

TEST(Regex, PrefixTreeAlternationMatchesLikeTheLongestFirstList) {
  // The same matches as the flat list joined longest first, in plain and
  // caseless mode, including words that are prefixes of each other.
  const std::vector<std::u32string> words = {U"Ann",  U"Anna", U"Annabell", U"Anne", U"An",  U"Bob",
                                             U"Bo",   U"İpek", U"ipek",     U"Işık", U"Ali", U"Alina",
                                             U"a.b",  U"Jo",   U"José",     U"Josef", U"Jos"};
  // Sorted as a copy; the tree is built from the words in their given order.
  std::vector<std::u32string> flat = words;
  // A stable sort leaves words of equal length in their given order, so the flat list breaks ties
  // in a predictable way.
  std::stable_sort(flat.begin(), flat.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  std::u32string flat_pattern = U"(?:";
  // Escaped just as alternation does it, so that "a.b" finds itself and not "axb" in both
  // patterns.
  for (std::size_t i = 0; i < flat.size(); ++i) flat_pattern += (i ? U"|" : U"") + kc::regex_escape(flat[i]);
  flat_pattern += U")";
  const std::u32string texts[] = {
      U"Annabell Anna Anne Ann An Annx Bob Bo Bobby", U"İPEK ipek IŞIK ışık ALINA alin Ali",
      U"a.b axb JOSÉ josef Josefine Jo Jos", U"AnnaAnnabellAnn", U""};
  for (unsigned flags : {kc::RE_NONE, kc::RE_IGNORECASE}) {
    // Without a guard the longest word that fits wins; with \b a word that ends mid-word has to be
    // given up for a shorter one or none. In "Annx" the unguarded patterns find "Ann" and the
    // guarded ones nothing.
    for (const char32_t* guard : {U"", U"\\b"}) {
      const std::u32string g = guard;
      const auto trie = Regex::compile(g + kc::alternation(words) + g, flags);
      const auto list = Regex::compile(g + flat_pattern + g, flags);
      for (const auto& t : texts) {
        std::vector<std::pair<std::size_t, std::size_t>> a, b;
        for (const auto& m : trie->finditer(t)) a.emplace_back(m.start(), m.end());
        for (const auto& m : list->finditer(t)) b.emplace_back(m.start(), m.end());
        // Whole lists of spans are compared, because one match of a different length would also
        // shift where the next search begins.
        EXPECT_EQ(a, b) << u8(t) << " flags " << flags;
      }
    }
  }
}

// ---- cache and threads ----------------------------------------------------------------

TEST(Regex, CacheReturnsSameCompiledPattern) {
  const auto a = Regex::cached(U"\\bcache-test\\b");
  // The UTF-8 overload has to lead to the same entry as the code point one.
  const auto b = Regex::cached(std::string("\\bcache-test\\b"));
  const auto c = Regex::cached(U"\\bcache-test\\b", RE_IGNORECASE);
  EXPECT_EQ(a.get(), b.get());
  // The flags are part of the key; sharing one entry would give a caller the wrong case rule.
  EXPECT_NE(a.get(), c.get());
  EXPECT_EQ(c->flags(), static_cast<unsigned>(RE_IGNORECASE));
  // A bad pattern throws through the cache as it does through compile.
  EXPECT_THROW((void)Regex::cached(U"(unclosed"), kc::PatternError);
  // Many distinct patterns: the cache stays usable (it drops its oldest).
  for (int i = 0; i < 5000; ++i) {
    // re holds its own handle while it is used, so an entry dropped from the cache cannot pull the
    // pattern away.
    const auto re = Regex::cached(U"x" + kc::to_u32(std::to_string(i)));
    ASSERT_TRUE(re->fullmatch(U"x" + kc::to_u32(std::to_string(i))));
  }
}

// A pinned pattern outlives the cache's turnover: a reference kept in a
// function's static (as the detection handlers keep theirs) still matches
// after thousands of other patterns went through the cache.
TEST(Regex, PinnedPatternOutlivesTheCachesTurnover) {
  // A bare reference owns nothing, so the pattern behind it has to be kept alive elsewhere, unlike
  // the handle that cached returns.
  const Regex& pinned = Regex::pinned(U"(?m)^[ \\t]*(\\w+)[ \\t]*:");
  // A second request gives the same object, not a new one, so asking repeatedly does not pile up
  // copies.
  EXPECT_EQ(&pinned, &Regex::pinned(U"(?m)^[ \\t]*(\\w+)[ \\t]*:"));
  for (int i = 0; i < 5000; ++i) (void)Regex::cached(U"pin-turnover-" + kc::to_u32(std::to_string(i)));
  const auto m = pinned.search(U"Hakim: Buyurun.\nTanık: Evet.");
  ASSERT_TRUE(m);
  // Both lines of the text fit the pattern, and search returns the first.
  EXPECT_EQ(m->group(1), U"Hakim");
}

TEST(Regex, ConcurrentUse) {
  // One compiled pattern used by all threads at once, with named and numbered groups whose results
  // must not mix between them.
  const auto shared = Regex::compile(U"(?P<w>\\w+)@(\\w+)\\.de", RE_IGNORECASE);
  std::u32string text;
  for (int i = 0; i < 200; ++i) text += U"kontakt: Person" + kc::to_u32(std::to_string(i)) + U"@Firma.DE, ";
  // Atomic because all the workers add to it; it is checked once, after they have finished.
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop changes it while the threads are already running.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        if (shared->finditer(text).size() != 200) ++failures;
        // Eight threads share three patterns, so several ask for the same entry together. The \b
        // keeps "Person1" from being satisfied by "Person10".
        const auto own = Regex::cached(U"Person" + kc::to_u32(std::to_string(t % 3)) + U"\\b");
        if (!own->search(text)) ++failures;
        // "kontakt: " is nine characters long, so the first address starts at exactly 9, where
        // match has to succeed.
        if (!shared->match(text, 9)) ++failures;
      }
    });
  }
  // All threads must be joined before the count is read and before the locals they refer to go
  // away.
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace

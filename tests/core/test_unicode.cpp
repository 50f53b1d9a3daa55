// Conformance tables for the Python str functions. Every expected value is
// what CPython 3.11 returns for the same input.
#include "kestravane/core/unicode.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <string>
#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/core/utf.h"

namespace kc = kestravane::core;

namespace {

using V32 = std::vector<std::u32string>;

// Labels a failing row by its code points, because combining marks, rare blanks and look-alike
// letters can't be told apart when printed. The empty text gives an empty label.
std::string show(std::u32string_view s) {
  std::string out;
  char buf[16];
  for (char32_t c : s) {
    // %04X pads to four digits but lets longer values grow. A 32-bit value has at most 8, so the
    // prefix, the digits, the blank and the terminator take 12 of the 16 bytes.
    std::snprintf(buf, sizeof buf, "U+%04X ", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

// ---- case mapping -----------------------------------------------------------

struct CaseRow {
  // title and capitalize are no mix of lower and upper: some characters have a titlecase form of
  // their own. ǆ gives Ǆ for upper but ǅ for the other two.
  std::u32string in, lower, upper, casefold, title, capitalize;
};

TEST(Unicode, CaseMappingTable) {
  const std::vector<CaseRow> rows = {
      {U"", U"", U"", U"", U"", U""},
      {U"straße", U"straße", U"STRASSE", U"strasse", U"Straße", U"Straße"},
      {U"ß", U"ß", U"SS", U"ss", U"Ss", U"Ss"},
      {U"İstanbul", U"i\u0307stanbul", U"İSTANBUL", U"i\u0307stanbul", U"İstanbul", U"İstanbul"},
      {U"KİMLİK", U"ki\u0307mli\u0307k", U"KİMLİK", U"ki\u0307mli\u0307k", U"Ki\u0307mli\u0307k",
       U"Ki\u0307mli\u0307k"},
      {U"ılık", U"ılık", U"ILIK", U"ılık", U"Ilık", U"Ilık"},
      {U"ǅemal", U"ǆemal", U"ǄEMAL", U"ǆemal", U"ǅemal", U"ǅemal"},
      {U"ǆ", U"ǆ", U"Ǆ", U"ǆ", U"ǅ", U"ǅ"},
      {U"ǳwon", U"ǳwon", U"ǱWON", U"ǳwon", U"ǲwon", U"ǲwon"},
      // Latin letters whose forms differ in length or leave ASCII.
      {U"ſ", U"ſ", U"S", U"s", U"S", U"S"},
      {U"ǰ", U"ǰ", U"J\u030C", U"j\u030C", U"J\u030C", U"J\u030C"},
      {U"ÿŸ", U"ÿÿ", U"ŸŸ", U"ÿÿ", U"Ÿÿ", U"Ÿÿ"},
      // Final sigma: at the end of a word only, case-ignorables skipped.
      {U"ΣΊΣΥΦΟΣ ΟΔΥΣΣΕΥΣ", U"σίσυφος οδυσσευς", U"ΣΊΣΥΦΟΣ ΟΔΥΣΣΕΥΣ", U"σίσυφοσ οδυσσευσ", U"Σίσυφος Οδυσσευς",
       U"Σίσυφος οδυσσευς"},
      {U"ΑΣ.", U"ας.", U"ΑΣ.", U"ασ.", U"Ας.", U"Ας."},
      {U"Σ", U"σ", U"Σ", U"σ", U"Σ", U"Σ"},
      // title(): after any non-cased character a new word starts.
      {U"they're bill's friends", U"they're bill's friends", U"THEY'RE BILL'S FRIENDS", U"they're bill's friends",
       U"They'Re Bill'S Friends", U"They're bill's friends"},
      {U"hello wORLD 3rd", U"hello world 3rd", U"HELLO WORLD 3RD", U"hello world 3rd", U"Hello World 3Rd",
       U"Hello world 3rd"},
      {U"o'neil mcdonald-smith", U"o'neil mcdonald-smith", U"O'NEIL MCDONALD-SMITH", U"o'neil mcdonald-smith",
       U"O'Neil Mcdonald-Smith", U"O'neil mcdonald-smith"},
      {U" ñu", U" ñu", U" ÑU", U" ñu", U" Ñu", U" ñu"},
      {U"123abc", U"123abc", U"123ABC", U"123abc", U"123Abc", U"123abc"},
      // Multi-character full mappings.
      {U"ŉ", U"ŉ", U"ʼN", U"ʼn", U"ʼN", U"ʼN"},
      {U"ﬁre", U"ﬁre", U"FIRE", U"fire", U"Fire", U"Fire"},
      {U"ǰ", U"ǰ", U"J\u030C", U"j\u030C", U"J\u030C", U"J\u030C"},
      {U"élan", U"élan", U"ÉLAN", U"élan", U"Élan", U"Élan"},
      // Letters after a mapping of several characters (or one from the
      // character database) still map, from the table, in order.
      {U"Maßstab ÄRGER ß", U"maßstab ärger ß", U"MASSSTAB ÄRGER SS", U"massstab ärger ss", U"Maßstab Ärger Ss",
       U"Maßstab ärger ß"},
      {U"İZMİR ve ÇANKIRI", U"i\u0307zmi\u0307r ve çankiri", U"İZMİR VE ÇANKIRI", U"i\u0307zmi\u0307r ve çankiri",
       U"İzmi\u0307r Ve Çankiri", U"İzmi\u0307r ve çankiri"},
      {U"ﬁrma ÖL ΣΑΣ. Ende", U"ﬁrma öl σας. ende", U"FIRMA ÖL ΣΑΣ. ENDE", U"firma öl σασ. ende", U"Firma Öl Σας. Ende",
       U"Firma öl σας. ende"},
      // Several longer mappings one after another: the text grows past its
      // own length more than once.
      {U"İİß ﬁﬁ", U"i\u0307i\u0307ß ﬁﬁ", U"İİSS FIFI", U"i\u0307i\u0307ss fifi", U"İi\u0307ß Fiﬁ", U"İi\u0307ß ﬁﬁ"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(show(r.in));
    // lower looks at the neighbours of a sigma: ΑΣ. ends in ς, while a lone Σ has no letter before
    // it and gives σ.
    EXPECT_EQ(kc::lower(r.in), r.lower);
    EXPECT_EQ(kc::upper(r.in), r.upper);
    // casefold looks at no neighbours, so that equal words fold alike wherever they stand: ΑΣ.
    // gives ασ. with the ordinary sigma, where lower gives the final one.
    EXPECT_EQ(kc::casefold(r.in), r.casefold);
    // The first letter of each run of cased letters takes its titlecase form and the rest are
    // lowered. In ﬁﬁ only the first ligature is taken apart, which gives Fiﬁ.
    EXPECT_EQ(kc::title(r.in), r.title);
    // Only the very first character is raised, even if it has no case: the ñ after a leading blank
    // stays small here, while title raises it.
    EXPECT_EQ(kc::capitalize(r.in), r.capitalize);
  }
}

// casefold agrees with ICU's default full folding for every code point up
// to U+33FF (Latin, Greek, Cyrillic, punctuation, currency and letterlike
// symbols), at the start of a text and after a character whose fold takes
// the character database, the two ways through the function.
TEST(Unicode, CasefoldAgreesWithIcuForEveryCodePoint) {
  // The reference result. u_strFoldCase works on UTF-16, so the text is converted there and back
  // with macros that check nothing; the argument must not hold surrogate code points.
  const auto icu_fold = [](const std::u32string& s) {
    std::vector<UChar> src;
    for (char32_t c : s) {
      // One code point takes at most two UTF-16 units; n counts those written, one up to U+FFFF
      // and two above.
      UChar u[2];
      int32_t n = 0;
      U16_APPEND_UNSAFE(u, n, static_cast<UChar32>(c));
      src.insert(src.end(), u, u + n);
    }
    // Full folding turns one character into at most three, so three units for each source unit are
    // enough. The extra 8 keep the buffer from being empty for an empty text.
    std::vector<UChar> dst(src.size() * 3 + 8);
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = u_strFoldCase(dst.data(), static_cast<int32_t>(dst.size()), src.data(),
                                    static_cast<int32_t>(src.size()), U_FOLD_CASE_DEFAULT, &err);
    std::u32string out;
    // The header has no step because U16_NEXT_UNSAFE moves i itself, by one unit or by two for a
    // surrogate pair.
    for (int32_t i = 0; i < n;) {
      UChar32 c;
      U16_NEXT_UNSAFE(dst.data(), i, c);
      out += static_cast<char32_t>(c);
    }
    return out;
  };
  for (char32_t c = 0; c < 0x3400; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    const std::u32string one(1, c);
    // ǰ folds to two code points and ß to ss, so in the second and third texts the output is
    // already longer than the input read so far when the tested character comes. The Ab behind it
    // shows whether plain letters are still folded afterwards.
    for (const std::u32string& text : {one + U"Ab" + one, U"ǰ" + one + U"Ab" + one, U"Maße „" + one + U"“"}) {
      // The assertion ends the test at the first character that differs, so one broken range does
      // not print thousands of failures.
      ASSERT_EQ(kc::casefold(text), icu_fold(text)) << "U+" << std::hex << static_cast<unsigned>(c);
    }
  }
}

TEST(Unicode, SwapcaseAndUtf8Overloads) {
  // ß goes up to SS and İ down to i plus U+0307. The titlecase ǅ is neither upper nor lower case,
  // so it has nothing to swap to and stays.
  EXPECT_EQ(kc::swapcase(U"Straße İı ǅ"), U"sTRASSE i\u0307I ǅ");
  EXPECT_EQ(kc::upper(std::string("straße")), "STRASSE");
  // The bytes cc 87 are U+0307 in UTF-8, so the two bytes of İ come back as three.
  EXPECT_EQ(kc::lower(std::string("İ")), "i\xcc\x87");
  EXPECT_EQ(kc::casefold(std::string("Maße")), "masse");
  EXPECT_EQ(kc::title(std::string("they're")), "They'Re");
  EXPECT_EQ(kc::capitalize(std::string("éCOLE")), "École");
  // UTF-8 overloads are strict at the edge.
  EXPECT_THROW((void)kc::lower(std::string("a\xff")), kc::EncodingError);
}

// ---- predicates -------------------------------------------------------------

struct PredRow {
  std::u32string in;
  // isdigit also accepts characters with a digit value that can't form a number by position, such
  // as ²; isdecimal refuses those, while the Arabic-Indic ٣ passes both.
  bool isupper, islower, istitle, isalpha, isdigit, isdecimal, isalnum;
};

// isupper and islower need one cased character and none of another case, and uncased ones don't
// count: ABC1 is still upper case. isalpha, isdigit, isdecimal and isalnum must hold for each
// character, so one blank or combining mark makes them false. The empty text is false throughout.
TEST(Unicode, PredicateTable) {
  const std::vector<PredRow> rows = {
      {U"ABC", true, false, false, true, false, false, true},
      {U"ABC1", true, false, false, false, false, false, true},
      {U"ǅ", false, false, true, true, false, false, true},
      {U"Ǆ", true, false, true, true, false, false, true},
      {U"ß", false, true, false, true, false, false, true},
      {U"ẞ", true, false, true, true, false, false, true},
      {U"İ", true, false, true, true, false, false, true},
      {U"ı", false, true, false, true, false, false, true},
      {U"abc1", false, true, false, false, false, false, true},
      {U"Abc", false, false, true, true, false, false, true},
      {U"", false, false, false, false, false, false, false},
      {U"123", false, false, false, false, true, true, true},
      {U"Ⅻ", true, false, true, false, false, false, true},
      {U"²", false, false, false, false, true, false, true},
      {U"٣", false, false, false, false, true, true, true},
      {U"ⓐ", false, true, false, false, false, false, false},
      {U"a\u0301", false, true, false, false, false, false, false},
      {U"Σ\u0301", true, false, true, false, false, false, false},
      {U"Hello World", false, false, true, false, false, false, false},
      {U"Hello world", false, false, false, false, false, false, false},
      {U"MÜLLER-LÜDENSCHEID", true, false, false, false, false, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(show(r.in));
    EXPECT_EQ(kc::isupper(r.in), r.isupper);
    EXPECT_EQ(kc::islower(r.in), r.islower);
    // A capital may stand only at the start of a run of cased letters and must stand there, so a
    // lone Ä-like capital such as İ is both upper case and title case, while Hello world fails at
    // the w.
    EXPECT_EQ(kc::istitle(r.in), r.istitle);
    EXPECT_EQ(kc::isalpha(r.in), r.isalpha);
    EXPECT_EQ(kc::isdigit(r.in), r.isdigit);
    EXPECT_EQ(kc::isdecimal(r.in), r.isdecimal);
    // isalnum is wider than isalpha and isdigit together: Ⅻ fails both, yet passes here because it
    // has a numeric value.
    EXPECT_EQ(kc::isalnum(r.in), r.isalnum);
  }
  EXPECT_TRUE(kc::isupper(std::string("ÄÖÜ")));
  EXPECT_TRUE(kc::islower(std::string("straße")));
  EXPECT_TRUE(kc::isalpha(std::string("Ğüzel")));
  EXPECT_TRUE(kc::isdigit(std::string("0123")));
}

// The complete set of characters Python's str.isspace accepts (Unicode 14/15).
TEST(Unicode, WhitespaceSetIsPythons) {
  // The order must be ascending, because the characters found below are gathered that way and the
  // two texts are compared as a whole. U+001C to U+001F are blanks for Python although Unicode's
  // White_Space property leaves them out, so that property alone would not give this set.
  const std::u32string python_spaces =
      U"\t\n\v\f\r\x1c\x1d\x1e\x1f \x85\xa0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009"
      U"\u200a\u2028\u2029\u202f\u205f\u3000";
  std::u32string found;
  // Going through the whole code space finds characters accepted by mistake as well as missing
  // ones; checking just the 29 expected blanks would show only the latter.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (kc::is_space(c)) found += c;
  }
  EXPECT_EQ(found, python_spaces) << show(found);
  EXPECT_FALSE(kc::is_space(0x200B));  // zero width space is not whitespace
  // U+180E was a space separator in older Unicode data and is a format character now, so an
  // outdated table would accept it.
  EXPECT_FALSE(kc::is_space(0x180E));
  EXPECT_TRUE(kc::isspace(U" \x1c\u3000"));
  // No character of the empty text fails the test, but Python still answers false, so the empty
  // case needs its own rule.
  EXPECT_FALSE(kc::isspace(U""));
}

TEST(Unicode, CharacterProperties) {
  struct Row {
    char32_t c;
    const char* category;
    // Empty for characters that have no name, here the control, private-use and unassigned ones.
    const char* name;
    // combining follows the mark categories Mn, Mc and Me, not the combining class: U+0903 has
    // class 0 and still counts. word is true for letters, numeric characters and the underscore,
    // but not for marks.
    bool combining, word;
  };
  const std::vector<Row> rows = {
      {U'a', "Ll", "LATIN SMALL LETTER A", false, true},
      {U'Ä', "Lu", "LATIN CAPITAL LETTER A WITH DIAERESIS", false, true},
      {0x0130, "Lu", "LATIN CAPITAL LETTER I WITH DOT ABOVE", false, true},
      {0x01C5, "Lt", "LATIN CAPITAL LETTER D WITH SMALL LETTER Z WITH CARON", false, true},
      {0x0307, "Mn", "COMBINING DOT ABOVE", true, false},
      {0x0903, "Mc", "DEVANAGARI SIGN VISARGA", true, false},
      {0x20DD, "Me", "COMBINING ENCLOSING CIRCLE", true, false},
      {U'7', "Nd", "DIGIT SEVEN", false, true},
      {0x00B2, "No", "SUPERSCRIPT TWO", false, true},
      {U'_', "Pc", "LOW LINE", false, true},
      {U'-', "Pd", "HYPHEN-MINUS", false, false},
      {U'€', "Sc", "EURO SIGN", false, false},
      {U' ', "Zs", "SPACE", false, false},
      {0x2028, "Zl", "LINE SEPARATOR", false, false},
      {U'\n', "Cc", "", false, false},
      {0x00AD, "Cf", "SOFT HYPHEN", false, false},
      {0xE000, "Co", "", false, false},
      {0x0378, "Cn", "", false, false},
      {0xAC00, "Lo", "HANGUL SYLLABLE GA", false, true},
      {0x4E00, "Lo", "CJK UNIFIED IDEOGRAPH-4E00", false, true},
      {0x1F600, "So", "GRINNING FACE", false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(show(std::u32string(1, r.c)));
    EXPECT_EQ(kc::general_category(r.c), r.category);
    // Names of Hangul syllables and unified ideographs are made by rule, not listed one by one:
    // U+4E00 gives the fixed prefix and its own hex digits.
    EXPECT_EQ(kc::char_name(r.c), r.name);
    EXPECT_EQ(kc::is_combining(r.c), r.combining);
    EXPECT_EQ(kc::is_word_char(r.c), r.word);
  }
  // A bare char32_t can hold values that are no characters, and these must get an answer instead
  // of an error. Surrogates have a category of their own; a value past U+10FFFF counts as
  // unassigned.
  EXPECT_EQ(kc::general_category(0xD800), "Cs");
  EXPECT_EQ(kc::char_name(0xD800), "");
  EXPECT_EQ(kc::general_category(0x110000), "Cn");
  EXPECT_TRUE(kc::is_upper_char(U'İ'));
  // ß is lower case even though its full upper-case mapping is the two letters SS.
  EXPECT_TRUE(kc::is_lower_char(U'ß'));
  EXPECT_FALSE(kc::is_upper_char(0x01C5));  // titlecase is neither
  EXPECT_TRUE(kc::is_cased(0x01C5));
  EXPECT_FALSE(kc::is_cased(U'1'));
}

// ---- split / strip / splitlines --------------------------------------------

TEST(Unicode, SplitOnWhitespaceTable) {
  struct Row {
    std::u32string in;
    // Without a separator, runs of blanks count as one cut and empty parts are dropped, so a text
    // of blanks gives no parts at all.
    V32 parts;
    // Only the ends are trimmed; the double blank inside "a  b" stays.
    std::u32string stripped;
  };
  const std::vector<Row> rows = {
      {U"", {}, U""},
      {U"   ", {}, U""},
      {U" a  b ", {U"a", U"b"}, U"a  b"},
      {U"a\x1c" U"b\x1f" U"c", {U"a", U"b", U"c"}, U"a\x1c" U"b\x1f" U"c"},
      {U"\x1c" U"a\x1d", {U"a"}, U"a"},
      {U"x\u2028y\x85z", {U"x", U"y", U"z"}, U"x\u2028y\x85z"},
      {U"\u00a0Müller\u3000Str.\u202f5\t", {U"Müller", U"Str.", U"5"}, U"Müller\u3000Str.\u202f5"},
      {U"a\u200bb", {U"a\u200bb"}, U"a\u200bb"},  // ZWSP is not whitespace
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(show(r.in));
    EXPECT_EQ(kc::split(r.in), r.parts);
    EXPECT_EQ(kc::strip(r.in), r.stripped);
  }
  EXPECT_EQ(kc::lstrip(U"\x1e a \x1e"), U"a \x1e");
  EXPECT_EQ(kc::rstrip(U"\x1e a \x1e"), U"\x1e a");
  EXPECT_EQ(kc::strip(U"..a.b..", U"."), U"a.b");
  // The second argument is a set of characters, not a prefix: yx removes x and y in any order and
  // stops at the a.
  EXPECT_EQ(kc::lstrip(U"xyaxy", U"yx"), U"axy");
  EXPECT_EQ(kc::rstrip(U"xyaxy", U"yx"), U"xya");
  // c2 a0 is one no-break space, so the bytes have to be read as characters before they can be
  // trimmed.
  EXPECT_EQ(kc::strip(std::string("\xc2\xa0 ü ")), "ü");
  EXPECT_EQ(kc::strip(std::string("--ä--"), std::string("-")), "ä");
  // Each run of blanks, of whatever kind, becomes one ASCII space, and the runs at both ends
  // disappear.
  EXPECT_EQ(kc::collapse_whitespace(U"  a \x1c\n b\u3000c "), U"a b c");
  // The literal is in two pieces because b is a hex digit and would otherwise be read as part of
  // the escape before it.
  EXPECT_EQ(kc::split(std::string(" a\xe2\x80\xa8" "b ")), (std::vector<std::string>{"a", "b"}));
}

TEST(Unicode, SplitOnSeparatorTable) {
  struct Row {
    std::u32string in, sep;
    // The most cuts to make, with -1 for no limit. What is left uncut stays whole, in the last
    // part for split and in the first for rsplit.
    int maxsplit;
    // Empty parts are kept, so n cuts give n + 1 parts and the empty text gives one empty part.
    // Without a limit the two directions differ only where matches overlap: in aaa with aa, split
    // cuts at index 0 and leaves a at the end, rsplit cuts at index 1 and leaves it at the front.
    V32 split, rsplit;
  };
  const std::vector<Row> rows = {
      {U"a,b,,c", U",", -1, {U"a", U"b", U"", U"c"}, {U"a", U"b", U"", U"c"}},
      {U"a,b,,c", U",", 1, {U"a", U"b,,c"}, {U"a,b,", U"c"}},
      {U"a,b,,c", U",", 0, {U"a,b,,c"}, {U"a,b,,c"}},
      {U"", U",", -1, {U""}, {U""}},
      {U",", U",", -1, {U"", U""}, {U"", U""}},
      {U"aaa", U"aa", -1, {U"", U"a"}, {U"a", U""}},
      {U"x::y::z", U"::", 1, {U"x", U"y::z"}, {U"x::y", U"z"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(show(r.in) + " / " + show(r.sep));
    EXPECT_EQ(kc::split(r.in, r.sep, r.maxsplit), r.split);
    EXPECT_EQ(kc::rsplit(r.in, r.sep, r.maxsplit), r.rsplit);
  }
  // An empty separator matches everywhere without moving on, so it is refused, as Python does with
  // a ValueError.
  EXPECT_THROW((void)kc::split(U"abc", U""), kc::InternalError);
  EXPECT_EQ(kc::split(std::string("ä;ö"), std::string(";")), (std::vector<std::string>{"ä", "ö"}));
}

TEST(Unicode, SplitlinesTable) {
  struct Row {
    std::u32string in;
    // A break ends a line instead of parting two, so a final one adds no empty line. The parts in
    // with_ends, put together, give the input again.
    V32 lines, with_ends;
  };
  const std::vector<Row> rows = {
      {U"", {}, {}},
      {U"a", {U"a"}, {U"a"}},
      {U"a\n", {U"a"}, {U"a\n"}},
      {U"a\r\nb", {U"a", U"b"}, {U"a\r\n", U"b"}},
      {U"a\n\nb", {U"a", U"", U"b"}, {U"a\n", U"\n", U"b"}},
      {U"a\rb\vc\fd", {U"a", U"b", U"c", U"d"}, {U"a\r", U"b\v", U"c\f", U"d"}},
      {U"a\x1c" U"b\x1d" U"c\x1e" U"d\x1f" U"e", {U"a", U"b", U"c", U"d\x1f" U"e"},
       {U"a\x1c", U"b\x1d", U"c\x1e", U"d\x1f" U"e"}},
      {U"a\x85" U"b\u2028c\u2029", {U"a", U"b", U"c"}, {U"a\x85", U"b\u2028", U"c\u2029"}},
      {U"\r\r\n", {U"", U""}, {U"\r", U"\r\n"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(show(r.in));
    // \r\n is one break, so \r\r\n makes two lines and not three. U+001F ends no line, although
    // split treats it as a blank.
    EXPECT_EQ(kc::splitlines(r.in), r.lines);
    EXPECT_EQ(kc::splitlines(r.in, true), r.with_ends);
  }
  EXPECT_EQ(kc::splitlines(std::string("x\r\ny")), (std::vector<std::string>{"x", "y"}));
}

TEST(Unicode, JoinStartsEndsReplace) {
  EXPECT_EQ(kc::join(U", ", {U"a", U"b", U"c"}), U"a, b, c");
  EXPECT_EQ(kc::join(U"-", {}), U"");
  EXPECT_EQ(kc::join(std::string("/"), {"x", "ü"}), "x/ü");
  EXPECT_TRUE(kc::startswith(U"Straße", U"Str"));
  EXPECT_FALSE(kc::startswith(U"St", U"Str"));
  EXPECT_TRUE(kc::endswith(U"Straße", U"ße"));
  EXPECT_TRUE(kc::endswith(U"x", U""));
  // The suffix is longer than the text here, so an unchecked difference of the two lengths would
  // wrap around.
  EXPECT_FALSE(kc::endswith(U"e", U"ße"));
  struct Row {
    std::u32string in, from, to;
    int count;
    // Matches are taken from the left without overlap, so aaaa has two of aa. An empty from
    // matches before each character and at the end, four places in abc; a count of 2 fills the
    // first two and gives -a-bc.
    std::u32string out;
  };
  const std::vector<Row> rows = {
      {U"aXbXc", U"X", U"--", -1, U"a--b--c"},
      {U"aXbXc", U"X", U"", 1, U"abXc"},
      {U"aaaa", U"aa", U"b", -1, U"bb"},
      {U"abc", U"", U"-", -1, U"-a-b-c-"},
      {U"abc", U"", U"-", 2, U"-a-bc"},
      {U"", U"", U"-", -1, U"-"},
      {U"abc", U"x", U"y", -1, U"abc"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(show(r.in));
    EXPECT_EQ(kc::replace_all(r.in, r.from, r.to, r.count), r.out);
  }
  EXPECT_EQ(kc::replace_all(std::string("Grüße"), std::string("ü"), std::string("ue")), "Grueße");
}

// ---- normalisation ------------------------------------------------------------

TEST(Unicode, NormalisationTable) {
  struct Row {
    // The k forms also replace compatibility characters, so ﬁ² becomes fi2, while nfc and nfd
    // leave it alone.
    std::u32string in, nfc, nfd, nfkc, nfkd, stripped;
  };
  const std::vector<Row> rows = {
      {U"Müller", U"Müller", U"Mu\u0308ller", U"Müller", U"Mu\u0308ller", U"Muller"},
      {U"Mu\u0308ller", U"Müller", U"Mu\u0308ller", U"Müller", U"Mu\u0308ller", U"Muller"},
      {U"ﬁ²", U"ﬁ²", U"ﬁ²", U"fi2", U"fi2", U"fi2"},
      {U"İ", U"İ", U"I\u0307", U"İ", U"I\u0307", U"I"},
      {U"\u212B", U"\u00C5", U"A\u030A", U"\u00C5", U"A\u030A", U"A"},  // angstrom sign
      {U"ş ğ ç", U"ş ğ ç", U"s\u0327 g\u0306 c\u0327", U"ş ğ ç", U"s\u0327 g\u0306 c\u0327", U"s g c"},
      {U"ß Œ ø", U"ß Œ ø", U"ß Œ ø", U"ß Œ ø", U"ß Œ ø", U"ß Œ ø"},  // no decomposition
      {U"\u1E9B\u0323", U"\u1E9B\u0323", U"\u017F\u0323\u0307", U"\u1E69", U"s\u0323\u0307", U"s"},
      {U"plain", U"plain", U"plain", U"plain", U"plain", U"plain"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(show(r.in));
    EXPECT_EQ(kc::nfc(r.in), r.nfc);
    // Decomposing also sorts marks by combining class: for U+1E9B followed by U+0323, the U+0323
    // (class 220) moves before the U+0307 (class 230) that came out of the first character.
    EXPECT_EQ(kc::nfd(r.in), r.nfd);
    EXPECT_EQ(kc::nfkc(r.in), r.nfkc);
    EXPECT_EQ(kc::nfkd(r.in), r.nfkd);
    // The marks are dropped from the compatibility decomposition, which is why ﬁ² gives fi2 here
    // too. Letters that do not decompose, such as ß and ø, stay, so the result need not be ASCII.
    EXPECT_EQ(kc::strip_accents(r.in), r.stripped);
  }
  EXPECT_EQ(kc::nfc(std::string("Mu\xcc\x88ller")), "Müller");
  EXPECT_EQ(kc::nfkd(std::string("ﬁ")), "fi");
  EXPECT_EQ(kc::strip_accents(std::string("Crème Brûlée")), "Creme Brulee");
}

// Texts already in NFC come back unchanged without ICU's normaliser; every
// character that may change under NFC, alone or next to another one, must
// still send the text through it.
TEST(Unicode, NfcKeepsNormalTextAndComposesTheRest) {
  struct Row {
    // Marks are sorted before they are joined: in a, U+0301, U+0323 the dot below comes first and
    // forms U+1EA1, and the acute stays behind it.
    std::u32string in, nfc;
  };
  const std::vector<Row> rows = {
      {U"\u201EGr\u00FC\u00DFe\u201C \u2013 5 \u20AC, \u0130stanbul", U"\u201EGr\u00FC\u00DFe\u201C \u2013 5 \u20AC, \u0130stanbul"},
      {U"\u00C5ngstr\u00F6m \u03A9 \u0416 \u4E2D", U"\u00C5ngstr\u00F6m \u03A9 \u0416 \u4E2D"},
      {U"e\u0301t\u00E9", U"\u00E9t\u00E9"},                  // combining mark after a base letter
      {U"\u0340", U"\u0300"},                                  // a mark that never stays
      {U"\u2126 \u212A", U"\u03A9 K"},                         // singletons (ohm, kelvin)
      {U"\u0958", U"\u0915\u093C"},                             // excluded from composition
      {U"\u1100\u1161", U"\uAC00"},                             // Hangul jamo compose
      {U"a\u0301\u0323", U"\u1EA1\u0301"},                     // marks out of canonical order
      {U"\u0301", U"\u0301"},                                  // a lone mark stays
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(show(r.in));
    // A shortcut that took one of these texts for normal would give back the input as it came, and
    // the row would fail.
    EXPECT_EQ(kc::nfc(r.in), r.nfc);
  }
  // The path that returns its input unchanged must notice code points that are no valid text as
  // well, alone or behind an ordinary é.
  EXPECT_THROW(kc::nfc(std::u32string(1, char32_t(0xD800))), kc::EncodingError);
  EXPECT_THROW(kc::nfc(U"\u00E9" + std::u32string(1, char32_t(0x110000))), kc::EncodingError);
}

// Texts compared as memory agree with the string comparison, down to the
// last character and for characters above 16 bits.
TEST(Unicode, SameTextAgreesWithStringEquality) {
  struct Row {
    std::u32string a, b;
  };
  const std::vector<Row> rows = {
      {U"", U""},
      {U"", U"a"},
      {U"Brief an Herrn M\u00FCller", U"Brief an Herrn M\u00FCller"},
      {U"Brief an Herrn M\u00FCller", U"Brief an Herrn M\u00FClles"},  // last character
      {U"xBrief", U"yBrief"},                                          // first character
      {U"ab", U"abc"},
      {U"\U0001F600x", U"\U0001F600x"},
      {U"\U0001F600x", U"\U0001F601x"},  // differ beyond 16 bits only
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(show(r.a) + " / " + show(r.b));
    // The expected answer is the string comparison itself, so the rows carry no verdict. Both
    // orders are tried, since either argument may be the shorter.
    EXPECT_EQ(kc::same_text(r.a, r.b), r.a == r.b);
    EXPECT_EQ(kc::same_text(r.b, r.a), r.a == r.b);
  }
}

}  // namespace

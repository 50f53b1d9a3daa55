// The literals a pattern's matches need, and the two promises built on
// them: a text without them holds no match, and every match starts within
// the lead distance before a lead literal.
#include "kestravane/core/regex_literals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/utf.h"

namespace kc = kestravane::core;
using kc::Regex;
using kc::RE_IGNORECASE;
using kc::RE_NONE;
using kc::RE_VERBOSE;

namespace {

std::string need_of(std::u32string_view pattern, unsigned flags) {
  return kc::describe(kc::literal_need(*Regex::compile(pattern, flags)));
}

bool need_met_in(const Regex& re, std::u32string_view text) {
  return kc::need_met(kc::literal_need(re), [&](const kc::RegexLiteral& l) { return kc::text_has_literal(text, l); });
}

// A company name before one of many legal forms, with separators of
// several spellings before the form: the forms are too many for a short
// prefix set, and one ("S. Coop") is led by a word further in. The form is
// still keyed by the blank every separator ends in, whole: "Tag", "Zug",
// "Vertrag" or "3kg" hold the letters of a form but are no firm.
const std::u32string kFirmLike =
    U"[A-Z]\\w{1,20},? (?:(?:&|y) )?(?:(?-i:de|du) )?"
    U"(?:GmbH|gGmbH|mbH|KGaA|OHG|GbR|e\\.\\s*V\\.?|Inc\\.?|Ltd\\.?|Limited|LLP|LLC|PLC|Corp\\.?|S\\.A\\.?|AG|UG|KG|BV|NV|"
    U"SARL|SAS|S\\.L\\.?|S\\.\\s?Coop\\.?|Solicitors|Partenaires|Associ\u00e9s|GesmbH|S\u00e0rl|Oy|ApS)(?!\\w)";

struct NeedCase {
  std::u32string pattern;
  unsigned flags;
  std::string need;  // describe(): caseless units in small letters, exact characters in brackets, ~ for "not ASCII"
};

TEST(RegexLiterals, NeedTable) {
  const std::vector<NeedCase> cases = {
      // Plain words: every character exact, or folded when caseless.
      {U"GmbH", RE_NONE, "\"[G][m][b][H]\""},
      {U"GmbH", RE_IGNORECASE, "\"gmbh\""},
      {U"(?i:Herr) Dr", RE_NONE, "\"herr[ ][D][r]\""},
      {U"Stra\u00dfe", RE_IGNORECASE, "\"stra~e\""},
      // Label words with a value after them: the label is needed, the value is not.
      {U"Kundennummer:?\\s*\\d{6,10}", RE_IGNORECASE, "\"kundennummer\""},
      {U"\\bIBAN\\b\\s+[A-Z]{2}\\d{2}", RE_NONE, "\"[I][B][A][N]\""},
      // A few alternatives: one of them.
      {U"(?:GmbH|AG|KG)\\b", RE_NONE, "one(\"[A][G]\", \"[G][m][b][H]\", \"[K][G]\")"},
      {U"Tel(?:efon)?\\.?:", RE_IGNORECASE, "one(\"tel.:\", \"tel:\", \"telefon.:\", \"telefon:\")"},
      // Small classes count as alternatives; the meeting of two parts is needed whole.
      {U"[Hh]errn? \\w+", RE_NONE, "one(\"h[e][r][r][ ]\", \"h[e][r][r][n][ ]\")"},
      {U"\\d+ ?(?:EUR|\u20ac)", RE_NONE, "one(\"[E][U][R]\", \"[\u20ac]\")"},
      // An optional or repeated-from-zero part, or an alternative that needs
      // nothing, gives nothing.
      {U"(?:Herr )?\\w+", RE_NONE, "any"},
      {U"(?:Herr|\\d+)", RE_NONE, "any"},
      {U"(?:Herr\\s)*[A-Z]\\w+", RE_NONE, "any"},
      {U"\\d{5}", RE_NONE, "any"},
      {U"[A-Z][a-z]+", RE_NONE, "any"},
      // What the analysis does not follow counts as "any text".
      {U"(\\w+) \\1", RE_NONE, "any"},
      {U"(?P<q>['\"]).*?(?P=q)", RE_NONE, "any"},
      {U"(\\()?\\d+(?(1)\\))", RE_NONE, "any"},
      // A positive lookaround's text stands next to the match: the text
      // holds it. A negative one says nothing.
      {U"(?<=Herr )\\w+", RE_NONE, "\"[H][e][r][r][ ]\""},
      {U"\\d{5}(?= Berlin)", RE_NONE, "\"[ ][B][e][r][l][i][n]\""},
      {U"\\w+(?=[ \\t]+\\./\\.)", RE_NONE,
       "all(one(\"[\t]\", \"[ ]\"), \"[.]\", one(\"[\t][.]\", \"[ ][.]\"), \"[/]\", one(\"[\t][.][/]\", "
       "\"[ ][.][/]\"), one(\"[\t][.][/][.]\", \"[ ][.][/][.]\"))"},
      {U"(?:(?<=\\./\\.)[ \\t]+|\\bgeb\\.[ \\t]+)[A-Z]\\w+", RE_NONE,
       "all(one(all(\"[.][/][.]\", one(\"[\t]\", \"[ ]\")), all(\"[g][e][b][.]\", one(\"[\t]\", \"[ ]\"), "
       "one(\"[g][e][b][.][\t]\", \"[g][e][b][.][ ]\"))), one(\"[\t]\", \"[ ]\"))"},
      {U"(?<!kein )\\d{5}(?!\\d)", RE_NONE, "any"},
      {U"(?:x(?=y))?\\d", RE_NONE, "any"},
      // A needed part after a free one, and two needs together.
      {U"\\w+ GmbH & Co\\. KG", RE_NONE,
       "all(\"[ ][G][m][b][H][ ][&][ ][C][o][.][ ][K]\", \"[G][m][b][H][ ][&][ ][C][o][.][ ][K][G]\")"},
      {U"Az\\.?:? \\d+/\\d+", RE_NONE, "all(one(\"[A][z][ ]\", \"[A][z][.][ ]\", \"[A][z][.][:][ ]\", \"[A][z][:][ ]\"), \"[/]\")"},
      // Verbose mode: white space in the pattern is no literal.
      {U"Steuer \\- ID", RE_VERBOSE, "\"[S][t][e][u][e][r][-][I][D]\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kc::to_utf8(c.pattern));
    EXPECT_EQ(need_of(c.pattern, c.flags), c.need);
  }
}

// Caseless patterns: the need must hold for every text the pattern matches,
// through Turkish dotted and dotless i, the Kelvin sign and the long s; a
// case-sensitive pattern still rejects texts in the other case.
struct CaseCase {
  std::u32string pattern;
  unsigned flags;
  std::u32string text;
  bool matches;  // the regex finds a match; the need must then be met
  bool need_met;
};

TEST(RegexLiterals, CaselessNeedsHoldWhereverThePatternMatches) {
  const std::vector<CaseCase> cases = {
      {U"kimlik no", RE_IGNORECASE, U"K\u0130ML\u0130K NO: 123", true, true},
      {U"kimlik no", RE_IGNORECASE, U"k\u0131ml\u0131k no", true, true},
      {U"KIMLIK", RE_IGNORECASE, U"kimlik", true, true},
      {U"(?i:\u0130stanbul)", RE_NONE, U"istanbul", true, true},
      {U"kontonummer", RE_IGNORECASE, U"\u212Aontonummer 1", true, true},
      {U"steuer", RE_IGNORECASE, U"\u017Fteuer", true, true},
      {U"Stra\u00dfe", RE_IGNORECASE, U"STRA\u1E9EE 1", true, true},
      {U"M\u00dcLLER", RE_IGNORECASE, U"m\u00fcller", true, true},
      {U"[ck]ontonummer", RE_IGNORECASE, U"\u212AONTONUMMER", true, true},
      {U"Kiel", RE_NONE, U"KIEL", false, false},
      {U"Kiel", RE_NONE, U"\u212Aiel", false, false},
      {U"(?-i:GmbH)", RE_IGNORECASE, U"gmbh", false, false},
      {U"(?i)gmbh", RE_NONE, U"GMBH", true, true},
      {U"M\u00fcller", RE_NONE, U"M\u00dcller", false, false},
      {U"Rechnung(?:snummer)?", RE_IGNORECASE, U"Kein Treffer hier", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kc::to_utf8(c.pattern) + " / " + kc::to_utf8(c.text));
    const auto re = Regex::compile(c.pattern, c.flags);
    EXPECT_EQ(re->search(c.text).has_value(), c.matches);
    EXPECT_EQ(need_met_in(*re, c.text), c.need_met);
  }
}

// A search over `windows` finds exactly the matches of the whole text.
void expect_windows_find_what_the_full_search_finds(const Regex& re, std::u32string_view text,
                                                    const std::vector<std::pair<std::size_t, std::size_t>>& windows) {
  std::vector<std::pair<std::size_t, std::size_t>> full, within;
  re.for_each(text, [&](const kc::Match& m) {
    full.emplace_back(m.start(), m.end());
    return true;
  });
  re.for_each_in(text, windows, [&](const kc::Match& m) {
    within.emplace_back(m.start(), m.end());
    return true;
  });
  EXPECT_EQ(within, full) << kc::to_utf8(text);
}

// Every match starts at most `distance` characters before an occurrence of
// one of the lead literals, and for_each_in over the windows that follow
// from that finds exactly what for_each finds.
TEST(RegexLiterals, LeadWindowsFindWhatTheFullSearchFinds) {
  const std::vector<std::pair<std::u32string, unsigned>> patterns = {
      {U"[A-Z][\\w&.-]{0,20}(?: [A-Z][\\w&.-]{0,20}){0,3} (?:GmbH|AG|KG|Ltd)\\b", RE_NONE},
      {U"\\b\\w{1,30}(?:stra\u00dfe|weg|allee) \\d+", RE_IGNORECASE},
      {U"(?:Herr|Frau) (?:Dr\\. )?[A-Z]\\w+", RE_NONE},
      {U"Kundennummer:? ?\\d+", RE_IGNORECASE},
      {kFirmLike, RE_IGNORECASE},
  };
  const std::vector<std::u32string> texts = {
      U"Die Schneider Bau GmbH und Becker & S\u00f6hne KG sowie die Nordlicht AG. Frau Dr. Weber, Herr Kohl.",
      U"Lindenstra\u00dfe 5, Gartenweg 12 und KASTANIENALLEE 3; Kundennummer 4711, KUNDENNUMMER: 99",
      U"GmbH am Anfang, ohne Namen; Ltd",
      U"Am Tag des Vertrags: Cooperativa Alfaro, S.\u00a0Coop. und Ateliers du Port SARL, Bond & de Solicitors",
      U"",
  };
  for (const auto& [pattern, flags] : patterns) {
    SCOPED_TRACE(kc::to_utf8(pattern));
    const auto re = Regex::compile(pattern, flags);
    const auto lead = kc::literal_lead(*re);
    ASSERT_TRUE(lead.has_value());
    for (const auto& text : texts) {
      std::vector<std::pair<std::size_t, std::size_t>> windows;
      for (std::size_t at = 0; at < text.size(); ++at)
        for (const auto& lit : lead->literals)
          if (at + lit.folded.size() <= text.size() &&
              kc::text_has_literal(text.substr(at, lit.folded.size()), lit))
            windows.emplace_back(at > lead->distance ? at - lead->distance : 0, at + 1);
      std::sort(windows.begin(), windows.end());
      std::vector<std::pair<std::size_t, std::size_t>> merged;
      for (const auto& w : windows) {
        if (!merged.empty() && w.first <= merged.back().second) {
          merged.back().second = std::max(merged.back().second, w.second);
        } else {
          merged.push_back(w);
        }
      }
      windows = std::move(merged);
      expect_windows_find_what_the_full_search_finds(*re, text, windows);
    }
  }
}

TEST(RegexLiterals, NoLeadWhereAMatchNeedNotHoldALiteral) {
  for (const auto& [pattern, flags] : std::vector<std::pair<std::u32string, unsigned>>{
           {U"(?:Herr )?\\w+", RE_NONE},
           {U"\\d{5}", RE_NONE},
           {U"(\\w+) \\1 GmbH", RE_NONE},
           {U"x*", RE_NONE},
           {U"[A-Z]\\w* (?:GmbH|AG)", RE_NONE}}) {
    SCOPED_TRACE(kc::to_utf8(pattern));
    EXPECT_FALSE(kc::literal_lead(*Regex::compile(pattern, flags)).has_value());
  }
}

TEST(RegexLiterals, ShortFormsAmongManyAreKeyedByTheBlankBeforeThem) {
  const auto re = Regex::compile(kFirmLike, RE_IGNORECASE);
  const auto lead = kc::literal_lead(*re);
  ASSERT_TRUE(lead.has_value());
  for (const auto& lit : lead->literals) {
    SCOPED_TRACE(kc::to_utf8(lit.folded));
    ASSERT_GE(lit.folded.size(), 3u);
    EXPECT_EQ(lit.folded[0], U' ');
  }
  const struct {
    std::u32string text;
    bool need_met;
  } cases[] = {
      {U"Am Tag nach dem Vertrag kam der Zug mit 3kg Werkzeug; Anfrage per Convoy-Envelope, zinc.", false},
      {U"Die Nordlicht AG", true},
      {U"Brauerei Aschenbach GmbH", true},
      {U"Cooperativa San Isidro, S. Coop.", true},
      {U"Oulun Kone Oy", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kc::to_utf8(c.text));
    EXPECT_EQ(need_met_in(*re, c.text), c.need_met);
    EXPECT_EQ(re->search(c.text).has_value(), c.need_met);
  }
}

// The characters a match can begin with: ASCII ones listed, then "+hi"
// for characters from U+0300 up (other scripts' digits) or "+any" for every
// character above U+007F; "none" when the pattern may match the empty text.
std::string first_of(std::u32string_view pattern, unsigned flags) {
  const auto f = kc::first_chars(*Regex::compile(pattern, flags));
  if (!f) return "none";
  std::string out;
  for (std::size_t c = 0; c < 128; ++c)
    if (f->ascii[c]) out += static_cast<char>(c);
  if (f->high == kc::FirstChars::High::from_0300) out += "+hi";
  if (f->high == kc::FirstChars::High::any) out += "+any";
  return out;
}

TEST(RegexLiterals, FirstCharacterTable) {
  const std::vector<std::pair<std::u32string, std::pair<unsigned, std::string>>> cases = {
      {U"\\b\\d{5}\\b", {RE_NONE, "0123456789+hi"}},
      {U"(?<![\\d\\-/])(?:\\d{1,2}-)?\\d{1,3}\\s+[A-Z]", {RE_NONE, "0123456789+hi"}},
      {U"\\d*x", {RE_NONE, "0123456789x+hi"}},
      {U"(?:\\+|00)49 ?\\d", {RE_NONE, "+0"}},
      {U"[0-9]{4}|[\\d]{2}/", {RE_NONE, "0123456789+hi"}},
      {U"[A-C]{2}\\d{2}", {RE_NONE, "ABC"}},
      {U"(?=\\w)\\d+", {RE_NONE, "0123456789+hi"}},
      // Caseless letters stand for both cases and the non-ASCII letters
      // that match them (Kelvin sign, long s, dotted and dotless i).
      {U"ab", {RE_IGNORECASE, "Aa+any"}},
      {U"(?i:k)1", {RE_NONE, "Kk+any"}},
      {U"[a-b]", {RE_IGNORECASE, "ABab+any"}},
      {U"\u00e4x", {RE_NONE, "+any"}},
      {U"[\u20ac$]\\d", {RE_NONE, "$+any"}},
      // Nothing narrower than "anything" is known, or an empty match is possible.
      {U"\\w+", {RE_NONE, "none"}},
      {U"[^0-9]x", {RE_NONE, "none"}},
      {U".\\d", {RE_NONE, "none"}},
      {U"\\d?", {RE_NONE, "none"}},
      {U"(\\d)\\1", {RE_NONE, "none"}},
  };
  for (const auto& [pattern, expect] : cases) {
    SCOPED_TRACE(kc::to_utf8(pattern));
    const std::string got = first_of(pattern, expect.first);
    if (expect.second == "none") {
      // Either unknown or every character: no narrowing.
      const auto f = kc::first_chars(*Regex::compile(pattern, expect.first));
      EXPECT_TRUE(!f || (f->ascii.all() && f->high == kc::FirstChars::High::any)) << got;
    } else {
      EXPECT_EQ(got, expect.second);
    }
  }
}

// Searching only at the characters a match can begin with finds what the
// search over the whole text finds, digits of other scripts included.
TEST(RegexLiterals, FirstCharacterWindowsFindWhatTheFullSearchFinds) {
  const std::vector<std::pair<std::u32string, unsigned>> patterns = {
      {U"\\b\\d{5}[^\\S\\n]+[A-Z]\\w+", RE_NONE},
      {U"\\b(?:\\d{1,2}\\.\\d{1,2}\\.\\d{2,4}|\\d{4}-\\d{2}-\\d{2})\\b", RE_NONE},
      {U"(?<!\\d)(?:\\+|00)\\d{2}[ /]?\\d+", RE_NONE},
      {U"\\d+(?:[.,]\\d+)?\\s?(?:EUR|\u20ac)", RE_IGNORECASE},
  };
  const std::vector<std::u32string> texts = {
      U"10115 Berlin, am 3.4.2024 und 2024-04-03; Tel. +49 30 1234, 0049/301 oder 12,50 EUR und 7 \u20ac",
      U"\u0661\u0662\u0663\u0664\u0665 Kairo, \u0663.\u0664.\u0662\u0660\u0662\u0664 \u0967\u0968 eur",
      U"ohne Ziffern",
      U"",
  };
  for (const auto& [pattern, flags] : patterns) {
    SCOPED_TRACE(kc::to_utf8(pattern));
    const auto re = Regex::compile(pattern, flags);
    const auto first = kc::first_chars(*re);
    ASSERT_TRUE(first.has_value());
    for (const auto& text : texts) {
      std::vector<std::pair<std::size_t, std::size_t>> windows;
      for (std::size_t at = 0; at < text.size(); ++at) {
        if (!first->admits(text[at])) continue;
        if (!windows.empty() && windows.back().second == at) windows.back().second = at + 1;
        else windows.emplace_back(at, at + 1);
      }
      expect_windows_find_what_the_full_search_finds(*re, text, windows);
    }
  }
}

}  // namespace

// Windows from a run of characters near a match's start: searching only
// the windows finds exactly the matches a search of the whole text finds,
// for hand-picked patterns and texts at the edges of the windows, and for
// every step of the real table on the gold corpus texts.
#include "tests/engine/rules/sample_texts.h"
#include "kestravane/engine/rules/step_windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/rules/pipeline_spec.h"

namespace kestravane::engine {
namespace step_windows_test {

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

Spans all_matches(const core::Regex& re, std::u32string_view text) {
  Spans out;
  re.for_each(text, [&](const core::Match& m) {
    out.emplace_back(m.start(), m.end());
    return true;
  });
  return out;
}

Spans window_matches(const core::Regex& re, std::u32string_view text, const Spans& windows) {
  Spans out;
  re.for_each_in(text, windows, [&](const core::Match& m) {
    out.emplace_back(m.start(), m.end());
    return true;
  });
  return out;
}

struct Case {
  const char* pattern;
  unsigned flags;
  const char* text;
  std::size_t matches;  // found by a search of the whole text
};

// Each pattern has an anchor; the texts put matches at the edges of the
// windows: at the text's start and end, right after other runs of the
// anchor characters, with the longest and shortest parts in front.
const Case kCases[] = {
    // Fixed distance: two letters, then the digit run.
    {R"(\b(?:[A-Z]{2}|[a-z]{2})\d{2}(?:[^\S\r\n]?\d{1,4}){4,9}\b)", 0,
     "DE89 3704 0044 0532 0130 00 und de89370400440532013000, 12 34 AB12 3456 7890 1234 5", 3},
    {R"(\b[A-Z]{2}\d{2}[A-Z0-9]{3}\d{11}\b)", 0, "DE98ZZZ09999999999 x DE98ZZZ0999999999 12345678901 AT12ABC12345678901", 2},
    // A long run of a class, at the match's start.
    {R"(\b[A-HJ-NPR-Z0-9]{17}\b)", 0, "WVWZZZ1JZXW000001 WVWZZZ1JZXW00000 WVWZZZ1JZXW0000012 ABCDEFGHJKLMNPRST", 2},
    // A gap of any length in front of the run: the name before an "@".
    {R"(\b[\w.%+\-]+@(?:[^\W_]|[.\-])+\.[^\W\d_]{2,}\b)", 0,
     "@x.de a@b.de, ganz.langer.name+tag@beispiel-firma.example und m\u00fcller@m\u00fcller.de @", 3},
    // Alternatives of different lengths in front of the digits, caseless.
    {R"(\b(?:(?i:dollar(?:s)?|eur(?:o(?:s)?)?|pfund|tl)|(?-i:TRY|PLN))\s?\d+(?:[.,]\d+)*(?!\w))", core::RE_IGNORECASE,
     "EUR 12,50 und euros 3 und Dollars100 TRY 5 try 6 tl9 x 77 PLN", 5},
    // A label, then any run of separators, then the digits.
    {R"((?:Kto\.?|Konto)[\s:.]+(\d{6,12})(?!\d))", core::RE_IGNORECASE, "Kto. : . 1234567 Konto 12345 KONTO\n\n123456789012", 2},
    // A caseless label of letters that the anchor run must not take in.
    {R"(\b(Tel\.?|Nr\.?)[\s:.](\+?\d[\d\s\-/]{3,25}\d))", core::RE_IGNORECASE, "Tel. 030 1234567 nr:+49 30 123 tel 1", 2},
    // Labels with blanks inside, then any run of separators, then the digits.
    {R"(\bAccount(?:\s+(?:No\.?|Number|#))?[\s:.]+(\d{6,12})(?!\d))", core::RE_IGNORECASE,
     "Account No. 12345678, account number: 1234567 and Account 123 and ACCOUNT #\n\n   987654321", 3},
    // Host names of words and placeholders of any length before a dot.
    {R"((?<![\w@./:\-])(?:(?:[A-Za-z0-9]|(?-i:__KQ_[A-Z][A-Z_]*_\d+__))+(?:\-+[A-Za-z0-9]+)*\.)+(?:de|com|org)\b)",
     core::RE_IGNORECASE, "kanzlei-muster.de, www.__KQ_ORG_1__.com und ende. Die Seite beispiel.org.", 3},
    // Months spelled out in front of a day, or a day in front of them.
    {R"(\b(?:\d{1,2}\.?\s+(?:Januar|M\u00e4rz)|(?:January|March)\s+\d{1,2}(?:st|nd)?,?\s+\d{4})\b)", core::RE_IGNORECASE,
     "1. Januar, 12 M\u00c4RZ und March   3rd, 2024 and january 21st 2023", 3},
};

TEST(StepWindows, AnchorWindowsHoldEveryMatch) {
  for (const Case& c : kCases) {
    const auto re = core::Regex::compile(std::string_view(c.pattern), c.flags);
    const auto anchor = run_anchor(*re);
    ASSERT_TRUE(anchor.has_value()) << c.pattern;
    const std::u32string text = core::to_u32(c.text);
    const Spans full = all_matches(*re, text);
    EXPECT_EQ(full.size(), c.matches) << c.pattern;
    // The windows as they are, and with the text cut at every place, so
    // that matches and anchor runs meet the text's edges.
    for (std::size_t from = 0; from <= text.size(); from += 3) {
      const std::u32string part = text.substr(from);
      Spans windows;
      if (!anchor_windows(*anchor, part, windows)) continue;
      EXPECT_EQ(window_matches(*re, part, windows), all_matches(*re, part)) << c.pattern << " on: " << core::to_utf8(part);
    }
  }
}

// The runs of an anchor's characters are found a block of places at a
// time: runs of every length at every place of a block, across blocks'
// edges and up to the text's end, with members beyond ASCII, must give
// windows that hold every match of a pattern that needs the whole run.
TEST(StepWindows, AnchorRunsAcrossBlocks) {
  struct RunCase {
    const char* pattern;
    const char* member;  // one character of the anchor's set
  };
  const RunCase cases[] = {
      {"(?<!@)@@@(?!@)", "@"},
      {"(?<![0-9\u0660-\u0669])[0-9\u0660-\u0669]{2}(?![0-9\u0660-\u0669])", "\u0663"},
      {"(?<![A-Z\u0080-\U0010FFFF])[A-Z\u0080-\U0010FFFF]{4}(?![A-Z\u0080-\U0010FFFF])", "\U0001F600"},
      {"(?<![A-Z\u0080-\U0010FFFF])[A-Z\u0080-\U0010FFFF]{4}(?![A-Z\u0080-\U0010FFFF])", "Q"},
  };
  for (const RunCase& c : cases) {
    std::size_t found = 0;
    const auto re = core::Regex::compile(std::string_view(c.pattern));
    const auto anchor = run_anchor(*re);
    ASSERT_TRUE(anchor.has_value()) << c.pattern;
    for (std::size_t at = 0; at < 34; ++at) {
      for (std::size_t length = 1; length < 20; ++length) {
        std::string run;
        for (std::size_t k = 0; k < length; ++k) run += c.member;
        for (const std::size_t tail : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
          const std::u32string text =
              core::to_u32(std::string(at, '.') + run + "..." + run + std::string(tail, '.') + run);
          Spans windows;
          if (!anchor_windows(*anchor, text, windows)) continue;
          const Spans full = all_matches(*re, text);
          found += full.size();
          EXPECT_EQ(window_matches(*re, text, windows), full) << c.pattern << " on: " << core::to_utf8(text);
        }
      }
    }
    EXPECT_GT(found, 20u) << c.pattern;
  }
}

// Patterns without a narrow run, or whose search PCRE2 already starts only
// at rare characters, get no windows: the step then searches the whole
// text as before.
TEST(StepWindows, NoWindowsWithoutANarrowRun) {
  for (const char* p : {R"(\b[A-Z][a-z]+\b)", R"((\w+)\s\1\d)", R"([^a]+\d)", R"(\w+\s+\d+)", R"((?=\d)\w)",
                        R"(\#\d{2})"}) {
    const auto re = core::Regex::compile(std::string_view(p));
    const auto anchor = run_anchor(*re);
    EXPECT_TRUE(!anchor || !anchor_pays(*anchor, *re)) << p;
  }
}

using test_texts::read_file;
using test_texts::sample_texts;

TEST(StepWindows, EveryStepsAnchorWindowsHoldEveryMatch) {
  const auto texts = sample_texts();
  ASSERT_GT(texts.size(), 300u);
  const auto& steps = PIPELINE_SORTED();
  const StepAnchors& anchors = STEP_ANCHORS();
  std::size_t anchored = 0, windowed = 0, found = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const RunAnchor* anchor = anchors.anchor(i);
    if (!anchor) continue;
    ++anchored;
    for (const auto& text : texts) {
      Spans windows;
      if (!anchor_windows(*anchor, text, windows)) continue;
      ++windowed;
      const Spans full = all_matches(*steps[i].pattern, text);
      found += full.size();
      EXPECT_EQ(window_matches(*steps[i].pattern, text, windows), full) << steps[i].name << " on: " << core::to_utf8(text);
    }
  }
  // The anchors do their job on these texts at all.
  EXPECT_GT(anchored, 20u);
  EXPECT_GT(windowed, texts.size() * 10);
  EXPECT_GT(found, 100u);
}

// One rewrite of a text: each `from` (looked for after the one before; an
// empty one is an insertion right there) replaced by its `to`, at once.
using Rewrite = std::vector<std::pair<std::u32string, std::u32string>>;

// Applies `rewrite` to `text` and tells `runs` its replaced and written spans.
void apply(std::u32string& text, const Rewrite& rewrite, StepAnchors::Runs& runs) {
  Spans replaced, written;
  std::u32string out;
  std::size_t last = 0;
  for (const auto& [from, to] : rewrite) {
    const std::size_t at = text.find(from, last);
    ASSERT_NE(at, std::u32string::npos) << core::to_utf8(from) << " in: " << core::to_utf8(text);
    out.append(text, last, at - last);
    replaced.emplace_back(at, at + from.size());
    written.emplace_back(out.size(), out.size() + to.size());
    out += to;
    last = at + from.size();
  }
  out.append(text, last, std::u32string::npos);
  text = std::move(out);
  runs.rewritten(replaced, written);
}

// Through a chain of rewrites, the windows a call keeps (moved along
// through each rewrite) equal those a fresh look at the text gives, for
// every step `fresh` answers for (it returns false for the others), when
// the steps look after every rewrite, after every second one, and only
// before the first and after the last. Returns how many step-and-text
// pairs were compared.
template <class Kept, class Fresh>
std::size_t compare_through_rewrites(const std::u32string& start, const std::vector<Rewrite>& rewrites,
                                     Kept kept_windows, Fresh fresh_windows) {
  const auto& steps = PIPELINE_SORTED();
  std::size_t compared = 0;
  for (const std::size_t every : {std::size_t{1}, std::size_t{2}, rewrites.size()}) {
    std::u32string text = start;
    StepAnchors::Runs runs;
    for (std::size_t round = 0; round <= rewrites.size(); ++round) {
      if (round % every == 0 || round == rewrites.size()) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
          Spans kept, fresh;
          const std::optional<bool> b = fresh_windows(i, text, fresh);
          if (!b) continue;
          const bool a = kept_windows(i, runs, text, kept);
          EXPECT_EQ(a, *b) << steps[i].name << " on: " << core::to_utf8(text) << " looking every " << every;
          if (a && *b) {
            EXPECT_EQ(kept, fresh) << steps[i].name << " on: " << core::to_utf8(text) << " looking every " << every;
          }
          ++compared;
        }
      }
      if (round == rewrites.size()) break;
      apply(text, rewrites[round], runs);
      if (::testing::Test::HasFatalFailure()) return compared;
    }
  }
  return compared;
}

// A text with digit runs, dots, an "@", digits above U+007F and words a
// lead looks for, and rewrites of several spans at once: at the text's
// start and end, spans right next to each other, spans that grow, shrink,
// vanish or are inserted, that split a run of digits or join two, two
// spans inside one run, and runs too short for any anchor of their
// characters that grow long enough by a rewrite next to them or by joining.
const std::u32string kRewrittenText =
    U"12 345 Herr M\u00fcller, Tel. 0301234, mail x@y.de, 678.9 \u0661\u0662 WVWZZZ1JZ XW0000012 AB mit Anna Lux "
    U"Ende 99";
const std::vector<Rewrite> kManySpanRewrites = {
    {{U"12", U"7"}, {U" ", U""}, {U"M\u00fcller", U"[P_1]Frau Kurz"}},
    {{U"30", U"3"}, {U"23", U"2 3"}, {U"1JZ X", U"1JZX"}, {U"99", U"100"}},
    {{U".9", U"9"}, {U" mit", U"C mit"}, {U"Anna Lux", U"xAnna"}, {U"Ende", U"E"}, {U"", U"5"}},
    {{U"7345", U"Tel "}, {U"x@y", U"a1@b2"}, {U"100", U""}},
};

// The runs a call keeps for all anchors at once give every step the windows
// a fresh look at the text gives, through chains of rewrites that add and
// remove digits, dots and "@".
TEST(StepWindows, KeptRunsFollowRewrites) {
  const StepAnchors& anchors = STEP_ANCHORS();
  const auto kept = [&](std::size_t i, StepAnchors::Runs& runs, std::u32string_view text, Spans& out) {
    return anchors.windows(i, runs, text, out);
  };
  const auto fresh = [&](std::size_t i, std::u32string_view text, Spans& out) -> std::optional<bool> {
    const RunAnchor* anchor = anchors.anchor(i);
    if (!anchor) return std::nullopt;
    return anchor_windows(*anchor, text, out);
  };
  std::size_t compared = compare_through_rewrites(
      U"IBAN DE89 3704 0044 0532 0130 00, mail an a.b@c.de, am 3. M\u00e4rz 2024; www.x.org.",
      {{{U"DE89 3704 0044 0532 0130 00", U"[IBAN_1]"}},
       {{U"a.b@c.de", U"Anna Beispiel, Nr. 1234567"}},
       {{U"3. M\u00e4rz 2024", U"12.03.2024 EUR 15"}},
       {{U"www.x.org", U"\u0661\u0662\u0663\u0664\u0665\u0666 @@"}}},
      kept, fresh);
  compared += compare_through_rewrites(kRewrittenText, kManySpanRewrites, kept, fresh);
  EXPECT_GT(compared, 50u);
}

// Leads: the words a match begins with and what may stand in front of it.
// The texts put matches at the text's start and end, after characters that
// do and do not end a word, in other cases, and behind letters above U+007F
// that fold to ASCII ones (the Kelvin sign, the dotless i).
const Case kLeadCases[] = {
    {R"((?<![\w\[])(?i:anna|bob|eva)(?:\s+[A-Z]\w+)?(?!\w))", 0,
     "Anna Lux, [Bob], xAnna, ANNA und eva. 1Bob _eva \u00e4Anna Eva-Maria bob", 5},
    {R"(\b(?:Tel\.?|Telefon|Fon)[:.\s]\s*\+?\d[\d\s/-]{3,20}\d)", core::RE_IGNORECASE,
     "Tel. 030 1234567, fon:0171 555 12, Telefon 089/1234 und xTel 123456 TEL:12345", 4},
    {R"((?<![^\W\d])(?:Herr|Frau|Dr\.?)\s+[A-Z\u00c4\u00d6\u00dc][a-z\u00e4\u00f6\u00fc\u00df]+)", 0,
     "Herr M\u00fcller, 3Frau Lang, xHerr Kurz, Dr. Ost und Dr Weg, Frau \u00d6z", 5},
    {R"(\b(?:mit|bei|von|\u00fcber)\s+([A-Z][a-z]+))", 0, "mit Anna, \u00fcber Bernd, zumit Carl, von Dora", 3},
    {R"((?<![\w.])(?i:kim|li)\b)", 0, "Kim, \u212aim, .kim, akim, LI und l\u0131", 4},
};

// Every case's pattern gets a lead (`read`), and the windows it gives
// (`windows`) find what the whole-text search finds on every suffix of the
// case's text, which holds `matches` matches.
template <class Cases, class Read, class Windows>
void expect_windows_hold_every_match(const Cases& cases, Read read, Windows windows_of) {
  for (const Case& c : cases) {
    const auto re = core::Regex::compile(std::string_view(c.pattern), c.flags);
    const auto lead = read(*re);
    ASSERT_TRUE(lead.has_value()) << c.pattern;
    const std::u32string text = core::to_u32(c.text);
    EXPECT_EQ(all_matches(*re, text).size(), c.matches) << c.pattern;
    for (std::size_t from = 0; from <= text.size(); ++from) {
      const std::u32string part = text.substr(from);
      Spans windows;
      if (!windows_of(*lead, part, windows)) continue;
      EXPECT_EQ(window_matches(*re, part, windows), all_matches(*re, part)) << c.pattern << " on: " << core::to_utf8(part);
    }
  }
}

TEST(StepWindows, LeadWindowsHoldEveryMatch) {
  expect_windows_hold_every_match(
      kLeadCases, [](const core::Regex& re) { return prefix_lead(re); },
      [](const auto& lead, std::u32string_view text, Spans& out) { return lead_windows(lead, text, out); });
}

// Patterns whose matches need not begin with a few listed words, or need
// not start at a word start, get no lead.
TEST(StepWindows, NoLeadWithoutListedWordsAtWordStarts) {
  for (const char* p : {R"(\b[A-Z][a-z]+\b)", R"(\w+)", R"((?:Tel|Fax)\s\d+)", R"(\b(?:Tel|[A-Z])\w*)",
                        R"((?<!\d)(?:Tel|Fax))", R"(\b(?:@|Tel))", R"((?<![\w\[])(?:Anna)?\d+)"}) {
    const auto re = core::Regex::compile(std::string_view(p));
    EXPECT_FALSE(prefix_lead(*re).has_value()) << p;
  }
}

// Every step's lead, on the gold corpus texts: the windows from the word
// starts a call keeps are those of a look at every position, and they hold
// every match; through rewrites the kept word starts follow the text.
TEST(StepWindows, EveryStepsLeadWindowsHoldEveryMatch) {
  const auto texts = sample_texts();
  const auto& steps = PIPELINE_SORTED();
  const StepAnchors& anchors = STEP_ANCHORS();
  std::size_t leads = 0, windowed = 0, found = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const PrefixLead* lead = anchors.lead(i);
    if (!lead) continue;
    ++leads;
    for (const auto& text : texts) {
      StepAnchors::Runs runs;
      Spans kept, fresh;
      const bool a = anchors.lead_windows(i, runs, text, kept), b = lead_windows(*lead, text, fresh);
      ASSERT_EQ(a, b) << steps[i].name << " on: " << core::to_utf8(text);
      if (!a) continue;
      EXPECT_EQ(kept, fresh) << steps[i].name << " on: " << core::to_utf8(text);
      ++windowed;
      const Spans full = all_matches(*steps[i].pattern, text);
      found += full.size();
      EXPECT_EQ(window_matches(*steps[i].pattern, text, kept), full) << steps[i].name << " on: " << core::to_utf8(text);
    }
  }
  // The leads do their job on these texts at all.
  EXPECT_GT(leads, 5u);
  EXPECT_GT(windowed, texts.size() * 3);
  EXPECT_GT(found, 50u);
}

// Patterns whose matches begin with two characters of narrow sets, case
// kept: a capital, then a capital, a digit or a blank. The texts put
// matches at the text's edges, after capitalised words whose second
// letter is small, and in caseless parts that take in both cases.
const Case kPairCases[] = {
    // Plates: one to three capitals (or umlauts), a hyphen or blank, more
    // capitals; and the current British form in the other alternative.
    {"\\b[A-Z\u00dc\u00d6\u00c4]{1,3}\\s*(?:-|\\s)\\s*[A-Z]{1,2}\\s+\\d{1,4}\\b|"
     "\\b[A-HJ-PR-Y]{2}(?:0[2-9]|[12]\\d)\\s?[A-HJ-PR-Z]{3}\\b",
     0, "B-MW 123 Berlin, M AB 12 und \u00d6HR - X 9; Bus AB12 CDE Ende KA AB 1", 5},
    // Post codes: a capital, then a digit or a capital, or a fixed word.
    {"\\b((?:GIR ?0AA|[A-PR-UWYZ](?:\\d{1,2}|[A-HK-Y]\\d|[A-HK-Y]\\d[\\dABEHMNPRVWXY]|\\d[A-HJKSTUW]) ?"
     "\\d[ABD-HJLNP-UW-Z]{2}))\\b",
     0,
     "SW1A 1AA? M1 1AE, Gir 0AA GIR 0AA London EC1 4AB W1 2DD", 5},
    // A caseless part takes in both cases; its first characters stay no
    // small letters only outside it.
    {"(?<!\\w)(?:(?-i:[A-Z][0-9])|(?-i:Q)(?i:[0-9]))[0-9]*", core::RE_IGNORECASE, "A1 B22 q3 Q4 Qx R9", 4},
};

TEST(StepWindows, PairWindowsHoldEveryMatch) {
  expect_windows_hold_every_match(
      kPairCases, [](const core::Regex& re) { return pair_lead(re); },
      [](const auto& lead, std::u32string_view text, Spans& out) { return pair_windows(lead, text, out); });
}

// No pair lead where a match may be one character long, may begin with a
// small letter or a blank (a caseless letter takes in the small one), or
// may go on with a small letter.
TEST(StepWindows, NoPairLeadForCommonPairs) {
  for (const char* p : {R"(\b[A-Z]\d?)", R"(\b[A-Z][a-z]+)", R"((?i:AB)\d)", R"( [A-Z]\d)", R"(\b[A-Z]\w)",
                        R"([A-Z](?:\d|x))", R"(\b[A-Z]\s*[a-z])", R"([A-Z].)"}) {
    const auto re = core::Regex::compile(std::string_view(p));
    EXPECT_FALSE(pair_lead(*re).has_value()) << p;
  }
}

// Every step's pair lead, on the gold corpus texts: the windows hold every
// match.
TEST(StepWindows, EveryStepsPairWindowsHoldEveryMatch) {
  const auto texts = sample_texts();
  const auto& steps = PIPELINE_SORTED();
  const StepAnchors& anchors = STEP_ANCHORS();
  std::size_t pairs = 0, windowed = 0, found = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (!anchors.pair(i)) continue;
    ++pairs;
    for (const auto& text : texts) {
      Spans windows;
      if (!anchors.pair_windows(i, text, windows)) continue;
      ++windowed;
      const Spans full = all_matches(*steps[i].pattern, text);
      found += full.size();
      EXPECT_EQ(window_matches(*steps[i].pattern, text, windows), full) << steps[i].name << " on: " << core::to_utf8(text);
    }
  }
  // The pair leads do their job on these texts at all.
  EXPECT_GT(pairs, 1u);
  EXPECT_GT(windowed, texts.size());
  EXPECT_GT(found, 10u);
}

// The word starts a call keeps are found a block of characters at a time:
// a lead word after each kind of character that ends no word (the ASCII
// ones next to the letters among them, DEL, a digit, a letter above
// U+007F, characters around U+7FFF and beyond 16 bits) and after ones
// that do end one ("_", letters), and a word that
// begins with a letter above U+007F right after a letter, at every place
// within a block and in the tail behind the last block, get the windows of
// a look at every position.
TEST(StepWindows, KeptWordStartsAfterEveryKindOfCharacter) {
  std::vector<PatternStep> steps(1);
  steps[0].name = "LEAD";
  steps[0].pattern = core::Regex::compile(std::string_view("\\b(?i:anna|\u00fcber)"));
  const StepAnchors anchors(steps);
  ASSERT_NE(anchors.lead(0), nullptr);
  const char* const befores[] = {" ",  "\n", "@", "[", "\\", "]", "^", "`", "{", "|", "}", "~", "\x7f",
                                 "-",  "1",  "/", ":", "\u00e4", "\u00df", "_", "a", "Z", "x",
                                 "\u7fff", "\u8000", "\U0001F600"};
  for (const char* before : befores) {
    for (const char* word : {"Anna", "\u00fcber"}) {
      // Filler of every length from one block to two, so that the word
      // stands at every place within a block.
      std::string utf8;
      for (std::size_t k = 0; k < 20; ++k) utf8 += std::string(17 + k, '.') + before + word;
      for (const std::size_t tail : {std::size_t{0}, std::size_t{5}}) {
        const std::u32string text = core::to_u32(utf8 + std::string(tail, '.'));
        StepAnchors::Runs runs;
        Spans kept, fresh;
        ASSERT_TRUE(lead_windows(*anchors.lead(0), text, fresh)) << before << word;
        ASSERT_TRUE(anchors.lead_windows(0, runs, text, kept)) << before << word;
        EXPECT_EQ(kept, fresh) << "after " << before << ": " << word;
      }
    }
  }
}

TEST(StepWindows, KeptWordStartsFollowRewrites) {
  const StepAnchors& anchors = STEP_ANCHORS();
  const auto kept = [&](std::size_t i, StepAnchors::Runs& runs, std::u32string_view text, Spans& out) {
    return anchors.lead_windows(i, runs, text, out);
  };
  const auto fresh = [&](std::size_t i, std::u32string_view text, Spans& out) -> std::optional<bool> {
    const PrefixLead* lead = anchors.lead(i);
    if (!lead) return std::nullopt;
    return lead_windows(*lead, text, out);
  };
  std::size_t compared = compare_through_rewrites(
      U"Sehr geehrter Herr M\u00fcller, Tel. 030 1234567, mit Anna Lux \u00fcber Bernd.",
      {{{U"M\u00fcller", U"[P_1]Frau Kurz"}},
       {{U"030 1234567", U"Tel:0171 5555555 "}},
       {{U"Anna Lux", U"xAnna"}}},
      kept, fresh);
  compared += compare_through_rewrites(kRewrittenText, kManySpanRewrites, kept, fresh);
  EXPECT_GT(compared, 15u);
}

// The keyword gates, on the patterns of the table they are written for.
const core::Regex& table_pattern(std::string_view name) {
  for (const PatternStep& s : PIPELINE_SORTED())
    if (s.pattern_name == name && s.pattern) return *s.pattern;
  throw std::runtime_error("no step with pattern " + std::string(name));
}

struct KeyCase {
  const char* pattern_name;
  const char* text;
  std::size_t matches;  // found by a search of the whole text
};

// Matches at the text's edges, of every form of the pattern, and near
// misses the gates must let through or may leave out.
const KeyCase kKeyCases[] = {
    // Invoice numbers: the short forms, the labels in four languages, a
    // label inside a longer word, and "r" before digits and separators.
    {"RECHNUNGSNR", "RE-2022-1000 und RE 2024/17, rg-2024-1 sowie R123456, RN-1234567 und Rn1234567", 6},
    {"RECHNUNGSNR", "Gesamtrechnung Nr. 123456; Rechnungsnummer: AB-12345; RECHNUNGS-NR 2024/17", 3},
    {"RECHNUNGSNR", "Invoice No. 12345, invoice: ABC-12345, Inv. No. 2024/17, Facture n\u00b0 123456, Factura n.\u00ba 777777",
     5},
    {"RECHNUNGSNR", "Ihre 2024/12 f\u00fcr 1234567, Nr. 12, Rr 1234567 und Frau R.", 0},
    {"RECHNUNGSNR", "Rechnung Nr.\n\n12345 ... R1234567", 2},
    // Digits beyond 16 bits, a dotted capital I.
    {"RECHNUNGSNR", "R\U0001D7D8\U0001D7D9\U0001D7DA\U0001D7DB\U0001D7DC\U0001D7DD und \u0130nvoice No. 12345", 2},
    // British post codes after one to three words of a city, with letters
    // beyond ASCII, the fixed form, a digit beyond ASCII in the inward code,
    // two in one run, and capitals that are no post code.
    {"GB_CITY_POSTCODE", "Birmingham B1 1BB, London SW19 5AE and Newcastle upon Tyne NE1 3UQ", 3},
    {"GB_CITY_POSTCODE", "Cambridge CB2 1RX Leeds LS1 4DY; Bootle GIR 0AA; \u00c5lesund Stra\u00dfe W1A 0AX", 4},
    {"GB_CITY_POSTCODE", "Leeds LS1 \u0664DY and GmbH AG 1AB BGB ISBN 3AA Leeds LS1 4CI", 1},
    {"GB_CITY_POSTCODE", "Bristol BS1 6AA", 1},
    {"GB_CITY_POSTCODE", "Unit 9, Potters Yard, Stoke-on-Trent ST4 2RW\n17 WHINMOOR CRESCENT\nLEEDS LS14 1AS", 2},
    {"GB_CITY_POSTCODE", "\U0001F600 Leeds LS1 \U0001D7D9DY", 1},
    // Birth dates after every keyword, in any case, and after a star.
    {"GEBURTSDATUM", "geboren am 01.05.1963, geb. 1.2.1960, Geburtsdatum: 3.4.1970, DOB 4/5/1980", 4},
    {"GEBURTSDATUM", "Date of birth: 1 May 2025, date de naissance: 02.02.2002, born on 12.05.1990", 3},
    {"GEBURTSDATUM", "n\u00e9e 01.02.1960, N\u00c9: 03.04.1970, naci\u00f3 el 5/6/1970, nacida 1.1.1999", 4},
    {"GEBURTSDATUM", "fecha de nacimiento: 01.01.2000; Ohlsen, Jens, *14.08.1975 und * 1.2.1933; 3 * 4", 3},
    {"GEBURTSDATUM", "Geburtstag 01.01.1990", 1},
    {"GEBURTSDATUM", "DOB 6 14 1958, date of birth is 17 04 1952, born 3 4 21, 14 1958", 2},
    {"GEBURTSDATUM", "Ne(e) le : 17 04 1952, N\u00e9(e) le 03/02/1971, NE(E) 1.2.1990, ne (e) 1.2.1990", 3},
    {"GEBURTSDATUM", "F. nac.: 30-01-1961; Nacimiento: 1961-01-30; nac. 3/4/1950; nacional 12-12-2000", 3},
    {"GEBURTSDATUM", "DDN : 14/12/1961, n\u00e9e \u00e0 Saint-Malo (35) le 3 mars 1950, n\u00e9 \u00e0 Brest le 01/02/1990", 3},
    {"GEBURTSDATUM", "n\u00e9 \u00e0 Tulle (Corr\u00e8ze) le 3 mai 1940, n\u00e9e \u00e0 Morlaix (29600) le 02/06/1952, "
                     "Date et lieu de naissance : Le 14/06/1986, date and place of birth: 1.2.1960", 4},
    {"GEBURTSDATUM", "Castells (n. 14/07/1941), Abbott (b. 3 May 1950), (N. 1.2.1960); n. 14/07/1941, (d. 1.2.1960)", 3},
    // Names at the start of a rubrum's lines: before a place marker, and
    // above a role between dashes (after blanks, each kind of dash), at
    // the text's start and end; lines with a dash inside or the marker's
    // prefix only.
    {"RUBRUM_LINE", "Max Mustermann, __KQ_ORT_1__\n \u2013 Kl\u00e4ger \u2013\ngegen\nErika Muster\n\t\u2014 Beklagte \u2014", 2},
    {"RUBRUM_LINE", "In Sachen\n  Dr. Hans-Peter Lux, __KQ_ORT_STREET_12__ und\nAnna Weg\n- Zeugin -\n", 2},
    {"RUBRUM_LINE", "Anna - Berta\nCarla __KQ_OR, x\nDora, __KQ_ORT\nEmil\nx - Kl\u00e4ger -", 0},
    // Roles before a colon: one and two words, with "beim" and "zu 2)",
    // blanks of every kind before the colon, at the text's start and end.
    {"ROLE_COLON_NAME",
     "Kl\u00e4ger: Max Mustermann\nBeklagter zu 2): Erika Muster\nVertreter beim Amtsgericht\t\u00a0: Hans Lux", 3},
    {"ROLE_COLON_NAME", "Zeuge Walter\r: Otto Weg\n\u00c4rztin Maier:  Eva\nx: yz, [Richter: Paul, Schluss:", 2},
};

// Every code point beyond ASCII that a caseless pattern takes as the same
// letter as some ASCII letter or "\u00e9", by the letter (small).
std::map<char32_t, std::vector<char32_t>> same_letters_beyond_ascii() {
  std::u32string all;
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c)
    if (c < 0xD800 || c > 0xDFFF) all += c;
  const auto any = core::Regex::compile(std::string_view("[a-z\u00e9]"), core::RE_IGNORECASE);
  std::map<char32_t, std::vector<char32_t>> out;
  any->for_each(all, [&](const core::Match& m) {
    const char32_t c = all[m.start()];
    for (char32_t letter : std::u32string(U"abcdefghijklmnopqrstuvwxyz\u00e9")) {
      std::u32string one(1, letter);
      if (core::Regex::compile(std::u32string_view(one), core::RE_IGNORECASE)->search(std::u32string(1, c)))
        out[letter].push_back(c);
    }
    return true;
  });
  return out;
}

// The windows of a gate find what the whole text finds, on every suffix of
// a case's text, and on every spelling of it in which one letter is
// swapped for one the pattern takes as the same (its other case, the long
// s and the Kelvin sign, "\u00c9"), and in capitals and small letters.
TEST(StepWindows, KeyWindowsHoldEveryMatch) {
  const auto beyond = same_letters_beyond_ascii();
  // The ASCII letters caseless patterns take as the same as some beyond
  // ASCII: "i" (the Turkish capital and small dotless i), "k" (the Kelvin
  // sign), "s" (the long s).
  EXPECT_EQ(beyond.count(U'i') + beyond.count(U'k') + beyond.count(U's'), 3u);
  const auto spellings = [&](char32_t c) {
    std::vector<char32_t> out;
    const char32_t small = core::lower(std::u32string(1, c))[0];
    if (small != c) out.push_back(small);
    const char32_t capital = core::upper(std::u32string(1, c))[0];
    if (capital != c) out.push_back(capital);
    if (auto it = beyond.find(small); it != beyond.end())
      for (char32_t b : it->second)
        if (b != c) out.push_back(b);
    return out;
  };
  std::size_t compared = 0;
  for (const KeyCase& c : kKeyCases) {
    const core::Regex& re = table_pattern(c.pattern_name);
    const KeyGate gate = key_gate(c.pattern_name, re);
    ASSERT_NE(gate, KeyGate::none) << c.pattern_name;
    const std::u32string text = core::to_u32(c.text);
    EXPECT_EQ(all_matches(re, text).size(), c.matches) << c.text;
    const auto expect_same = [&](std::u32string_view t) {
      Spans windows;
      if (!key_windows(gate, t, windows)) return;
      ++compared;
      EXPECT_EQ(window_matches(re, t, windows), all_matches(re, t)) << c.pattern_name << " on: " << core::to_utf8(t);
    };
    for (std::size_t from = 0; from <= text.size(); ++from) expect_same(std::u32string_view(text).substr(from));
    expect_same(core::upper(text));
    expect_same(core::lower(text));
    for (std::size_t at = 0; at < text.size(); ++at) {
      for (const char32_t other : spellings(text[at])) {
        std::u32string variant = text;
        variant[at] = other;
        expect_same(variant);
      }
    }
  }
  EXPECT_GT(compared, 1000u);
}

// A pattern of the table without a gate gets none; the gates on the gold
// corpus texts hold every match and leave most texts without a window.
TEST(StepWindows, EveryGatedStepsKeyWindowsHoldEveryMatch) {
  EXPECT_EQ(key_gate("FULL_NAME", table_pattern("FULL_NAME")), KeyGate::none);
  // A gate holds for the pattern text it was written for only: every gated
  // name of the table still has that text (after an edit of the pattern,
  // check the gate against it and record the new text's hash).
  for (const char* name : {"RECHNUNGSNR", "GB_CITY_POSTCODE", "GEBURTSDATUM", "RUBRUM_LINE", "ROLE_COLON_NAME"})
    EXPECT_NE(key_gate(name, table_pattern(name)), KeyGate::none) << name;
  EXPECT_EQ(key_gate("RECHNUNGSNR", *core::Regex::compile(std::u32string_view(U"RE[0-9]+"))), KeyGate::none);
  const auto texts = sample_texts();
  const auto& steps = PIPELINE_SORTED();
  std::size_t gated = 0, windowed = 0, empty = 0, found = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (!steps[i].pattern) continue;
    const KeyGate gate = key_gate(steps[i].pattern_name, *steps[i].pattern);
    if (gate == KeyGate::none) continue;
    ++gated;
    for (const auto& text : texts) {
      Spans windows;
      if (!key_windows(gate, text, windows)) continue;
      ++windowed;
      empty += windows.empty();
      const Spans full = all_matches(*steps[i].pattern, text);
      found += full.size();
      EXPECT_EQ(window_matches(*steps[i].pattern, text, windows), full) << steps[i].name << " on: " << core::to_utf8(text);
    }
  }
  EXPECT_GE(gated, 3u);
  EXPECT_GT(windowed, texts.size() * 2);
  EXPECT_GT(empty, windowed / 2);
  EXPECT_GT(found, 20u);
}

}  // namespace step_windows_test
}  // namespace kestravane::engine

// Start windows of the patterns that begin with a listed word (given
// names, titles, role words and endings): no match of a search of the whole text may start outside
// them, so the search of the windows must find exactly the same matches,
// whatever the case and the characters around.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/name_prescan.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "tests/engine/rules/sample_texts.h"

using namespace kestravane;

namespace {

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

// The spans of the matches found in the windows and in the whole text.
std::pair<Spans, Spans> listed_word_spans(const char* pattern, const std::u32string& text) {
  const core::Regex& re = engine::patterns::get(pattern);
  Spans windows, windowed, whole;
  EXPECT_TRUE(engine::listed_word_windows(pattern, text, windows));
  re.for_each_in(text, windows, [&](const core::Match& m) {
    windowed.emplace_back(m.start(), m.end());
    return true;
  });
  for (const auto& m : re.finditer(text)) whole.emplace_back(m.start(), m.end());
  return {windowed, whole};
}

// One text holding the word in the places the patterns read around it:
// alone, before a name (in capitals too), in a hyphenated name, with a
// genitive s, glued to a word, a bracket, an underscore or a digit, before
// an "@", before a no-break space, at the end.
std::u32string word_frames(const std::u32string& w) {
  return w + U". Herr " + w + U" Müller schrieb (" + w + U"-Lena) " + w + U"s Buch x" + w + U" [" + w + U"] " + w +
         U"_1 " + w + U"9 3" + w + U" Kraus " + w + U"@example.org\n" + w + U" MEIER, " + w + U"\u00A0Berg " + w +
         U" Dr. Anna Maria Schulz " + w;
}

// The word as listed, in small letters, capitalised and in capitals.
std::vector<std::u32string> cases_of(const std::u32string& w) {
  return {w, core::lower(w), core::capitalize(w), core::upper(w)};
}

}  // namespace

TEST(ListedWordWindows, EveryListedWordInEveryFrameAndCase) {
  for (const auto* list : {&lexicon::FIRST_NAMES(), &lexicon::FIRST_NAMES_TR_ASCII()})
    for (const std::u32string& name : *list)
      for (const std::u32string& form : cases_of(name)) {
        const auto [windowed, whole] = listed_word_spans("GAZETTEER_NAME", word_frames(form));
        ASSERT_EQ(windowed, whole) << core::to_utf8(form);
      }
  for (const std::u32string& title : engine::persons::TITLE_WORDS())
    for (const std::u32string& form : cases_of(title)) {
      const auto [windowed, whole] = listed_word_spans("PERSON_TITLED", word_frames(form));
      ASSERT_EQ(windowed, whole) << core::to_utf8(form);
    }
  for (const std::u32string& role : lexicon::ROLE_TITLE_WORDS())
    for (const std::u32string& form : cases_of(role)) {
      const auto [windowed, whole] = listed_word_spans("ROLE_TITLED_NAME", word_frames(form));
      ASSERT_EQ(windowed, whole) << core::to_utf8(form);
    }
  // A role ending after a capital and two or more small letters, or fewer.
  for (const std::u32string& ending : lexicon::ROLE_TITLE_SUFFIXES())
    for (const std::u32string_view stem :
         {U"Steuer", U"Ab", U"Abc", U"Mc", U"Ärzte", U"\u212Aassen", U"Über", U"über", U"Éco", U"Ñu", U"Ǆo"})
      for (const std::u32string& form : {std::u32string(stem) + ending, std::u32string(stem) + core::upper(ending),
                                        std::u32string(stem) + core::capitalize(ending)}) {
        const auto [windowed, whole] = listed_word_spans("ROLE_TITLED_NAME", word_frames(form));
        ASSERT_EQ(windowed, whole) << core::to_utf8(form);
      }
}

namespace {

// The characters beyond ASCII of each simple case folding, from the whole
// code space: the spellings of a letter the caseless rules take as one.
const std::map<char32_t, std::u32string>& caseless_partners() {
  static const std::map<char32_t, std::u32string> partners = [] {
    std::map<char32_t, std::u32string> m;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
      const char32_t f = static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
      if (f != c) m[f].push_back(c);
    }
    for (auto& [f, cs] : m)
      if (f >= 0x80 && cs.find(f) == std::u32string::npos) cs.push_back(f);
    return m;
  }();
  return partners;
}

// The word with each character beyond ASCII spelled, one at a time, in
// every way that folds alike, and with all of them in capitals.
std::vector<std::u32string> caseless_spellings(const std::u32string& w) {
  std::vector<std::u32string> out;
  std::u32string capitals = w;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (w[i] < 0x80) continue;
    capitals[i] = static_cast<char32_t>(u_toupper(static_cast<UChar32>(w[i])));
    const auto it = caseless_partners().find(static_cast<char32_t>(u_foldCase(static_cast<UChar32>(w[i]), U_FOLD_CASE_DEFAULT)));
    if (it == caseless_partners().end()) continue;
    for (char32_t p : it->second) {
      std::u32string v = w;
      v[i] = p;
      out.push_back(v);
    }
  }
  if (!out.empty()) out.push_back(capitals);
  return out;
}

}  // namespace

TEST(ListedWordWindows, WordsBeyondAsciiInEveryCaselessSpelling) {
  struct List {
    const char* pattern;
    std::vector<std::u32string> words;
  };
  std::vector<std::u32string> names(lexicon::FIRST_NAMES().begin(), lexicon::FIRST_NAMES().end());
  names.insert(names.end(), lexicon::FIRST_NAMES_TR_ASCII().begin(), lexicon::FIRST_NAMES_TR_ASCII().end());
  std::vector<std::u32string> endings;
  for (const std::u32string& e : lexicon::ROLE_TITLE_SUFFIXES()) endings.push_back(U"Steuer" + e);
  const std::vector<List> lists = {
      {"GAZETTEER_NAME", names},
      {"PERSON_TITLED", {engine::persons::TITLE_WORDS().begin(), engine::persons::TITLE_WORDS().end()}},
      {"ROLE_TITLED_NAME", {lexicon::ROLE_TITLE_WORDS().begin(), lexicon::ROLE_TITLE_WORDS().end()}},
      {"ROLE_TITLED_NAME", endings},
  };
  std::size_t tried = 0;
  for (const auto& list : lists)
    for (const std::u32string& word : list.words)
      for (const std::u32string& form : caseless_spellings(word)) {
        const auto [windowed, whole] = listed_word_spans(list.pattern, word_frames(form));
        ASSERT_EQ(windowed, whole) << list.pattern << ": " << core::to_utf8(form);
        ++tried;
      }
  EXPECT_GT(tried, 0u);  // the lists hold words beyond ASCII
}

TEST(ListedWordWindows, LettersTheCaselessRulesPairWithAscii) {
  struct Case {
    const char* pattern;
    std::u32string text;
  };
  const std::vector<Case> cases = {
      {"GAZETTEER_NAME", U"\u212Aarl Meier und KARL und \u212A\u212AARL"},  // Kelvin sign for k
      {"GAZETTEER_NAME", U"\u017Fabine Schulz, SABINE, \u017FABINE"},      // long s for s
      {"GAZETTEER_NAME", U"\u0130ngrid Berg, \u0131ngrid Berg, INGRID"},   // dotted and dotless i
      {"GAZETTEER_NAME", U"Tarik Demir, TARIK, Tar\u0131k, TARİK"},         // a listed name with a dotless i
      {"GAZETTEER_NAME", U"Jurgen Jürgen JÜRGEN jürgen"},                   // a name beyond ASCII, in ASCII too
      {"GAZETTEER_NAME", U"ÄAnna öPer ßKarl éSabine"},                      // a letter beyond ASCII before it
      {"GAZETTEER_NAME", U"Ann-Kathrin Ann-Kathrina Anna-Lena Anna-Lenas Anna-Lena-Sophie"},
      {"GAZETTEER_NAME", U"per Per PER Peru perfekt pe"},
      {"GAZETTEER_NAME",
       U"Anna\u00A0Meier, Anna\u2013Lena, \u201EAnna\u201C, Anna\u2019s, Anna\u0307, Anna\u00E9"},  // ends beyond ASCII
      {"GAZETTEER_NAME", U"Karl"},
      // Runs of letters longer than the longest word of a list, and one
      // that runs to the end of the text.
      {"GAZETTEER_NAME", U"Annamariakatharinasophieluisegretelenaheike Berg, Anna-Mariakatharinasophieluise, Anna"},
      {"PERSON_TITLED", U"Dipl.-Betriebsw. Berg, Dipl.-Betriebswirtin Berg, DIPL.-BETRIEBSW.X Lang, Herrnhuter, Herr"},
      {"GAZETTEER_NAME", U"K"},
      {"GAZETTEER_NAME", U""},
      {"PERSON_TITLED", U"M\u0130SS Meier, M\u0131ss Meier, Mi\u017F\u017F Meier, Pr\u0131v.-Doz. Berg"},
      {"PERSON_TITLED", U"Se\u00F1ora Garc\u00EDa, SE\u00D1ORA GARC\u00CDA, Do\u00F1a Ana, Se\u00F1orita L\u00F3pez"},
      {"PERSON_TITLED", U"\u00C4Herr Meier \u00DFFrau Berg 2Herr Kraus _Herr Lang [Herr Wolf]"},
      {"PERSON_TITLED", U"Herr\u00A0Meier, Frau\u2003Berg, Dr.\u00A0Kraus, DR.\u2009MED. LANG"},
      {"PERSON_TITLED", U"Herrn Dr. med. Hans Müller, HERRN DR. MED. HANS MÜLLER, Herren, Herr"},
      {"PERSON_TITLED", U"Dipl.-Ing. Berg, DIPL.-ING. BERG, Dipl.Ing Kraus, Univ.-Prof. Dr. Lang"},
      {"ROLE_TITLED_NAME", U"Rechtsanwalt\tMeier, Rechtsanwalt\nMeier, RechtsanwaltMeier, Rechtsanwalt-Meier"},
      {"ROLE_TITLED_NAME", U"Steuerberaterin Müller, STEUERBERATER Müller, SteuerBERATER Kraus, Steuerberater\u00A0Berg"},
      {"ROLE_TITLED_NAME", U"Geschäftsführer Meier, Sachbearbeiterın Lang, Verwaltungsfachangestellter Wolf"},
      {"ROLE_TITLED_NAME", U"2Rechtsanwalt Meier, [Notar Berg], _Notar Kraus, äNotar Lang, Notar"},
      // Role endings in words with letters beyond ASCII, in any case, and
      // such words that end in no role ending or meet no blank.
      {"ROLE_TITLED_NAME", U"Steuerprüferin Meier, Betriebsärztin Lang, Rechtsanwältin\tBerg, Geschäftsleiter Wolf"},
      {"ROLE_TITLED_NAME", U"SteuerPRÜFERIN Meier, BetriebsÄRZTIN Lang, Chefsekretär Kraus, STEUERPRÜFER Berg"},
      {"ROLE_TITLED_NAME", U"Grüße Meier, Müller Lang, Straße 5, Prüferin,Berg, Prüferin\nBerg, Prüferin\u00A0Berg"},
      {"ROLE_TITLED_NAME", U"Überprüfer Meier, Ärzteberater Lang, Sü\u212Aassenprüfer Kraus, Gesundheitsförderin Wolf"},
      {"ROLE_TITLED_NAME", U"Kassenprüfer\u00E9 Meier, Kassenprüfer\u00C9 Berg, Kassenprüf\u00D6r Lang, Prüfe\u0130n Wolf"},
  };
  for (const auto& c : cases) {
    const auto [windowed, whole] = listed_word_spans(c.pattern, c.text);
    EXPECT_EQ(windowed, whole) << c.pattern << ": " << core::to_utf8(c.text);
  }
}

namespace {

// The windows of the three patterns, as one object holding them finds them.
std::vector<Spans> all_windows(engine::ListedWordWindows& listed, const std::u32string& text) {
  std::vector<Spans> out;
  for (const char* pattern : {"GAZETTEER_NAME", "PERSON_TITLED", "ROLE_TITLED_NAME"}) {
    Spans w;
    EXPECT_TRUE(listed.windows(pattern, text, w));
    out.push_back(w);
  }
  return out;
}

std::vector<Spans> fresh_windows(const std::u32string& text) {
  engine::ListedWordWindows fresh;
  return all_windows(fresh, text);
}

}  // namespace

// Windows kept through rewrites must be those of the rewritten text: every
// place near a rewritten span (a word cut, joined or brought in, a role
// ending grown by letters glued in front, a character before a place
// changed) is looked at again, and the places after it move along.
TEST(ListedWordWindows, KeptThroughRewritesEqualAFreshLook) {
  const std::vector<std::u32string> fragments = {
      U"", U"x", U" ", U"\n", U"-", U"[", U"_", U"9", U".", U"\u00A0", U"\u00E4", U"Anna", U"anna", U"Ann", U"ANNA-LENA",
      U"Herr ", U"Frau", U"Dr.", U"Dr. med. ", U"Rechtsanwalt ", U"Steuer", U"beraterin ", U"Kathrin", U"M\u00FCller",
      U"Lena-Marie ", U"Notar", U"Sachbearbeiter", U"Geschäftsführerin ", U"\u212Aarl", U"Sabine Meier",
      U"prüferin", U"Betriebsärzt", U"Ü"};
  const std::vector<std::u32string> texts = {
      U"Sehr geehrter Herr Dr. Anna Müller, Rechtsanwalt Kraus und Steuerberaterin Lena-Marie Berg schreiben an Karl.",
      U"Anna", U"", U"Frau\u00A0Meier [Notar Berg] Sachbearbeiterin Lang, 3Herr Wolf_Karl ANNA-LENA Steuer"};
  std::mt19937 random(20261215);  // a fixed sequence: the same edits every run
  for (const std::u32string& start : texts) {
    for (int round = 0; round < 40; ++round) {
      std::u32string text = start;
      engine::ListedWordWindows listed;
      all_windows(listed, text);  // found once, then kept
      for (int rewrite = 0; rewrite < 6; ++rewrite) {
        // Up to three ascending, separate spans of the text rewritten at once.
        std::vector<std::size_t> cuts;
        const int n = 1 + static_cast<int>(random() % 3) * 2;
        for (int i = 0; i < n + 1; ++i) cuts.push_back(random() % (text.size() + 1));
        std::sort(cuts.begin(), cuts.end());
        Spans replaced, written;
        std::u32string next;
        std::size_t last = 0;
        for (std::size_t i = 0; i + 1 < cuts.size(); i += 2) {
          next.append(text, last, cuts[i] - last);
          const std::u32string& fragment = fragments[random() % fragments.size()];
          replaced.emplace_back(cuts[i], cuts[i + 1]);
          written.emplace_back(next.size(), next.size() + fragment.size());
          next += fragment;
          last = cuts[i + 1];
        }
        next.append(text, last, std::u32string::npos);
        text = next;
        listed.update(text, replaced, written);
        ASSERT_EQ(all_windows(listed, text), fresh_windows(text)) << core::to_utf8(text);
      }
    }
  }
}

// A rewrite right after characters a listed word may hold (a stop, a
// hyphen, a caseless partner of an ASCII letter) or after white space: the
// places before it that read into the span are looked at again, those
// before a character that ends every reading are kept.
TEST(ListedWordWindows, KeptThroughRewritesBehindInnerCharacters) {
  struct Case {
    std::u32string text, old_part, new_part;
  } cases[] = {
      {U"Herr Dipl.-Ing. Kraus", U"Ing", U"X"},        {U"Herr Dipl.-X. Kraus", U"X", U"Ing"},
      {U"Dr.Anna Berg", U"Anna", U"med"},              {U"Ann-Kathrin Berg", U"Kathrin", U"Lena"},
      {U"Ann-Lena Berg", U"Lena", U"Kathrin"},         {U"Rechts anwalt Meier", U" ", U""},
      {U"Rechtsanwalt Meier", U"anwalt", U" anwalt"},   {U"Mag.a Berg", U"a Berg", U"b Berg"},
      {U"Mag.b Berg", U"b", U"a"},                      {U"Karl Meier", U"arl", U"laus"},
      {U"Steuer, beraterin Lang", U", ", U""},          {U"Herr Dr. Berg", U" ", U" "},
      {U"Sachbear beiterin Lang", U" ", U""},          {U"Müller Anna", U"ü", U"u"},
      {U"Steuerprüferin,Lang", U",", U" "},             {U"Steuerprüferin Lang", U" ", U","},
      {U"Betriebsärzt Lang", U" ", U"in "},            {U"Betriebsä Lang", U"ä", U"ärztin"},
      {U"Überprüfer Meier", U"prüfer", U"sicht"},       {U"Rechtsanwältin Berg", U"Rechts", U"Patent"},
      {U"Jürgxx Berg", U"xx", U"en"},                  {U"Écoberater Lang", U"É", U"E"},
      // A capital beyond ASCII far before a role ending written after it.
      {U"Éaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa Lang", U"a Lang", U"aberater Lang"},
  };
  for (const auto& c : cases) {
    const std::size_t at = c.text.find(c.old_part);
    ASSERT_NE(at, std::u32string::npos) << core::to_utf8(c.text);
    engine::ListedWordWindows listed;
    all_windows(listed, c.text);
    const std::u32string next = c.text.substr(0, at) + c.new_part + c.text.substr(at + c.old_part.size());
    listed.update(next, Spans{{at, at + c.old_part.size()}}, Spans{{at, at + c.new_part.size()}});
    EXPECT_EQ(all_windows(listed, next), fresh_windows(next)) << core::to_utf8(next);
  }
}

// The places handed over by one object are taken over only for the very
// text they were found in.
TEST(ListedWordWindows, HandedOverOnlyForTheSameText) {
  const std::u32string text = U"Herr Anna Berg, Rechtsanwalt Kraus";
  for (const std::u32string& next : {text, std::u32string(U"Herr Anna Berg, Rechtsanwalt Krause"), std::u32string()}) {
    engine::ListedWordWindows first;
    all_windows(first, text);
    first.hand_over(text);
    engine::ListedWordWindows second;
    second.take_over(next);
    EXPECT_EQ(all_windows(second, next), fresh_windows(next)) << core::to_utf8(next);
  }
  // A text of the same length that differs in one character only (at the
  // start, or in the last word, there also in a code point whose low byte
  // is that of the letter it replaces).
  const std::u32string named = U"Herr Anna Berg, Rechtsanwalt Anna";
  for (const std::u32string& next : {std::u32string(U"Xerr Anna Berg, Rechtsanwalt Anna"),
                                     std::u32string(U"Herr Anna Berg, Rechtsanwalt Xnna"),
                                     std::u32string(U"Herr Anna Berg, Rechtsanwalt \u0141nna")}) {
    ASSERT_EQ(next.size(), named.size());
    engine::ListedWordWindows first;
    all_windows(first, named);
    first.hand_over(named);
    engine::ListedWordWindows second;
    second.take_over(next);
    EXPECT_EQ(all_windows(second, next), fresh_windows(next)) << core::to_utf8(next);
  }
}

namespace {

// The spans of the matches found in the name-pair windows and in the whole
// text. The windows found along with the listed words' places are the same.
std::pair<Spans, Spans> name_pair_spans(const char* pattern, const std::u32string& text) {
  const core::Regex& re = engine::patterns::get(pattern);
  Spans windows, windowed, whole;
  EXPECT_TRUE(engine::name_pair_windows(pattern, text, windows));
  engine::ListedWordWindows listed(true);
  Spans listed_windows, along;
  listed.windows("GAZETTEER_NAME", text, listed_windows);
  EXPECT_TRUE(listed.name_pairs(pattern, text, along));
  EXPECT_EQ(along, windows) << core::to_utf8(text);
  re.for_each_in(text, windows, [&](const core::Match& m) {
    windowed.emplace_back(m.start(), m.end());
    return true;
  });
  for (const auto& m : re.finditer(text)) whole.emplace_back(m.start(), m.end());
  return {windowed, whole};
}

}  // namespace

// The patterns that begin with two name words: every start the windows
// leave out is one where the pattern cannot match, whatever stands around
// the words (particles in any case, initials, apostrophes, hyphens, blanks
// and letters beyond ASCII, a glued "t" or "n").
TEST(NamePairWindows, FindWhatTheWholeTextFinds) {
  const std::vector<std::u32string> texts = {
      U"Anna Meier, Hans von Berg, Jan VAN der Wal, Luc De la Cruz, Ana dela Rosa, Omar bin Laden, Ali ibn Sina",
      U"Sean O'Brien, Mary O\u2019Neill, Niamh Nic Giolla, Padraig Mac an Bhaird, Aoife N\u00ED Bhriain, Ciara \u00D3 Se",
      U"John F. Kennedy Jr., Martin Luther King III, Hans-Peter Meyer-Lüdenscheid, Anna-Lena Sophie-Marie",
      U"tMeier nMüller tÄrger nmeier Anna tBerg Lena nÖzil Karl nberg, Jürgen Šimek, Élodie Dubois, Ödön Ürgüp",
      U"Anna\u00A0Meier Anna\u2003Berg Anna\tKraus Anna\nLang Anna  Wolf Anna\r\nHof Anna\u2028Lutz [Anna Berg] _Anna Lang",
      U"xAnna Meier 9Anna Berg \u00E4Anna Kraus \u00DFAnna Lang \u2019Anna Wolf -Anna Hof (Anna Lutz) \u201EAnna Ost\u201C",
      U"Sehr geehrter Herr Meier, die Rechnung vom 12. März liegt bei. Mit freundlichen Grüßen Anna Schmidt",
      U"Anna von", U"Anna von ", U"Anna ", U"Anna", U"A", U"", U"tA", U"Anna VON BERG", U"Anna vOn Berg", U"Anna dos Santos",
      U"Anna do\u017F Santos", U"Anna \u212Aa Berg", U"Anna de\u00A0la Cruz", U"Anna de la\u00A0Cruz", U"Anna Mc Donald",
      U"Anna McDonald, Anna MacDonald, Anna Mac Donald, Anna O Brien, Anna Ó Briain, Anna Uí Néill",
      U"Anna ter Horst, Anna te Velde, Anna ap Rhys, Anna al Amin, Anna el Idrissi, Anna du Pont, Anna le Roux",
      U"Anna\u001cMeier, Anna\u001dvon\u001eBerg, Anna \u001fde\u001c\u001dla Cruz, Anna Maria\u001cvan\u001fDijk",
  };
  for (const std::u32string& text : texts)
    for (const char* pattern : {"FULL_NAME", "GIVEN2_PARTICLE_NAME"}) {
      const auto [windowed, whole] = name_pair_spans(pattern, text);
      EXPECT_EQ(windowed, whole) << pattern << ": " << core::to_utf8(text);
    }
  // Texts strung together from such pieces in a fixed random order.
  const std::vector<std::u32string> pieces = {
      U"Anna", U"meier", U"MEIER", U"Müller", U"t", U"n", U"von", U"VAN", U"de", U"la", U"Mac", U"O'", U"O\u2019",
      U"Ó", U"Ní", U"F.", U"Jr.", U"III", U"-", U"'", U" ", U"  ", U"\u00A0", U"\t", U"\n", U"[", U"]", U"_", U"9",
      U",", U".", U"@", U"\u001C", U"\u00E9", U"\u00C4", U"\u017F", U"\u2019", U"\u212A", U"x"};
  std::mt19937 random(20261215);
  for (int round = 0; round < 3000; ++round) {
    std::u32string text;
    const int n = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < n; ++i) text += pieces[random() % pieces.size()];
    for (const char* pattern : {"FULL_NAME", "GIVEN2_PARTICLE_NAME"}) {
      const auto [windowed, whole] = name_pair_spans(pattern, text);
      ASSERT_EQ(windowed, whole) << pattern << ": " << core::to_utf8(text);
    }
  }
  Spans untouched = {{1, 2}};
  EXPECT_FALSE(engine::name_pair_windows("PERSON_TITLED", U"Anna Meier", untouched));
  EXPECT_EQ(untouched, (Spans{{1, 2}}));
}

// Two given names and a particle, cut at every place so that the names
// meet the text's edges: blanks of every kind between the words (the single
// ones the pattern takes, and a tab and a line feed, which part columns and
// lines and which it does not), particles in capitals
// and with letters that match ASCII ones only caselessly (long s, dotted
// and dotless i), matches that start inside a run, and words of particle
// length that are no particle. `particle_names` is the number of matches
// of GIVEN2_PARTICLE_NAME in the whole text, so that each text shows the
// case it is there for.
namespace {

struct ParticleCase {
  const char32_t* text;
  std::size_t particle_names;
};

const ParticleCase kParticleCases[] = {
    {U"Anna Maria von der Leyen, Hans Peter VON Brandt und Eva Lena van Dijk.", 3},
    {U"Anna\u00a0Maria\tvon Dijk; Jan\u2009Piet\u3000de\u0085Vries; Eva\nLena von Dijk; Lea Sofie\u001cdu Pont", 2},
    {U"Anna Maria  von Dijk, Jan Piet de\t\tVries", 0},
    {U"Eva Lena\nvon Dijk, Eva Lena von\nDijk, Eva Lena von", 0},
    {U"Hans Peter do\u017f Santos, Ali Veli \u0130bn Sina, Ali Veli \u0131bn Sina, Ali Veli BIN Said", 4},
    {U"(Anna Maria von Dijk) [Anna Maria von Dijk] x-Anna Maria von Dijk \u201eAnna Maria de Vries\u201c", 3},
    {U"Anna-Lena Marie-Luise von Brandt-Meyer und Jan Piet van der Berg, Sean Mary de O'Neill", 3},
    {U"Herr Hans Peter von Dijk, die Anna Maria dem Dijk gab, Anna Maria von von Dijk", 2},
};

}  // namespace

TEST(NamePairWindows, ParticleNamesAtEveryCutAndInTheSampleTexts) {
  const core::Regex& particle_names = engine::patterns::get("GIVEN2_PARTICLE_NAME");
  for (const ParticleCase& c : kParticleCases) {
    const std::u32string text = c.text;
    EXPECT_EQ(particle_names.finditer(text).size(), c.particle_names) << core::to_utf8(text);
    for (std::size_t from = 0; from <= text.size(); ++from)
      for (const char* pattern : {"FULL_NAME", "GIVEN2_PARTICLE_NAME"}) {
        const auto [windowed, whole] = name_pair_spans(pattern, text.substr(from));
        EXPECT_EQ(windowed, whole) << pattern << ": " << core::to_utf8(text.substr(from));
      }
  }
  // The step table searches every text with the windows of the text as it
  // stands: the sample texts hold matches of both patterns.
  std::size_t found[2] = {0, 0};
  for (const std::u32string& text : engine::test_texts::sample_texts())
    for (int which : {0, 1}) {
      const char* pattern = which == 0 ? "FULL_NAME" : "GIVEN2_PARTICLE_NAME";
      const auto [windowed, whole] = name_pair_spans(pattern, text);
      found[which] += whole.size();
      EXPECT_EQ(windowed, whole) << pattern << ": " << core::to_utf8(text);
    }
  EXPECT_GT(found[0], 0u);
  EXPECT_GT(found[1], 0u);
}

// The anonymisation call end to end: pass order, modes, stability across
// calls, restore, tripwire, callbacks.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "kestravane/core/clock.h"
#include "kestravane/core/context.h"
#include "kestravane/core/crypto.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/callbacks.h"
#include "kestravane/engine/guard/highlight.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/engine/detect/name_prescan.h"
#include "kestravane/engine/surrogate/personas.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/lexicon/lang.h"
#include "kestravane/session/markers.h"

using namespace kestravane;
using namespace kestravane::engine;
using session::Session;

namespace {
AnonymizeOptions mode_opts(const std::string& mode) {
  AnonymizeOptions o;
  o.mode = session::parse_mode(mode);
  return o;
}
}  // namespace


namespace {

std::u32string fixture(const std::string& name) {
  std::ifstream f(std::string(KV_FIXTURES_DIR) + "/engine/" + name);
  std::stringstream ss;
  ss << f.rdbuf();
  return core::to_u32(ss.str());
}

bool has_change(const session::AnonymizeResult& r, const std::u32string& real, const std::string& cat) {
  for (const auto& c : r.changes)
    if (c.real == real && c.category_key == cat) return true;
  return false;
}

struct DeScope {
  countries::UseCountry de{"DE"};
};

}  // namespace

// The call's inputs travel in its options: a given country and surrogate
// key act as the thread's would, the text's language is the call's, and
// nothing of the call stays bound on the thread afterwards.
TEST(Anonymize, TheContextGivenWithTheOptionsActsAsTheThreadsWould) {
  const std::u32string text = U"Dear Mr Whitfield, please call Emily Carter at 020 7946 0958 about the lease.";
  const std::string key(32, 'c');
  const std::string key_outside = mirror_salt::current();
  Session by_thread, by_options;
  std::u32string expected;
  {
    countries::UseCountry gb("GB");
    mirror_salt::Scope fixed(key);
    expected = anonymize(text, &by_thread).text;
  }
  AnonymizeOptions o;
  o.context.emplace();
  o.context->country = "GB";
  o.context->surrogate_key = key;
  countries::UseCountry de("DE");
  EXPECT_EQ(anonymize(text, &by_options, o).text, expected);
  EXPECT_NE(expected, text);
  EXPECT_EQ(by_options.country, "GB");
  EXPECT_EQ(by_options.text_lang, "en");
  EXPECT_EQ(core::bound_call(), nullptr);
  EXPECT_EQ(lexicon::active(), "de");
  EXPECT_EQ(mirror_salt::current(), key_outside);
}

TEST(Anonymize, EmptyTextSetsModeLanguageCountry) {
  DeScope scope;
  Session s;
  auto r = anonymize(U"", &s, mode_opts("token"));
  EXPECT_TRUE(r.text.empty());
  EXPECT_TRUE(r.changes.empty());
  EXPECT_EQ(s.mode, "token");
  EXPECT_EQ(s.country, "DE");
}

TEST(Anonymize, GermanLetterInAllModesRestoresAndIsStable) {
  DeScope scope;
  const std::u32string letter = fixture("brief_de.txt");
  ASSERT_FALSE(letter.empty());
  // Real values that must never reach the output, whatever the mode.
  const std::vector<std::u32string> secrets = {
      U"Kessler", U"Weber", U"Müller Logistik", U"DE89 3704 0044 0532 0130 00", U"12345678",
      U"21/815/08150", U"65 170839 J 003", U"thomas.kessler@example.de", U"Bahnhofstraße 23", U"10115"};
  for (const std::string mode : {"fake", "token", "noise"}) {
    SCOPED_TRACE(mode);
    Session s;
    auto r = anonymize(letter, &s, mode_opts(mode));
    EXPECT_TRUE(has_change(r, U"14.03.1978", "GEBDAT") || has_change(r, U"14.03.1978", "DAT"));
    EXPECT_TRUE(has_change(r, U"10115 Berlin", "ORT"));
    EXPECT_TRUE(has_change(r, U"21/815/08150", "STNR"));
    EXPECT_TRUE(has_change(r, U"65 170839 J 003", "SVNR"));
    EXPECT_TRUE(has_change(r, U"DE89 3704 0044 0532 0130 00", "IBAN"));
    EXPECT_TRUE(has_change(r, U"+49 30 12345678", "TEL"));
    EXPECT_TRUE(has_change(r, U"Müller Logistik GmbH", "FIRMA"));
    EXPECT_TRUE(has_change(r, U"Herr Thomas Kessler", "P"));
    EXPECT_TRUE(has_change(r, U"Anna Weber", "P"));
    EXPECT_TRUE(has_change(r, U"02.05.2024", "DAT"));
    EXPECT_TRUE(has_change(r, U"10:30 Uhr", "UHR"));
    for (const auto& secret : secrets) EXPECT_EQ(r.text.find(secret), std::u32string::npos) << core::to_utf8(secret);
    EXPECT_EQ(r.text.find(session::MARKER_PREFIX), std::u32string::npos);
    for (const auto& [real, fake] : s.real_to_fake) EXPECT_FALSE(session::is_unfinished(fake));

    // Restore gives the original back; in token and noise mode the values
    // the combination rules coarsened come back in their coarse form.
    std::u32string expected = letter;
    if (mode == "fake") {
      EXPECT_TRUE(r.combination_risks.empty());
    } else {
      ASSERT_FALSE(r.combination_risks.empty());
      EXPECT_EQ(r.combination_risks[0]["rule"], "CNIL_REGEL_01");
      for (const auto& risk : r.combination_risks)
        for (const auto& a : risk["actions"]) {
          const auto real = core::to_u32(a["real"].get<std::string>());
          const auto coarse = core::to_u32(a["generalized"].get<std::string>());
          for (auto p = expected.find(real); p != std::u32string::npos; p = expected.find(real, p + coarse.size()))
            expected.replace(p, real.size(), coarse);
        }
      EXPECT_NE(r.text.find(U"1978"), std::u32string::npos);
    }
    EXPECT_EQ(core::to_utf8(deanonymize(r.text, &s)), core::to_utf8(expected));
    // The outgoing text passes the tripwire; the original does not.
    EXPECT_NO_THROW(assert_safe(r.text, &s));
    EXPECT_THROW(assert_safe(letter, &s), LeakError);
    // A second call keeps every surrogate and records reuses only. (In noise
    // mode a coarse value overlaps its own real value, so the mapping gives
    // it fresh noise on the next call.)
    const auto before = s.real_to_fake;
    auto r2 = anonymize(letter, &s, mode_opts(mode));
    std::set<std::u32string> coarsened;
    for (const auto& risk : r.combination_risks)
      for (const auto& a : risk["actions"]) coarsened.insert(core::to_u32(a["real"].get<std::string>()));
    if (mode != "noise") {
      EXPECT_EQ(r2.text, r.text);
    }
    for (const auto& [real, fake] : before) {
      if (mode == "noise" && coarsened.count(real)) continue;
      EXPECT_EQ(s.real_to_fake.at(real), fake) << core::to_utf8(real);
    }
    for (const auto& c : r2.changes) EXPECT_TRUE(c.reused || mode != "fake") << core::to_utf8(c.real);
    for (const auto& secret : secrets) EXPECT_EQ(r2.text.find(secret), std::u32string::npos) << core::to_utf8(secret);
  }
}

// A street's surrogate is drawn before the streets found after it in the
// same text are real values of the session: the letter's "Lindenallee 14"
// comes before "Bahnhofstraße 23". A surrogate on the later street
// ("Bahnhofstraße 71") would send that street's name out, and the next call
// with the letter, which knows "Bahnhofstraße 23", took it back and gave
// "Lindenallee 14" another surrogate. Under some surrogate keys (here
// "street surrogate key 15" and "... 39" among others) the first draw for
// "Lindenallee 14" falls on the later street; every key must keep the
// surrogates from the first call to the next.
TEST(Anonymize, AStreetsSurrogateAvoidsTheStreetsFoundLaterInTheText) {
  DeScope scope;
  const std::u32string letter = fixture("brief_de.txt");
  ASSERT_FALSE(letter.empty());
  for (int k = 0; k < 48; ++k) {
    const std::string key = "street surrogate key " + std::to_string(k);
    SCOPED_TRACE(key);
    mirror_salt::Scope fixed(key);
    Session s;
    const auto r = anonymize(letter, &s, mode_opts("fake"));
    ASSERT_TRUE(s.real_to_fake.contains(U"Lindenallee 14"));
    ASSERT_TRUE(s.real_to_fake.contains(U"Bahnhofstraße 23"));
    for (const std::u32string street : {U"Lindenallee", U"Bahnhofstraße"})
      EXPECT_EQ(r.text.find(street), std::u32string::npos) << core::to_utf8(street);
    const auto before = s.real_to_fake;
    const auto r2 = anonymize(letter, &s, mode_opts("fake"));
    EXPECT_EQ(core::to_utf8(r2.text), core::to_utf8(r.text));
    for (const auto& [real, fake] : before) EXPECT_EQ(s.real_to_fake.at(real), fake) << core::to_utf8(real);
    for (const auto& c : r2.changes) EXPECT_TRUE(c.reused) << core::to_utf8(c.real);
  }
}

TEST(Anonymize, TokenModeShowsStoredTokensWithoutRecords) {
  DeScope scope;
  Session s;
  anonymize(U"Termin am 12.03.2024.", &s, mode_opts("token"));
  auto r = anonymize(U"Wie besprochen: 12.03.2024", &s, mode_opts("token"));
  EXPECT_TRUE(r.changes.empty());
  EXPECT_NE(r.text.find(s.real_to_fake.at(U"12.03.2024")), std::u32string::npos);
}

TEST(Anonymize, KnownValuesAreEchoedWhereNoPatternFindsThem) {
  DeScope scope;
  Session s;
  anonymize(U"Wohnhaft in 10115 Berlin.", &s);
  s.real_to_fake[U"Kessler"] = U"Berger";  // known from an earlier call
  s.fake_to_real[U"Berger"] = U"Kessler";
  s.real_categories[U"Kessler"] = "P";
  s.real_to_fake[U"Ott"] = U"Lutz";  // three letters: only where a pattern finds it
  s.fake_to_real[U"Lutz"] = U"Ott";
  s.real_categories[U"Ott"] = "P";
  const std::u32string input = U"kessler und Ott, bekannt aus 10115 Berlin";
  auto r = anonymize(input, &s);
  EXPECT_EQ(r.text.find(U"kessler"), std::u32string::npos);
  EXPECT_NE(r.text.find(U"Ott"), std::u32string::npos);
  // Found in small letters, the known name gets its surrogate in small
  // letters, recorded for that form: the restore gives it back as written.
  bool echo = false;
  for (const auto& c : r.changes) echo |= c.real == U"kessler" && c.fake == U"berger" && c.source == "echo";
  EXPECT_TRUE(echo) << core::to_utf8(r.text);
  EXPECT_EQ(deanonymize(r.text, &s), input);
}

TEST(Anonymize, ConfirmedNamePartEcho) {
  DeScope scope;
  Session s;
  s.real_to_fake[U"Thomas Kessler"] = U"Jan Berger";
  s.fake_to_real[U"Jan Berger"] = U"Thomas Kessler";
  s.real_categories[U"Thomas Kessler"] = "P";
  s.confirmed_name_parts = {U"Thomas", U"Kessler"};
  auto r = anonymize(U"Das ist Kesslers Akte. Herr Kessler ruft an. Kessler allein.", &s);
  EXPECT_EQ(r.text.find(U"Kesslers"), std::u32string::npos);
  // The part after the title is left to the person handlers, which take the
  // titled name whole; the echo pass takes the lone one.
  EXPECT_TRUE(has_change(r, U"Herr Kessler", "P"));
  for (const auto& c : r.changes)
    if (c.source == "echo") {
      EXPECT_EQ(c.position, 45) << core::to_utf8(c.real);
    }
  bool genitive = false;
  for (const auto& c : r.changes) genitive |= c.source == "genitive";
  EXPECT_TRUE(genitive);
}

// A short word in capitals with a small "s" is the plural of an
// abbreviation ("URIs"), no genitive of a name part written so.
TEST(Anonymize, PluralOfAnAbbreviationIsNoGenitive) {
  DeScope scope;
  Session s;
  s.real_to_fake[U"Karl URI"] = U"Jan Berger";
  s.fake_to_real[U"Jan Berger"] = U"Karl URI";
  s.real_categories[U"Karl URI"] = "P";
  s.confirmed_name_parts = {U"URI"};
  auto r = anonymize(U"Für Informationen, wie URIs (einschließlich URLs) eingebettet werden.", &s);
  EXPECT_NE(r.text.find(U"URIs"), std::u32string::npos) << core::to_utf8(r.text);
  for (const auto& c : r.changes) EXPECT_NE(c.source, "genitive") << core::to_utf8(c.real);
}

TEST(Anonymize, ReleasedValueStaysOutsideCompanies) {
  DeScope scope;
  Session s;
  AnonymizeOptions o;
  o.learned_patterns.push_back({"1", "SUPPRESS_VALUE", U"Berlin", U""});
  auto r = anonymize(U"Treffen in Berlin.", &s, o);
  EXPECT_EQ(r.text, U"Treffen in Berlin.");
  EXPECT_TRUE(r.changes.empty());
}

TEST(Anonymize, CustomAbbreviationsFirst) {
  DeScope scope;
  Session s;
  AnonymizeOptions o;
  o.custom_patterns.push_back({U"Az\\.?\\s*K-\\d{4}"});
  auto r = anonymize(U"Bitte Az. K-1234 beachten.", &s, o);
  ASSERT_EQ(r.changes.size(), 1u);
  EXPECT_EQ(r.changes[0].category_key, "CUSTOM");
  EXPECT_EQ(r.changes[0].source, "learned");
}

TEST(Anonymize, MarkerCounterStartsAboveLiteralMarkers) {
  DeScope scope;
  Session s;
  auto r = anonymize(U"Text __KQ_P_41__ und am 12.03.2024", &s, mode_opts("token"));
  EXPECT_NE(r.text.find(U"__KQ_P_41__"), std::u32string::npos);  // foreign marker text stays
}

TEST(Anonymize, HighlightSpansOfTheResult) {
  DeScope scope;
  Session s;
  const std::u32string text = U"Am 12.03.2024 in 10115 Berlin.";
  auto r = anonymize(text, &s);
  auto spans = compute_spans(text, r.changes);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].start, 3u);
  EXPECT_EQ(spans[1].category, "ORT");
}

TEST(Callbacks, RegisteredPlaceAndHomographs) {
  DeScope scope;
  Session s;
  auto r = anonymize(U"Wohnhaft in 10115 Berlin. Später zog er nach Berlin.", &s);
  EXPECT_TRUE(s.real_to_fake.count(U"Berlin"));
  EXPECT_EQ(r.text.find(U"Berlin"), std::u32string::npos) << core::to_utf8(r.text);
  Session e;
  anonymize(U"Wohnhaft in 45127 Essen.", &e);
  EXPECT_FALSE(e.real_to_fake.count(U"Essen"));
  EXPECT_TRUE(is_place_homograph(U"essen"));
  EXPECT_EQ(org_word_fold(U"Müller-Straße 1"), U"muellerstrasse1");
}

// A city written bare beside its post codes takes the place of one of
// their surrogates; no surrogate place is an ordinary word ("Essen",
// "Halle"), which the restore never gives back on its own and which would
// stay as the fake in the restored text. Over many surrogate keys.
TEST(Callbacks, BareCityBesidePostCodesComesBack) {
  DeScope scope;
  const std::u32string texts[] = {
      U"Kanzlei Beispiel, Königsallee 61, 40215 Düsseldorf\nHerrn Arash Tehrani, Kaiserswerther Straße 199, "
      U"40474 Düsseldorf\n\nDüsseldorf, 07.07.2025\n\nDie Wohnung Klosterstraße 41, 40211 Düsseldorf ist vermietet.",
      U"Wohnhaft in 10115 Berlin. Später zog er nach Berlin.",
  };
  for (const auto& text : texts)
    for (int k = 0; k < 40; ++k) {
      mirror_salt::Scope key("bare-city-surrogate-key-" + std::to_string(k));
      Session s;
      const auto r = anonymize(text, &s, mode_opts("fake"));
      SCOPED_TRACE(core::to_utf8(r.text));
      EXPECT_EQ(core::to_utf8(deanonymize(r.text, &s)), core::to_utf8(text));
      for (const auto& [real, fake] : s.real_to_fake)
        for (const auto& w : core::split(fake)) EXPECT_FALSE(is_place_homograph(core::lower(w))) << core::to_utf8(fake);
    }
}

// The place fold lowers ASCII itself and other characters one by one: it
// must equal lowering the whole text first (a capital sigma's small form
// depends on its neighbours), then folding ß and umlauts.
TEST(Callbacks, PlaceFoldEqualsFoldOfTheLoweredText) {
  auto plain = [](std::u32string_view text) {
    std::u32string out;
    for (char32_t c : core::lower(text)) {
      if (c == U'ß') out += U"ss";
      else if (c == U'ä') out += U"ae";
      else if (c == U'ö') out += U"oe";
      else if (c == U'ü') out += U"ue";
      else out += c;
    }
    return out;
  };
  for (const std::u32string text :
       {U"", U"Straße 5, KÖLN-Süd", U"ÄÖÜ äöü ẞ", U"İstanbul IŞIK", U"ΟΔΟΣ ΣΟΦΙΑ Σ", U"Mr. O'Neil, 10115 Berlin"}) {
    EXPECT_EQ(place_fold(text), plain(text)) << core::to_utf8(text);
  }
}

// Whether a folded word occurs as a whole word in the place fold of a text:
// matches may begin or end inside the fold of one character (an umlaut, ß,
// the dotted capital I), which then decides the word boundary, and a text
// with a capital sigma folds as a whole. Each case must agree with searching
// the whole fold.
TEST(Callbacks, PlaceFoldHasWordAgreesWithTheWholeFold) {
  auto whole_fold_has = [](std::u32string_view text, std::u32string_view word) {
    const std::u32string f = place_fold(text);
    if (word.empty()) return false;
    for (std::size_t p = f.find(word); p != std::u32string::npos; p = f.find(word, p + 1)) {
      const std::size_t e = p + word.size();
      if ((p == 0 || !core::is_word_char(f[p - 1])) && (e == f.size() || !core::is_word_char(f[e]))) return true;
    }
    return false;
  };
  struct Case {
    std::u32string text, word;
    bool has;
  };
  const Case cases[] = {
      {U"Wohnhaft in München.", U"muenchen", true},
      {U"Die MÜNCHENER Straße", U"muenchen", false},
      {U"Sie wohnt seit vielen Jahren in Bad Tölz.", U"toelz", true},
      {U"Sie wohnt seit vielen Jahren in Bad Tölzer Land", U"toelz", false},
      {U"Groß-Gerau", U"gerau", true},
      {U"Großgerau", U"gerau", false},
      {U"Straße", U"sse", false},
      {U"Fuß", U"fus", false},
      {U"Ärger", U"aerger", true},
      {U"Ärger", U"erger", false},
      {U"Essen", U"essen", true},
      {U"xEssen", U"essen", false},
      {U"Essen", U"", false},
      {U"Ess", U"essen", false},
      {U"schreiben Sie an x @home y", U"@home", true},
      {U"Éclair und Kaffee", U"éclair", true},
      {U"İzmir", U"i\u0307zmir", true},
      {U"Nach İ kommt", U"i", true},
      {U"ΟΔΟΣ ΣΟΦΙΑ", U"οδος", true},
      {U"ΟΔΟΣ ΣΟΦΙΑ", U"οδοσ", false},
      {U"ΑΣΟΦ", U"οφ", false},
      {U"Köln und ΣΟΦΙΑ", U"koeln", true},
      {U"ΣΟΦΙΑ in Köln", U"koeln", true},
      {U"ΣΟΦΙΑ in Kölner", U"koeln", false},
      {U"Lange Zeile ohne Treffer, aber mit Bürgen und Größe in Köln-Süd", U"koeln", true},
      {U"Lange Zeile ohne Treffer, aber mit Bürgen und Größe in Köln-Süd", U"sued", true},
      {U"Lange Zeile ohne Treffer, aber mit Bürgen und Größe in Köln-Süd", U"groe", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(whole_fold_has(c.text, c.word), c.has) << core::to_utf8(c.text) << " / " << core::to_utf8(c.word);
    EXPECT_EQ(place_fold_has_word(c.text, c.word), c.has) << core::to_utf8(c.text) << " / " << core::to_utf8(c.word);
  }
}

TEST(PlainRestore, TokenVariantsAndSpellings) {
  Session s;
  auto map = [&](std::u32string real, std::u32string fake) {
    s.real_to_fake[real] = fake;
    s.fake_to_real[fake] = real;
  };
  map(U"Thomas Kessler", U"PERSON_001");
  map(U"Akte Kessler", U"[AKTE-3]");
  map(U"Lindenweg", U"Müllerstraße");
  map(U"Anna Weber", U"Anna Berg");
  map(U"Weber", U"Berg");
  s.retired[U"Alt Name"] = U"Maria Roth";
  EXPECT_EQ(deanonymize(U"Person 1, person-001, PERSON 0001", &s), U"Thomas Kessler, Thomas Kessler, Thomas Kessler");
  EXPECT_EQ(deanonymize(U"PERSON_0010 XPERSON_001", &s), U"PERSON_0010 XPERSON_001");
  EXPECT_EQ(deanonymize(U"AKTE 3 und [akte-03]", &s), U"Akte Kessler und Akte Kessler");
  EXPECT_EQ(deanonymize(U"Muellerstrasse 4", &s), U"Lindenweg 4");
  EXPECT_EQ(deanonymize(U"Anna Berg und Berg", &s), U"Anna Weber und Weber");
  EXPECT_EQ(deanonymize(U"Alt Name schrieb", &s), U"Maria Roth schrieb");
  EXPECT_EQ(deanonymize(U"Bergmann und Eisberg", &s), U"Bergmann und Eisberg");  // whole words only
  Session empty;
  EXPECT_EQ(deanonymize(U"Berg", &empty), U"Berg");
}

// ---- public court citations ---------------------------------------------------------

namespace {
// Fixes the clock at a given day for the citation date test.
struct ClockAt {
  std::shared_ptr<const core::Clock> previous;
  explicit ClockAt(double unix_seconds) {
    previous = core::set_clock(std::make_shared<core::ManualClock>(unix_seconds));
  }
  ~ClockAt() { core::set_clock(previous); }
};
constexpr double k2024_06_15 = 1718445600.0;  // 2024-06-15 10:00 UTC
}  // namespace

TEST(Anonymize, PublicCourtCitations) {
  DeScope scope;
  ClockAt clock(k2024_06_15);
  const std::u32string citation = U"BGH, Urteil vom 12.03.2019 - VI ZR 123/18";
  struct Case {
    std::u32string text;
    std::vector<std::string> groups;
    bool kept;
  } cases[] = {
      {U"Vgl. " + citation + U" zur Haftung.", {"standard", "lawyer"}, true},
      {U"Vgl. " + citation + U" zur Haftung.", {"standard"}, false},  // not the lawyer group
      {U"Vgl. BGH, Urteil vom 15.06.2024 - VI ZR 123/18 zur Haftung.", {"standard", "lawyer"}, false},  // today
      {U"Vgl. " + citation + U"; unser Mandant sieht das anders.", {"standard", "lawyer"}, false},
      {U"Vgl. " + citation + U". Az. VI ZR 123/18 ist auch hier offen.", {"standard", "lawyer"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    Session s;
    AnonymizeOptions o;
    o.pattern_groups = c.groups;
    auto r = anonymize(c.text, &s, o);
    EXPECT_EQ(r.text.find(citation) != std::u32string::npos, c.kept) << core::to_utf8(r.text);
    if (c.kept) {
      EXPECT_TRUE(r.changes.empty());
    }
  }
  EXPECT_EQ(read_citation_date(U"12. 3.19"), (std::array<int, 3>{2019, 3, 12}));
  EXPECT_EQ(read_citation_date(U"1.1.50"), (std::array<int, 3>{1950, 1, 1}));
  EXPECT_EQ(read_citation_date(U"3. Marz 2020"), (std::array<int, 3>{2020, 3, 3}));
  EXPECT_FALSE(read_citation_date(U"30.02.2020"));
  EXPECT_FALSE(read_citation_date(U"am 1.1.2020"));
}

// ---- learned categories and learned numbers ---------------------------------------------

TEST(Anonymize, LearnedCategoriesByStrategy) {
  DeScope scope;
  Session s;
  AnonymizeOptions o;
  o.mode = session::Mode::fake;
  DynamicCategory akte;
  akte.id = "7";
  akte.label = "Akte";
  akte.strategy = Strategy::placeholder;
  akte.examples = {U"Projekt Adler", U"  "};
  DynamicCategory fixed;
  fixed.id = "8";
  fixed.strategy = Strategy::fixed;
  fixed.fixed_value = U"Gebäude X";
  fixed.examples = {U"Haus Sonnenblick"};
  DynamicCategory loose;
  loose.id = "9";
  loose.pattern = U"\\d+";  // a bare run of digits: never used
  o.dynamic_categories = {loose, fixed, akte};
  auto r = anonymize(U"Das projekt adler liegt im Haus Sonnenblick, Raum 12.", &s, o);
  EXPECT_EQ(core::to_utf8(r.text), "Das [AKTE-1] liegt im Gebäude X, Raum 12.");
  bool labelled = false;
  for (const auto& c : r.changes) labelled |= c.category == "Akte" && c.category_key == "DYN_7" && c.source == "learned";
  EXPECT_TRUE(labelled);
  EXPECT_EQ(deanonymize(r.text, &s), U"Das projekt adler liegt im Haus Sonnenblick, Raum 12.");
}

TEST(Anonymize, LearnedNumberGetsAFixedFormatPreservingFake) {
  DeScope scope;
  Session s;
  AnonymizeOptions o;
  o.learned_patterns.push_back({"1", "NUMMER", U"", U"VG-\\d{5}"});
  auto r = anonymize(U"Vorgang VG-12345 ist offen.", &s, o);
  ASSERT_EQ(r.changes.size(), 1u);
  EXPECT_EQ(r.changes[0].source, "learned");
  EXPECT_EQ(r.changes[0].fake, format_preserving_or_pseudo_word(U"VG-12345", U"lp:NUMMER"));
  EXPECT_EQ(r.text.find(U"VG-12345"), std::u32string::npos);
}

// ---- residual sweep, realignment, combination rules in the call ------------------------------

TEST(Anonymize, ResidualSweepTakesTheOtherHalfOfAName) {
  DeScope scope;
  Session s;
  // "Thomas" is a learned name value (replaced before the step table);
  // "Quellmann" is then found by no pattern.
  AnonymizeOptions o;
  o.learned_patterns.push_back({"1", "P", U"Thomas", U""});
  auto r = anonymize(U"Notiz: Thomas Quellmann rief an. Quellmann bittet um Rückruf.", &s, o);
  EXPECT_EQ(r.text.find(U"Quellmann"), std::u32string::npos) << core::to_utf8(r.text);
  bool sweep = false;
  for (const auto& c : r.changes)
    if (c.source == "residual_sweep") {
      sweep = true;
      EXPECT_EQ(c.real, U"Quellmann");
      EXPECT_EQ(c.position, 14);
    }
  EXPECT_TRUE(sweep);
}

// The other half of a name is read behind any run of blanks and tabs, on
// either side of the name, with any of the capitals the sweep knows as its
// first letter (inside brackets too), and in capitals; a small word beside
// the name is left alone.
TEST(Anonymize, ResidualSweepReadsEitherNeighbourOfAName) {
  struct Case {
    const char32_t* text;
    const char32_t* swept;  // null: nothing swept
  };
  const Case cases[] = {
      {U"Notiz: Thomas\tÖllinger rief an.", U"Öllinger"},
      {U"Notiz: Thomas  Ébrand rief an.", U"Ébrand"},
      {U"Notiz: Thomas Œlsner rief an.", U"Œlsner"},
      {U"Notiz: Thomas QUELLMANN rief an.", U"QUELLMANN"},
      {U"Notiz: Quellmann Thomas rief an.", U"Quellmann"},
      {U"Notiz (Ñuellmann Thomas) rief an.", U"Ñuellmann"},
      {U"Notiz: Thomas quellmann rief an.", nullptr},
      {U"Notiz: Thomas, Quellmann rief an.", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    DeScope scope;
    Session s;
    AnonymizeOptions o;
    o.learned_patterns.push_back({"1", "P", U"Thomas", U""});
    auto r = anonymize(c.text, &s, o);
    std::vector<std::u32string> swept;
    for (const auto& ch : r.changes)
      if (ch.source == "residual_sweep") swept.push_back(ch.real);
    if (c.swept) {
      EXPECT_EQ(swept, std::vector<std::u32string>{c.swept}) << core::to_utf8(r.text);
      EXPECT_EQ(r.text.find(c.swept), std::u32string::npos) << core::to_utf8(r.text);
    } else {
      EXPECT_TRUE(swept.empty()) << core::to_utf8(r.text);
    }
  }
}

// Two values that each hold a part of one name written in a run (a given
// name with a known surname, then a second surname no row knows) are one
// person: one change for the whole name, none for its parts, and the way
// back gives the text. A Turkish honorific closing the first part, a form
// of address opening the second, a comma or a line break keep two values.
// In Turkish an initial before a name belongs to it, unless it is glued to
// what stands before it.
TEST(Anonymize, PartsOfOneNameRunAreJoinedIntoOneValue) {
  struct Case {
    const char* country;
    const char32_t* text;
    std::vector<const char32_t*> persons;  // the person values, any order
  };
  const Case cases[] = {
      {"TR", U"Dün Elif Korkmaz Tüzünel ile görüştük.", {U"Elif Korkmaz Tüzünel"}},
      {"TR", U"Toplantıya Deniz Ali Korkmaz de katıldı.", {U"Deniz Ali Korkmaz"}},
      {"ES", U"La paciente Marta Gil Etxabe llegó tarde.", {U"Marta Gil Etxabe"}},
      {"DE", U"Termin mit Anna Becker Wollbrandt am Montag.", {U"Anna Becker Wollbrandt"}},
      {"TR", U"Gelen: Selin Arslan Hoffmann, Ayten Hanım Berkmen",
       {U"Selin Arslan Hoffmann", U"Ayten Hanım", U"Berkmen"}},
      {"DE", U"Termin mit Anna Becker, Wollbrandt am Montag.", {U"Anna Becker"}},
      {"DE", U"Termin mit Anna Becker\nWollbrandt am Montag.", {U"Anna Becker"}},
      {"DE", U"Termin mit Anna Becker Frau Wollbrandt am Montag.", {U"Anna Becker", U"Frau Wollbrandt"}},
      {"TR", U"Başkan Kemal Berkmen.\n\nBaşkan\nK. Berkmen", {U"Kemal Berkmen", U"K. Berkmen"}},
      {"TR", U"Tutanak: Elif Korkmaz Tüzünel hazırladı.\nİmza: E. Korkmaz Tüzünel",
       {U"Elif Korkmaz Tüzünel", U"E. Korkmaz Tüzünel"}},
      {"TR", U"Başkan Kemal Berkmen.\nMadde 3.K. Berkmen", {U"Kemal Berkmen", U"Berkmen"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    countries::UseCountry scope(c.country);
    Session s;
    auto r = anonymize(c.text, &s, mode_opts("fake"));
    std::vector<std::u32string> persons;
    for (const auto& ch : r.changes)
      if (ch.category_key == "P") persons.push_back(ch.real);
    std::sort(persons.begin(), persons.end());
    std::vector<std::u32string> expected(c.persons.begin(), c.persons.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(persons, expected) << core::to_utf8(r.text);
    for (const auto& p : expected) EXPECT_EQ(r.text.find(p), std::u32string::npos) << core::to_utf8(r.text);
    EXPECT_EQ(core::to_utf8(deanonymize(r.text, &s)), core::to_utf8(c.text));
  }
}

// A word the residual sweep took right before a person value joins it where
// the lexicon makes it part of the name: a known given name before a
// surname, or a surname before a known given name as forms and notes write
// it surname first. A kin word, a trade or a greeting before a given name
// stays a word of the text.
TEST(Anonymize, SweptNamePartBesideAPersonJoinsIt) {
  struct Case {
    const char* country;
    const char32_t* text;
    const char32_t* joined;  // the one person value, or "" when none may form
    const char32_t* kept;    // a word that must stand in the output, or ""
  };
  const Case cases[] = {
      {"DE", U"Rückruf erbeten: hier ist äh Brunner Sabine wegen dem Befund vom Montag.", U"Brunner Sabine", U""},
      {"DE", U"Telefonnotiz: am Apparat war Hofer Thomas, er ruft morgen wieder an.", U"Hofer Thomas", U""},
      {"DE", U"Liebe Grüße von Oma Gertrud und bis bald!", U"", U"Oma"},
      {"DE", U"Hallo Sabine, kommst du morgen?", U"", U"Hallo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    countries::UseCountry scope(c.country);
    Session s;
    auto r = anonymize(c.text, &s, mode_opts("fake"));
    std::vector<std::u32string> persons;
    for (const auto& ch : r.changes)
      if (ch.category_key == "P") persons.push_back(ch.real);
    if (*c.joined) {
      EXPECT_NE(std::find(persons.begin(), persons.end(), std::u32string(c.joined)), persons.end()) << core::to_utf8(r.text);
      EXPECT_EQ(r.text.find(c.joined), std::u32string::npos) << core::to_utf8(r.text);
    }
    if (*c.kept) {
      EXPECT_NE(r.text.find(c.kept), std::u32string::npos) << core::to_utf8(r.text);
    }
    EXPECT_EQ(core::to_utf8(deanonymize(r.text, &s)), core::to_utf8(c.text));
  }
}

// Words that are no name in the text they stand in are not recorded as name
// parts, so their other uses in the text do not trip the leak check: a
// month's abbreviation in capitals in a statement that writes it as the
// month of its dates, and a French verb joined to its clitic pronoun before
// a name. A month abbreviation before a word that reads as a surname, or in
// a text that never writes it as a month, is still taken as a name.
TEST(Anonymize, WordsOfTheTextAreNoNamePartsThatTripTheLeakCheck) {
  struct Case {
    const char* country;
    const char32_t* text;
    const char32_t* not_part;  // must not be a confirmed name part
    const char32_t* person;    // a person value that must be recorded (null: none required)
  };
  const Case cases[] = {
      {"GB",
       U"Date       Description                      Paid out\n02 Jan 25  FPI K OSEI-BONSU RENT JAN FLAT 3   725.00\n"
       U"03 Jan 25  CARD 5510 TESCO STORES           61.07\n22 Jan 25  ATM HALIFAX 22JAN 14:07   100.00",
       U"JAN", nullptr},
      {"GB", U"12 Jun 2025  SO TO JUN GARDEN RENT  40.00\n13 Jun 2025  CARD 5510  4.85", U"JUN", nullptr},
      {"GB", U"02 Jan 25  BP TO JAN KOWALSKI REF INV 0117  180.00\n03 Jan 25  CARD 5510  4.85", nullptr,
       U"JAN KOWALSKI"},
      {"FR",
       U"Q : Connaissez-vous M. Sofiane Djebbar ?\nR : Oui.\nQ : Où demeurez-vous ?\nQ : Avez-vous autre chose à "
       U"déclarer ?",
       U"vous", U"M. Sofiane Djebbar"},
      {"FR", U"Dites-moi M. Paul Lagrange, que faisiez-vous ? Dites-moi tout.", U"moi", U"M. Paul Lagrange"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    countries::UseCountry scope(c.country);
    Session s;
    auto r = anonymize(c.text, &s, mode_opts("fake"));
    // Where a person named Jan is in the text, the month "Jan" beside him
    // still counts as his name part: the leak check stays strict for real
    // name parts, so only the other rows must pass it.
    if (c.not_part) {
      EXPECT_TRUE(find_leaks(r.text, &s).empty()) << core::to_utf8(r.text);
      EXPECT_FALSE(s.is_confirmed_name_part(c.not_part)) << core::to_utf8(r.text);
    }
    if (c.person) {
      EXPECT_TRUE(s.real_to_fake.count(c.person)) << core::to_utf8(r.text);
      EXPECT_EQ(r.text.find(c.person), std::u32string::npos) << core::to_utf8(r.text);
    }
    EXPECT_EQ(core::to_utf8(deanonymize(r.text, &s)), core::to_utf8(c.text));
  }
}

// A capitalised word at the start of the next line is an ordinary word of
// the text's language, not the other half of the name above it.
TEST(Anonymize, ResidualSweepLeavesStopWordsOfTheLanguageOnTheNextLine) {
  struct Case {
    const char32_t* text;
    const char* country;
    const char32_t* word;
  };
  const Case cases[] = {
      {U"Luca nez\nPor", "ES", U"Por"},
      {U"Dña Iz\nPor", "ES", U"Por"},
      {U"Liam Smith\nDear", "GB", U"Dear"},
      {U"Marie ard\nMerci", "FR", U"Merci"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    countries::UseCountry scope(c.country);
    Session s;
    auto r1 = anonymize(c.text, &s, mode_opts("fake"));
    EXPECT_TRUE(r1.text.ends_with(std::u32string(U"\n") + c.word)) << core::to_utf8(r1.text);
    EXPECT_FALSE(s.real_to_fake.count(c.word));
    auto r2 = anonymize(c.text, &s, mode_opts("fake"));
    EXPECT_EQ(r2.text, r1.text);
  }
}

// A swept word of three letters is too short for the echo of known values;
// the sweep finds it again next to the reused name, so the second call over
// the same text gives the same output.
TEST(Anonymize, ResidualSweepFindsAThreeLetterWordAgainInTheNextCall) {
  DeScope scope;
  Session s;
  AnonymizeOptions o;
  o.learned_patterns.push_back({"1", "P", U"Thomas", U""});
  const std::u32string text = U"Notiz: Thomas Ott rief an.";
  auto r1 = anonymize(text, &s, o);
  EXPECT_EQ(r1.text.find(U"Ott"), std::u32string::npos) << core::to_utf8(r1.text);
  ASSERT_TRUE(s.real_to_fake.count(U"Ott"));
  EXPECT_EQ(s.mapping_sources.at(U"Ott"), "residual_sweep");
  auto r2 = anonymize(text, &s, o);
  EXPECT_EQ(r2.text, r1.text);
  bool reused = false;
  for (const auto& c : r2.changes) reused |= c.real == U"Ott" && c.reused;
  EXPECT_TRUE(reused);
}

// A bare repeat of a name part with an apostrophe, an inner capital or a
// hyphen, confirmed by the step table of the same call, is replaced in that
// call; the output passes the tripwire and the next call gives the same.
TEST(Anonymize, IrregularNamePartsRepeatedAloneAreReplacedInTheFirstCall) {
  struct Case {
    const char32_t* text;
    const char32_t* part;
    const char* mode;
  };
  const Case cases[] = {
      {U"O'Connor\nM. O'Connor", U"O'Connor", "fake"},
      {U"O'Connor M. O'Connor", U"O'Connor", "token"},
      {U"O'Connor M. O'Connor", U"O'Connor", "noise"},
      {U"Liam O\u2019Connor\nO\u2019Connor", U"O\u2019Connor", "fake"},
      {U"Liam McAllister\nMcAllister", U"McAllister", "fake"},
      {U"Liam MacDonald\nMacDonald", U"MacDonald", "fake"},
      {U"Liam MacDonald\nMacDonald", U"MacDonald", "token"},
  };
  countries::UseCountry gb("GB");
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text) + " / " + c.mode);
    Session s;
    auto r1 = anonymize(c.text, &s, mode_opts(c.mode));
    EXPECT_EQ(r1.text.find(c.part), std::u32string::npos) << core::to_utf8(r1.text);
    EXPECT_TRUE(find_leaks(r1.text, &s).empty()) << core::to_utf8(r1.text);
    bool echoed = false;
    for (const auto& ch : r1.changes) echoed |= ch.real == c.part && ch.source == "echo";
    EXPECT_TRUE(echoed);
    auto r2 = anonymize(c.text, &s, mode_opts(c.mode));
    if (std::string(c.mode) != "noise") {
      EXPECT_EQ(r2.text, r1.text);
    }
  }
}

// A name found by the step table and standing elsewhere with a glued "s"
// (a German genitive, a French plural of a family name) is replaced there
// too in the same call: the output passes the tripwire and the next call
// gives the same.
TEST(Anonymize, GenitiveOfANameFoundInTheSameCallIsReplaced) {
  struct Case {
    const char* country;
    const char32_t* text;
    const char32_t* genitive;
  };
  const Case cases[] = {
      {"DE", U"Die Klage erhob Herr Bernd Kowalczyk.\nOb das Gutachten Kowalczyks Angaben stützt, bleibt offen.",
       U"Kowalczyks"},
      {"DE", U"Vermieterin ist Frau Gerlinde Hausmann.\nHausmanns Konto endet auf 17.", U"Hausmanns"},
      {"FR", U"Le bail est signé par M. Gaston Lemarchand.\nDepuis mai, les Lemarchands occupent le logement.",
       U"Lemarchands"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    countries::UseCountry scope(c.country);
    Session s;
    auto r1 = anonymize(c.text, &s);
    EXPECT_EQ(r1.text.find(c.genitive), std::u32string::npos) << core::to_utf8(r1.text);
    EXPECT_TRUE(find_leaks(r1.text, &s).empty()) << core::to_utf8(r1.text);
    EXPECT_EQ(core::to_utf8(deanonymize(r1.text, &s)), core::to_utf8(c.text));
    auto r2 = anonymize(c.text, &s);
    EXPECT_EQ(r2.text, r1.text);
  }
}

TEST(Anonymize, MailOfAPersonSeenLaterIsRealigned) {
  DeScope scope;
  Session s;
  auto r = anonymize(U"Kontakt: jkrause@beispiel.de\nIhr Ansprechpartner ist Herr Jonas Krause.", &s);
  const countries::Persona persona = personas::persona_at(s.persona_map.at(U"Jonas Krause"), false, "DE");
  bool found = false;
  for (const auto& c : r.changes)
    if (c.category == "MAIL") {
      found = true;
      EXPECT_EQ(core::to_utf8(c.fake), personas::email(persona));
      EXPECT_NE(r.text.find(c.fake), std::u32string::npos);
      EXPECT_EQ(s.fake_to_real.at(c.fake), c.real);
    }
  EXPECT_TRUE(found);
}

TEST(Anonymize, RealignmentRedrawsValuesMintedBeforeAPersonWasKnown) {
  DeScope scope;
  // A generator whose phone numbers follow the number of known personas:
  // the phone is minted before the person (the step table finds phones
  // first), so realignment must redraw it once the person is mapped.
  AnonymizeOptions o;
  o.generator = [](std::string_view cat, std::u32string_view value, Session* s, const GenContext*) {
    if (cat == "P" && s) {
      s->persona_map[std::u32string(value) + U"#"] = 99;
      return std::u32string(U"Herr Karl Probe");
    }
    if (cat == "TEL") {
      const auto n = s ? s->persona_map.size() : 0;
      return U"0" + core::to_u32(std::to_string(n)) + U"00 123456";
    }
    return std::u32string(U"[X]");
  };
  Session s;
  auto r = anonymize(U"Tel. 030 1234567\nIhr Ansprechpartner ist Herr Jonas Krause.", &s, o);
  const auto& changes = r.changes;
  auto tel = std::find_if(changes.begin(), changes.end(), [](const auto& c) { return c.category == "TEL"; });
  ASSERT_NE(tel, changes.end());
  const std::u32string expected = U"0" + core::to_u32(std::to_string(s.persona_map.size())) + U"00 123456";
  EXPECT_EQ(tel->fake, expected);
  EXPECT_NE(r.text.find(expected), std::u32string::npos) << core::to_utf8(r.text);
  EXPECT_EQ(s.fake_to_real.at(expected), U"030 1234567");
  EXPECT_EQ(s.real_to_fake.at(U"030 1234567"), expected);
  for (const auto& [fake, real] : s.fake_to_real) EXPECT_TRUE(real != U"030 1234567" || fake == expected);
}

TEST(Anonymize, CombinationRulesInTokenMode) {
  DeScope scope;
  Session s;
  auto r = anonymize(U"Geburtsdatum: 12.03.1985, wohnhaft 10115 Berlin.", &s, mode_opts("token"));
  EXPECT_NE(r.text.find(U"1985"), std::u32string::npos) << core::to_utf8(r.text);
  EXPECT_NE(r.text.find(U"***15 Berlin"), std::u32string::npos);
  EXPECT_EQ(r.text.find(U"12.03.1985"), std::u32string::npos);
  ASSERT_EQ(r.combination_risks.size(), 1u);
  EXPECT_EQ(s.combination_risks.size(), 1u);
  EXPECT_EQ(s.real_to_fake.at(U"12.03.1985"), U"1985");
  for (const auto& c : r.changes)
    if (c.real == U"12.03.1985") {
      EXPECT_EQ(s.fake_to_real.at(c.fake), c.real);  // the reverse map keeps the token
    }

  Session far;
  std::u32string gap(600, U' ');
  auto f = anonymize(U"Geburtsdatum: 12.03.1985," + gap + U"wohnhaft 10115 Berlin.", &far, mode_opts("token"));
  EXPECT_TRUE(f.combination_risks.empty());
  EXPECT_EQ(f.text.find(U"1985"), std::u32string::npos);
}

// A name known only in small letters and found capitalised comes back as
// written, not in the small letters of the record.
TEST(Anonymize, NameKnownInSmallLettersFoundCapitalisedRestoresAsWritten) {
  DeScope scope;
  Session s;
  anonymize(U"Wohnhaft in 10115 Berlin.", &s);
  s.real_to_fake[U"hartmann"] = U"Holger Lange";  // known from an earlier call
  s.fake_to_real[U"Holger Lange"] = U"hartmann";
  s.real_categories[U"hartmann"] = "P";
  for (const std::u32string text : {U"Die Miete zahlt Familie Hartmann.", U"Die Miete zahlt Familie HARTMANN."}) {
    SCOPED_TRACE(core::to_utf8(text));
    auto r = anonymize(text, &s);
    EXPECT_EQ(r.text.find(U"artmann"), std::u32string::npos) << core::to_utf8(r.text);
    EXPECT_EQ(r.text.find(U"ARTMANN"), std::u32string::npos) << core::to_utf8(r.text);
    EXPECT_EQ(deanonymize(r.text, &s), text);
  }
}

TEST(Anonymize, CompanyFoundInAnotherLetterCase) {
  DeScope scope;
  Session s;
  auto first = anonymize(U"Die Wendelhof Logistik GmbH liefert.", &s);
  const std::u32string fake = first.changes.at(0).fake;
  ASSERT_EQ(first.changes.at(0).category, "FIRMA");
  auto r = anonymize(U"Die WENDELHOF LOGISTIK GMBH liefert, wendelhof logistik gmbh auch.", &s);
  EXPECT_EQ(r.text.find(U"WENDELHOF"), std::u32string::npos) << core::to_utf8(r.text);
  EXPECT_EQ(r.text.find(U"wendelhof"), std::u32string::npos) << core::to_utf8(r.text);
  (void)fake;
}

// ---- name prescan --------------------------------------------------------------------

TEST(Prescan, SurnameAloneEarlierGetsTheSurnameOfTheFullName) {
  DeScope scope;
  Session s;
  const std::u32string text = U"Kessler hat angerufen. Herr Thomas Kessler bittet um Rückruf.";
  prescan_names(text, s);
  ASSERT_TRUE(s.persona_map.count(U"Thomas Kessler"));
  const auto persona = personas::persona_at(s.persona_map.at(U"Thomas Kessler"), false, "DE");
  ASSERT_TRUE(s.person_index.count(U"Thomas Kessler"));
  EXPECT_EQ(s.person_index.at(U"Thomas Kessler").fake_parts.back(), core::to_u32(persona.last_name));
  // Running it again changes nothing.
  const auto map = s.persona_map;
  const auto counter = s.persona_counter;
  prescan_names(text, s);
  EXPECT_EQ(s.persona_map, map);
  EXPECT_EQ(s.persona_counter, counter);
  // The call then gives the earlier lone surname that persona's surname.
  Session call;
  auto r = anonymize(text, &call);
  const auto p2 = personas::persona_at(call.persona_map.at(U"Thomas Kessler"), false, "DE");
  EXPECT_EQ(r.text.rfind(core::to_u32(p2.last_name) + U" hat angerufen", 0), 0u) << core::to_utf8(r.text);
}

TEST(Prescan, PersonasWithNamesOfTheTextArePassedOver) {
  DeScope scope;
  Session s;
  const auto p0 = personas::persona_at(0, false, "DE");
  // The text names persona 0's surname as a real person.
  const std::u32string text = U"Herr Jonas Krause und Herr " + core::to_u32(p0.last_name) + U" trafen sich.";
  prescan_names(text, s);
  for (const auto& [core_name, index] : s.persona_map) {
    const auto p = personas::persona_at(index, false, "DE");
    EXPECT_EQ(text.find(core::to_u32(p.last_name)), std::u32string::npos) << core::to_utf8(core_name);
  }
}

// The personas of the assignment are kept per thread by index; the same
// index must still give each country and gender its own persona.
TEST(Prescan, SameIndexGivesEachCountryAndGenderItsOwnPersona) {
  DeScope scope;
  struct Case {
    std::string country;
    std::u32string name;
  } cases[] = {
      {"DE", U"Jonas Krause"}, {"DE", U"Anna Berger"}, {"GB", U"Jonas Krause"}, {"GB", U"Anna Berger"},
      {"FR", U"Anna Berger"},  {"AT", U"Jonas Krause"}, {"DE", U"Jonas Krause"}, {"US", U"Anna Berger"},
  };
  for (const auto& c : cases) {
    Session s;
    s.country = c.country;
    _prescan_assign(c.name, s, U"");
    ASSERT_EQ(s.persona_map.count(c.name), 1u) << c.country;
    const auto p = personas::persona_at(s.persona_map.at(c.name), _looks_female(c.name), c.country);
    const auto found = persons::resolve(s, c.name);
    ASSERT_TRUE(found.has_value()) << c.country;
    EXPECT_EQ(found->fake_core, core::to_u32(p.first_name + " " + p.last_name)) << c.country;
  }
}

// A core of two words is registered with the persona's first name and
// surname; in a Spanish case a core of three words is registered with both
// surnames and its first two words take the same persona (unless they have
// one already); other cores are only given their index.
TEST(Prescan, CoresRegisteredByTheirNumberOfWords) {
  DeScope scope;
  const struct {
    std::string country;
    std::u32string name;
    bool registered;
    std::u32string first_two;  // given the same index, when not empty
  } cases[] = {
      {"DE", U"Jonas Krause", true, U""},
      {"DE", U"Jonas", false, U""},
      {"DE", U"Juan García López", false, U""},
      {"ES", U"Juan García", true, U""},
      {"ES", U"Juan García López", true, U"Juan García"},
      {"ES", U"Dr. Juan\u00A0García  López", true, U"Juan García"},
      {"ES", U"Juan García López Ruiz", false, U""},
  };
  for (const auto& c : cases) {
    Session s;
    s.country = c.country;
    _prescan_assign(c.name, s, U"");
    const std::u32string core_name = core::strip(_extract_name_core(c.name));
    ASSERT_EQ(s.persona_map.count(core_name), 1u) << core::to_utf8(c.name);
    const std::int64_t index = s.persona_map.at(core_name);
    const auto p = personas::persona_at(index, _looks_female(c.name), c.country);
    const auto found = persons::resolve(s, core_name);
    EXPECT_EQ(found.has_value(), c.registered) << core::to_utf8(c.name);
    if (found && c.registered) {
      std::string fake = p.first_name + " " + p.last_name;
      if (core::split(core_name).size() == 3) fake += " " + p.second_last_name;
      EXPECT_EQ(found->fake_core, core::to_u32(fake)) << core::to_utf8(c.name);
    }
    if (c.first_two.empty()) {
      EXPECT_EQ(s.persona_map.size(), 1u) << core::to_utf8(c.name);
    } else {
      ASSERT_EQ(s.persona_map.count(c.first_two), 1u) << core::to_utf8(c.name);
      EXPECT_EQ(s.persona_map.at(c.first_two), index) << core::to_utf8(c.name);
    }
  }
  // First two words that already have a persona keep it.
  Session s;
  s.country = "ES";
  s.persona_map[U"Juan García"] = 7;
  _prescan_assign(U"Juan García López", s, U"");
  EXPECT_EQ(s.persona_map.at(U"Juan García"), 7);
  EXPECT_NE(s.persona_map.at(U"Juan García López"), 7);
}

// The text's words are folded by groups of their first letter; a surname of
// the text in capitals, after punctuation, or beginning with a letter that
// only folds to the persona's (the long s) must still be found.
TEST(Prescan, PersonaSurnameWrittenOtherwiseIsPassedOver) {
  DeScope scope;
  std::int64_t index = -1;
  std::u32string last;
  for (std::int64_t i = 0; i < 200 && index < 0; ++i) {
    const auto p = personas::persona_at(i, false, "DE");
    if (!p.last_name.empty() && p.last_name[0] == 'S') {
      index = i;
      last = core::to_u32(p.last_name);
    }
  }
  ASSERT_GE(index, 0);
  const std::u32string variants[] = {core::upper(last), U"(" + last + U"),", U"\u017F" + last.substr(1)};
  for (const auto& v : variants) {
    Session s;
    s.persona_counter = index;
    _prescan_assign(U"Jonas Krause", s, U"Herr Jonas Krause und " + v + U" trafen sich.");
    ASSERT_TRUE(s.persona_map.count(U"Jonas Krause"));
    EXPECT_NE(s.persona_map.at(U"Jonas Krause"), index) << core::to_utf8(v);
  }
  Session control;
  control.persona_counter = index;
  _prescan_assign(U"Jonas Krause", control, U"Herr Jonas Krause trafen sich.");
  EXPECT_EQ(control.persona_map.at(U"Jonas Krause"), index);
}

// A word of the text counts by its letters alone: signs before, between or
// after them do not hide a persona's surname, while a word whose letters
// differ from it (in the second letter, one letter short or one too many)
// leaves the persona free.
TEST(Prescan, PersonaSurnameAmongWordsOfOtherLettersAndSigns) {
  DeScope scope;
  std::int64_t index = -1;
  std::u32string last;
  for (std::int64_t i = 0; i < 200 && index < 0; ++i) {
    const auto p = personas::persona_at(i, false, "DE");
    const std::u32string name = core::to_u32(p.last_name);
    if (name.size() >= 4 &&
        std::all_of(name.begin(), name.end(), [](char32_t c) { return c < 0x80 && core::is_alpha(c); })) {
      index = i;
      last = name;
    }
  }
  ASSERT_GE(index, 0);
  const std::u32string head = last.substr(0, 1), tail = last.substr(1);
  const char32_t other_second = last[1] == U'x' ? U'y' : U'x';
  const struct {
    std::u32string word;
    bool passed_over;
  } cases[] = {
      {last, true},
      {core::lower(last), true},
      {head + U"-" + tail, true},
      {head + U"'" + tail + U".", true},
      {U"\u201E" + last + U"\u201C", true},  // quotes beyond ASCII around it
      {U"(" + core::upper(last) + U"),", true},
      {head + tail.substr(0, 1) + U"-" + tail.substr(1), true},
      {head + other_second + tail.substr(1), false},
      {last.substr(0, last.size() - 1), false},
      {last + U"s", false},
      {head + U"-" + tail + U"s", false},
      {head, false},
  };
  for (const auto& c : cases) {
    // The word stands once after a no-break space and once after a line feed.
    for (const std::u32string sep : {U"\u00A0", U"\n"}) {
      Session s;
      s.persona_counter = index;
      _prescan_assign(U"Jonas Krause", s, U"Herr Jonas Krause sprach mit" + sep + c.word + U" heute.");
      ASSERT_TRUE(s.persona_map.count(U"Jonas Krause"));
      EXPECT_EQ(s.persona_map.at(U"Jonas Krause") != index, c.passed_over) << core::to_utf8(c.word);
    }
  }
}

// A persona whose surname is a word of a value the case has mapped is passed
// over, whether the value was mapped before the case's first assignment or
// after it (the word index of the mapped values is built on first need).
TEST(Prescan, PersonaSurnameOfAMappedValueIsPassedOver) {
  DeScope scope;
  const auto p = personas::persona_at(5, false, "DE");
  const std::u32string value = U"Praxis " + core::to_u32(p.last_name);
  for (const bool mapped_first : {true, false}) {
    Session s;
    if (mapped_first) s.real_to_fake[value] = U"Praxis Lorenz";
    _prescan_assign(U"Jonas Krause", s, U"Herr Jonas Krause");  // the case's first assignment
    if (!mapped_first) s.real_to_fake[value] = U"Praxis Lorenz";
    s.persona_counter = 5;
    _prescan_assign(U"Peter Lang", s, U"Herr Peter Lang");
    ASSERT_TRUE(s.persona_map.count(U"Peter Lang")) << mapped_first;
    EXPECT_NE(s.persona_map.at(U"Peter Lang"), 5) << mapped_first;
  }
  Session control;
  control.persona_counter = 5;
  _prescan_assign(U"Peter Lang", control, U"Herr Peter Lang");
  EXPECT_EQ(control.persona_map.at(U"Peter Lang"), 5);
}

TEST(Prescan, TurkishAssignmentSkipsTakenNames) {
  countries::UseCountry tr("TR");
  const auto p0 = personas::persona_at(0, false, "TR");
  Session s;
  s.country = "TR";
  const std::u32string text = U"Sayın " + core::to_u32(p0.first_name) + U" ile görüştük.";
  _prescan_assign(U"Mehmet Yılmaz", s, text);
  ASSERT_TRUE(s.persona_map.count(U"Mehmet Yılmaz"));
  EXPECT_GE(s.persona_map.at(U"Mehmet Yılmaz"), 1);
  EXPECT_EQ(s.persona_counter, s.persona_map.at(U"Mehmet Yılmaz") + 1);
}

// A known place found again in capitals (a heading) where it was recorded in
// other letters is recorded as written, with its surrogate in capitals, so
// the restore gives each occurrence back as it stood; the place in its own
// letters keeps its surrogate.
TEST(Anonymize, KnownPlaceInCapitalsComesBackInCapitals) {
  for (const std::string country : {"ES", "DE", "GB"}) {
    SCOPED_TRACE(country);
    countries::UseCountry scope(country);
    Session s;
    s.country = country;
    s.real_to_fake[U"Sevilla"] = U"Córdoba";
    s.fake_to_real[U"Córdoba"] = U"Sevilla";
    s.real_categories[U"Sevilla"] = "ORT";
    const std::u32string text = U"SEDE DEL TRIBUNAL: SEVILLA\nLa vista se celebró en Sevilla.";
    auto r = anonymize(text, &s, mode_opts("fake"));
    EXPECT_EQ(r.text.find(U"SEVILLA"), std::u32string::npos) << core::to_utf8(r.text);
    EXPECT_NE(r.text.find(U"CÓRDOBA"), std::u32string::npos) << core::to_utf8(r.text);
    EXPECT_NE(r.text.find(U"en Córdoba"), std::u32string::npos) << core::to_utf8(r.text);
    EXPECT_EQ(core::to_utf8(deanonymize(r.text, &s)), core::to_utf8(text));
  }
}

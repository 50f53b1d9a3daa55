// Leak tripwire, release test and regurgitation check.
#include <gtest/gtest.h>

#include <algorithm>

#include "kestravane/core/crypto.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/guard/regurgitation.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/rules/leak_rule.h"

using namespace kestravane;
using namespace kestravane::engine;
using session::Session;

namespace {

Session with(std::initializer_list<std::pair<std::u32string, std::u32string>> pairs,
             std::vector<std::u32string> parts = {}) {
  Session s;
  s.country = "DE";
  for (const auto& [real, fake] : pairs) {
    s.real_to_fake[real] = fake;
    s.fake_to_real[fake] = real;
  }
  s.confirmed_name_parts = std::move(parts);
  return s;
}

std::string d(const std::u32string& v) { return core::digest8(core::to_utf8(v)); }

}  // namespace

TEST(Tripwire, NothingToFindLetsEverythingPass) {
  Session s;
  EXPECT_TRUE(find_leaks(U"Thomas Kessler wohnt in Berlin", &s).empty());
  EXPECT_TRUE(find_leaks(U"Thomas Kessler", nullptr).empty());
  EXPECT_NO_THROW(assert_safe(U"irgendwas", &s));
}

TEST(Tripwire, FindsRealValuesFolded) {
  const Session s = with({{U"Thomas Kessler", U"Jan Berg"}, {U"Kessler", U"Berg"}});
  struct Case {
    std::u32string payload;
    bool leak;
  } cases[] = {
      {U"Bitte an Jan Berg schreiben.", false},
      {U"Bitte an Thomas Kessler schreiben.", true},
      {U"Bitte an THOMAS KESSLER schreiben.", true},
      {U"Bitte an Thomas\nKessler schreiben.", true},
      {U"Des Kesslers Auto.", true},         // with a genitive s
      {U"Die Kessler-Stiftung zahlt.", true},  // a hyphen ends the word
      {U"Wohnhaft im Kesslerweg 3.", false},   // part of a longer word: another word
      {U"Die Kesslerei ist geschlossen.", false},
  };
  for (const auto& c : cases) EXPECT_EQ(!find_leaks(c.payload, &s).empty(), c.leak) << core::to_utf8(c.payload);
  EXPECT_EQ(find_leak(U"Herr Kessler", &s), d(U"Kessler"));
}

// A value of letters counts as a whole word (with an ending); inside a
// longer word or an institution's name it is part of another word, which
// the anonymisation leaves in clear as well. A value with a digit counts
// anywhere.
TEST(Tripwire, InsideALongerWordOnlyValuesWithDigitsCount) {
  const Session s = with({{U"Berlin", U"Leipzig"}, {U"Müller", U"Weber"}, {U"10961", U"04109"},
                          {U"DE89370400440532013000", U"DE12500105170648489890"}, {U"Holger Sievers", U"Jan Berg"}});
  struct Case {
    std::u32string payload;
    bool leak;
  } cases[] = {
      {U"BIC BEVODEBBXXX (Berliner Volksbank)", false},
      {U"Die Müllerei hat geschlossen.", false},
      {U"Die Holger Sieverssen GmbH", false},
      {U"Termin in Berlin.", true},
      {U"Berlins Mitte", true},
      {U"an müller weiter", true},
      {U"PLZ10961", true},
      {U"KontoDE89370400440532013000X", true},
      {U"Holger\nSievers", true},
  };
  for (const auto& c : cases) EXPECT_EQ(!find_leaks(c.payload, &s).empty(), c.leak) << core::to_utf8(c.payload);
}

TEST(Tripwire, ChecksTheForwardMapToo) {
  Session s;
  s.real_to_fake[U"Annegret Vogel"] = U"Karin Busch";  // no reverse entry (e.g. a damaged record)
  EXPECT_EQ(find_leaks(U"Annegret Vogel kommt morgen", &s), std::vector<std::string>{d(U"Annegret Vogel")});
}

TEST(Tripwire, ShortValuesAreCheckedAsWholeWords) {
  const Session s = with({{U"Li", U"Wu"}, {U"Ott", U"Lutz"}, {U"Öz", U"Ak"}, {U"X", U"Y"}});
  EXPECT_FALSE(find_leaks(U"Herr Li kommt", &s).empty());
  EXPECT_FALSE(find_leaks(U"Frau OTT kommt", &s).empty());
  EXPECT_FALSE(find_leaks(U"Bay Öz geldi", &s).empty());
  EXPECT_TRUE(find_leaks(U"Lineal, Otto, Özel", &s).empty());  // inside words: not a hit
  EXPECT_TRUE(find_leaks(U"X marks the spot", &s).empty());     // one letter: never checked
}

TEST(Tripwire, DottedAndDotlessIAreOneLetter) {
  const Session s = with({{U"Işık Yılmaz", U"Ali Demir"}});
  EXPECT_FALSE(find_leaks(U"Sayın IŞIK YILMAZ", &s).empty());
  EXPECT_FALSE(find_leaks(U"işik yilmaz", &s).empty());
}

TEST(Tripwire, CaseAmbiguousValuesOnlyExact) {
  const Session s = with({{U"Schmidt", U"Berger"}});
  EXPECT_TRUE(find_leaks(U"die schmidt-werkstatt", &s).empty());
  EXPECT_FALSE(find_leaks(U"Herr Schmidt", &s).empty());
}

// In a text that writes capitals, a one-word value or name part whose
// small-letter form is an ordinary word counts in its own letters and in
// capitals only: in small letters it is that word. A chat wholly in small
// letters still counts it. A word right after a saint's abbreviation names
// the saint ("St Thomas' Hospital"), not the person.
TEST(Tripwire, OrdinaryWordsInSmallLettersAndSaintsAreNoLeak) {
  const Session s = with({{U"Tribunales", U"Diego Torres"}, {U"Thomas Day", U"Charlie Williams"}},
                         {U"Design", U"Thomas", U"Patrick", U"POR"});
  struct Case {
    std::u32string payload;
    bool leak;
  } cases[] = {
      {U"Contractor will design the user interface.", false},
      {U"Ante juzgados y tribunales de cualquier orden.", false},
      {U"Ampofo Design Studio", true},
      {U"AMPOFO DESIGN STUDIO", true},
      {U"Los Tribunales de Valencia", true},
      {U"will design it", true},  // wholly in small letters
      {U"A statue in the grounds of St Thomas' Hospital, London.", false},
      {U"She was elected for Dublin St. Patrick's in 1918.", false},
      {U"Rue Saint-Thomas, Paris", false},
      {U"Thomas called from St Patrick's.", true},
      {U"Patricks Auto", true},
      {U"Thomas Day", true},
      // A part of three letters read in a heading in capitals: the
      // preposition in the sentences below is no leak.
      {U"Ruegan una oración por su alma.", false},
      {U"EN CARIDAD POR EL ALMA", true},
  };
  for (const auto& c : cases) EXPECT_EQ(!find_leaks(c.payload, &s).empty(), c.leak) << core::to_utf8(c.payload);
}

TEST(Tripwire, AHandleOfAPersonAndItsParts) {
  // The handle is a value; its parts are the person's name parts.
  const Session s = with({{U"jonas-ribbeck", U"stefan-weber"}, {U"Jonas Ribbeck", U"Stefan Weber"}},
                         {U"Jonas", U"Ribbeck"});
  struct Case {
    std::u32string payload;
    bool leak;
  } cases[] = {
      {U"(mein Profil: @stefan-weber) Viele Grüße, Stefan Weber", false},
      {U"(mein Profil: @jonas-ribbeck)", true},
      {U"Profil: @ribbeck", true},
  };
  for (const auto& c : cases) EXPECT_EQ(!find_leaks(c.payload, &s).empty(), c.leak) << core::to_utf8(c.payload);
}

TEST(Tripwire, NamePartsWithGenitive) {
  Session s = with({}, {U"Müller"});
  EXPECT_FALSE(find_leaks(U"Müllers Auto", &s).empty());
  EXPECT_TRUE(find_leaks(U"Müllerei", &s).empty());
  Session tr = with({}, {U"Yılmaz"});
  tr.country = "TR";
  EXPECT_FALSE(find_leaks(U"Yılmaz'ın dosyası", &tr).empty());
}

TEST(Tripwire, ReleasedValuesAndAllowTexts) {
  Session s = with({{U"Anna Schmidt", U"Eva Roth"}}, {U"Anna"});
  s.kein_pii_allow = std::unordered_set<std::u32string>{U"Anna Schmidt"};
  EXPECT_TRUE(find_leaks(U"Frau Anna Schmidt", &s).empty());
  EXPECT_TRUE(release_covers(U"Frau Anna Schmidt", {U"Anna Schmidt"}, false));
  EXPECT_FALSE(release_covers(U"Anna Schmidt", {U"Frau Schmidt"}, false));

  const Session t = with({{U"Kanzlei Roth", U"Kanzlei Weiß"}});
  AllowSet allow{U"Briefkopf: Kanzlei Roth, Hauptstraße 1"};
  EXPECT_TRUE(find_leaks(U"Briefkopf: Kanzlei Roth, Hauptstraße 1\nText", &t, &allow).empty());
  EXPECT_FALSE(find_leaks(U"Kanzlei Roth", &t).empty());
}

// Where a value stands several times, a place that does not count (inside
// a longer word, after a saint's abbreviation, an ordinary word in small
// letters, inside a released value) hides none that does, before or after
// it, at the very start or end of the payload or deep inside a long one.
TEST(Tripwire, EveryPlaceOfAValueCounts) {
  const Session s = with({{U"Thomas Kessler", U"Jan Berg"}, {U"Kessler", U"Berg"}, {U"Li", U"Wu"},
                          {U"Schmidt", U"Berger"}, {U"10961", U"04109"}},
                         {U"Design", U"Patrick", U"Jonas"});
  Session released = with({{U"Anna Lindqvist", U"Eva Roth"}}, {U"Anna"});
  released.kein_pii_allow = std::unordered_set<std::u32string>{U"Anna Lindqvist"};
  // Near misses of every value, none of which counts.
  const std::u32string misses =
      U"Im Kesslerweg wohnt Thomas Kesslerei, Sankt Kessler. Lineal, die schmidt-werkstatt, will design, "
      U"St Patrick's, Jonasson, PLZ 1096, Annaberg, Frau Anna Lindqvist.";
  std::u32string long_misses;
  for (int i = 0; i < 1000; ++i) long_misses += misses + U"\n";
  struct Case {
    const Session* session;
    std::u32string payload;
    std::vector<std::u32string> found;
  } cases[] = {
      {&s, U"Kessler", {U"Kessler"}},
      {&s, U"Herr KESSLER kam", {U"Kessler"}},
      {&s, U"Des Kesslers Auto", {U"Kessler"}},
      {&s, U"Sankt Kessler und Herr Kessler", {U"Kessler"}},
      {&s, U"Thomas\nKessler", {U"Thomas Kessler", U"Kessler"}},
      {&s, U"Herr Li", {U"Li"}},
      {&s, U"Herr Schmidt", {U"Schmidt"}},
      {&s, U"PLZ10961", {U"10961"}},
      {&s, U"10961", {U"10961"}},
      {&s, U"Ampofo Design Studio", {U"Design"}},
      {&s, U"Patricks Auto", {U"Patrick"}},
      {&s, U"JONAS", {U"Jonas"}},
      {&released, U"Anna kommt", {U"Anna"}},
      {&released, U"Anna Lindqvist und Anna", {U"Anna"}},
      {&released, U"", {}},
  };
  auto found = [](const std::u32string& payload, const Session& session) {
    auto digests = find_leaks(payload, &session);
    std::sort(digests.begin(), digests.end());
    return digests;
  };
  for (const Session* session : {&s, static_cast<const Session*>(&released)}) {
    EXPECT_TRUE(found(misses, *session).empty());
    EXPECT_TRUE(found(long_misses, *session).empty());
  }
  for (const auto& c : cases) {
    std::vector<std::string> expected;
    for (const auto& v : c.found) expected.push_back(d(v));
    std::sort(expected.begin(), expected.end());
    for (const std::u32string& payload : {c.payload, misses + U"\n" + c.payload, c.payload + U"\n" + misses,
                                          long_misses + c.payload + U"\n" + long_misses})
      EXPECT_EQ(found(payload, *c.session), expected)
          << core::to_utf8(c.payload) << " in " << payload.size() << " characters";
  }
}

TEST(Tripwire, LeakErrorMessage) {
  const Session s = with({{U"Thomas Kessler", U"Jan Berg"}, {U"Gerlinde", U"Maria"}});
  try {
    assert_safe(U"Thomas Kessler und Gerlinde", &s);
    FAIL();
  } catch (const LeakError& e) {
    const std::string m = e.what();
    EXPECT_EQ(e.digests(), (std::vector<std::string>{d(U"Thomas Kessler"), d(U"Gerlinde")}));
    EXPECT_NE(m.find("enthaelt 2 echte Werte (Hashes " + d(U"Thomas Kessler") + ", " + d(U"Gerlinde") + ")"),
              std::string::npos);
    EXPECT_NE(m.find("MEHRTOKEN"), std::string::npos);
    EXPECT_NE(m.find("EINZELTOKEN"), std::string::npos);
    EXPECT_EQ(m.find("Kessler"), std::string::npos);  // no personal data in the message
  }
  try {
    assert_safe(U"nur Gerlinde", &s);
    FAIL();
  } catch (const LeakError& e) {
    const std::string m = e.what();
    EXPECT_EQ(m.rfind("Outbound-Payload enthaelt einen echten Wert (Hash " + d(U"Gerlinde") + ")", 0), 0u);
    EXPECT_EQ(m.find("MEHRTOKEN"), std::string::npos);
  }
}

// The surrogate test keeps agreeing with the tripwire while a case grows
// well past a letter's few dozen values and name parts, and shrinks again:
// values of every kind the tripwire treats differently come and go, and
// texts that hold some of them are asked about at every size.
TEST(Tripwire, SurrogateTestAgreesAsTheCaseGrowsAndShrinks) {
  Session s;
  s.country = "DE";
  const char* const words[] = {"Aber", "Und", "Oder", "Bank", "Weg", "Wald", "Berg", "Stein", "Hof", "Feld"};
  auto value = [&](std::size_t i) {
    const std::string k = std::to_string(i);
    switch (i % 4) {
      case 0: return core::to_u32("Kessler" + k);                           // found anywhere
      case 1: return core::to_u32(std::string("A") + char('B' + i / 4 % 20));  // short: whole words only
      case 2: return core::to_u32(words[i / 4 % 10]);                       // case-ambiguous or not
      default: return core::to_u32("Anna  Berg " + k);                     // white space to collapse
    }
  };
  auto part = [](std::size_t i) { return core::to_u32("Jonas" + std::string(1, char('a' + i % 26)) + std::to_string(i)); };
  const std::u32string texts[] = {U"Herr Kessler0 kam",  U"xkessler12y",      U"AB Bau",       U"ABBau",
                                  U"ac",                 U"Aber",             U"aber ja",      U"Hund und Katze",
                                  U"WALD",               U"anna berg 3",      U"Anna Berg 31", U"Jonasa0",
                                  U"Jonasb1s sagt",      U"jonasz25",         U"Kessler64",    U"Oder"};
  auto check = [&](const std::string& when) {
    for (const auto& t : texts)
      EXPECT_EQ(trips_on(t, s), !find_leaks(t, &s).empty()) << when << " / " << core::to_utf8(t);
  };
  const std::size_t n = 2 * FoldedForms::kDirectLimit + 9;
  check("empty");
  for (std::size_t i = 0; i < n; ++i) {
    s.real_to_fake[value(i)] = U"Ersatz";
    s.confirmed_name_parts.push_back(part(i));
    check("after adding " + std::to_string(i));
  }
  for (std::size_t i = 0; i < n; i += 2) {
    s.real_to_fake.erase(value(i));
    s.confirmed_name_parts.erase(part(i));
    check("after removing " + std::to_string(i));
  }
}

TEST(Regurgitation, ExactFuzzyAndTooShort) {
  Session s = with({{U"Thomas Kessler", U"Jan Berg"}, {U"Kesslers", U"Bergs"}, {U"Gerlind", U"Maria"}});
  auto hits = regurgitation::check_regurgitation(U"Hallo Thomas Kessler, Gerlind", s);
  ASSERT_EQ(hits.size(), 1u);  // Gerlind has 7 characters: never checked
  EXPECT_EQ(hits[0].type, "exact");
  EXPECT_EQ(hits[0].severity, "critical");
  EXPECT_EQ(hits[0].position, 6);
  EXPECT_FALSE(hits[0].flag_id.empty());
  EXPECT_EQ(s.dpo_flags.size(), 1u);

  Session f = with({{U"Thomas Kessler", U"Jan Berg"}});
  auto fuzzy = regurgitation::check_regurgitation(U"Hallo Thomas Kassler!", f);
  ASSERT_EQ(fuzzy.size(), 1u);
  EXPECT_EQ(fuzzy[0].type, "fuzzy");
  EXPECT_EQ(fuzzy[0].severity, "warning");
  EXPECT_TRUE(f.dpo_flags.empty());
  EXPECT_EQ(regurgitation::bounded_distance(U"abcdef", U"abcxyz"), 3u);
}

// The flag of an exact hit carries the kind the learning rules propose for
// the value, or none.
TEST(Regurgitation, FlagsCarryTheSuggestedKind) {
  struct Case {
    std::u32string real;
    std::string guess;
  } cases[] = {
      {U"Anna Schmidt", "name_voll"},
      {U"Müller Logistik GmbH", "firma"},
      {U"Hauptstraße 5", "adresse"},
      {U"Akte 4711-2024", "nummer"},
      {U"Zeughausgasse", ""},
  };
  for (const auto& c : cases) {
    Session s = with({{c.real, U"Ersatzwert"}});
    const auto hits = regurgitation::check_regurgitation(U"Antwort: " + c.real + U".", s);
    ASSERT_EQ(hits.size(), 1u) << c.guess;
    ASSERT_EQ(s.dpo_flags.size(), 1u);
    EXPECT_EQ(s.dpo_flags[0]["category_guess"], c.guess) << core::to_utf8(c.real);
    EXPECT_EQ(s.dpo_flags[0]["source"], "regurgitation");
  }
}

TEST(Regurgitation, TurkishFoldedHit) {
  countries::UseCountry tr("TR");
  Session s = with({{U"Ayşe Yıldırım", U"Fatma Kaya"}});
  s.country = "TR";
  auto hits = regurgitation::check_regurgitation(U"AYŞE YILDIRIM geldi", s);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].type, "exact");
}

// The test that lets a text's case folding stand for the tripwire's fold
// says so only where the two agree (and the text needs no normalising),
// and says so for the plain texts most values are.
TEST(Tripwire, FoldIsCaseFoldingOnlyWhereTheyAgree) {
  const struct {
    std::u32string text;
    bool plain;
  } cases[] = {
      {U"Peter Müller", true},   {U"Hauptstraße 5", true},  {U"ſ K", true},          {U"A\u0001B", true},
      {U"Işık", false},           {U"İlker", false},         {U"ǰ", false},           {U"Cafe\u0301", false},
      {U"Anna\u00a0Berg", false}, {U"Anna\u0085Berg", false}, {U"Anna\tBerg", false}, {U"Anna  Berg", false},
      {U" Anna", false},          {U"Anna ", false},         {U"", false},
  };
  for (const auto& c : cases) {
    const std::u32string folded = core::casefold(c.text);
    EXPECT_EQ(leak_fold_is_casefold(c.text, folded), c.plain) << core::to_utf8(c.text);
    if (!c.plain) continue;
    EXPECT_EQ(leak_fold(c.text), folded) << core::to_utf8(c.text);
    EXPECT_EQ(leak_normalise(c.text), c.text) << core::to_utf8(c.text);
  }
}

// The surrogate test answers as the tripwire does for a text standing
// alone, over values of every kind the tripwire treats differently, except
// that it is stricter about a value inside a longer word: the tripwire lets
// "Kesslerstraße" pass as another word, but a surrogate holding a real value
// anywhere is never chosen.
TEST(Tripwire, SurrogateTestAgreesWithTheTripwire) {
  Session s = with({{U"Thomas Kessler", U"Jan Berg"},
                    {U"Kessler", U"Berg"},
                    {U"Işık Yılmaz", U"Ece Kaya"},
                    {U"AB", U"CD"},
                    {U"und", U"oder"},
                    {U"Aber", U"Doch"},
                    {U"Straße 12", U"Weg 3"},
                    {U"e\u0301", U"o"}},  // one letter once composed
                   {U"Peter", U"Işık", U"Anna", U"Li"});
  struct Case {
    std::u32string text;
    bool trips;
    bool surrogate_trips = trips;  // the surrogate test, where it is stricter
  } cases[] = {
      {U"Jonas Peters", true},     {U"Jonas Peterson", false}, {U"Peter", true},
      {U"PETER", true},            {U"Isik Demir", false},     {U"IŞIK", true},
      {U"Thomas  Kessler", true},  {U"Kesslerstraße", false, true}, {U"AB Bau", true},
      {U"ABC Bau", false},         {U"Aber", true},            {U"aber", false},
      {U"Hannah", false},          {U"Annas Buch", true},      {U"Bruno Falk", false},
      {U"Hund und Katze", true},   {U"Hundund", false},        {U"STRASSE 12", true},
      {U"Li Wang", true},          {U"Lia", false},            {U"", false},
      {U"Café \u00e9", true},       {U"Café", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(!find_leaks(c.text, &s).empty(), c.trips) << core::to_utf8(c.text);
    EXPECT_EQ(trips_on(c.text, s), c.surrogate_trips) << core::to_utf8(c.text);
    EXPECT_EQ(trips_on(c.text, core::casefold(c.text), s), c.surrogate_trips) << core::to_utf8(c.text);
  }
  // Given the text's case folding, the test answers as without it, also
  // where the tripwire's fold differs from the case folding (white space
  // to collapse, dotted and dotless i, a letter that folds to a combining
  // sequence).
  for (const std::u32string text : {U" Peter", U"Jonas\u00a0Peters", U"Thomas\tKessler", U"Thomas\u0085Kessler",
                                    U"İŞIK", U"IŞIK Demir", U"ǰ Kessler", U"Kessler ǰ", U"Işık  Yılmaz", U"Hund und  Katze"})
    EXPECT_EQ(trips_on(text, core::casefold(text), s), trips_on(text, s)) << core::to_utf8(text);
  // Changes to the session reach the test at once.
  s.confirmed_name_parts.push_back(U"Bruno");
  EXPECT_TRUE(trips_on(U"Bruno Falk", s));
  s.real_to_fake.erase(U"Kessler");
  s.real_to_fake.erase(U"Thomas Kessler");
  EXPECT_FALSE(trips_on(U"Kesslerstraße", s));
}

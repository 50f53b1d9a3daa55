// The anonymisation call end to end: pass order, modes, stability across
// calls, restore, tripwire, callbacks.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "kestravane/core/crypto.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/callbacks.h"
#include "kestravane/engine/highlight.h"
#include "kestravane/engine/plain_restore.h"
#include "kestravane/engine/tripwire.h"
#include "kestravane/session/markers.h"

using namespace kestravane;
using namespace kestravane::engine;
using session::Session;

namespace {
AnonymizeOptions mode_opts(const std::string& mode) {
  AnonymizeOptions o;
  o.mode = mode;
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
  for (const std::string mode : {"fake", "token", "noise"}) {
    SCOPED_TRACE(mode);
    Session s;
    auto r = anonymize(letter, &s, mode_opts(mode));
    // values the built handlers cover
    EXPECT_TRUE(has_change(r, U"14.03.1978", "GEBDAT") || has_change(r, U"14.03.1978", "DAT"));
    EXPECT_TRUE(has_change(r, U"10115 Berlin", "ORT"));
    EXPECT_TRUE(has_change(r, U"21/815/08150", "STNR"));
    EXPECT_TRUE(has_change(r, U"02.05.2024", "DAT"));
    EXPECT_TRUE(has_change(r, U"10:30 Uhr", "UHR"));
    EXPECT_EQ(r.text.find(U"21/815/08150"), std::u32string::npos);
    EXPECT_EQ(r.text.find(U"10115 Berlin"), std::u32string::npos);
    EXPECT_EQ(r.text.find(session::MARKER_PREFIX), std::u32string::npos);
    for (const auto& [real, fake] : s.real_to_fake) EXPECT_FALSE(session::is_unfinished(fake));
    // restore gives the original back
    EXPECT_EQ(core::to_utf8(deanonymize(r.text, &s)), core::to_utf8(letter));
    // the outgoing text passes the tripwire; the original does not
    EXPECT_NO_THROW(assert_safe(r.text, &s));
    EXPECT_THROW(assert_safe(letter, &s), LeakError);
    // a second call keeps every surrogate and records reuses only
    const auto before = s.real_to_fake;
    auto r2 = anonymize(letter, &s, mode_opts(mode));
    if (mode != "noise") {
      EXPECT_EQ(r2.text, r.text);
    }
    for (const auto& [real, fake] : before) EXPECT_EQ(s.real_to_fake.at(real), fake);
    for (const auto& c : r2.changes) EXPECT_TRUE(c.reused || mode == "token") << core::to_utf8(c.real);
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
  auto r = anonymize(U"kessler und Ott, bekannt aus 10115 Berlin", &s);
  EXPECT_EQ(r.text.find(U"kessler"), std::u32string::npos);
  EXPECT_NE(r.text.find(U"Ott"), std::u32string::npos);
  bool echo = false;
  for (const auto& c : r.changes) echo |= c.real == U"Kessler" && c.source == "echo" && c.reused;
  EXPECT_TRUE(echo);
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
  EXPECT_NE(r.text.find(U"Herr Kessler"), std::u32string::npos);  // left for the person handlers
  bool genitive = false;
  for (const auto& c : r.changes) genitive |= c.source == "genitive";
  EXPECT_TRUE(genitive);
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

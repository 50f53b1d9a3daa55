// A known name between underscores (a file name, a handle, a snake_case
// identifier) is a word of its own: the echo of known values replaces it,
// keeping the underscores around its surrogate, the tripwire counts it, and
// the restore gives the text back. A name inside a longer word (letters or
// digits glued to it) stays, and the tripwire does not count it there; nor
// a value of two or three characters next to an underscore, which the echo
// does not look for.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "kestravane/engine/rules/leak_folds.h"
#include "tests/engine/restore_session.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;

TEST(UnderscoreWords, KnownNameBetweenUnderscoresIsReplacedAndRestored) {
  struct UnderscoreRow {
    const char* country;
    const char32_t* intro;    // names the person in words ("" where the text does)
    const char32_t* text;     // the same name joined by underscores
    const char32_t* name;     // must not stand in the output of `text`
    const char32_t* kept;     // a longer word holding the name: stays ("" for none)
  } rows[] = {
      {"DE", U"Das Gespräch führte ich mit Herrn Jonas Kratochwil.", U"Aufnahme: Interview_07_Hr_Kratochwil_2026-02-03.wav",
       U"Kratochwil", U""},
      {"DE", U"Der Vertrag von Frau Katrin Pfandl liegt bei.", U"Anhang: Arbeitsvertrag_Pfandl_v3.docx und Pfandler_Bau.pdf",
       U"_Pfandl_", U"Pfandler_Bau"},
      {"DE", U"", U"Interview_03_Hr_Hrabal_2025-11-12.wav – I: Herr Hrabal, seit wann arbeiten Sie hier?", U"_Hrabal_",
       U""},
      {"GB", U"I spoke to Tom Brackley yesterday.", U"You can reach him as @tom_brackley on the forum.", U"brackley", U""},
      {"DE", U"Bewerbung von Frau Anna Lindner für die Pflege.", U"Datei: Bewerbung_LINDNER_Pflege.pdf, alt: LINDNER2_alt.pdf",
       U"LINDNER_", U"LINDNER2_alt"},
      {"GB", U"Our client is Mr Daniel Oyelaran.", U"Set client_oyelaran_id = 17 in oyelaran_config, keep xoyelaran_y.",
       U"_oyelaran_", U"xoyelaran_y"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    session::Session s;
    if (*r.intro) {
      anonymize(r.intro, &s, AnonymizeOptions{});
      ASSERT_FALSE(s.real_to_fake.empty()) << "the introduction names nobody";
    }
    const auto result = anonymize(r.text, &s, AnonymizeOptions{});
    EXPECT_EQ(core::lower(result.text).find(core::lower(Text(r.name))), Text::npos) << core::to_utf8(result.text);
    if (*r.kept) {
      EXPECT_NE(result.text.find(r.kept), Text::npos) << core::to_utf8(result.text);
    }
    EXPECT_TRUE(find_leaks(result.text, &s).empty()) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
}

TEST(UnderscoreWords, TripwireAndCollisionTestCountNamesBetweenUnderscores) {
  session::Session s = test::restore_session({{"Brandauer", "Kratochwil"}, {"Ute", "Ida"}});
  s.real_categories.insert_or_assign(U"Kratochwil", "P");
  const struct {
    const char32_t* text;
    bool counts;
  } cases[] = {
      {U"Interview_07_Hr_Kratochwil_2026-02-03.wav", true},
      {U"kratochwil_cv.pdf", true},
      {U"Ida and Kratochwil", true},
      {U"@ida_k", false},  // a short value, which the echo leaves to the detection steps
      {U"Kratochwils_Notizen", true},  // with a genitive "s"
      {U"Kratochwilweg_3.pdf", false},
      {U"v2Kratochwil_cv", false},
      {U"idaho_trip", false},
      {U"x_idas2_y", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    EXPECT_EQ(!find_leaks(c.text, &s).empty(), c.counts);
    // every text the tripwire counts, the surrogate collision test counts too
    if (c.counts) {
      EXPECT_TRUE(trips_on(c.text, s));
    }
  }
}

}  // namespace
}  // namespace kestravane::engine

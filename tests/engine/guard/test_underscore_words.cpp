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
      {"DE", U"Das Gespräch führte ich mit Herrn Jonas Sobotka.", U"Aufnahme: Interview_07_Hr_Sobotka_2026-02-03.wav",
       U"Sobotka", U""},
      {"DE", U"Der Vertrag von Frau Katrin Seidl liegt bei.", U"Anhang: Arbeitsvertrag_Seidl_v3.docx und Seidler_Bau.pdf",
       U"_Seidl_", U"Seidler_Bau"},
      {"DE", U"", U"Interview_03_Hr_Pokorny_2025-11-12.wav – I: Herr Pokorny, seit wann arbeiten Sie hier?", U"_Pokorny_",
       U""},
      {"GB", U"I spoke to Tom Haverly yesterday.", U"You can reach him as @tom_haverly on the forum.", U"haverly", U""},
      {"DE", U"Bewerbung von Frau Anna Weber für die Pflege.", U"Datei: Bewerbung_WEBER_Pflege.pdf, alt: WEBER2_alt.pdf",
       U"WEBER_", U"WEBER2_alt"},
      {"GB", U"Our client is Mr Daniel Okonkwo.", U"Set client_okonkwo_id = 17 in okonkwo_config, keep xokonkwo_y.",
       U"_okonkwo_", U"xokonkwo_y"},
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
  session::Session s = test::restore_session({{"Brandauer", "Sobotka"}, {"Ute", "Ida"}});
  s.real_categories.insert_or_assign(U"Sobotka", "P");
  const struct {
    const char32_t* text;
    bool counts;
  } cases[] = {
      {U"Interview_07_Hr_Sobotka_2026-02-03.wav", true},
      {U"sobotka_cv.pdf", true},
      {U"Ida and Sobotka", true},
      {U"@ida_k", false},  // a short value, which the echo leaves to the detection steps
      {U"Sobotkas_Notizen", true},  // with a genitive "s"
      {U"Sobotkaweg_3.pdf", false},
      {U"v2Sobotka_cv", false},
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

// Hearing, deposition and call transcripts: the letter that opens a turn
// ("Q.", "A.", "F:", "R :") is no initial of the name after it, and the
// place in the recording ("[00:01:34] Caller:") is no time of day, while
// the names and times the speakers say are found as in any text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/transcript_labels.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace transcripts_test {

TEST(Transcripts, TurnLabelsAreKnownByTheirPair) {
  const std::u32string deposition = U"Q. Please state your name.\nA. Delroy Whitfield.\nQ. And your address?\nA. 12 Elm Road.";
  const std::u32string french = U"Q : Vos nom et prénom ?\nR : Lemaire Joséphine.\nQ : Où demeurez-vous ?";
  const std::u32string turkish = U"S: Adınız?\nC: Recep Kılıç.\nS: Adresiniz?\nC: Karabağlar.";
  const std::u32string one_turn = U"Q. Is this a question?\nA. Delroy Whitfield wrote it.";
  const std::u32string letter = U"Dear Sir,\nA. Whitfield signed the deed.\nA. Whitfield paid.";
  const std::tuple<const std::u32string*, std::size_t, bool> cases[] = {
      {&deposition, deposition.find(U"A. Delroy"), true},
      {&deposition, 0, true},
      {&french, french.find(U"R : Lemaire"), true},
      {&turkish, turkish.find(U"C: Recep"), true},
      // A letter in mid-line, two turns only, an initial in a letter's lines.
      {&deposition, deposition.find(U"Delroy"), false},
      {&one_turn, one_turn.find(U"A. Delroy"), false},
      {&letter, letter.find(U"A. Whitfield"), false},
  };
  for (const auto& [text, pos, label] : cases) {
    SCOPED_TRACE(core::to_utf8(text->substr(pos, 20)));
    EXPECT_EQ(transcript_labels::is_turn_label(*text, pos), label);
  }
}

struct TranscriptCase {
  const char* country;
  std::u32string text;
  std::vector<std::pair<std::u32string, std::string>> found;  // value, category
  std::vector<std::u32string> kept;                          // stands as written in the output
};

void check(const TranscriptCase& c) {
  SCOPED_TRACE(core::to_utf8(c.text));
  countries::UseCountry country(c.country);
  AnonymizeOptions o;
  o.pattern_groups =
      countries::effective_groups(std::vector<std::string>{"standard", "identifiers", "lawyer", "banking", "intl"},
                                  c.country);
  session::Session s;
  const auto result = anonymize(c.text, &s, o);
  for (const auto& [value, category] : c.found) {
    ASSERT_TRUE(s.real_to_fake.count(value)) << core::to_utf8(value) << " in " << core::to_utf8(result.text);
    EXPECT_EQ(s.real_categories[value], category) << core::to_utf8(value);
  }
  for (const auto& value : c.kept)
    EXPECT_NE(result.text.find(value), std::u32string::npos) << core::to_utf8(value) << " in "
                                                             << core::to_utf8(result.text);
  EXPECT_EQ(deanonymize(result.text, &s), c.text);
}

TEST(Transcripts, SpeakersValuesAreFoundAndTheRecordingsFrameStays) {
  const TranscriptCase cases[] = {
      {"US",
       U"Q. Please state your full name for the record.\nA. Delroy Augustus Whitfield.\n"
       U"Q. And your address, Mr. Whitfield?\nA. 2216 Pecan Hollow Drive, Round Rock, Texas 78664.",
       {{U"Delroy Augustus Whitfield", "P"}, {U"Mr. Whitfield", "P"}},
       {U"\nA. ", U"Q. "}},
      {"US",
       U"[00:00:09] Caller: Yeah, it's Marisol Echeverría-Pratt.\n"
       U"[00:00:41] Agent: I see your Visa card was declined at 11:52 this morning.\n"
       U"[00:01:15] Caller: 971-555-0182.",
       {{U"Marisol Echeverría-Pratt", "P"}, {U"11:52", "UHR"}, {U"971-555-0182", "TEL"}},
       {U"[00:00:09]", U"[00:00:41]", U"[00:01:15]"}},
      // A question asked with the pronoun after the verb is no half of the
      // name beside it.
      {"FR",
       U"Q : Vos nom, prénoms ?\nR : Lemaire Joséphine Andrée, née le 09/11/1978 à Roubaix.\n"
       U"Q : Connaissez-vous M. Sofiane Djebbar ?\nR : Oui, c'est mon voisin.\nQ : Avez-vous vu M. Djebbar ?",
       {{U"M. Sofiane Djebbar", "P"}, {U"09/11/1978", "GEBDAT"}},
       {U"Connaissez-vous ", U"Avez-vous "}},
  };
  for (const auto& c : cases) check(c);
}

// A role that labels a turn is nobody's name; the names said in the turns are.
TEST(Transcripts, RoleLabelsOfSpeakersAreNoNames) {
  const TranscriptCase cases[] = {
      {"TR",
       U"Hâkim: Davacı vekili hazır mı?\nAv. Nermin Aksoy: Hazırım Sayın Hâkim.\n"
       U"Hâkim: Tanık kimlik bilgilerini söylesin.\nTanık: Recep Kılıç, T.C. 12345678950.",
       {{U"Nermin Aksoy", "P"}, {U"Recep Kılıç", "P"}},
       {U"Hâkim:", U"Tanık:"}},
  };
  for (const auto& c : cases) check(c);
}

}  // namespace transcripts_test
}  // namespace kestravane::engine

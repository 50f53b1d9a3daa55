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
#include "kestravane/engine/detect/transcript/time_codes.h"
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

// The place of a value in a recording or its length is a time code; a time
// of day written beside it (a header, a chat stamp, a log line) stays one.
TEST(Transcripts, TimeCodesOfARecordingAreToldFromTimesOfDay) {
  const std::u32string srt = U"14\n00:07:41,300 --> 00:07:44,900\nDann am 12. März um 15:00, Frau Albers.";
  const std::u32string vtt = U"WEBVTT\n\n01:02:03.000 --> 01:02:05.500\n<v Anna>Hallo";
  const std::u32string counted = U"[00:59:58] HOST: Back.\n[01:00:04] GUEST: Thanks.";
  const std::u32string teams = U"Siobhán Kavanagh  00:00:12\nHi, can you hear me?";
  const std::u32string podcast = U"\"Deep Field\", S4 E07, runtime 38:12\nMin. 12:40 und ab Minute 3:15";
  const std::u32string voice =
      U"Nuevo mensaje de voz (1:12) — 02/03/2026 18:05\nVoicemail (auto, 0:38)\nSprachnachricht · 1:03 · Anruf";
  const std::u32string teams_minutes = U"Melanie Arslan   0:04\nHallo.\n\nTobias Reuter   1:31\nWir sehen uns um 9:30";
  const std::u32string recorded = U"Aufnahme: 12.03.2026, 14:05\nAufnahme (14:05 Uhr)";
  const std::u32string chat = U"[18:42] Micha: biste noch im büro?\n[09:41:02] Conseiller : Bonjour";
  const std::u32string log = U"2025-07-02 00:14:22 INFO start\nDate: Wed, 23 Apr 2025 00:12:44 +0200\nat 00:05:10";
  const std::u32string header = U"[Aufnahme 12.03.2026, 14:05]\n[00:00:03] Guten Tag\nAnruf um 00:30 (1:12 lang)";
  const std::tuple<const std::u32string*, std::u32string_view, bool> cases[] = {
      {&srt, U"00:07:41", true},
      {&srt, U"00:07:44", true},
      {&srt, U"15:00", false},
      {&vtt, U"01:02:03", true},
      {&vtt, U"01:02:05", true},
      {&counted, U"00:59:58", true},
      {&counted, U"01:00:04", true},
      {&teams, U"00:00:12", true},
      {&podcast, U"38:12", true},
      {&podcast, U"12:40", true},
      {&podcast, U"3:15", true},
      {&voice, U"1:12", true},
      {&voice, U"0:38", true},
      {&voice, U"18:05", false},
      {&voice, U"1:03", true},
      {&teams_minutes, U"0:04", true},
      {&teams_minutes, U"1:31", true},
      {&teams_minutes, U"9:30", false},
      {&recorded, U"14:05", false},
      {&chat, U"18:42", false},
      {&chat, U"09:41:02", false},
      {&log, U"00:14:22", false},
      {&log, U"00:12:44", false},
      {&log, U"00:05:10", false},
      {&header, U"14:05", false},
      {&header, U"00:30", false},
  };
  for (const auto& [text, value, code] : cases) {
    SCOPED_TRACE(core::to_utf8(value));
    const std::size_t at = text->find(value);
    ASSERT_NE(at, std::u32string::npos);
    EXPECT_EQ(transcript::is_time_code(*text, at, at + value.size()), code);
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
      // A subtitle's cues stay as written, and a stamp repeated elsewhere
      // in the text is not taken for a value; the time the speaker names
      // and the recording's date in the header are values.
      {"DE",
       U"[Aufnahme 12.03.2026, 14:05 Uhr]\n1\n00:00:01,200 --> 00:00:04,800\nGuten Tag, Frau Albers.\n\n"
       U"2\n00:00:04,800 --> 00:00:07,300\nWir sehen uns am Freitag um 15:30 Uhr.\n[00:00:04] Ende.",
       {{U"14:05 Uhr", "UHR"}, {U"15:30 Uhr", "UHR"}, {U"Frau Albers", "P"}},
       {U"00:00:01,200 --> 00:00:04,800", U"00:00:04,800 --> 00:00:07,300", U"[00:00:04]"}},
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
      // The roles of a course or a meeting, and the everyday word that
      // opens a turn ("Güzel", good, is a surname too).
      {"TR",
       U"Eğitmen: Şimdi rol oyunu. Katılımcı A satıcı, Katılımcı B alıcı.\nKatılımcı A: Birim fiyat kırk beş lira.\n"
       U"Katılımcı B: Rakip firma otuz sekiz veriyor.\nEğitmen: Güzel, burada B çapa etkisini kullandı.\n"
       U"Konuşmacı 1: Ben Deniz Kaya, satış ekibinden.",
       {{U"Deniz Kaya", "P"}},
       {U"Eğitmen:", U"Katılımcı A:", U"Katılımcı B:", U"Güzel, burada", U"Konuşmacı 1:"}},
  };
  for (const auto& c : cases) check(c);
}

}  // namespace transcripts_test
}  // namespace kestravane::engine

#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "kestravane/session/session.h"

namespace kestravane::engine {
namespace {

using session::Session;

Session letter_session() {
  Session s;
  auto map = [&s](const std::u32string& real, const std::u32string& fake, const std::string& category) {
    s.real_to_fake[real] = fake;
    s.fake_to_real[fake] = real;
    s.real_categories[real] = category;
  };
  map(U"Herr Dr. Müller", U"Herr Dr. Thomas Schmidt", "P");
  map(U"Anna Berger", U"Lena Vogel", "P");
  map(U"Kiel", U"Bau", "ORT");
  return s;
}

TEST(PlainRestore, WholeWordsAndPersonGenitives) {
  const Session s = letter_session();
  struct Case {
    std::u32string text;
    std::u32string expected;
  } cases[] = {
      {U"Herr Dr. Thomas Schmidt schreibt.", U"Herr Dr. Müller schreibt."},
      // The genitive "s" a name handler wrote after a person's surrogate stays.
      {U"Herr Dr. Thomas Schmidts Anwalt", U"Herr Dr. Müllers Anwalt"},
      {U"Lena Vogels Antrag und Lena Vogel.", U"Anna Bergers Antrag und Anna Berger."},
      // Never inside a longer word, also not for a person.
      {U"Lena Vogelsang", U"Lena Vogelsang"},
      // Other categories take no genitive.
      {U"Baus und Bau", U"Baus und Kiel"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::to_utf8(deanonymize(c.text, &s)), core::to_utf8(c.expected));
}

// A surrogate with a digit at an edge goes back where it stands glued to
// letters or an underscore on that side (a timestamp, the encoded words of
// a mail subject), never inside a longer number; a surrogate of letters
// stays a whole word.
TEST(PlainRestore, FiguresGluedToLettersComeBackLongerNumbersStay) {
  Session s;
  auto map = [&s](const std::u32string& real, const std::u32string& fake, const std::string& category) {
    s.real_to_fake[real] = fake;
    s.fake_to_real[fake] = real;
    s.real_categories[real] = category;
  };
  map(U"2026-03-13", U"2026-01-30", "DAT");
  map(U"2025/1187", U"2025/2263", "ESASNO");
  map(U"76204518K", U"04340631W", "DNI");
  map(U"Kiel", U"Bau", "ORT");
  struct Case {
    std::u32string text;
    std::u32string expected;
  } cases[] = {
      {U"alta=2026-01-30T10:02:16", U"alta=2026-03-13T10:02:16"},
      {U"Dava_dosyas\u0131_2025/2263_Esas", U"Dava_dosyas\u0131_2025/1187_Esas"},
      {U"id=x2026-01-30", U"id=x2026-03-13"},
      // a longer number holds another number
      {U"12026-01-30 und 2025/22634", U"12026-01-30 und 2025/22634"},
      // the letter edge of a surrogate still needs a word boundary; an
      // underscore is a space, as an encoded mail header writes it
      {U"04340631W und 04340631Wx", U"76204518K und 04340631Wx"},
      {U"Bau_2 und Baum", U"Kiel_2 und Baum"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::to_utf8(deanonymize(c.text, &s)), core::to_utf8(c.expected));
}

// An amount whose unit word its surrogate shares ("36 bin lira" for "15 bin
// lira") comes back with the case ending glued to that word; a unit word the
// surrogate does not share, or a value of letters only, needs its word end.
TEST(PlainRestore, EndingsGluedToASharedUnitWordStay) {
  Session s;
  auto map = [&s](const std::u32string& real, const std::u32string& fake, const std::string& category) {
    s.real_to_fake[real] = fake;
    s.fake_to_real[fake] = real;
    s.real_categories[real] = category;
  };
  map(U"15 bin lira", U"36 bin lira", "B");
  map(U"40 euro", U"35 dolar", "B");
  map(U"Kiel", U"Bau", "ORT");
  struct Case {
    std::u32string text;
    std::u32string expected;
  } cases[] = {
      {U"aldığım 36 bin lirayı ve 36 bin liradan", U"aldığım 15 bin lirayı ve 15 bin liradan"},
      {U"36 bin lira. 136 bin lira", U"15 bin lira. 136 bin lira"},
      {U"35 dolara ve 35 dolar", U"35 dolara ve 40 euro"},
      {U"36 bin lira2", U"36 bin lira2"},
      {U"Baum", U"Baum"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::to_utf8(deanonymize(c.text, &s)), core::to_utf8(c.expected));
}

// An identifier of letters and digits retyped in small letters or capitals
// is the same identifier; a surrogate of letters only keeps its letter case
// (a place in small letters is an ordinary word).
TEST(PlainRestore, IdentifiersInAnotherLetterCase) {
  Session s;
  auto map = [&s](const std::u32string& real, const std::u32string& fake, const std::string& category) {
    s.real_to_fake[real] = fake;
    s.fake_to_real[fake] = real;
    s.real_categories[real] = category;
  };
  map(U"4127 LKP", U"L-LD 4043", "KFZ");
  map(U"01 HF 2093", U"42 MY 4165", "PLAKA");
  map(U"AZ-77/KB", U"kx-31/mm", "AZ");
  map(U"Kiel", U"Bau", "ORT");
  struct Case {
    std::u32string text;
    std::u32string expected;
  } cases[] = {
      {U"Kennzeichen l-ld 4043.", U"Kennzeichen 4127 LKP."},
      {U"plaka 42 my 4165 kayıtlı", U"plaka 01 HF 2093 kayıtlı"},
      {U"Akte KX-31/MM", U"Akte AZ-77/KB"},
      {U"Akte Kx-31/Mm", U"Akte Kx-31/Mm"},       // mixed case is another word
      {U"l-ld 40430", U"l-ld 40430"},             // never inside a longer token
      {U"bau und Bau", U"bau und Kiel"},          // letters only: the case counts
      {U"L-LD 4043 oder l-ld 4043", U"4127 LKP oder 4127 LKP"},  // as given and retyped
  };
  for (const auto& c : cases) EXPECT_EQ(core::to_utf8(deanonymize(c.text, &s)), core::to_utf8(c.expected));
}

// A person's surrogate of two words or more retyped wholly in small letters
// or capitals is the same name; a one-word surrogate and a place keep their
// letter case (in small letters they may be ordinary words).
TEST(PlainRestore, NamesRetypedInAnotherLetterCase) {
  Session s;
  auto map = [&s](const std::u32string& real, const std::u32string& fake, const std::string& category) {
    s.real_to_fake[real] = fake;
    s.fake_to_real[fake] = real;
    s.real_categories[real] = category;
  };
  map(U"JAVIER SOLÍS BERMEJO", U"JACK BROWN", "P");
  map(U"Anna Berger", U"Lena Vogel", "P");
  map(U"Jens", U"Mark", "P");
  map(U"Bad Oldesloe", U"Neue Mitte", "ORT");
  map(U"Mme Odile Pasquier", U"Mme Pierre Bernard", "P");
  struct Case {
    std::u32string text;
    std::u32string expected;
  } cases[] = {
      {U"sent to jack brown today", U"sent to JAVIER SOLÍS BERMEJO today"},
      {U"Zahlung an LENA VOGEL und lena vogel.", U"Zahlung an Anna Berger und Anna Berger."},
      {U"mark the date", U"mark the date"},                               // one word in small letters
      {U"die neue mitte der Stadt", U"die neue mitte der Stadt"},         // no person
      {U"jack browne", U"jack browne"},                                   // never inside a longer word
      // written as given and again retyped in one answer: both forms
      {U"Lena Vogel, also lena vogel", U"Anna Berger, also Anna Berger"},
      {U"Mme Pierre Bernard puis mme pierre bernard", U"Mme Odile Pasquier puis Mme Odile Pasquier"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::to_utf8(deanonymize(c.text, &s)), core::to_utf8(c.expected));
  // A form in capitals that is itself the surrogate of another value (a
  // statement line in capitals) goes back by its own pair.
  map(U"ANNA BERGER-LUZ", U"LENA VOGEL", "P");
  EXPECT_EQ(core::to_utf8(deanonymize(U"LENA VOGEL und Lena Vogel", &s)), "ANNA BERGER-LUZ und Anna Berger");
}

TEST(PlainRestore, PrivateUseCharactersOfTheTextSurvive) {
  // Restore parks values behind placeholders; characters of the same kind
  // already in the text must come back unchanged.
  const Session s = letter_session();
  const std::u32string text = std::u32string(U"\U000F0000 Lena Vogel \uE000 \uF8FF Bau \U000F0001");
  const std::u32string expected = std::u32string(U"\U000F0000 Anna Berger \uE000 \uF8FF Kiel \U000F0001");
  EXPECT_EQ(deanonymize(text, &s), expected);
}

TEST(PlainRestore, ManyValuesAllComeBack) {
  Session s;
  std::u32string text, expected;
  for (int i = 0; i < 3000; ++i) {
    const std::u32string real = core::to_u32("Real" + std::to_string(i));
    const std::u32string fake = core::to_u32("Fake" + std::to_string(i));
    s.real_to_fake[real] = fake;
    s.fake_to_real[fake] = real;
    text += fake + U" ";
    expected += real + U" ";
  }
  EXPECT_EQ(deanonymize(text, &s), expected);
}

TEST(PlainRestore, GermanGenitiveRoundTripThroughTheAnonymiser) {
  countries::UseCountry de("DE");
  for (const char* mode : {"fake", "token"}) {
    Session s;
    AnonymizeOptions o;
    o.mode = session::parse_mode(mode);
    const std::u32string text = U"Herr Dr. Müllers Anwalt schreibt an Frau Anna Bergers Kanzlei.";
    const auto r = anonymize(text, &s, o);
    EXPECT_EQ(r.text.find(U"Müller"), std::u32string::npos) << mode;
    EXPECT_EQ(core::to_utf8(deanonymize(r.text, &s)), core::to_utf8(text)) << mode << ": " << core::to_utf8(r.text);
  }
}

}  // namespace
}  // namespace kestravane::engine

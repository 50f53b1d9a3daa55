// Talk about public matters written down (a bulletin, a match commentary, a
// podcast, an audio guide, a lecture): the persons it names stay as written
// where nothing in the text speaks to or about a private party; a form of
// address, contact data, a file number, a caller on air or a relative of the
// speaker make the text a private one, and a value the case knows is
// replaced in any text.
#include <gtest/gtest.h>

#include <string>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/public_text/public_talk.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace public_talk_tests {

using Text = std::u32string;

TEST(PublicTalk, TextMarksItselfAsPublicTalk) {
  struct Row {
    const char32_t* text;
    bool public_talk;
  };
  const Row rows[] = {
      // The head names the kind of talk.
      {U"Nachrichten. Der Landtag hat den Haushalt beschlossen. Ministerpräsidentin Petra Lindner sprach von "
       U"einem guten Tag.",
       true},
      {U"NEWSREADER: The headlines at six. Leeds beat Fulham two-nil, with Oliver Grant scoring twice.", true},
      {U"Journal de midi. Le Sénat a voté le budget ; Claire Dumoulin, rapporteure, a salué un compromis.", true},
      {U"Audioguía, sala 4. Ante usted, el retrato pintado por Bartolomé Ortega en 1640.", true},
      {U"[Podcast „Stadtgeschichte“, Folge 31] Heute geht es um den Brand von 1842 und Bürgermeister Carl Eckhoff.",
       true},
      {U"PROFESSOR: Lecture nine. Today, the work of Ada Lovelace on the analytical engine.", true},
      // A goal cried: a match commentary.
      {U"Ballon pour Hugo Marchal, il déborde, il centre… et but ! Un à zéro.", true},
      {U"Ve Emre Tunalı vuruyor… gooool! Dakika on iki.", true},
      // Nothing marks the kind of talk.
      {U"Hallo Anna, hier ist Papa. Ruf mich zurück, wenn du Zeit hast.", false},
      {U"Der Landtag hat den Haushalt beschlossen, sagte Petra Lindner.", false},
      // A private party beside the talk.
      {U"Nachrichten. Der Landtag hat den Haushalt beschlossen. Frau Lindner aus Kassel ruft uns an.", false},
      {U"Podcast, Folge 12. Heute erzählt meine Tochter Lena von der Schule.", false},
      {U"Podcast episode 4. Write to sam.pryor@example.org or call 0161 496 0734.", false},
      {U"Das Wetter: sonnig. Und jetzt haben wir Karl aus Hagen in der Leitung!", false},
      {U"Kerem Bey, haberler bitti mi? Hava durumu: yağmurlu.", false},
      {U"The headlines. Case number 4471 is heard today, Mr Okafor says.", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    EXPECT_EQ(text_is_public_talk(r.text), r.public_talk);
  }
}

TEST(PublicTalk, LoneGivenNameIsNoPublicName) {
  const Text text = U"PROFESSOR: Lecture nine. Hans Krebs described the cycle. Krebs won the prize. Yes, Jake?";
  EXPECT_TRUE(public_talk_name(text, U"Hans Krebs"));
  EXPECT_TRUE(public_talk_name(text, U"Krebs"));
  EXPECT_FALSE(public_talk_name(text, U"Jake"));
}

TEST(PublicTalk, PersonsOfPublicTalkStayAndKnownPartiesAreReplaced) {
  struct Row {
    const char* country;
    const char32_t* text;
    const char32_t* name;
  };
  const Row rows[] = {
      {"DE",
       U"Nachrichten. Der Bundesrat hat der Reform zugestimmt. Im Fußball hat Leon Brandauer zwei Tore für "
       U"Freiburg erzielt.",
       U"Leon Brandauer"},
      {"ES", U"…balón para Iker Salcedo, recorta, ¡remata! ¡Gooool! Gol en el minuto doce.", U"Iker Salcedo"},
      {"GB", U"NEWSREADER: The headlines. In cricket, Tom Ashdown made a century at Lord's.", U"Tom Ashdown"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    EXPECT_NE(result.text.find(r.name), Text::npos) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
  // The same bulletin in a case that knows the player as a party.
  countries::UseCountry country("DE");
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, "DE");
  session::Session s;
  const auto letter = anonymize(U"Sehr geehrter Herr Leon Brandauer, anbei die Unterlagen.", &s, o);
  ASSERT_EQ(letter.text.find(U"Brandauer"), Text::npos) << core::to_utf8(letter.text);
  const Text bulletin = U"Nachrichten. Im Fußball hat Leon Brandauer zwei Tore für Freiburg erzielt.";
  const auto result = anonymize(bulletin, &s, o);
  EXPECT_EQ(result.text.find(U"Brandauer"), Text::npos) << core::to_utf8(result.text);
  EXPECT_EQ(deanonymize(result.text, &s), bulletin);
}

}  // namespace public_talk_tests
}  // namespace kestravane::engine

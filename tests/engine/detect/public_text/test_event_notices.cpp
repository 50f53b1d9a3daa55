// Dates and hours that are no one's by what the text is or by the words
// before them: a public event's notice keeps its dates and hours while no
// person stands in it; a day of every year, a shop's offer end and a
// public event that takes place on a day stay; a
// date or time replaced at the end of the call is replaced wherever the
// text repeats it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/public_text/event_notice.h"
#include "kestravane/engine/detect/public_text/public_days.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace event_notice_tests {

using Text = std::u32string;

struct EventRun {
  Text text;
  session::Session session;
};

EventRun run_event_text(const char* country, const Text& text) {
  countries::UseCountry use(country);
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, country);
  EventRun r;
  r.text = anonymize(text, &r.session, o).text;
  return r;
}

TEST(EventNotices, TheNoticeMarksItself) {
  struct Case {
    const char32_t* text;
    bool notice;
  };
  const Case cases[] = {
      {U"CAREERS FAIR\nThursday 15th May 2025, 10am – 2pm\nTown Hall, Tullamore – free entry", true},
      {U"Salon de l'emploi – Jeudi 10 avril 2025, de 9h à 17h – entrée libre et gratuite", true},
      {U"Tag der offenen Tür am Samstag, 5. April 2025, 10–14 Uhr. Eintritt frei!", true},
      {U"Feria de empleo: martes 6 de mayo de 2025, de 10:00 a 14:00. Entrada libre.", true},
      {U"Kariyer fuarı 12 Mayıs 2025 saat 10:00'da, giriş ücretsiz.", true},
      // An event without an invitation, an invitation without an event.
      {U"The fair on Saturday 3 May 2025 was a great success.", false},
      {U"Free entry for members, as agreed on 3 May 2025.", false},
  };
  for (const auto& c : cases) EXPECT_EQ(public_event_notice(c.text), c.notice) << core::to_utf8(c.text);
}

// The notice's dates and hours stay, even where it says "you" to its
// readers; a person named in it makes them someone's again.
TEST(EventNotices, DatesAndHoursStayWithoutAPerson) {
  const Text notice =
      U"JOBS FAIR – Regional Employment Expo\nWednesday 23rd April 2025, 10am – 3pm\nTown Hall, Tullamore – free "
      U"entry, no booking needed\n\nBring copies of your CV! Shuttle bus every 30 mins from 9.45am.";
  const auto kept = run_event_text("IE", notice);
  for (const char32_t* v : {U"23rd April 2025", U"10am", U"3pm", U"9.45am"})
    EXPECT_NE(kept.text.find(v), Text::npos) << core::to_utf8(v);
  const Text with_person = notice + U"\nContact: Ms Siobhán Gallagher, 087 123 4567.";
  const auto found = run_event_text("IE", with_person);
  EXPECT_EQ(found.text.find(U"23rd April 2025"), Text::npos) << core::to_utf8(found.text);
  EXPECT_EQ(deanonymize(found.text, &found.session), with_person);
}

TEST(PublicDays, YearlyDaysAndOfferEnds) {
  struct Case {
    const char32_t* text;
    const char32_t* date;
    bool offers;
    bool kept;
  };
  const Case cases[] = {
      {U"loyer révisable chaque année le 1er septembre selon l'IRL", U"1er septembre", false, true},
      {U"Die Miete wird jedes Jahr am 1. Januar angepasst.", U"1. Januar", false, true},
      {U"Offer valid through 10/31. Not valid with other offers.", U"10/31", true, true},
      {U"Oferta válida hasta el 31 de mayo.", U"31 de mayo", true, true},
      // A full date after an offer's words may be a letter's term.
      {U"The job offer is valid until 3 May 2025.", U"3 May 2025", false, false},
      {U"Not valid with other offers. See store on 10/31.", U"10/31", true, false},
  };
  for (const auto& c : cases) {
    const Text text(c.text);
    const std::size_t at = text.find(c.date);
    ASSERT_NE(at, Text::npos);
    EXPECT_EQ(public_day_before(text, at, c.offers), c.kept) << core::to_utf8(c.text);
  }
  // In a whole letter beside a person the yearly day stays.
  const auto r = run_event_text("FR",
                                U"Je soussigné M. Lucien Barbier me porte caution ; loyer de 780 € révisable chaque "
                                U"année le 1er septembre.");
  EXPECT_NE(r.text.find(U"1er septembre"), Text::npos) << core::to_utf8(r.text);
}

// A club's or a town's event that takes place on a day keeps its day and
// hour even beside a member's name; a member's own event stays found.
TEST(PublicDays, PublicEventsTakingPlace) {
  struct Case {
    const char32_t* text;
    const char32_t* value;
    bool kept;
  };
  const Case cases[] = {
      {U"Rappel : le tournoi de Pâques aura lieu le 21 avril au stade municipal.", U"21 avril", true},
      {U"Das Sommerfest findet am 5. Juli ab 14 Uhr am Vereinsheim statt.", U"14 Uhr", true},
      {U"Las fiestas del distrito se celebrarán del 12 al 15 de junio.", U"15 de junio", true},
      {U"The summer fair will be held on Saturday 14 June on the green.", U"14 June", true},
      {U"Die Trauerfeier findet am Freitag, dem 5. Dezember 2025, um 11 Uhr statt.", U"5. Dezember 2025", false},
      {U"Das Vorstellungsgespräch findet am 10. Juli 2025 statt.", U"10. Juli 2025", false},
  };
  for (const auto& c : cases) {
    const Text text(c.text);
    const std::size_t at = text.find(c.value);
    ASSERT_NE(at, Text::npos);
    EXPECT_EQ(public_event_day(text, at), c.kept) << core::to_utf8(c.text);
  }
  const auto r = run_event_text("FR",
                                U"Félicitations à Romain Gautreau pour son diplôme.\nRappel : le tournoi de Pâques "
                                U"aura lieu le 21 avril au stade municipal.");
  EXPECT_NE(r.text.find(U"21 avril"), Text::npos) << core::to_utf8(r.text);
}

// A time found once by its cue and repeated without it ("à 11h ... Oui pas
// de souci 11h") leaves no copy in clear.
TEST(DeferredDateEcho, RepeatedTimeIsReplacedEverywhere) {
  const Text text =
      U"Bonjour Mme Girard, c'est Yanis Morel. La visite peut se faire samedi 15 mars à 11h ?\n--\nMme Girard : Oui "
      U"pas de souci 11h, c'est au 2e étage.";
  auto r = run_event_text("FR", text);
  EXPECT_EQ(r.text.find(U"11h"), Text::npos) << core::to_utf8(r.text);
  EXPECT_EQ(deanonymize(r.text, &r.session), text);
}

// A house's name held to the end of the call (see the lodging finder) and
// written again in another letter case (a mail header in small letters, a
// heading in capitals) leaves no copy in clear: the tripwire, which reads
// without letter case, would block the whole send.
TEST(DeferredValueEcho, HeldFirmInAnotherLetterCaseIsReplacedEverywhere) {
  const Text body = U"Gast: Tobias Fiedler\nDZ mit Frühstück, 2 Nächte\n\nPension Zur Linde, Dorfstr. 3, 96332 Pressig";
  for (const Text& other : {Text(U"pension zur linde"), Text(U"PENSION ZUR LINDE"), Text(U"Pension zur Linde")}) {
    const Text text = other + U" <info@example.org>\n" + body + U"\nMit Grüßen, " + other;
    SCOPED_TRACE(core::to_utf8(text));
    auto r = run_event_text("DE", text);
    EXPECT_EQ(core::casefold(r.text).find(U"pension zur linde"), Text::npos) << core::to_utf8(r.text);
    EXPECT_EQ(deanonymize(r.text, &r.session), text);
  }
}

}  // namespace event_notice_tests
}  // namespace kestravane::engine

// Replied and forwarded mail chains ("> " and "> > " quote markers,
// attribution lines, Outlook header blocks) and calendar invites: the
// values of every quoted level and every content line are replaced, the
// plain restore and the answer restore give the text back byte for byte, an
// answer that writes a name unwrapped restores, and the nouns of a calendar
// text ("Mandantengespräch") are no names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace {

struct ThreadRow {
  const char* country;
  std::u32string text;
  std::vector<std::u32string> gone;        // never in the anonymised text
  std::vector<std::u32string> not_values;  // never recorded as (part of) a value
  std::u32string person;                   // a recorded full name an answer writes unwrapped ("" for none)
};

TEST(QuotedMailCalendarRoundTrip, EveryLevelIsReplacedAndRestoresExactly) {
  const std::vector<ThreadRow> rows = {
      {"DE",
       U"Hallo Jonas,\n\ndanke, passt.\n\nAm 03.03.2025 um 10:14 schrieb Hanna Berger <h.berger@example-mail.de>:\n"
       U"> Hallo,\n> bitte rufen Sie Frau Hanna\n> Berger an.\n>\n"
       U"> Am 01.03.2025 um 09:00 schrieb Jonas Keller <j.keller@example.de>:\n"
       U"> > Frau Hanna\n> > Berger wohnt in der Lindenstraße 12,\n> > 10115 Berlin.",
       {U"Berger", U"h.berger@example-mail.de", U"j.keller@example.de", U"Keller", U"Lindenstraße 12", U"10115 Berlin"},
       {},
       U"Hanna Berger"},
      {"GB",
       U"Thanks Jane.\n\nOn Mon, 3 Mar 2025 at 10:14, Jane Doe <jane.doe@example.co.uk> wrote:\n"
       U"> Please ring Mr Thomas\n> Whitfield before Friday.\n> > From: Jane Doe\n> > Mr Thomas Whitfield called.",
       {U"Whitfield", U"jane.doe@example.co.uk", U"Jane Doe"},
       {},
       U"Jane Doe"},
      {"DE",
       U"Von: Hanna Berger <h.berger@example-mail.de>\nGesendet: Montag, 3. März 2025 10:14\n"
       U"An: Jonas Keller <j.keller@example.de>\nBetreff: Mietvertrag Lindenstraße 12\n\n"
       U"Sehr geehrter Herr Keller,\nbitte rufen Sie mich unter 0171 2345678 an.\nHanna Berger",
       {U"Hanna Berger", U"Keller", U"0171 2345678", U"Lindenstraße 12", U"h.berger@example-mail.de"},
       {U"Gesendet", U"Betreff"},
       U"Hanna Berger"},
      // A calendar invite: the person's name in small letters inside the
      // event's id goes with the person; the nouns of the summary stay.
      {"DE",
       U"BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:termin-katrin.vogel-20260314@kanzlei.example\n"
       U"SUMMARY:Mandantengespräch Katrin Vogel\n"
       U"DESCRIPTION:Vorstellungsgespräch und Mandantengespräch mit Frau Vogel\n"
       U"ORGANIZER;CN=Katrin Vogel:mailto:k.vogel@kanzlei.example\n"
       U"ATTENDEE;CN=Jonas Berger:mailto:jonas.berger@example-mail.de\nDTSTART:20260314T100000\n"
       U"END:VEVENT\nEND:VCALENDAR",
       {U"Katrin Vogel", U"katrin", U"vogel", U"Jonas Berger", U"k.vogel@kanzlei.example"},
       {U"Mandantengespräch", U"Vorstellungsgespräch"},
       U"Katrin Vogel"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(core::to_utf8(row.text));
    countries::UseCountry use{row.country};
    session::Session s;
    s.country = row.country;
    const auto r = anonymize(row.text, &s, AnonymizeOptions{});
    for (const auto& g : row.gone) EXPECT_EQ(r.text.find(g), std::u32string::npos) << core::to_utf8(g);
    for (const auto& c : r.changes) {
      for (const auto& w : row.not_values) EXPECT_EQ(c.real.find(w), std::u32string::npos) << core::to_utf8(c.real);
    }
    EXPECT_EQ(deanonymize(r.text, &s), row.text);
    EXPECT_EQ(deanonymize_text(r.text, &s), row.text);
    if (row.person.empty()) continue;
    const auto fake = s.real_to_fake.find(row.person);
    ASSERT_NE(fake, s.real_to_fake.end()) << core::to_utf8(row.person);
    EXPECT_EQ(deanonymize_text(U"Laut " + fake->second + U" ist alles erledigt.", &s),
              U"Laut " + row.person + U" ist alles erledigt.");
  }
}

}  // namespace
}  // namespace kestravane::engine

// Values in forwarded mail, web page footers and translations: a value is
// never the front of a longer word or the first word of the next sentence,
// and the text around it comes back from a restore as it was written.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"

using namespace kestravane;
using namespace kestravane::engine;

namespace {

struct Row {
  std::string country;
  std::u32string text;
  std::vector<std::u32string> gone;  // real values never in the output
  std::vector<std::u32string> kept;  // text that stays as written
  std::vector<std::u32string> not_values;  // never recorded as (part of) a value
  std::vector<std::string> groups = {"standard"};
};

void check(const Row& row) {
  SCOPED_TRACE(core::to_utf8(row.text));
  countries::UseCountry use{row.country};
  session::Session s;
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(row.groups, row.country);
  const auto r = anonymize(row.text, &s, o);
  for (const auto& g : row.gone) EXPECT_EQ(r.text.find(g), std::u32string::npos) << core::to_utf8(r.text);
  for (const auto& k : row.kept) EXPECT_NE(r.text.find(k), std::u32string::npos) << core::to_utf8(r.text);
  for (const auto& c : r.changes)
    for (const auto& w : row.not_values) EXPECT_EQ(c.real.find(w), std::u32string::npos) << core::to_utf8(c.real);
  EXPECT_EQ(deanonymize(r.text, &s), row.text);
}

}  // namespace

// A code after its label is a whole token in one case: the first word of
// the next line ("SWIFT\n\nZahlungen ...") is no BIC, nor is its front.
TEST(MailChainValues, BicAfterItsLabelIsAWholeToken) {
  const Row rows[] = {
      {"CH", U"Betreff: WG: Störung SWIFT\n\nZahlungen in USD werden heute mit Verzögerung ausgeführt.", {},
       {U"Zahlungen in USD"}, {U"Zahlunge"}, {"standard", "banking"}},
      {"DE", U"Bitte überweisen Sie an BIC: COBADEFFXXX bis Freitag.", {U"COBADEFFXXX"}, {U"bis Freitag."}, {},
       {"standard", "banking"}},
      {"DE", U"Die SWIFT Nachricht kam am Montag.", {}, {U"SWIFT Nachricht"}, {U"Nachrich"}, {"standard", "banking"}},
      {"DE", U"Code SWIFT: deutdeffxxx für die Überweisung.", {U"deutdeffxxx"}, {U"für die"}, {},
       {"standard", "banking"}},
  };
  for (const Row& row : rows) check(row);
}

// A token in one piece shorter than any IBAN is some other reference: it
// is replaced, as a file reference, never as an IBAN.
TEST(MailChainValues, ShortTokenInIbanShapeIsAReferenceNoIban) {
  struct Case {
    std::string country;
    std::u32string text, value, category;
  };
  const Case cases[] = {
      {"TR", U"[Antet: HM Land Registry, Title Number: DT418273]", U"DT418273", U"AZ"},
      {"GB", U"She received a parking charge notice (PCN no. CB48193027) last week.", U"CB48193027", U"AZ"},
      {"DE", U"Konto DE89370400440532013000 bei der Bank.", U"DE89370400440532013000", U"IBAN"},
  };
  for (const Case& c : cases) {
    check({c.country, c.text, {c.value}, {}, {}});
    countries::UseCountry use{c.country};
    session::Session s;
    bool found = false;
    for (const auto& r : anonymize(c.text, &s, AnonymizeOptions{}).changes)
      if (r.real == c.value) found = r.category_key == core::to_utf8(c.category);
    EXPECT_TRUE(found) << core::to_utf8(c.text);
  }
}

// A titled name ends where its sentence ends: a long word closed by a
// period is no title abbreviation, nor is a short common surname, and an
// ordinary word after it opens the next sentence.
TEST(MailChainValues, TitledNameStopsAtTheEndOfItsSentence) {
  const Row rows[] = {
      {"ES", U"Reenvío lo de la Sra. Shevchenko. En el pasaporte figura otro nombre.", {U"Shevchenko"},
       {U". En el pasaporte"}, {U"En"}},
      {"DE", U"Wir sprachen mit Frau Dr. Kowalczyk. Die Unterlagen folgen morgen.", {U"Kowalczyk"},
       {U". Die Unterlagen"}, {U"Die"}},
      {"GB", U"Please forward this to Mrs Hargreaves. The invoice is attached.", {U"Hargreaves"},
       {U". The invoice"}, {U"The"}},
      {"DE", U"Zwei Stunden Nachhilfe bei Herrn Wolf. Die Eltern zahlen selbst.", {U"Wolf"}, {U". Die Eltern"},
       {U"Die"}},
  };
  for (const Row& row : rows) check(row);
}

// A phone number after its label keeps the separator as written, a colon
// of a link or a line break of a soft-wrapped footer.
TEST(MailChainValues, PhoneLabelKeepsItsSeparator) {
  const Row rows[] = {
      {"AT", U"Erreichbar unter tel:+39 0473 23 41 88 oder per Mail.", {U"0473 23 41 88"}, {U"tel:"}, {}},
      {"DE", U"USt-IdNr. DE298765431 · Tel.\n+49 8161 93 40 0", {U"8161 93 40 0"}, {U"Tel.\n"}, {}},
      {"DE", U"Mobil:+49 171 1234567, Fax folgt.", {U"171 1234567"}, {U"Mobil:"}, {}},
  };
  for (const Row& row : rows) check(row);
}

// Texts that name no one: a holiday list, a tariff, a campaign's dates, a
// policy draft keep their dates, times and amounts; the same values beside
// a person are replaced. Mailboxes that are no one's (a sample under a
// reserved domain, a public body's desk) and a published decision cited by
// its number and date stay as well, and the day and time forms a private
// text writes are found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/public_text/public_mailbox.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace plain_values_alone_tests {

using Text = std::u32string;

struct PlainRun {
  Text text;
  session::Session session;
  std::vector<session::ChangeRecord> changes;
};

PlainRun run_plain(const char* country, const Text& text, std::vector<std::string> groups = {"standard"}) {
  countries::UseCountry use(country);
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(groups, country);
  PlainRun r;
  auto result = anonymize(text, &r.session, o);
  r.text = std::move(result.text);
  r.changes = std::move(result.changes);
  return r;
}

bool replaced(const PlainRun& r, const Text& value, const std::string& category = "") {
  for (const auto& c : r.changes)
    if (c.real == value && (category.empty() || c.category == category)) return true;
  return false;
}

TEST(PlainValuesAlone, TextThatNamesNoOneKeepsItsDatesTimesAndAmounts) {
  struct Case {
    const char* country;
    const char32_t* text;
  };
  const Case cases[] = {
      {"DE",
       U"Betreff: Betriebsferien 2026\nLiebe Mitarbeitende\nArbeitsfrei sind Weihnachten 25.12. und Neujahr 1.1.; "
       U"Betriebsferien vom 21.12.2026 bis 4.1.2027.\nFreundliche Grüsse\nPersonalabteilung"},
      {"DE",
       U"Kosten der Rücksendung trägt der Kunde, sofern der Warenwert 30 € nicht übersteigt.\n[RA: Die Regel gilt "
       U"seit 01.07.2019; Pauschale 3,90 €.]"},
      {"ES",
       U"Campaña 2025 – fechas clave:\n- Desde el 3 de abril de 2026: presentación por internet.\n- 30 de junio "
       U"de 2026: fin de la campaña.\nObligados a declarar: rendimientos de más de 22.000 €."},
      {"GB", U"Proposed fees: static pitch £1,200, mobile £600.\nHours: 07:00–22:00, extended to 01:00 on Fridays."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    const auto r = run_plain(c.country, c.text);
    EXPECT_EQ(r.text, Text(c.text));
    EXPECT_TRUE(r.changes.empty());
  }
}

TEST(PlainValuesAlone, SameValuesBesideAPersonAreReplaced) {
  const Text text =
      U"Sehr geehrte Frau Margarete Vollbrecht,\nIhre Betriebsferien laufen vom 21.12.2026 bis 4.1.2027; die "
      U"Pauschale beträgt 3,90 €.";
  const auto r = run_plain("DE", text);
  EXPECT_TRUE(replaced(r, U"21.12.2026")) << core::to_utf8(r.text);
  EXPECT_TRUE(replaced(r, U"4.1.2027")) << core::to_utf8(r.text);
  EXPECT_EQ(r.text.find(U"21.12.2026"), Text::npos);
  EXPECT_EQ(deanonymize(r.text, &r.session), text);
}

TEST(PlainValuesAlone, MailboxesOfNoOne) {
  struct Case {
    const char* country;
    const char32_t* text;
    const char32_t* mailbox;
    bool kept;
  };
  const Case cases[] = {
      // A role's or a desk's sample under the reserved domain, in any language.
      {"FR", U"§ 8 Contact\nÉcrire à dpo@example.com pour toute demande.", U"dpo@example.com", true},
      {"TR", U"Kimden: BT Destek <yardimmasasi@example.org>\nKime: Tüm Personel\nKonu: Güncelleme",
       U"yardimmasasi@example.org", true},
      // Written like a person's: an initial and a word, or a given name.
      {"GB", U"Please write to j.doe@example.com about the update.", U"j.doe@example.com", false},
      {"DE", U"Bitte an thomas@example.com schreiben.", U"thomas@example.com", false},
      // A public body's desk in a text that names no one.
      {"DE",
       U"Guten Tag,\nKlassenführungen bieten wir dienstags an. Die Gebühr beträgt 2,00 € pro Bestellung.\n"
       U"Ihr Team der Stadtbibliothek\nfernleihe@stadtbibliothek.musterstadt.de",
       U"fernleihe@stadtbibliothek.musterstadt.de", true},
      // The same desk beside a person.
      {"DE",
       U"Sehr geehrte Frau Margarete Vollbrecht,\nIhre Bestellung ist da.\nIhr Team der Stadtbibliothek\n"
       U"fernleihe@stadtbibliothek.musterstadt.de",
       U"fernleihe@stadtbibliothek.musterstadt.de", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    const auto r = run_plain(c.country, c.text);
    EXPECT_EQ(r.text.find(c.mailbox) != Text::npos, c.kept) << core::to_utf8(r.text);
    EXPECT_EQ(deanonymize(r.text, &r.session), Text(c.text));
  }
}

// The sample a text gives of a format it states is no one's number; the
// same digits given as a number to call are.
TEST(PlainValuesAlone, SampleOfAStatedFormat) {
  const Text sample =
      U"Sra. Lucía Ferrán revisa el procedimiento.\n4.4 Etiquetar con lote (formato AAMMDD-nn, p. ej. 260511-03) "
      U"y fecha de caducidad.";
  const auto r = run_plain("ES", sample);
  EXPECT_NE(r.text.find(U"260511-03"), Text::npos) << core::to_utf8(r.text);
  const Text call = U"Sra. Lucía Ferrán, llámeme al 912 345 678, por favor.";
  const auto c = run_plain("ES", call);
  EXPECT_EQ(c.text.find(U"912 345 678"), Text::npos) << core::to_utf8(c.text);
}

TEST(PlainValuesAlone, PublicBodyDomains) {
  struct Case {
    const char32_t* domain;
    bool body;
  };
  const Case cases[] = {
      {U"stadtbibliothek.musterstadt.de", true}, {U"gemeinde-beispiel.ch", true}, {U"council.gov.uk", true},
      {U"mairie-exemple.fr", true},               {U"ville.gouv.fr", true},        {U"ornek.bel.tr", true},
      {U"neustadt-immobilien.de", false},         {U"gmail.com", false},           {U"kanzlei-lenz.de", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.domain));
    EXPECT_EQ(public_body_domain(c.domain), c.body);
  }
}

TEST(PlainValuesAlone, PublishedDecisionByNumberAndDate) {
  const Text text =
      U"Vertragsmuster, Fassung 3\n§ 9 Tierhaltung\n[Kommentar: Generalverbot unwirksam, BGH VIII ZR 340/06 vom "
      U"14.11.2007.]\nKosten bis 100 € trägt der Mieter. Frau Margarete Vollbrecht prüft die Fassung.";
  const auto r = run_plain("DE", text, {"standard", "lawyer"});
  EXPECT_NE(r.text.find(U"BGH VIII ZR 340/06 vom 14.11.2007"), Text::npos) << core::to_utf8(r.text);
  // Our own case at that court is the client's file.
  const Text own = U"In unserer Sache BGH VIII ZR 340/06 vom 14.11.2007 ist Frau Margarete Vollbrecht geladen.";
  const auto o = run_plain("DE", own, {"standard", "lawyer"});
  EXPECT_EQ(o.text.find(U"VIII ZR 340/06"), Text::npos) << core::to_utf8(o.text);
}

TEST(PlainValuesAlone, DayAndTimeFormsOfPrivateTexts) {
  struct Case {
    const char* country;
    const char32_t* text;
    const char32_t* value;
  };
  const Case cases[] = {
      {"DE", U"Frau Margarete Vollbrecht ist erst ab 15 Uhr erreichbar.", U"15 Uhr"},
      {"DE", U"Herr Anton Vollbrecht, ich bin bis 11 Uhr in der Besprechung.", U"11 Uhr"},
      {"FR", U"Mme Odile Fauchard attend votre rappel avant 11h.", U"11h"},
      {"FR", U"M. Gaston Fauchard n'est plus assuré depuis le 1er février 2025.", U"1er février 2025"},
      {"ES", U"Sra. Lucía Ferrán, ¿le viene bien el jueves 10 o el viernes 11?", U"jueves 10"},
      {"US", U"Marcus Delaney — Apr 7, 2025, 9:14 AM\nMy order was supposed to arrive.", U"Apr 7, 2025"},
      {"TR", U"Müşteri Ayşe Kocabaş: saha ziyareti 17.04 09:00–11:00 arası planlandı.", U"17.04"},
      {"TR", U"Müşteri Ayşe Kocabaş aradı. Teslim 21.06'ya kaydı.", U"21.06"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    const auto r = run_plain(c.country, c.text);
    EXPECT_TRUE(replaced(r, c.value)) << core::to_utf8(r.text);
    EXPECT_EQ(deanonymize(r.text, &r.session), Text(c.text));
  }
  // The end of a span of opening hours is no time of its own, and a time
  // after "saat" is no day.
  const auto hours = run_plain("DE", U"Herr Anton Vollbrecht: Sprechzeiten Mo–Fr 8–12 Uhr.");
  EXPECT_FALSE(replaced(hours, U"12 Uhr"));
  const auto saat = run_plain("TR", U"Ayşe Kocabaş saat 13.05'te geldi.");
  EXPECT_FALSE(replaced(saat, U"13.05", "DAT"));
  // A weekday and a number of hours is a shift, no day of the month.
  const auto shift = run_plain("ES", U"Sra. Lucía Ferrán trabaja el martes 8 horas.");
  EXPECT_FALSE(replaced(shift, U"martes 8"));
}

}  // namespace plain_values_alone_tests
}  // namespace kestravane::engine

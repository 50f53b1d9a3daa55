// Identifier and number handlers, run through the step table, and called
// directly on matches of their rows' patterns where a handler's own
// decisions are tested (the Turkish rows).
#include <gtest/gtest.h>

#include "kestravane/countries/country.h"
#include "kestravane/engine/rules/checksums.h"
#include "kestravane/engine/surrogate/generators.h"
#include "kestravane/engine/detect/handlers_ids.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/lexicon/turkish.h"
#include "tests/engine/test_handlers_ids_support.h"

using namespace kv_test;

namespace {

// A valid German tax identification number (one digit twice in the first ten).
std::string valid_steuer_id() {
  const std::string ten = "8612345799";  // 9 twice, seven further digits once, 0 missing
  return ten + std::to_string(iso7064_mod11_10_check_digit(ten));
}

// Only the last digit changes, so length and grouping still fit the row's pattern and just the
// check can tell the two numbers apart. A 9 wraps to 0, since adding one would give a colon
// instead of a digit. The string must not be empty and must end in a digit.
std::string flip_last_digit(std::string s) {
  s.back() = s.back() == '9' ? '0' : static_cast<char>(s.back() + 1);
  return s;
}

// The thirteen digits get their Luhn digit: with every second digit doubled from the right, the
// sum is 46, so the check digit is 4 and the result is 73282932000074. Its first nine digits are
// the SIREN used in the French test.
std::string valid_siret() {
  const std::string payload = "7328293200007";
  return payload + std::to_string(luhn_check_digit(payload));
}

// Gives a ten-digit number that passes the check. Tests that need a failing one put this result
// through flip_last_digit, so both share the first nine digits.
std::string valid_vkn() {
  const std::string first9 = "123456789";
  return first9 + lexicon::vkn_check_digit(first9);
}

}  // namespace

// ---- German accounts and adviser numbers (tax-adviser profile) --------------------------

TEST(GermanAccounts, PersonalAccountNeedsFiveDigitsFrom10000) {
  countries::UseCountry de("DE");
  const std::vector<std::string> groups = {"standard", "steuerberater"};
  {
    Recorder rec;
    run("Buchung auf Konto 1234 erledigt", groups, rec);
    // Asks only that the number is not taken as PKONTO. Another row may still take 1234, so the
    // test does not demand that the text stays unchanged.
    EXPECT_NE(rec.category_of("1234"), "PKONTO");
  }
  {
    Recorder rec;
    const std::string text = "Der Debitor 12345 zahlt nicht";
    const std::string out = run(text, groups, rec);
    EXPECT_EQ(rec.category_of("12345"), "PKONTO") << out;
    // The position is the offset in the text as passed in: "Der Debitor " has 12 characters, so
    // 12345 is reported at 12.
    EXPECT_EQ(rec.call_of("12345")->args.position, static_cast<std::int64_t>(text.find("12345")));
  }
  {
    // A post code with a capitalised city that ends the sentence is a place.
    Recorder rec;
    const std::string out = run("Lieferung an Debitor 12345 Berlin.", groups, rec);
    // Calls are looked up by their exact value. The post code and the city go out as one value,
    // "12345 Berlin", so the bare 12345 must not be found as PKONTO.
    EXPECT_NE(rec.category_of("12345"), "PKONTO") << out;
    EXPECT_EQ(rec.category_of("12345 Berlin"), "ORT") << out;
  }
}

// 2023 could be a year or an adviser number. After the bare word "Berater" it must not become
// BERATNR, while the full label "Beraternummer" settles it. The client number 4711 needs no more
// than "Mandant" before it.
TEST(GermanAccounts, AdviserNumberAndYears) {
  countries::UseCountry de("DE");
  const std::vector<std::string> groups = {"steuerberater"};
  {
    Recorder rec;
    run("Der Berater 2023 hat gebucht", groups, rec);
    EXPECT_NE(rec.category_of("2023"), "BERATNR");
  }
  {
    Recorder rec;
    run("Beraternummer 2023 bitte angeben", groups, rec);
    EXPECT_EQ(rec.category_of("2023"), "BERATNR");
  }
  {
    Recorder rec;
    run("Mandant 4711 angelegt", groups, rec);
    EXPECT_EQ(rec.category_of("4711"), "MAND");
  }
}

TEST(GermanAccounts, AdviserClientPair) {
  countries::UseCountry de("DE");
  const std::vector<std::string> groups = {"steuerberater"};
  {
    Recorder rec;
    const std::string text = "DATEV-Zeitraum 2023/24 abgeschlossen";
    // 2023/24 reads as a span of years and 2023/05 below as a year and month. Both have the slash
    // shape of a pair and the context word before them, yet the text must come back unchanged.
    EXPECT_EQ(run(text, groups, rec), text);
  }
  {
    Recorder rec;
    const std::string text = "DATEV 2023/05 gebucht";
    EXPECT_EQ(run(text, groups, rec), text);
  }
  {
    Recorder rec;
    const std::string text = "DATEV 12345/678 angelegt";
    const std::string out = run(text, groups, rec);
    // The slash between the numbers stays, and each number gets a category of its own. The counter
    // in the marker runs on over the categories, so the client number gets 2, not 1.
    EXPECT_EQ(out, "DATEV __KQ_BERATNR_1__/__KQ_MAND_2__ angelegt");
    EXPECT_EQ(rec.call_of("12345")->args.position, 6);
    // Positions refer to the original text even after the first number has been swapped for a
    // longer marker: "DATEV " is 6 characters, 12345 fills 6 to 10, the slash is 11, and 678
    // starts at 12.
    EXPECT_EQ(rec.call_of("678")->args.position, 12);
  }
  {
    // Without a pair context word the numbers are not an adviser pair.
    Recorder rec;
    run("Seite 12345/678", groups, rec);
    EXPECT_FALSE(rec.any_category("BERATNR"));
  }
}

// ---- German tax and health numbers ---------------------------------------------------------

TEST(GermanTaxNumbers, BareNumberNeedsItsCheckDigitAndNoTurkishCountry) {
  // The two assertions on the check function make sure the samples are what the blocks below take
  // them for. The ten digits call for a 9, so the good number ends in 9 and the flipped one in 0.
  const std::string good = valid_steuer_id();
  ASSERT_TRUE(steuer_id_valid(std::string_view(good)));
  const std::string bad = flip_last_digit(good);
  ASSERT_FALSE(steuer_id_valid(std::string_view(bad)));
  {
    countries::UseCountry de("DE");
    Recorder rec;
    run("Die Nummer " + good + " liegt vor", {"hr"}, rec);
    EXPECT_EQ(rec.category_of(good), "STID");
  }
  {
    countries::UseCountry de("DE");
    Recorder rec;
    run("Die Nummer " + bad + " liegt vor", {"hr"}, rec);
    // An empty category means that no call was recorded for this value, so here no row at all may
    // take the number, which is stricter than the NE comparisons used for the account numbers.
    EXPECT_EQ(rec.category_of(bad), "");
  }
  {
    // Turkish identity numbers have eleven digits as well, so under TR a bare eleven-digit number
    // is not taken as a German tax number even when its German check digit is right.
    countries::UseCountry tr("TR");
    Recorder rec;
    run("Die Nummer " + good + " liegt vor", {"hr"}, rec);
    EXPECT_EQ(rec.category_of(good), "");
  }
}

// Each text contains "Steuer-ID", so what differs is the label that stands directly at the number.
// 12345678901 would fail the check digit test, as its first ten digits call for a 3. The replaced
// cases therefore show that the context word is enough here without a valid check digit.
TEST(GermanTaxNumbers, NumberAfterAnInvoiceOrPhoneLabelStays) {
  countries::UseCountry de("DE");
  struct Case {
    std::string text;
    bool replaced;
  } cases[] = {
      {"Telefon: 12345678901 (bitte Steuer-ID nachreichen)", false},
      {"Rechnungsnummer 12345678901, die Steuer-ID folgt", false},
      {"Kundennummer: 12345678901 statt Steuer-ID", false},
      {"Kunden-Nr.: 12345678901 statt Steuer-ID", true},  // "-Nr." is not the rest of the word
      {"Die Nummer 12345678901 ist meine Steuer-ID", true},
  };
  for (const auto& c : cases) {
    Recorder rec;
    const std::string out = run(c.text, {"ids_ctx"}, rec);
    // Both sides are truth values: the left one says whether the number went out as STID. A number
    // taken under some other category counts as not replaced in this test.
    EXPECT_EQ(rec.category_of("12345678901") == "STID", c.replaced) << c.text << " -> " << out;
  }
}

TEST(GermanHealthNumbers, InsuranceNumberNeedsItsCheck) {
  // A123456780 is built so the check passes; flip it to fail.
  std::string good;
  // The last digit is searched for with the check function itself. The loop stops at the first
  // digit that passes, and the assertion after it catches the case that none of the ten does.
  for (char d = '0'; d <= '9' && good.empty(); ++d) {
    const std::string candidate = std::string("A12345678") + d;
    if (kvnr_valid(std::string_view(candidate))) good = candidate;
  }
  ASSERT_FALSE(good.empty());
  const std::string bad = flip_last_digit(good);
  Recorder rec;
  // Both numbers stand in the same sentence after the same word, so only the check digit can
  // explain why one is replaced and the other is not.
  run("Karte " + good + " und " + bad, {"health"}, rec);
  EXPECT_EQ(rec.category_of(good), "VERSNR");
  EXPECT_EQ(rec.category_of(bad), "");
}

// ---- lists and business numbers ----------------------------------------------------------

TEST(StaffNumberLists, PluralAndSingularLabels) {
  countries::UseCountry de("DE");
  {
    Recorder rec;
    const std::string out = run("Personalnummern 123, 4567 und 89 fehlen", {"ids_ctx"}, rec);
    EXPECT_EQ(rec.category_of("123"), "PERSNR");
    EXPECT_EQ(rec.category_of("4567"), "PERSNR");
    EXPECT_EQ(rec.category_of("89"), "") << out;
    // The label, the commas and the "und" stay in place, as each number is replaced on its own.
    // The two-digit 89 is left although it stands in the same list.
    EXPECT_EQ(out, "Personalnummern __KQ_PERSNR_1__, __KQ_PERSNR_2__ und 89 fehlen");
  }
  {
    // Singular label: a five-digit and a three-digit number are not a list;
    // the list step leaves both (the single-number row may take the first).
    Recorder rec;
    const auto& step = row("PERSONALNUMMER_LIST");
    const std::string text = "Personalnummer 12345, 678";
    EXPECT_EQ(apply_first(*step.pattern, text, "persnr_list", step, rec), text);
    // The unchanged text alone would not show this: the handler must also not have asked for a
    // replacement, because a recorded call would count as a number taken.
    EXPECT_TRUE(rec.calls.empty());
  }
  {
    Recorder rec;
    const auto& step = row("PERSONALNUMMER_LIST");
    const std::string out = apply_first(*step.pattern, "Pers.-Nr. 4711, 4712, 99", "persnr_list", step, rec);
    EXPECT_EQ(out, "Pers.-Nr. __KQ_PERSNR_1__, __KQ_PERSNR_2__, 99");
    // "Pers.-Nr. " is 10 characters, 4711 fills 10 to 13 and the comma with its space 14 and 15,
    // so the second number starts at 16. Here the two replaced numbers have the same length,
    // unlike the refused 12345 and 678 above.
    EXPECT_EQ(rec.call_of("4712")->args.position, 16);
  }
}

// The two texts differ only in the line that names the laboratory, and both groups are active each
// time. The context has to be found across the line break, since the order number stands on the
// second line.
TEST(ProcessNumbers, LaboratoryOrderIsLeftToTheLaboratoryRow) {
  const std::string text = "Befund vom Labor:\nAuftragsnummer 123456 eingegangen";
  {
    Recorder rec;
    run(text, {"health", "standard"}, rec);
    EXPECT_EQ(rec.category_of("123456"), "LABNR");
  }
  {
    Recorder rec;
    run("Auftragsnummer 123456 eingegangen", {"health", "standard"}, rec);
    EXPECT_EQ(rec.category_of("123456"), "VORGNR");
  }
}

TEST(FileReferences, MarkedReferenceKeepsItsLabel) {
  Recorder rec;
  const std::string out = run("Unser Zeichen: AB-2023/114 bitte angeben", {"ids_ctx"}, rec);
  EXPECT_EQ(out, "Unser Zeichen: __KQ_AZ_1__ bitte angeben");
  // "Unser Zeichen: " is 15 characters long, so the call covers only the reference itself and the
  // label is not part of the value.
  EXPECT_EQ(rec.call_of("AB-2023/114")->args.position, 15);
}

// ---- web addresses --------------------------------------------------------------------------

TEST(WebAddresses, ReplacedOnlyWithAKnownNameOrFirmWord) {
  {
    Recorder rec;  // nothing known
    const std::string text = "Siehe www.mueller-bau.de/kontakt";
    EXPECT_EQ(run(text, {"standard"}, rec), text);
  }
  {
    Recorder rec;
    // The known words are given in small letters as UTF-32 text. "mueller" is only one part of the
    // host name "mueller-bau", so a match on a part between hyphens is enough to replace the
    // address.
    rec.known = {U"mueller"};
    const std::string out = run("Siehe www.mueller-bau.de/kontakt heute", {"standard"}, rec);
    EXPECT_EQ(out, "Siehe __KQ_URL_1__ heute");
    const Call* c = rec.call_of("www.mueller-bau.de/kontakt");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->args.source, "web_url");
    EXPECT_EQ(c->args.position, 6);
    ASSERT_TRUE(c->args.fixed_fake.has_value());
    // Only the known word is exchanged in the fake. "bau", the ending and the path stay as they
    // are, so the fake still reads like the original address. It travels with the call, while the
    // text itself gets the marker.
    EXPECT_EQ(s8(*c->args.fixed_fake), "www.fake-bau.de/kontakt");
  }
  {
    // A known firm word that is a generic web word never counts.
    Recorder rec;
    rec.known = {U"kanzlei", U"shop", U"bau"};
    const std::string text = "Siehe https://www.kanzlei-shop.de heute";
    EXPECT_EQ(run(text, {"standard"}, rec), text);
  }
  {
    // The last label of the host is not scanned: a known word "info" in the
    // top-level label alone does not count.
    Recorder rec;
    rec.known = {U"info"};
    const std::string text = "Siehe beispiel.info heute";
    EXPECT_EQ(run(text, {"standard"}, rec), text);
  }
}

TEST(WebAddresses, MarkersInsideTheAddress) {
  const PatternStep& step = row("WEB_URL");
  {
    // A marker the call can read back counts with its real text.
    Recorder rec;
    rec.known = {U"schulze"};
    // Tells the recorder which text the marker stands for. The known word is in small letters and
    // the stored text has a capital S, so the comparison must not depend on case.
    rec.marker_texts[U"__KQ_P_3__"] = U"Schulze";
    const std::string out = apply_first(*step.pattern, "https://__KQ_P_3__.de", "web_url_known", step, rec);
    EXPECT_EQ(out, "__KQ_URL_1__");
    // The value handed on holds the real text in place of the marker. If the marker were passed on
    // instead, the stored original would contain a marker that has to be resolved a second time.
    EXPECT_EQ(rec.calls.at(0).value, "https://Schulze.de");
  }
  {
    // A marker left unread in the path: the address is cut at the "/" before
    // it and the rest follows the marker as it stood.
    Recorder rec;
    rec.known = {U"schulze"};
    const std::string out =
        apply_first(*step.pattern, "https://schulze.de/team/__KQ_REUSE_4__", "web_url_known", step, rec);
    EXPECT_EQ(out, "__KQ_URL_1__/__KQ_REUSE_4__");
    // The value ends before the slash, so that slash belongs to the rest of the text and appears
    // in the output directly after the new marker.
    EXPECT_EQ(rec.calls.at(0).value, "https://schulze.de/team");
  }
  {
    // Known words in the leftover are swapped through the placeholder base.
    Recorder rec;
    rec.known = {U"schulze"};
    const std::string out =
        apply_first(*step.pattern, "https://schulze.de/__KQ_REUSE_4__/schulze", "web_url_known", step, rec);
    EXPECT_EQ(out, "__KQ_URL_1__/__KQ_REUSE_4__/fake");
    ASSERT_EQ(rec.url_fake_asks.size(), 2u);
    // The leftover is no address on its own, so the placeholder stands in for the part cut off
    // while the fake is built. The placeholder is removed again from the answer, which is why the
    // output shows only "/__KQ_REUSE_4__/fake". This request comes first of the two.
    EXPECT_EQ(rec.url_fake_asks[0].first, s8(URL_TAIL_PLACEHOLDER) + "/__KQ_REUSE_4__/schulze");
  }
  {
    // In token mode no fake is asked for; the address is replaced as it is.
    Recorder rec;
    rec.fake_mode = false;
    rec.known = {U"schulze"};
    EXPECT_EQ(apply_first(*step.pattern, "https://schulze.de", "web_url_known", step, rec), "__KQ_URL_1__");
    EXPECT_TRUE(rec.url_fake_asks.empty());
    EXPECT_FALSE(rec.calls.at(0).args.fixed_fake.has_value());
  }
  {
    // An unread marker in the host: nothing to cut, the address stays.
    Recorder rec;
    rec.known = {U"schulze"};
    const std::string text = "https://__KQ_P_3__-schulze.de/a";
    EXPECT_EQ(apply_first(*step.pattern, text, "web_url_known", step, rec), text);
  }
}

// ---- mail addresses ------------------------------------------------------------------------

TEST(MailAddresses, PersonalAtItsRowGenericAtTheLastStep) {
  const PatternStep& email = row("EMAIL");
  {
    Recorder rec;
    const std::string text = "info@mueller-gmbh.de";
    // At this row a shared mailbox such as "info" is passed over and the address stays in the
    // text, so that the later generic step can still find it.
    EXPECT_EQ(apply_first(*email.pattern, text, "email_defer_generic", email, rec), text);
  }
  {
    Recorder rec;
    EXPECT_EQ(apply_first(*email.pattern, "max.mueller@mueller-gmbh.de", "email_defer_generic", email, rec),
              "__KQ_MAIL_1__");
    // This handler gives no position with its call: the match starts at 0, yet the call holds -1.
    // Code that reads positions must not take -1 for an offset.
    EXPECT_EQ(rec.calls.at(0).args.position, -1);
  }
  {
    // Through the table both end up replaced.
    Recorder rec;
    const std::string out = run("Mail an max.mueller@firma.de oder Info@firma.de", {"standard"}, rec);
    // The markers are numbered in the order of the calls, with the personal address first. The
    // second value keeps its capital "I" exactly as written in the text.
    EXPECT_EQ(out, "Mail an __KQ_MAIL_1__ oder __KQ_MAIL_2__");
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[1].value, "Info@firma.de");
  }
}

// A unit's or a file's name in the shape of an address is no mail address:
// at the end of a file path, or with a placeholder in capitals before a
// type in small letters; an address in a web address, a host in capitals
// and an ordinary address stay mail.
TEST(MailAddresses, NamesOfUnitsAndFilesAreNoAddresses) {
  struct C {
    std::string text, value;
    bool mail;
  };
  for (const C& c : std::vector<C>{
           {"Die Datei /etc/systemd/journald@NAMENSRAUM.conf liest", "journald@NAMENSRAUM.conf", false},
           {"Die Unit user@UID.service startet", "user@UID.service", false},
           {"siehe http://ca.example.com/freshshelf@rogers.com/ dort", "freshshelf@rogers.com", true},
           {"Schreiben Sie an max@GMX.de bitte", "max@GMX.de", true},
           {"Schreiben Sie an max.mueller@firma.de bitte", "max.mueller@firma.de", true},
       }) {
    Recorder rec;
    const std::string out = run(c.text, {"standard"}, rec);
    // The test looks for the address in the output instead of a category, so it counts as mail as
    // soon as it no longer stands there in one piece. This also fits the address inside a web
    // address, whichever row replaces it.
    EXPECT_EQ(out.find(c.value) == std::string::npos, c.mail) << c.text << " -> " << out;
  }
}

TEST(MailAddresses, GenericMailboxGetsItsDomainWordsSwapped) {
  const PatternStep& step = row("EMAIL_GENERIC");
  {
    Recorder rec;
    rec.known = {U"mueller"};
    EXPECT_EQ(apply_first(*step.pattern, "kontakt@mueller-bau.de", "email_generic", step, rec), "__KQ_MAIL_1__");
    ASSERT_TRUE(rec.calls.at(0).args.fixed_fake.has_value());
    // The mailbox name "kontakt" is kept and only the domain is exchanged, because the name before
    // the @ says nothing about a person.
    EXPECT_EQ(s8(*rec.calls[0].args.fixed_fake), "kontakt@fake-domain.de");
  }
  {
    // No known word in the domain: an ordinary generated fake.
    Recorder rec;
    rec.known = {U"mueller"};
    EXPECT_EQ(apply_first(*step.pattern, "kontakt@bau-shop.de", "email_generic", step, rec), "__KQ_MAIL_1__");
    // The address is still replaced, so a known word is not a condition for that. It only decides
    // whether the call brings its own fake along or leaves the field empty.
    EXPECT_FALSE(rec.calls.at(0).args.fixed_fake.has_value());
  }
  {
    Recorder rec;
    // The domain already holds a marker from an earlier replacement. The address is left as it is,
    // so no marker ends up inside the value of another one.
    const std::string text = "kontakt@__KQ_FIRMA_2__.de";
    EXPECT_EQ(apply_first(*step.pattern, text, "email_generic", step, rec), text);
  }
}

// ---- check digits and country gates -------------------------------------------------------------

TEST(CheckDigits, IbanCaseDecidesTheTest) {
  // DE89 leaves the remainder 1 when divided by 97 and DE00 does not. In capitals the shape alone
  // is enough, so both are replaced; in small letters, only the number that passes the test is.
  struct Case {
    std::string iban;
    bool replaced;
  } cases[] = {
      {"DE89 3704 0044 0532 0130 00", true},
      {"DE00 3704 0044 0532 0130 00", true},  // upper-case: no mod-97 test
      {"de89 3704 0044 0532 0130 00", true},
      {"de00 3704 0044 0532 0130 00", false},
  };
  for (const auto& c : cases) {
    Recorder rec;
    const std::string out = run("Konto: " + c.iban + " bitte", {"standard"}, rec);
    EXPECT_EQ(rec.category_of(c.iban) == "IBAN", c.replaced) << c.iban << " -> " << out;
  }
}

TEST(CheckDigits, CountryIbansAndCards) {
  {
    Recorder rec;
    // Unlike the German number in capitals, the British one must pass its check even in capitals:
    // GB82 is valid and GB00 is not. Only the "gb" group runs, so no general IBAN row can take the
    // second number.
    run("IBAN GB82 WEST 1234 5698 7654 32 und GB00 WEST 1234 5698 7654 32", {"gb"}, rec);
    EXPECT_EQ(rec.category_of("GB82 WEST 1234 5698 7654 32"), "IBANGB");
    EXPECT_EQ(rec.category_of("GB00 WEST 1234 5698 7654 32"), "");
  }
  {
    Recorder rec;
    // The Luhn sum of the first card is 30, a multiple of ten. The second ends in 2 instead of 1,
    // which makes 31, and so it stays.
    run("Karte 4111 1111 1111 1111 und 4111 1111 1111 1112", {"identifiers"}, rec);
    EXPECT_EQ(rec.category_of("4111 1111 1111 1111"), "KREDIT");
    EXPECT_EQ(rec.category_of("4111 1111 1111 1112"), "");
  }
  {
    Recorder rec;
    run("NHS Number 943 476 5919, NHS Number 943 476 5918", {"gb"}, rec);
    EXPECT_EQ(rec.category_of("943 476 5919"), "NHSNR");
    EXPECT_EQ(rec.category_of("943 476 5918"), "");
  }
}

TEST(CheckDigits, IrishPpsn) {
  const PatternStep& step = row("IE_PPSN");
  Recorder rec;
  // The digits weighted 8 down to 2 add up to 112, which leaves 20 after division by 23, and the
  // twentieth letter is T. The same number with A has to stay, although the label is present.
  EXPECT_EQ(apply_first(*step.pattern, "PPSN 1234567T", "ppsn_checksum", step, rec), "PPSN __KQ_PPSN_1__");
  EXPECT_EQ(rec.calls.at(0).args.position, 5);
  Recorder rec2;
  EXPECT_EQ(apply_first(*step.pattern, "PPSN 1234567A", "ppsn_checksum", step, rec2), "PPSN 1234567A");
  Recorder rec3;  // lower-case check letter counts as upper-case
  EXPECT_EQ(apply_first(*step.pattern, "ppsn 1234567t", "ppsn_checksum", step, rec3), "ppsn __KQ_PPSN_1__");
}

TEST(CheckDigits, UnitedStatesNumbers) {
  // With Germany active, these American numbers are still found, so their rows need no American
  // country setting when the label is there.
  countries::UseCountry de("DE");
  {
    Recorder rec;
    run("Routing Number 021000021 and Routing Number 021000022", {"us"}, rec);
    EXPECT_EQ(rec.category_of("021000021"), "ABAROUTING");
    EXPECT_EQ(rec.category_of("021000022"), "");
  }
  {
    Recorder rec;
    // Both numbers have the same shape and the same last seven digits. Only the first two digits
    // decide: 12 is an accepted prefix and 07 is not.
    run("EIN 12-3456789, EIN 07-3456789", {"us"}, rec);
    EXPECT_EQ(rec.category_of("12-3456789"), "EIN");
    EXPECT_EQ(rec.category_of("07-3456789"), "");
  }
}

TEST(CountryGates, SocialSecurityAndTaxpayerNumbers) {
  // Both numbers are written in groups of three, two and four digits. The 9 at the start marks the
  // second as an ITIN, and the tests expect each under its own category. Under DE a label is
  // needed, while under US the bare number is enough.
  const std::string ssn = "123-45-6789";
  const std::string itin = "912-70-1234";
  {
    countries::UseCountry de("DE");
    Recorder rec;
    run("Referenz " + ssn + " und " + itin, {"us"}, rec);
    EXPECT_TRUE(rec.calls.empty());
  }
  {
    countries::UseCountry de("DE");
    Recorder rec;
    run("Social Security: " + ssn + "; ITIN " + itin, {"us"}, rec);
    EXPECT_EQ(rec.category_of(ssn), "SSN");
    EXPECT_EQ(rec.category_of(itin), "ITIN");
  }
  {
    countries::UseCountry us("US");
    Recorder rec;
    run("Referenz " + ssn + " und " + itin, {"us"}, rec);
    EXPECT_EQ(rec.category_of(ssn), "SSN");
    EXPECT_EQ(rec.category_of(itin), "ITIN");
  }
}

TEST(CountryGates, FrenchNumbers) {
  const std::string siret = valid_siret();
  ASSERT_TRUE(siret_valid(siret));
  std::string siren = "732829320";
  ASSERT_TRUE(luhn_valid(siren));
  // The thirteen digits leave 6 when divided by 97, so the key is 97 minus 6, or 91, and the whole
  // number has fifteen digits.
  const std::string body = "1850578006084";
  const std::string nir = body + nir_key(body);
  {
    countries::UseCountry de("DE");
    Recorder rec;
    run("Nummer " + siret + " im Brief", {"fr"}, rec);
    EXPECT_EQ(rec.category_of(siret), "");
  }
  {
    countries::UseCountry de("DE");
    Recorder rec;
    run("SIRET " + siret + " im Brief", {"fr"}, rec);
    EXPECT_EQ(rec.category_of(siret), "SIRET");
  }
  {
    countries::UseCountry de("DE");
    Recorder rec;
    run("Siren: " + siren + "; Nummer " + nir + "; numéro INSEE " + nir, {"fr"}, rec);
    EXPECT_EQ(rec.category_of(siren), "SIREN");
    EXPECT_EQ(rec.category_of(nir), "NIR");
  }
  {
    countries::UseCountry fr("FR");
    Recorder rec;
    // With France active the bare number is enough, but the check still applies: the flipped
    // number ending in 5 has the same length and stays.
    run("Nummer " + siret + " und " + flip_last_digit(siret), {"fr"}, rec);
    EXPECT_EQ(rec.category_of(siret), "SIRET");
    EXPECT_EQ(rec.category_of(flip_last_digit(siret)), "");
  }
  {
    // The tax number has no gate beyond its check.
    countries::UseCountry de("DE");
    const std::string ten = "0123456789";
    // The last three digits are the first ten modulo 511, here 211. The leading zero is kept in
    // the string but left out of the number, because a literal starting with 0 would be read as
    // octal. The remainder is at most 510, so three digits and the end mark fit the buffer, and
    // smaller values are padded with zeros.
    const long long rest = 123456789LL % 511;
    char three[4];
    std::snprintf(three, sizeof three, "%03lld", rest);
    const std::string spi = ten + three;
    Recorder rec;
    run("SPI " + spi, {"fr"}, rec);
    EXPECT_EQ(rec.category_of(spi), "SPI");
  }
}

TEST(CountryGates, SpanishNumbers) {
  // 12345678 leaves 14 when divided by 23, which stands for Z. For the NIE, X counts as 0, and
  // 1234567 leaves 19, which stands for L. The ending A used further down is therefore wrong for
  // the same eight digits.
  const std::string dni = "12345678Z";
  const std::string nie = "X1234567L";
  const std::string cif_digits = "5830768";
  const std::string cif = "B" + cif_digits + std::to_string(cif_control_value(cif_digits));
  const int control = nss_control("28", "12345678");
  char cc[3];
  // The control number always takes two places, so a value below ten needs its leading zero. It is
  // a remainder of 97, so two digits and the end mark fit into the three characters.
  std::snprintf(cc, sizeof cc, "%02d", control);
  const std::string nss = "28 12345678 " + std::string(cc);
  {
    countries::UseCountry de("DE");
    Recorder rec;
    run("Ref " + dni + ", Ref " + nie + ", Ref " + cif + ", Ref " + nss, {"es"}, rec);
    EXPECT_EQ(rec.category_of(dni), "");
    EXPECT_EQ(rec.category_of(nie), "NIE");  // no country gate
    EXPECT_EQ(rec.category_of(cif), "");
    EXPECT_EQ(rec.category_of(nss), "");
  }
  {
    countries::UseCountry de("DE");
    Recorder rec;
    // The same numbers as in the block before, still under DE, but each now has its label, and
    // that alone opens the gate.
    run("DNI " + dni + ", CIF " + cif + ", Seguridad Social " + nss, {"es"}, rec);
    EXPECT_EQ(rec.category_of(dni), "DNI");
    EXPECT_EQ(rec.category_of(cif), "NIFCIF");
    EXPECT_EQ(rec.category_of(nss), "NSS");
  }
  {
    countries::UseCountry es("ES");
    Recorder rec;
    run("Ref " + dni + ", Ref 12345678A, Ref " + cif, {"es"}, rec);
    EXPECT_EQ(rec.category_of(dni), "DNI");
    EXPECT_EQ(rec.category_of("12345678A"), "");
    EXPECT_EQ(rec.category_of(cif), "NIFCIF");
  }
}

// ---- Turkish rows ------------------------------------------------------------------------------------

namespace {
// The pattern is fetched by its own name and the step by its row name, and these can differ:
// TR_PLAKA is the pattern used with the row PLAKA.
const core::Regex& tckn_shape() { return patterns::get("TCKN"); }
const core::Regex& plate_shape() { return patterns::get("TR_PLAKA"); }
}  // namespace

TEST(TurkishRows, IdentityNumber) {
  // The check digits for 100000001 are 4 and 6, giving 10000000146. Bare, the flipped number
  // stays; after the label "T.C. Kimlik No" it is replaced in spite of its wrong digit. Under DE
  // even the valid one stays here.
  const std::string nine = "100000001";
  const std::string good = nine + lexicon::tckn_check_digits(nine);
  ASSERT_TRUE(lexicon::tckn_valid(good));
  const std::string bad = flip_last_digit(good);
  const PatternStep& step = row("TCKN");
  {
    countries::UseCountry tr("TR");
    Recorder rec;
    EXPECT_EQ(apply_first(tckn_shape(), "No " + good, "tckn_gated", step, rec), "No __KQ_TCKN_1__");
    Recorder rec2;
    EXPECT_EQ(apply_first(tckn_shape(), "Ref " + bad, "tckn_gated", step, rec2), "Ref " + bad);
    Recorder rec3;
    EXPECT_EQ(apply_first(tckn_shape(), "T.C. Kimlik No: " + bad, "tckn_gated", step, rec3),
              "T.C. Kimlik No: __KQ_TCKN_1__");
  }
  {
    countries::UseCountry de("DE");
    Recorder rec;
    EXPECT_EQ(apply_first(tckn_shape(), "No " + good, "tckn_gated", step, rec), "No " + good);
  }
}

TEST(TurkishRows, PlateCurrencyAndMonthStay) {
  const PatternStep& step = row("PLAKA");
  countries::UseCountry tr("TR");
  // Two digits, some capitals and a number can also be an amount or a date. TL and EUR are refused
  // as currencies. MAY is refused only before a four-digit year: "15 MAY 2023" is a date, while
  // "15 MAY 123" is still a plate.
  struct Case {
    std::string text;
    bool replaced;
  } cases[] = {
      {"Araç 34 ABC 123 park", true},
      {"toplam 34 TL 100", false},
      {"15 MAY 2023 tarihinde", false},
      {"15 MAY 123 plaka", true},
      {"06 EUR 50", false},
  };
  for (const auto& c : cases) {
    Recorder rec;
    const std::string out = apply_first(plate_shape(), c.text, "plaka_gated", step, rec);
    EXPECT_EQ(out != c.text, c.replaced) << c.text << " -> " << out;
  }
  // Declared in the same scope as the Turkish setting, this one takes over from here on, so the
  // loop above has to come first.
  countries::UseCountry de("DE");
  Recorder rec;
  EXPECT_EQ(apply_first(plate_shape(), "Araç 34 ABC 123", "plaka_gated", step, rec), "Araç 34 ABC 123");
}

TEST(TurkishRows, TaxNumbers) {
  const std::string vkn = valid_vkn();
  ASSERT_TRUE(lexicon::vkn_valid(vkn));
  const core::Regex* post = &patterns::get("TR_VKN_POST");
  const PatternStep& step = row("VKN_POST");
  {
    // The session country comes first.
    countries::UseCountry de("DE");
    Recorder rec;
    // The last argument is the session country. TR there lets the number through although DE is
    // active, and the next call with DE there leaves the same text alone.
    EXPECT_EQ(apply_first(*post, vkn + " VKN", "vkn_post", step, rec, "TR"), "__KQ_VKN_1__ VKN");
    Recorder rec2;
    EXPECT_EQ(apply_first(*post, vkn + " VKN", "vkn_post", step, rec2, "DE"), vkn + " VKN");
  }
  {
    countries::UseCountry tr("TR");
    Recorder rec;
    EXPECT_EQ(apply_first(*post, flip_last_digit(vkn) + " VKN", "vkn_post", step, rec),
              flip_last_digit(vkn) + " VKN");
  }
}

TEST(TurkishRows, LabelledTaxNumberAndUpperCaseIban) {
  const std::string vkn = valid_vkn();
  const core::Regex* labelled = &patterns::get("TR_VKN");
  const core::Regex* iban_tr = &patterns::get("IBAN_TR");
  const std::string bban = "0006100519786457841326";
  // The check digits are computed from the 22 digits after them, so the number passes mod 97 and
  // has the 26 characters of a Turkish IBAN.
  const std::string iban = "TR" + lexicon::iban_check_digits("TR", bban) + bban;
  {
    countries::UseCountry tr("TR");
    Recorder rec;
    EXPECT_EQ(apply_first(*labelled, "Vergi No: " + vkn, "vkn_ctx_checksum", row("VKN"), rec),
              "Vergi No: __KQ_VKN_1__");
    EXPECT_EQ(rec.calls.at(0).args.position, 10);
    Recorder rec2;
    EXPECT_EQ(apply_first(*labelled, "Vergi No: " + flip_last_digit(vkn), "vkn_ctx_checksum", row("VKN"), rec2),
              "Vergi No: " + flip_last_digit(vkn));
    Recorder rec3;
    EXPECT_EQ(apply_first(*iban_tr, iban, "tr_iban_checksum", row("IBAN_TR"), rec3), "__KQ_IBANTR_1__");
  }
  {
    // The labelled tax number reads the active country only.
    countries::UseCountry de("DE");
    Recorder rec;
    EXPECT_EQ(apply_first(*labelled, "Vergi No: " + vkn, "vkn_ctx_checksum", row("VKN"), rec, "TR"),
              "Vergi No: " + vkn);
  }
}

TEST(TurkishRows, TaxNumberTableColumn) {
  const std::string vkn = valid_vkn();
  const std::string bad = flip_last_digit(vkn);
  const core::Regex* block = &patterns::get("TR_VKN_TABLE");
  const PatternStep& step = row("VKN_TABLE");
  countries::UseCountry tr("TR");
  // The header puts the tax number in the second column. In row A, the same number in the third
  // column must therefore stay. Row B has a wrong check digit. The line without separators ends
  // the table, so row C stays although its number is valid and in the right column.
  const std::string text = "Firma | Vergi No | Tutar\nA | " + vkn + " | " + vkn + "\nB |" + bad +
                           "| 5\nnot a row " + vkn + "\nC | " + vkn + " | 1";
  Recorder rec;
  const std::string out = apply_first(*block, text, "vkn_table", step, rec);
  EXPECT_EQ(out, "Firma | Vergi No | Tutar\nA | __KQ_VKN_1__ | " + vkn + "\nB |" + bad + "| 5\nnot a row " + vkn +
                     "\nC | " + vkn + " | 1");
  ASSERT_EQ(rec.calls.size(), 1u);
  // The position counts from the start of the whole text, not of the row: the header line with its
  // line break is 25 characters, and "A | " adds 4, which gives 29.
  EXPECT_EQ(rec.calls[0].args.position, static_cast<std::int64_t>(text.find("A | ") + 4));

  // Tab-separated with a VKN header.
  Recorder rec2;
  // The cell has spaces around the number. They are skipped for the check but kept in the output,
  // so only the ten digits are exchanged.
  const std::string tabbed = "Ad\tV.K.N.\nX\t " + vkn + " ";
  EXPECT_EQ(apply_first(*block, tabbed, "vkn_table", step, rec2), "Ad\tV.K.N.\nX\t __KQ_VKN_1__ ");
  // Without a whole header cell the block stays.
  Recorder rec3;
  const std::string no_header = "Ad | VKN bilgisi\nX | " + vkn;
  EXPECT_EQ(apply_first(*block, no_header, "vkn_table", step, rec3), no_header);
}

TEST(TurkishRows, LowerCaseIbanPrefersTheSessionCountry) {
  const core::Regex* iban_tr = &patterns::get("IBAN_TR_LOWER");
  const std::string bban = "0006100519786457841326";
  const std::string iban = "tr" + lexicon::iban_check_digits("TR", bban) + bban;
  countries::UseCountry de("DE");
  Recorder rec;
  EXPECT_EQ(apply_first(*iban_tr, iban, "tr_iban_lower", row("IBAN_TR_LOWER"), rec, "TR"), "__KQ_IBANTR_1__");
  Recorder rec2;
  // The pattern for small letters is used here with the other handler on purpose, so that the text
  // matches and only the handling of the country differs. This one ignores the session country TR,
  // sees DE and leaves the number.
  EXPECT_EQ(apply_first(*iban_tr, iban, "tr_iban_checksum", row("IBAN_TR"), rec2, "TR"), iban);  // active only
}

TEST(TurkishRows, GatedGroupFullAndAmount) {
  // The three handlers differ in what they replace: the first only the group after the label, the
  // second the whole match, the third an amount in words together with its currency word.
  const core::Regex* labelled = &patterns::get("TR_ESAS_MARKED");
  const core::Regex* amount = &patterns::get("TR_AMOUNT_SPELLED");
  const core::Regex* dash = &patterns::get("TR_DATE_DASH");
  {
    countries::UseCountry tr("TR");
    Recorder rec;
    EXPECT_EQ(apply_first(*labelled, "Esas No: 2023/15", "tr_gated_group1", row("TR_ESAS_MARKED"), rec),
              "Esas No: __KQ_ESASNO_1__");
    EXPECT_EQ(rec.calls.at(0).args.position, 9);
    Recorder rec2;
    // The full stop after the date is not part of the match and stays behind the marker.
    EXPECT_EQ(apply_first(*dash, "tarih 12-03-2020.", "tr_gated_full", row("TR_DATE_DASH"), rec2),
              "tarih __KQ_DAT_1__.");
    Recorder rec3;
    EXPECT_EQ(apply_first(*amount, "toplam iki yüz lira ödendi", "tr_amount_word", row("TR_AMOUNT_SPELLED"), rec3),
              "toplam __KQ_B_1__ ödendi");
  }
  {
    countries::UseCountry de("DE");
    Recorder rec;
    EXPECT_EQ(apply_first(*labelled, "Esas No: 2023/15", "tr_gated_group1", row("TR_ESAS_MARKED"), rec),
              "Esas No: 2023/15");
  }
}

// ---- registration ------------------------------------------------------------------------------

TEST(Registration, EveryIdentifierHandlerIsRegistered) {
  // The count is fixed, so adding or removing a handler key means changing this number too. The
  // loop then makes sure that each key is found in the table of handlers, and prints the one that
  // is missing.
  EXPECT_EQ(id_handler_keys().size(), 53u);
  for (const auto& key : id_handler_keys()) EXPECT_TRUE(HANDLERS().count(key)) << key;
}

TEST(WordFolding, WebWords) {
  // The word has to be folded before the question is asked, since capitals and umlauts do not
  // occur in the form that is compared. "mueller" must not count as generic, or the address tests
  // above would find no known name.
  EXPECT_TRUE(is_generic_web_word(url_fold(U"Bäckerei")));
  EXPECT_TRUE(is_generic_web_word(U"bau"));
  EXPECT_FALSE(is_generic_web_word(U"mueller"));
}

// The identifier, number, address, place and phone handlers end to end
// through the anonymisation call: which real values get a change record
// under which category, per country and profile groups. Token mode keeps
// the surrogates independent of the generators.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/rules/checksums.h"

using namespace kestravane;
using namespace kestravane::engine;

namespace {

// Runs table rows of sentences through anonymize() and compares the recorded changes with what
// each row expects. check() switches the country, calls the engine with a new session and asks
// categories_of() how the row's value was recorded. The last two tests call anonymize() directly,
// because they also look at the output text or start from a session that already knows a person. A
// row judges one value under one category, so a sentence that yields two values, or must avoid a
// second category, appears in several rows.
struct Case {
  std::string country;
  std::vector<std::string> groups;
  std::string text;
  // Must equal the whole recorded value: in "Debitor 12345 Berlin" the record is "12345 Berlin",
  // so a row asking for "12345" finds nothing.
  std::string real;      // the value looked for among the change records
  std::string category;  // its category when replaced
  // False means only that no record pairs `real` with `category`; the same value may still be
  // recorded under another one, as the spaced tax id is under STID but not TEL.
  bool replaced;
};

// The category keys under which `real` was recorded.
std::vector<std::string> categories_of(const session::AnonymizeResult& r, const std::string& real) {
  // Stays empty when the value was not recorded. A value recorded twice gives two entries, which
  // lets a caller comparing with a one-element vector catch duplicates.
  std::vector<std::string> out;
  for (const auto& c : r.changes)
    if (core::to_utf8(c.real) == real) out.push_back(c.category_key);
  return out;
}

void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    // Declared inside the loop so that each row sets its own country before anonymize() runs.
    countries::UseCountry country(c.country);
    // A new session per row keeps the replacements of one sentence from influencing the next, so
    // rows can be reordered or added freely.
    session::Session s;
    AnonymizeOptions o;
    o.mode = session::Mode::token;
    o.pattern_groups = c.groups;
    const auto r = anonymize(core::to_u32(c.text), &s, o);
    const auto cats = categories_of(r, c.real);
    const bool got = std::find(cats.begin(), cats.end(), c.category) != cats.end();
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch; the message shows
    // country, input and output, since the rows share this one line.
    EXPECT_EQ(got, c.replaced) << "[" << c.country << "] " << c.text << " -> " << core::to_utf8(r.text);
  }
}

// Computes the eleventh digit instead of hard-coding it. By ISO 7064 MOD 11,10 the ten digits give
// 9, so the result is 86123457999.
std::string valid_steuer_id() {
  const std::string ten = "8612345799";
  return ten + std::to_string(iso7064_mod11_10_check_digit(ten));
}

// The Luhn sum over the thirteen digits is 46, so the check digit is 4 and the result is
// 73282932000074.
std::string valid_siret() {
  const std::string payload = "7328293200007";
  return payload + std::to_string(luhn_check_digit(payload));
}

const std::vector<std::string> kTaxAdviser = {"standard", "steuerberater"};
const std::vector<std::string> kStandard = {"standard"};

}  // namespace

TEST(EndToEnd, GermanAccountsAndAdviserNumbers) {
  // The same digits change meaning with their neighbours. A five-digit account number followed by
  // a city is read as postcode and place, and 2023 counts as an adviser number only after
  // "Beraternummer", not after "Berater" or as the year in "2023/24". "12345/678" gives two
  // records, one for each side of the slash.
  check({
      {"DE", kTaxAdviser, "Buchung auf Konto 1234 erledigt", "1234", "PKONTO", false},
      {"DE", kTaxAdviser, "Der Debitor 12345 zahlt nicht", "12345", "PKONTO", true},
      {"DE", kTaxAdviser, "Lieferung an Debitor 12345 Berlin.", "12345", "PKONTO", false},
      {"DE", kTaxAdviser, "Lieferung an Debitor 12345 Berlin.", "12345 Berlin", "ORT", true},
      {"DE", kTaxAdviser, "Der Berater 2023 hat gebucht", "2023", "BERATNR", false},
      {"DE", kTaxAdviser, "Beraternummer 2023 bitte angeben", "2023", "BERATNR", true},
      {"DE", kTaxAdviser, "DATEV 2023/24 abgeschlossen", "2023", "BERATNR", false},
      {"DE", kTaxAdviser, "DATEV 12345/678 angelegt", "12345", "BERATNR", true},
      {"DE", kTaxAdviser, "DATEV 12345/678 angelegt", "678", "MAND", true},
  });
}

TEST(EndToEnd, GermanTaxNumbersAndLists) {
  const std::string id = valid_steuer_id();
  std::string wrong = id;
  // Changes only the last digit, so length and shape stay valid and just the check digit fails. A
  // 9 wraps to 0 to remain a single digit: 86123457999 becomes 86123457990.
  wrong.back() = wrong.back() == '9' ? '0' : static_cast<char>(wrong.back() + 1);
  // A correct check digit is enough without a label, but not under country TR. With a wrong one
  // the wording decides: "ist meine Steuer-ID" after the number claims it, while a bracketed
  // request to send the id later does not. In the list of staff numbers 4567 is recorded and the
  // two-digit 89 is not.
  check({
      {"DE", {"hr"}, "Die Nummer " + id + " liegt vor", id, "STID", true},
      {"DE", {"hr"}, "Die Nummer " + wrong + " liegt vor", wrong, "STID", false},
      {"TR", {"hr"}, "Die Nummer " + id + " liegt vor", id, "STID", false},
      {"DE", kStandard, "Telefon: " + wrong + " (bitte Steuer-ID nachreichen)", wrong, "STID", false},
      {"DE", kStandard, "Die Nummer " + wrong + " ist meine Steuer-ID", wrong, "STID", true},
      {"DE", kStandard, "Personalnummern 123, 4567 und 89 fehlen", "4567", "PERSNR", true},
      {"DE", kStandard, "Personalnummern 123, 4567 und 89 fehlen", "89", "PERSNR", false},
  });
}

TEST(EndToEnd, MailIbanAndCountryGatedNumbers) {
  const std::string siret = valid_siret();
  // An IBAN in capitals is recorded even with the check digits 00, whereas one starting with small
  // letters needs valid ones, hence the de00 and de89 pair. For the national numbers, enabling the
  // pattern group is not enough: under DE the bare SIRET, SSN and DNI stay unrecorded, and only
  // the word "SIRET" before the number makes up for the country.
  check({
      {"DE", kStandard, "Mail an max.mueller@firma.de bitte", "max.mueller@firma.de", "MAIL", true},
      {"DE", kStandard, "Mail an info@firma.de bitte", "info@firma.de", "MAIL", true},
      {"DE", kStandard, "IBAN DE00 3704 0044 0532 0130 00 bitte", "DE00 3704 0044 0532 0130 00", "IBAN", true},
      {"DE", kStandard, "IBAN de00 3704 0044 0532 0130 00 bitte", "de00 3704 0044 0532 0130 00", "IBAN", false},
      {"DE", kStandard, "IBAN de89 3704 0044 0532 0130 00 bitte", "de89 3704 0044 0532 0130 00", "IBAN", true},
      {"DE", {"standard", "fr"}, "Die Nummer " + siret + " im Brief", siret, "SIRET", false},
      {"DE", {"standard", "fr"}, "Die SIRET " + siret + " im Brief", siret, "SIRET", true},
      {"FR", {"standard", "fr"}, "Le numéro " + siret + " figure", siret, "SIRET", true},
      {"DE", {"standard", "us"}, "Referenz 123-45-6789 hier", "123-45-6789", "SSN", false},
      {"US", {"standard", "us"}, "Reference 123-45-6789 here", "123-45-6789", "SSN", true},
      {"DE", {"standard", "es"}, "Ref 12345678Z hier", "12345678Z", "DNI", false},
      {"ES", {"standard", "es"}, "Ref 12345678Z aquí", "12345678Z", "DNI", true},
  });
}

// Labelled customer, tenant and member numbers with a letter prefix and
// groups are replaced whole; a mail header's date (also German-quoted) is a
// date; an eleven-digit tax id with its label or its check digit is a tax
// id, never a phone number, in the lawyer's and the general profile.
TEST(EndToEnd, ReferenceNumbersMailDatesAndTaxIds) {
  const std::vector<std::string> lawyer = {"standard", "lawyer"};
  const std::string stid = valid_steuer_id();
  // Groups the eleven digits 2-3-3-3, giving "86 123 457 999", a spacing that could also be taken
  // for a phone number.
  const std::string spaced = stid.substr(0, 2) + " " + stid.substr(2, 3) + " " + stid.substr(5, 3) + " " + stid.substr(8);
  // The expected values include the letter prefix and separators, so a record of the digits alone
  // would fail. The spaced tax id has two rows, one requiring STID and one ruling out TEL, and the
  // unspaced one follows "Rückruf unter" to show that a phone cue does not outweigh the check
  // digit.
  check({
      {"DE", lawyer, "Mieternummer M-4711-03 bitte angeben.", "M-4711-03", "KUNDNR", true},
      {"DE", kStandard, "Ihre Kundennummer: KD-2024-00817.", "KD-2024-00817", "KUNDNR", true},
      {"DE", kStandard, "Mitglieds-Nr. MG/55182 seit 2019", "MG/55182", "KUNDNR", true},
      {"DE", lawyer, "Abonnentennummer 88412-7, Teilnehmer-Nr. T-2231", "88412-7", "KUNDNR", true},
      {"DE", lawyer, "Abonnentennummer 88412-7, Teilnehmer-Nr. T-2231", "T-2231", "KUNDNR", true},
      {"DE", kStandard, "Kunden-Nr. 4711", "4711", "KUNDNR", true},
      {"GB", lawyer, "Tenant number T-2024-118 applies.", "T-2024-118", "KUNDNR", true},
      {"US", lawyer, "Membership number: MB-5518-2 is active.", "MB-5518-2", "KUNDNR", true},
      {"FR", lawyer, "N° de locataire : L-4711-03.", "L-4711-03", "KUNDNR", true},
      {"ES", lawyer, "Número de socio: S-2231-07.", "S-2231-07", "KUNDNR", true},
      {"TR", lawyer, "Abone no: AB-4711-03 kayıtlı.", "AB-4711-03", "KUNDNR", true},
      {"DE", lawyer, "Date: Mon, 07 Apr 2025 14:02:19 +0200", "07 Apr 2025", "DAT", true},
      {"DE", lawyer, "Am Mo., 7. Apr. 2025 um 14:02 schrieb Herr Petersen:", "7. Apr. 2025", "DAT", true},
      {"DE", lawyer, "Gesendet: 3. Okt. 2024 09:15", "3. Okt. 2024", "DAT", true},
      {"GB", lawyer, "Sent: Tue, 1 Jul 2025 08:00:00 GMT", "1 Jul 2025", "DAT", true},
      {"DE", lawyer, "Steuer ID " + stid + " liegt vor.", stid, "STID", true},
      {"DE", lawyer, "Bitte die Nummer " + spaced + " eintragen.", spaced, "STID", true},
      {"DE", lawyer, "Bitte die Nummer " + spaced + " eintragen.", spaced, "TEL", false},
      {"DE", kStandard, "Rückruf unter " + stid + ".", stid, "STID", true},
      // A phone number with its trunk 0 stays a phone number.
      {"DE", lawyer, "Rückruf unter 0301 234 567 89.", "0301 234 567 89", "TEL", true},
  });
}

TEST(EndToEnd, StreetsPlacesAndPhones) {
  // Most rows come in pairs that differ in context. "Auf Station 4" is a street before a postcode
  // and city but not in a hospital sentence, "Lindenhof" is recorded after "in" but not after an
  // article, and eight digits are a phone number after "Rufen Sie" but not after "Beitragsgruppe".
  // Four-digit postcodes and the French phone format depend on the active country as well as on
  // the group.
  check({
      {"DE", kStandard, "Die Mandantin ist wohnhaft Am Sonnenhof 3 seit Mai.", "Am Sonnenhof 3", "ORT_STREET", true},
      {"DE", kStandard, "Das ist im Rahmen 2 der Vereinbarung geregelt.", "im Rahmen 2", "ORT_STREET", false},
      {"DE", kStandard, "Siehe Am Ende 5 der Akte.", "Am Ende 5", "ORT_STREET", false},
      {"DE", kStandard, "Er wurde auf Station 4 verlegt.", "auf Station 4", "ORT_STREET", false},
      {"DE", kStandard, "Er wohnt Auf Station 4, 12345 Berlin.", "Auf Station 4", "ORT_STREET", true},
      {"DE", kStandard, "Sie wohnt Am Stadtring 12 im Haus.", "Am Stadtring 12", "ORT_STREET", true},
      {"DE", kStandard, "Wir trafen uns in Lindenhof.", "Lindenhof", "ORT_STREET", true},
      {"DE", kStandard, "Der Lindenhof ist schön.", "Lindenhof", "ORT_STREET", false},
      {"DE", kStandard, "Beitragsgruppe 12345678 gilt", "12345678", "TEL", false},
      {"DE", kStandard, "Rufen Sie 12345678 an", "12345678", "TEL", true},
      {"DE", kStandard, "Code 123456 eingeben", "123456", "TEL", false},
      {"AT", {"standard", "at"}, "Adresse: 1010 Wien", "1010 Wien", "ORT", true},
      {"DE", {"standard", "at"}, "Adresse: 1010 Wien", "1010 Wien", "ORT", false},
      {"CH", {"standard", "ch"}, "Adresse: 8001 Zürich", "8001 Zürich", "ORT", true},
      {"DE", {"standard", "lawyer"}, "Die Adresse ist SW1A 1AA und der Rest folgt.", "SW1A 1AA", "POSTGB", false},
      {"DE", {"standard", "lawyer"}, "The office is at SW1A 1AA now.", "SW1A 1AA", "POSTGB", true},
      {"FR", {"standard", "fr"}, "Appelez 01 23 45 67 89 demain", "01 23 45 67 89", "TEL", true},
      {"DE", {"standard", "fr"}, "Appelez 01 23 45 67 89 demain", "01 23 45 67 89", "TEL", false},
  });
}

TEST(EndToEnd, PlaceEchoAfterACourtWordStaysAndHasNoSecondRecord) {
  countries::UseCountry de("DE");
  session::Session s;
  AnonymizeOptions o;  // fake mode: the echo maps the city to the place surrogate's city
  const auto r = anonymize(U"Kanzlei in 50667 Köln. Das Amtsgericht Köln entschied; in Köln regnet es.", &s, o);
  const std::string out = core::to_utf8(r.text);
  EXPECT_NE(out.find("Amtsgericht Köln"), std::string::npos) << out;
  // The later bare city must change along with the address; leaving it would reveal the city that
  // the surrogate replaced.
  EXPECT_EQ(out.find("in Köln regnet"), std::string::npos) << out;
  // Compares the whole vector, so a second record for the same place fails as well as a missing
  // one.
  EXPECT_EQ(categories_of(r, "50667 Köln"), std::vector<std::string>{"ORT"});
  // The echo alters the text without a record of its own, so the city alone must not appear among
  // the changes.
  EXPECT_TRUE(categories_of(r, "Köln").empty());
}

// Token mode: the call does not bind a web-address fake yet, and in fake
// mode an address without a fake stays as written.
TEST(EndToEnd, WebAddressNeedsAWordOfAKnownPersonOrFirm) {
  countries::UseCountry de("DE");
  AnonymizeOptions token;
  token.mode = session::Mode::token;
  // Builds the state an earlier token-mode call would leave: the name mapped in both directions
  // plus its category. Each block gets its own copy, since anonymize() takes the session by
  // pointer.
  auto with_known_person = [] {
    session::Session s;
    s.mode = "token";
    s.real_to_fake[U"Hans Mueller"] = U"[P-1]";
    s.fake_to_real[U"[P-1]"] = U"Hans Mueller";
    s.real_categories[U"Hans Mueller"] = "P";
    return s;
  };
  {
    session::Session s = with_known_person();
    const auto r = anonymize(U"Infos unter www.mueller-tischlerei.de/kontakt heute.", &s, token);
    // "mueller" in the host name matches the surname of the known Hans Mueller, and the record
    // covers the whole address including its path.
    EXPECT_EQ(categories_of(r, "www.mueller-tischlerei.de/kontakt"), std::vector<std::string>{"URL"})
        << core::to_utf8(r.text);
    // Searches the entire output, so a surname left over in any part of the address would fail.
    EXPECT_EQ(core::to_utf8(r.text).find("mueller"), std::string::npos) << core::to_utf8(r.text);
  }
  {
    // The same person is known, but no word of this address belongs to the name, so knowing
    // somebody is not enough by itself.
    session::Session s = with_known_person();
    const std::u32string text = U"Infos unter www.tischlerei-bau.de/kontakt heute.";
    const auto r = anonymize(text, &s, token);
    EXPECT_TRUE(categories_of(r, "www.tischlerei-bau.de/kontakt").empty());
  }
  {
    session::Session s;  // nothing known: the address stays
    // Same sentence as in the first block; only the empty session differs, which shows that the
    // known name causes the replacement.
    const std::u32string text = U"Infos unter www.mueller-tischlerei.de/kontakt heute.";
    const auto r = anonymize(text, &s, token);
    EXPECT_NE(core::to_utf8(r.text).find("www.mueller-tischlerei.de/kontakt"), std::string::npos);
  }
}

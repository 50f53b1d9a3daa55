// Seeding a client into a case session: surrogates bound to the client's
// persona, stability on repeat, the card, and the anonymisation of a text
// that names the client afterwards.
#include <gtest/gtest.h>

#include "kestravane/clients/client_seeding.h"
#include "kestravane/core/random.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/engine/surrogate/personas.h"

namespace kestravane::clients {
namespace {

using core::to_u32;
using core::to_utf8;

// Surrogates are keyed by the process salt; a fixed random source keeps
// every run the same.
class Seeding : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = core::set_random(std::make_shared<core::SeededRandom>("client-seeding")); }
  void TearDown() override { core::set_random(previous_); }
  std::shared_ptr<core::Random> previous_;
};

Client full_client() {
  Client c;
  c.id = "anna-beispiel";
  c.display_name = "Anna Beispiel";
  c.company = "Beispiel Consulting GmbH";
  c.address = {"Lindenallee 17", "50667", "Köln", "Deutschland"};
  c.customer_no = "KD-204711";
  c.tax_id = "21/815/08150";
  c.vat_id = "DE811907980";
  c.iban = "DE02 1203 0000 0000 2020 51";
  c.contacts = {{"Anna Beispiel", "anna.beispiel@example.org", "0221 4711", ""},
                {"Büro", "buero@beispiel-consulting.de", "0221 4712", ""}};
  return c;
}

std::string fake_of(const session::Session& s, const std::string& real) {
  auto it = s.real_to_fake.find(to_u32(real));
  return it == s.real_to_fake.end() ? "" : to_utf8(it->second);
}

TEST_F(Seeding, EveryFieldGetsAPersonaBoundSurrogate) {
  session::Session s;
  s.country = "DE";
  ClientCard card = seed_client_into_session(s, full_client());
  std::vector<std::string> labels;
  for (const auto& [label, _] : card) labels.push_back(label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Name", "Firma", "Strasse", "PLZ", "Ort", "Kundennummer", "Steuernummer",
                                              "USt-IdNr.", "IBAN", "E-Mail", "Telefon"}));
  // All of the card's persona values come from the one persona the case
  // gave the client (drawn again when it shared a name part with her).
  ASSERT_EQ(s.persona_map.size(), 1u);
  const auto persona = engine::personas::persona_at(s.persona_map.begin()->second, true, "DE");
  EXPECT_EQ(card["Name"], engine::personas::full_name(persona));
  EXPECT_EQ(card["Name"].find("Anna"), std::string::npos);
  EXPECT_EQ(card["Strasse"], engine::personas::address(persona));
  EXPECT_EQ(card["PLZ"], persona.plz);
  EXPECT_EQ(fake_of(s, "50667 Köln"), engine::personas::plz_city(persona));
  EXPECT_EQ(card["Kundennummer"].substr(0, 2), "KD");
  EXPECT_EQ(card["Steuernummer"].size(), 12u);  // 2/3/5 digits with slashes
  EXPECT_EQ(card["USt-IdNr."].substr(0, 2), "DE");
  EXPECT_EQ(card["IBAN"].substr(0, 2), "DE");
  EXPECT_EQ(s.client_gender, "female");
  EXPECT_EQ(s.statistics["CLIENT"], 14);  // 11 card values, postcode with town, the second contact's e-mail and phone
  // Both contacts share the persona's one address; restoring it gives the
  // contact seeded last.
  EXPECT_EQ(fake_of(s, "anna.beispiel@example.org"), card["E-Mail"]);
  EXPECT_EQ(fake_of(s, "buero@beispiel-consulting.de"), card["E-Mail"]);
  EXPECT_EQ(to_utf8(s.fake_to_real.at(to_u32(card["E-Mail"]))), "buero@beispiel-consulting.de");
  EXPECT_TRUE(s.is_confirmed_name_part(U"Beispiel"));
  EXPECT_TRUE(s.person_index.contains(U"Anna Beispiel"));
}

TEST_F(Seeding, RepeatGivesTheSameCardAndKeepsEarlierSurrogates) {
  session::Session s;
  s.country = "DE";
  s.real_to_fake[U"Anna Beispiel"] = U"Eva Früher";
  s.fake_to_real[U"Eva Früher"] = U"Anna Beispiel";
  ClientCard first = seed_client_into_session(s, full_client());
  EXPECT_EQ(first["Name"], "Eva Früher");
  const auto counter = s.persona_counter;
  const auto stats = s.statistics["CLIENT"];
  ClientCard second = seed_client_into_session(s, full_client());
  EXPECT_EQ(first, second);
  EXPECT_EQ(s.persona_counter, counter);
  EXPECT_EQ(s.statistics["CLIENT"], stats);
}

TEST_F(Seeding, AnUnfinishedMarkerGivesWay) {
  session::Session s;
  s.real_to_fake[U"Beispiel Consulting GmbH"] = U"__KQ_FIRMA_3__";
  s.fake_to_real[U"__KQ_FIRMA_3__"] = U"Beispiel Consulting GmbH";
  ClientCard card = seed_client_into_session(s, full_client());
  EXPECT_FALSE(s.fake_to_real.contains(U"__KQ_FIRMA_3__"));
  EXPECT_EQ(fake_of(s, "Beispiel Consulting GmbH"), card["Firma"]);
}

TEST_F(Seeding, CollidingPersonaIsDrawnAgainUnderARetryKey) {
  // Find the persona the first client of a fresh case gets, then make the
  // case know a real value that contains its surname.
  session::Session probe;
  probe.country = "DE";
  const auto first = engine::_get_persona(U"Bernd Klarname", &probe);
  session::Session s;
  s.country = "DE";
  const std::u32string known = to_u32("Praxis " + first.last_name);
  s.real_to_fake[known] = U"Praxis X";
  s.fake_to_real[U"Praxis X"] = known;
  Client c;
  c.display_name = "Bernd Klarname";
  ClientCard card = seed_client_into_session(s, c);
  EXPECT_EQ(card["Name"].find(first.last_name), std::string::npos);
  EXPECT_FALSE(s.persona_map.contains(U"Bernd Klarname"));
  bool retry_key = false;
  for (const auto& [key, _] : s.persona_map) retry_key = retry_key || key.find(U"retry1") != std::u32string::npos;
  EXPECT_TRUE(retry_key);
}

TEST_F(Seeding, OnlyADisplayNameNeverFails) {
  session::Session s;
  Client c;
  c.display_name = "Dr. Jonas Weber";
  ClientCard card = seed_client_into_session(s, c);
  EXPECT_EQ(card.size(), 1u);
  EXPECT_EQ(s.client_gender, "male");
  Client empty;
  EXPECT_TRUE(seed_client_into_session(s, empty).empty());
}

TEST(ClientCardText, Languages) {
  ClientCard card;
  card["Name"] = "Eva Berger";
  card["IBAN"] = "DE00 1111";
  card["Ort"] = "Bonn";
  EXPECT_EQ(build_client_card(card),
            "[Mandant/Kunde — verwende AUSSCHLIESSLICH diese Stammdaten im Dokument]\nName: Eva Berger\nOrt: "
            "Bonn\nIBAN: DE00 1111");
  EXPECT_EQ(build_client_card(card, "tr"),
            "[Müvekkil/Müşteri — belgede YALNIZCA bu ana verileri kullan]\nAd Soyad: Eva Berger\nİlçe/İl: Bonn\nIBAN: "
            "DE00 1111");
  EXPECT_EQ(build_client_card(card, "en"),
            "[Client/customer — use ONLY this master data in the document]\nName: Eva Berger\nCity: Bonn\nIBAN: DE00 "
            "1111");
  EXPECT_EQ(build_client_card(card, "fr"), build_client_card(card, "de"));
  EXPECT_EQ(build_client_card({}), "");
}

// What binding a client buys: the next anonymisation of a text that names
// the client replaces its name, address and numbers with the card's
// surrogates, and restoring gives the real values back.
TEST_F(Seeding, TheNextAnonymisationUsesTheSeededSurrogates) {
  session::Session s;
  s.country = "DE";
  ClientCard card = seed_client_into_session(s, full_client());
  const std::u32string text = to_u32(
      "Sehr geehrte Frau Anna Beispiel,\nIhre Anschrift Lindenallee 17, 50667 Köln und die IBAN DE02 1203 0000 0000 "
      "2020 51 sind vermerkt. Kundennummer KD-204711.");
  auto result = engine::anonymize(text, &s);
  const std::string out = to_utf8(result.text);
  for (const char* real : {"Anna", "Beispiel", "Lindenallee", "50667", "Köln", "2020 51", "204711"})
    EXPECT_EQ(out.find(real), std::string::npos) << real << " in " << out;
  for (const char* label : {"Name", "Strasse", "IBAN", "Kundennummer"})
    EXPECT_NE(out.find(card[label]), std::string::npos) << label << " " << card[label] << " not in " << out;
  EXPECT_EQ(to_utf8(engine::deanonymize_text(result.text, &s)), to_utf8(text));
  // The client's surrogate shares no name part with her, so the send's leak
  // check passes the text.
  EXPECT_NO_THROW(engine::assert_safe(result.text, &s));
}

}  // namespace
}  // namespace kestravane::clients

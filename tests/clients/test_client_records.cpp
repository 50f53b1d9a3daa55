// Client records, ids from names, the register in the vault, CSV import and
// the autofill values.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "kestravane/clients/client_fields.h"
#include "kestravane/clients/client_registry.h"
#include "kestravane/clients/csv_import.h"
#include "kestravane/clients/slugify.h"
#include "kestravane/core/random.h"
#include "kestravane/vault/vault.h"

namespace kestravane::clients {
namespace {

namespace fs = std::filesystem;
using core::Json;

// Registries built on the same `vault` pointer share one store, which lets a test read back
// through a second registry what the first one wrote. The random directory name keeps tests that
// run side by side apart.
struct TempVault {
  fs::path dir;
  std::shared_ptr<vault::Vault> vault;
  TempVault() {
    dir = fs::temp_directory_path() / ("kv-clients-" + core::SecureRandom().token_hex(8));
    fs::create_directories(dir);
    vault::VaultOptions o;
    o.iterations = 1000;
    o.legacy_iterations = 100;
    o.publish = false;
    vault = vault::Vault::open(dir / "vault.enc", "pw", o);
  }
  ~TempVault() {
    // The fixture lets go of its vault before deleting the directory under it. Registries declared
    // after the fixture in a test are destroyed before this destructor runs.
    vault.reset();
    fs::remove_all(dir);
  }
};

// The id stays empty, so `add` has to derive one; a test that needs a fixed id sets it on the
// returned client.
Client named(std::string name, std::optional<std::string> company = std::nullopt) {
  Client c;
  c.display_name = std::move(name);
  c.company = std::move(company);
  return c;
}

// Accents are dropped rather than spelled out (ä gives a, not ae), ß becomes ss, and a run of
// other characters collapses to one hyphen, with none left at the ends. In "Müller & Söhne GmbH"
// the three characters " & " become a single hyphen. When no ASCII letter or digit remains, the
// result is "client".
TEST(Slugify, Table) {
  struct Case {
    std::string name, slug;
  } cases[] = {
      {"Bäckerei Groß", "backerei-gross"},
      {"  Ärztin Dr. Özlem Çelik ", "arztin-dr-ozlem-celik"},
      {"Müller & Söhne GmbH", "muller-sohne-gmbh"},
      {"Jürgen's Café", "jurgen-s-cafe"},
      {"!!! ---", "client"},
      {"", "client"},
      {"Ελένη", "client"},
      {"ＡＢＣ 12", "abc-12"},  // full-width letters decompose to ASCII
  };
  for (const auto& c : cases) EXPECT_EQ(slugify(c.name), c.slug) << c.name;
}

TEST(ClientDict, RoundTripDefaultsAndRefusals) {
  Client c = named("Anna Beispiel", "Beispiel GmbH");
  c.id = "anna";
  c.address = {"Hauptstr. 1", "12345", "Musterstadt", "Deutschland"};
  c.iban = "DE02120300000000202051";
  c.contacts = {{"Max", "max@example.org", "0301234", "Buchhaltung"}};
  c.meta["Bemerkung"] = "VIP";
  EXPECT_EQ(from_dict(to_dict(c)), c);
  EXPECT_TRUE(to_dict(c)["tax_id"].is_null());

  // Loose input is tolerated here: a missing display name falls back to the id, a null role
  // becomes empty text, a number becomes its digits, and an address that is not an object is
  // ignored.
  Client d = from_dict(Json::parse(R"({"id": "x", "role": null, "customer_no": 4711, "address": "nope"})"));
  EXPECT_EQ(d.display_name, "x");
  EXPECT_EQ(d.role, "");
  EXPECT_EQ(d.customer_no, "4711");
  // The address counts as empty although its country is filled in, so the default country alone is
  // no content.
  EXPECT_TRUE(d.address.is_empty());
  EXPECT_EQ(d.address.country, "Deutschland");

  // A missing id, an address object with an unknown key, a contact keyed "mail" instead of
  // "email", and a value that is no object must all throw. A wrong key inside an address is thus
  // stricter than an address of the wrong type.
  for (const char* bad : {R"({"display_name": "ohne id"})", R"({"id": "x", "address": {"strasse": "a"}})",
                          R"({"id": "x", "contacts": [{"mail": "a@b.de"}]})", R"("text")"})
    EXPECT_THROW(from_dict(Json::parse(bad)), ClientError) << bad;
}

TEST(ClientRegistryTest, IdsListRemoveAndReplace) {
  TempVault tv;
  ClientRegistry reg(tv.vault);
  EXPECT_EQ(reg.add(named("Bäckerei Groß")).id, "backerei-gross");
  EXPECT_EQ(reg.add(named("Bäckerei Groß")).id, "backerei-gross-2");
  EXPECT_EQ(reg.add(named("@@@")).id, "client");
  // An id set by the caller is kept; without it this client would get "zora" from its name.
  Client own = named("zora");
  own.id = "z1";
  reg.add(own);
  // A second register reads what the first stored.
  ClientRegistry again(tv.vault);
  std::vector<std::string> order;
  for (const auto& c : again.list()) order.push_back(c.id);
  // This is the order of the display names, "@@@" coming first. It differs from both the order of
  // adding and the order of the ids, so neither could pass by accident.
  EXPECT_EQ(order, (std::vector<std::string>{"client", "backerei-gross", "backerei-gross-2", "z1"}));

  Client changed = named("Zora Neu");
  changed.id = "z1";
  EXPECT_TRUE(again.replace(changed));
  changed.id = "unbekannt";
  EXPECT_FALSE(again.replace(changed));
  // Reading through a fresh registry shows what reached the vault, not just what `again` holds in
  // memory. The refused replace must not have stored a new client.
  EXPECT_FALSE(ClientRegistry(tv.vault).get("unbekannt"));
  EXPECT_EQ(ClientRegistry(tv.vault).get("z1")->display_name, "Zora Neu");
  EXPECT_TRUE(again.remove("client"));
  EXPECT_FALSE(again.remove("client"));
  EXPECT_EQ(ClientRegistry(tv.vault).list().size(), 3u);
}

// An `add` that saved the list its registry loaded at construction would overwrite clients stored
// by other threads in between. Four threads with five distinct names each must therefore leave
// exactly 20 clients.
TEST(ClientRegistryTest, ConcurrentAddsLoseNothing) {
  TempVault tv;
  std::vector<std::thread> threads;
  // `t` is captured by value because the loop goes on changing it while the threads run.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5; ++i) {
        ClientRegistry reg(tv.vault);  // built before the others' changes
        reg.add(named("Kunde " + std::to_string(t) + "-" + std::to_string(i)));
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(ClientRegistry(tv.vault).list().size(), 20u);
}

// The cases run from the strictest match to the loosest: surrounding blanks are trimmed, an exact
// hit beats a substring, and a substring counts only if it fits a single client. "Beispiel" occurs
// in two clients and so finds nobody, as does a blank query.
TEST(ClientRegistryTest, Find) {
  TempVault tv;
  ClientRegistry reg(tv.vault);
  reg.add(named("Anna Beispiel", "Beispiel Consulting GmbH"));
  reg.add(named("Bernd Beispiel"));
  reg.add(named("anna"));
  struct Case {
    std::string query;
    std::optional<std::string> id;
  } cases[] = {
      {"  anna-beispiel ", "anna-beispiel"},       // an id
      {"ANNA", "anna"},                           // exact name in lower case wins over substrings
      {"beispiel consulting gmbh", "anna-beispiel"},  // exact company
      {"Bernd", "bernd-beispiel"},                // the only substring hit
      {"Beispiel", std::nullopt},                 // ambiguous
      {"Clara", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const auto& c : cases) {
    auto found = reg.find(c.query);
    // Comparing optional ids lets hits and misses share one check.
    EXPECT_EQ(found ? std::optional<std::string>(found->id) : std::nullopt, c.id) << c.query;
  }
}

TEST(CsvImport, ColumnsMetaAndNames) {
  // The text starts with a UTF-8 byte order mark, which must not stick to the first header, or
  // "Name" would go unrecognised. The row of bare commas and the blank line yield no client,
  // leaving four from the remaining rows.
  const std::string text =
      "\xEF\xBB\xBFName,Firma,Kunden Nr,Straße,PLZ,Ort,E-Mail,Bemerkung\n"
      "Anna Beispiel,Beispiel GmbH,KD-1001,Hauptstr. 1,12345,Musterstadt,anna@example.org,VIP\n"
      ",Nur Firma AG,,,,,,\n"
      ",,,,,,,notiz\n"
      ",,,,,,,\n"
      "\n"
      "Extra,,,,,,,,überzählig\n";
  auto clients = parse_csv_text(text);
  ASSERT_EQ(clients.size(), 4u);
  const Client& a = clients[0];
  EXPECT_EQ(a.id, "anna-beispiel");
  EXPECT_EQ(a.company, "Beispiel GmbH");
  EXPECT_EQ(a.customer_no, "KD-1001");  // "Kunden Nr" -> "kundennr"
  EXPECT_EQ(a.address.street, "Hauptstr. 1");
  EXPECT_EQ(a.address.city, "Musterstadt");
  ASSERT_EQ(a.contacts.size(), 1u);
  EXPECT_EQ(a.contacts[0].email, "anna@example.org");
  // A column that matches no field lands in `meta` under its header as written in the file.
  EXPECT_EQ(a.meta.dump(), R"({"Bemerkung":"VIP"})");
  // Without a name the company takes its place; the next row has neither, yet its note is enough
  // to keep it, under a placeholder name.
  EXPECT_EQ(clients[1].display_name, "Nur Firma AG");
  EXPECT_EQ(clients[2].display_name, "Unbenannt");
  EXPECT_TRUE(clients[2].contacts.empty());
  EXPECT_EQ(clients[3].display_name, "Extra");  // a surplus cell without title is dropped
  EXPECT_EQ(clients[3].meta.size(), 0u);
}

// The literal is split after \xDF because a hex escape swallows every hex digit that follows, and
// the "e" of "Straße" is one.
TEST(CsvImport, GermanSpreadsheetExportAndCallerMapping) {
  // Semicolons, Windows-1252 umlauts (Müller, Straße), CRLF.
  const std::string text =
      "Kundenname;Stra\xDF" "e;Ort;Mandatsart\r\n"
      "Hans M\xFCller;Gartenweg 2;K\xF6ln;Dauermandat\r\n";
  // The caller's key is the header in lower case, and the file's "Mandatsart" still matches it.
  auto clients = parse_csv_text(text, {{"mandatsart", "role"}});
  ASSERT_EQ(clients.size(), 1u);
  EXPECT_EQ(clients[0].display_name, "Hans Müller");
  EXPECT_EQ(clients[0].address.street, "Gartenweg 2");
  EXPECT_EQ(clients[0].address.city, "Köln");
  EXPECT_EQ(clients[0].role, "Dauermandat");
  // A caller target that is no field keeps the value in meta.
  auto other = parse_csv_text("name,x\nA,1\n", {{"x", "no_such_field"}});
  EXPECT_EQ(other[0].meta.dump(), R"({"x":"1"})");
}

TEST(ClientFields, RecipientBlockAndSingleFields) {
  Client c = named("Beispiel GmbH", "Beispiel GmbH");
  c.address = {"Hauptstr. 1", "12345", "Musterstadt", "Deutschland"};
  c.vat_id = "DE123456789";
  c.contacts = {{"A", "", "0301", ""}, {"B", "b@example.org", "0302", ""}};
  Json v = client_field_values(c);
  // Display name and company are equal here, so the block shows the name once; the country is left
  // out.
  EXPECT_EQ(v["mandant"], "Beispiel GmbH\nHauptstr. 1\n12345 Musterstadt");
  EXPECT_EQ(v["empfänger"], v["kundin"]);
  EXPECT_EQ(v["ust_id"], "DE123456789");
  // E-mail and phone are picked separately, each from the first contact that has one: A has no
  // e-mail, so B supplies it, while the phone still comes from A.
  EXPECT_EQ(v["email"], "b@example.org");
  EXPECT_EQ(v["tel"], "0301");
  // An unset field has no key at all, rather than an empty value, so a bare client gives an empty
  // object.
  EXPECT_FALSE(v.contains("iban"));

  Client bare;
  EXPECT_EQ(client_field_values(bare).size(), 0u);
}

}  // namespace
}  // namespace kestravane::clients

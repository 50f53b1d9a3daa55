// The services the send takes from the case, client and connector areas:
// the case-type check, the client card and the case's active connectors.
#include <gtest/gtest.h>

#include <filesystem>

#include "kestravane/case/blueprint/blueprint_errors.h"
#include "kestravane/case/blueprint/blueprint_registry.h"
#include "kestravane/core/random.h"
#include "kestravane/core/utf.h"
#include "kestravane/turn/case/case_context.h"
#include "kestravane/turn/case/mcp_connectors.h"
#include "kestravane/vault/vault.h"

namespace kestravane::turn {
namespace {

namespace fs = std::filesystem;
using core::Json;

// Opens a fresh vault in a temporary folder for each test and installs the shipped case types.
// Tests store a case, a client or a session in the vault first and then call the service, which
// reads it back from there.
class CaseContext : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kv-case-services-" + core::SecureRandom().token_hex(6));
    fs::create_directories(dir_);
    vault::VaultOptions o;
    o.iterations = 1000;
    o.legacy_iterations = 100;
    o.publish = false;
    vault_ = vault::Vault::open(dir_ / "vault.enc", "pw", o);
    // The second path does not exist, so only the shipped case types are loaded and nothing on the
    // machine running the test can add to them.
    cases::install_registry(cases::load_registry(cases::builtin_blueprints_dir(), "/nonexistent"));
  }
  void TearDown() override {
    // The vault is let go before its folder is deleted.
    vault_.reset();
    fs::remove_all(dir_);
  }
  // Stores the name without looking it up, so a test can also give a case a type that is not
  // registered.
  void set_case_type(const std::string& case_id, const std::string& name) {
    vault_->save_case_documents(case_id, Json{{"blueprint", name}, {"documents", Json::object()}});
  }
  fs::path dir_;
  std::shared_ptr<vault::Vault> vault_;
};

TEST_F(CaseContext, CaseTypeNeedsTheProfilesPatternGroups) {
  auto check = [&](const std::string& case_id, std::vector<std::string> groups) {
    // The profile is fixed to "lawyer", and only the case and its groups vary.
    assert_pattern_groups_for_case(*vault_, case_id, groups, "lawyer");
  };
  // A case with no stored type needs no groups and passes, as does an empty case id.
  EXPECT_NO_THROW(check("ohne Aktenart", {"standard"}));
  EXPECT_NO_THROW(check("", {}));
  set_case_type("Praxis", "arzt_hausarzt");
  EXPECT_NO_THROW(check("Praxis", {"standard", "health"}));
  try {
    // The type "arzt_hausarzt" needs the group "health". Having another group besides "standard"
    // does not help, and the message names the missing group together with the profile's display
    // name.
    check("Praxis", {"standard", "lawyer"});
    ADD_FAILURE();
  } catch (const cases::PatternGroupUnavailableError& e) {
    EXPECT_NE(std::string(e.what()).find("'health'"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Profil 'Rechtsanwalt'"), std::string::npos) << e.what();
  }
  // A case type that is no longer registered fails closed.
  set_case_type("Alt", "entfernte_aktenart");
  try {
    check("Alt", {"standard"});
    ADD_FAILURE();
  } catch (const core::UserError& e) {
    EXPECT_STREQ(e.what(), "Unbekannte Aktenart: entfernte_aktenart");
  }
}

TEST_F(CaseContext, ClientCardOfAKnownClientOnly) {
  // Clients are stored under their id, but the card is asked for by display name.
  vault_->save_clients(Json{{"anna", {{"id", "anna"}, {"display_name", "Anna Beispiel"}}}});
  session::Session s;
  s.country = "DE";
  const std::string card = core::to_utf8(client_card(*vault_, "Anna Beispiel", s, "en"));
  // rfind with position 0 tests whether the card starts with this text. The name after it is not
  // compared, because the session chooses the replacement.
  EXPECT_EQ(card.rfind("[Client/customer — use ONLY this master data in the document]\nName: ", 0), 0u) << card;
  // Building the card records the client's name in the session, so the session must be the one
  // used for the rest of the send.
  EXPECT_TRUE(s.real_to_fake.contains(U"Anna Beispiel"));
  // An unknown or empty client gives an empty card instead of an error.
  EXPECT_EQ(client_card(*vault_, "Bernd", s, "de"), U"");
  EXPECT_EQ(client_card(*vault_, "", s, "de"), U"");
}

TEST_F(CaseContext, ActiveConnectorsOfASend) {
  Json a = build_connector("Akten", "https://tools.example.com/mcp", "tok");
  Json b = build_connector("Lokal", "http://127.0.0.1:9000");
  vault_->save_mcp_connectors(Json::array({a, b}));
  session::Session s;
  // The third id has no stored connector and is skipped without an error, so two servers remain.
  s.active_mcp_connectors = {a["id"].get<std::string>(), b["id"].get<std::string>(), "mcp_geloescht"};
  // The service reads the active connectors from the stored session, so the list counts only once
  // it is saved under the case.
  vault_->save_session("Fall", s);
  config::Settings settings;
  auto servers = active_mcp_servers_for(*vault_, "Fall", "claude", settings);
  ASSERT_EQ(servers.size(), 2u);
  // Comparing the dumped text fixes the order of the keys as well as their values.
  EXPECT_EQ(servers[0].dump(), R"({"type":"url","url":"https://tools.example.com/mcp","name":"Akten","authorization_token":"tok"})");
  // The second connector was built without a token, so the key is absent and not sent as an empty
  // string.
  EXPECT_FALSE(servers[1].contains("authorization_token"));
  // Servers are returned only for "claude"; for "openai" the list is empty, as it is for an empty
  // or unknown case.
  EXPECT_TRUE(active_mcp_servers_for(*vault_, "Fall", "openai", settings).empty());
  EXPECT_TRUE(active_mcp_servers_for(*vault_, "", "claude", settings).empty());
  EXPECT_TRUE(active_mcp_servers_for(*vault_, "Unbekannt", "claude", settings).empty());
  // Changed last, since the checks above need the default mode. In local mode the same call that
  // gave two servers returns none.
  settings.ai_mode = "local";
  EXPECT_TRUE(active_mcp_servers_for(*vault_, "Fall", "claude", settings).empty());
}

}  // namespace
}  // namespace kestravane::turn

// The API as a contract, over HTTP against the real backend: every method
// checks its arguments against its declared parameters before anything
// happens. For every method of the registry, a missing required parameter,
// an unknown extra one, a value of the wrong type for each parameter and a
// non-object body each answer a caller's error with a stable code naming
// the parameter; the data directory is byte for byte the same afterwards
// and no incident is logged. Then the faults once seen, one row each, and
// the codes of the vault's refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "kestravane/app/facade.h"
#include "kestravane/app/method_registry.h"
#include "kestravane/core/crypto.h"
#include "tests/app/backend_process.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
using app::Param;
using app::ParamType;
using core::Json;

const char* PASSWORD = "richtig-und-lang";
const char* CASE = "Akte Eins";

// Every file below the data directory with the SHA-256 of its bytes. The
// bundles folder is left out: the daily bundle check writes it on its own
// thread after start-up.
std::map<std::string, std::string> tree_state(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    if (rel.rfind("bundles", 0) == 0) continue;
    if (!e.is_regular_file()) {
      out[rel] = "<dir>";
      continue;
    }
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    out[rel] = core::sha256_hex(bytes.str());
  }
  return out;
}

// The names in a folder (no contents): a wrong-typed path argument once
// made a file named "5" in the backend's working folder.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

// A value of the parameter's type that the check accepts.
Json valid_value(const Param& p) {
  switch (p.type) {
    case ParamType::Str: return p.allowed.empty() ? Json("x") : Json(p.allowed.front());
    case ParamType::Bool: return false;
    case ParamType::Int: return p.bounds ? Json(static_cast<long long>(p.bounds->first)) : Json(1);
    case ParamType::Num: return p.bounds ? Json(p.bounds->first) : Json(1.0);
    case ParamType::List: return Json::array();
    case ParamType::Obj: return Json::object();
    case ParamType::Paths: return Json::array();
    default: return nullptr;
  }
}

// A value of another type; none for a parameter that takes any value.
std::optional<Json> wrong_value(const Param& p) {
  switch (p.type) {
    case ParamType::Str: return Json(12345);
    case ParamType::Bool: return Json("ja");
    case ParamType::Int: return Json("viele");
    case ParamType::Num: return Json("viel");
    case ParamType::List: return Json("x");
    case ParamType::Obj: return Json("x");
    case ParamType::Paths: return Json(5);
    default: return std::nullopt;
  }
}

struct Row {
  std::string method;
  std::string body;
  std::string code;
  std::string parameter;
};

class ApiContract : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("kv-itest-contract-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    backend_ = new BackendProcess();
    backend_->start(dir_, {}, {"LANG=de_DE.UTF-8", "LC_ALL=", "LC_MESSAGES="});
    ASSERT_EQ(call("unlock_vault", Json{{"password", PASSWORD}}.dump())["ok"], true);
    ASSERT_EQ(call("create_case", Json{{"case_id", CASE}}.dump())["ok"], true);
  }
  static void TearDownTestSuite() {
    delete backend_;
    backend_ = nullptr;
    fs::remove_all(dir_);
  }
  static Json call(const std::string& method, const std::string& body) { return backend_->call(method, body); }

  // Calls the method and checks the caller's error: its code, the
  // parameter named (in `params` and in the message), no incident, and
  // nothing changed in the data directory or the working folder.
  void expect_argument_error(const Row& row) {
    SCOPED_TRACE(row.method + " " + row.body);
    const auto before = tree_state(dir_);
    const auto cwd_before = names_in(fs::current_path());
    const Json r = call(row.method, row.body);
    EXPECT_EQ(r["ok"], false);
    EXPECT_EQ(r.value("code", ""), row.code) << r.dump();
    ASSERT_TRUE(r.contains("params")) << r.dump();
    EXPECT_EQ(r["params"].value("parameter", "?"), row.parameter);
    if (!row.parameter.empty()) {
      EXPECT_NE(r.value("error", "").find("'" + row.parameter + "'"), std::string::npos) << r.dump();
    }
    EXPECT_FALSE(r.contains("incident_id"));
    EXPECT_EQ(tree_state(dir_), before);
    EXPECT_EQ(names_in(fs::current_path()), cwd_before);
    EXPECT_FALSE(fs::exists(dir_ / "incidents.log.jsonl"));
  }

  static BackendProcess* backend_;
  static fs::path dir_;
};

BackendProcess* ApiContract::backend_ = nullptr;
fs::path ApiContract::dir_;

// The table: every method, each way an argument can be wrong.
std::vector<Row> generated_rows() {
  app::MethodRegistry registry;
  app::register_all_methods(registry);
  std::vector<Row> rows;
  for (const std::string& name : registry.names()) {
    const app::Method& m = *registry.find(name);
    Json required = Json::object();
    for (const Param& p : m.params)
      if (p.required()) required[p.name] = valid_value(p);
    // Each required parameter missing; the empty body names the first.
    bool first = true;
    for (const Param& p : m.params) {
      if (!p.required()) continue;
      if (first) rows.push_back({name, "", "missing_argument", p.name});
      first = false;
      Json body = required;
      body.erase(p.name);
      rows.push_back({name, body.dump(), "missing_argument", p.name});
    }
    // An unknown extra parameter.
    Json extra = required;
    extra["zz_unbekannt"] = 1;
    rows.push_back({name, extra.dump(), "unknown_argument", "zz_unbekannt"});
    // A wrong type for each parameter.
    for (const Param& p : m.params) {
      const auto wrong = wrong_value(p);
      if (!wrong) continue;
      Json body = required;
      body[p.name] = *wrong;
      rows.push_back({name, body.dump(), "invalid_argument", p.name});
    }
    // Positional arguments are not part of the contract.
    rows.push_back({name, R"(["x"])", "invalid_body", ""});
  }
  return rows;
}

TEST_F(ApiContract, EveryMethodChecksItsArgumentsBeforeItRuns) {
  const auto rows = generated_rows();
  ASSERT_GT(rows.size(), 500u);
  for (const Row& row : rows) expect_argument_error(row);
}

// The faults once seen, one row each.
TEST_F(ApiContract, FaultsOnceSeen) {
  const std::string long_id(100000, 'a');
  const std::vector<Row> rows = {
      {"delete_case", Json{{"case_id", CASE}, {"cert_path", 5}}.dump(), "invalid_argument", "cert_path"},
      {"ping", R"({"x": 1})", "unknown_argument", "x"},
      {"case_state", "{}", "missing_argument", "case_id"},
      {"brain_search", R"({"query": "Vertrag", "k": "viele"})", "invalid_argument", "k"},
      {"export_docx", R"({"path": "brief.docx"})", "missing_argument", "content"},
      {"ping", R"([1])", "invalid_body", ""},
      {"create_case", R"({"case_id": 5})", "invalid_argument", "case_id"},
      {"create_case", Json{{"case_id", long_id}}.dump(), "invalid_argument", "case_id"},
      {"anonymize_preview", Json{{"text", "Herr Anton Berger"}, {"profile", "lawyer"}, {"case_id", CASE}, {"mode", "quatsch"}}.dump(),
       "invalid_argument", "mode"},
      {"send_to_ai", Json{{"text", "Hallo"}, {"profile", "lawyer"}, {"mode", "quatsch"}}.dump(), "invalid_argument", "mode"},
      {"export_precheck", R"({"kind": "html", "path": "brief.html"})", "invalid_argument", "kind"},
      {"send_to_ai", R"({"text": "Hallo", "profile": "lawyer", "provider": "foo"})", "invalid_argument", "provider"},
      {"unlock_vault", R"({"password": 12345})", "invalid_argument", "password"},
      {"clients_add", R"({"data": {"display_name": "Anna Beispiel", "iban": "DE00 1234"}})", "invalid_argument", "data.iban"},
      {"clients_add", R"({"data": {"display_name": "Anna Beispiel", "birth_date": "01.02.1970"}})", "unknown_argument",
       "data.birth_date"},
  };
  for (const Row& row : rows) expect_argument_error(row);
  // The allowed values are named.
  const Json mode = call("anonymize_preview", rows[8].body);
  EXPECT_EQ(mode["params"]["allowed"], Json::parse(R"(["fake", "token", "noise"])"));
  const Json kind = call("export_precheck", rows[10].body);
  EXPECT_EQ(kind["params"]["allowed"], Json::parse(R"(["pdf", "docx", "md", "markdown", "txt", "text", "print"])"));
  EXPECT_FALSE(kind.contains("data"));
  // The case is still there.
  EXPECT_EQ(call("case_state", Json{{"case_id", CASE}}.dump())["ok"], true);
}

// What settings_save does not take as given (the rules ignore unknown keys
// and clamp the lock time-out) it says in its answer.
TEST_F(ApiContract, SettingsSaveSaysWhatItIgnoredOrClamped) {
  const Json typo = call("settings_save", R"({"data": {"requre_preview_before_send": false}})");
  ASSERT_EQ(typo["ok"], true) << typo.dump();
  ASSERT_EQ(typo["notices"].size(), 1u) << typo.dump();
  EXPECT_EQ(typo["notices"][0]["code"], "ignored_key");
  EXPECT_EQ(typo["notices"][0]["key"], "requre_preview_before_send");
  EXPECT_EQ(call("settings_get", "{}")["data"]["require_preview_before_send"], true);

  const Json clamp = call("settings_save", R"({"data": {"lock_timeout_minutes": -5}})");
  ASSERT_EQ(clamp["ok"], true) << clamp.dump();
  ASSERT_EQ(clamp["notices"].size(), 1u) << clamp.dump();
  EXPECT_EQ(clamp["notices"][0]["code"], "clamped");
  EXPECT_EQ(clamp["notices"][0]["stored"], 1);
  EXPECT_EQ(call("settings_get", "{}")["data"]["lock_timeout_minutes"], 1);

  const Json plain = call("settings_save", R"({"data": {"lock_timeout_minutes": 30}})");
  EXPECT_EQ(plain["ok"], true);
  EXPECT_FALSE(plain.contains("notices"));
}

// An ingest into a case that does not exist, which reads nothing (the file
// is missing), answers its error and leaves no case behind.
TEST_F(ApiContract, FailedIngestLeavesNoCase) {
  const Json r = call("ingest_paths", Json{{"paths", Json::array({(dir_ / "fehlt.txt").string()})}, {"case_id", "Neu"}}.dump());
  ASSERT_EQ(r["ok"], true) << r.dump();
  EXPECT_FALSE(r["data"]["errors"].empty());
  const Json cases = call("list_cases", "{}");
  for (const auto& c : cases["data"]) EXPECT_NE(c["id"], "Neu") << cases.dump();
  EXPECT_EQ(call("case_state", R"({"case_id": "Neu"})")["code"], "case_not_found");
}

// Every failure carries a code; the vault's refusals have their own.
TEST_F(ApiContract, RefusalsCarryCodes) {
  const Json unknown_case = call("case_state", R"({"case_id": "Gibt es nicht"})");
  EXPECT_EQ(unknown_case["code"], "case_not_found") << unknown_case.dump();
  const Json deadlines = call("case_deadlines", R"({"case_id": "Gibt es nicht"})");
  EXPECT_EQ(deadlines["code"], "case_not_found") << deadlines.dump();
  const Json exists = call("create_case", Json{{"case_id", CASE}}.dump());
  EXPECT_EQ(exists["code"], "case_exists") << exists.dump();
  const Json unknown_client = call("clients_get", R"({"client_id": "niemand"})");
  EXPECT_EQ(unknown_client["code"], "client_not_found") << unknown_client.dump();
  EXPECT_EQ(unknown_client["params"]["parameter"], "client_id");
  // Binding names which id was not found.
  const Json bind = call("bind_client", Json{{"case_id", CASE}, {"client_id", "niemand"}}.dump());
  EXPECT_EQ(bind["code"], "client_not_found") << bind.dump();
  EXPECT_EQ(bind["params"]["parameter"], "client_id");
  const Json provider = call("provider_use", R"({"provider": "foo"})");
  EXPECT_EQ(provider["code"], "unknown_provider") << provider.dump();
  ASSERT_EQ(call("test_store_api_key", R"({"provider": "claude", "key": "sk-test"})")["ok"], true);
  const Json gate = call("send_to_ai", R"({"text": "Hallo Welt", "profile": "lawyer", "provider": "claude"})");
  EXPECT_EQ(gate.value("gate", ""), "preview_required") << gate.dump();
  EXPECT_EQ(gate["code"], "preview_required");
  const Json fault = call("test_raise", R"({"kind": "key"})");
  EXPECT_EQ(fault["code"], "internal_fault") << fault.dump();
  EXPECT_TRUE(fault.contains("incident_id"));
  const Json bridge = http_post(backend_->port(), "/api/ping", std::string("falsch"), "{}").json();
  EXPECT_EQ(bridge["code"], "unauthorized");

  ASSERT_EQ(call("lock_vault", "{}")["ok"], true);
  const Json locked = call("list_cases", "{}");
  EXPECT_EQ(locked["code"], "vault_locked") << locked.dump();
  const Json wrong = call("unlock_vault", R"({"password": "ganz-falsch-123"})");
  EXPECT_EQ(wrong["code"], "wrong_password") << wrong.dump();
  ASSERT_EQ(call("unlock_vault", Json{{"password", PASSWORD}}.dump())["ok"], true);
}

}  // namespace
}  // namespace kestravane::testing

// The bridge's order of refusals, body handling, CORS and health, without
// sockets: the router is called with a request head and a body reader.
#include <gtest/gtest.h>

#include <filesystem>

#include "kestravane/app/facade.h"
#include "kestravane/core/env.h"
#include "kestravane/core/json.h"
#include "kestravane/server/bridge_router.h"
#include "kestravane/server/origins.h"

namespace kestravane::app {
namespace {

using server::BridgeRequest;
using server::BridgeResponse;
using server::BridgeRouter;
using server::MAX_REQUEST_BODY;
using server::PRODUCTION_ORIGINS;
using server::build_allowed_origins;

// The refusal cases derive near misses from this token: the same length with another letter, and
// the token with one character appended. A comparison by length or by prefix alone would let one
// of them pass.
const std::string kToken(64, 'a');

// Gives each test its own configuration directory, environment, facade and router. The tests call
// route() directly, so status, body and headers are checked as the router returns them.
class RouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kv-router-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // The directory name is fixed per test, so a run that was aborted may have left files under
    // it. They go first, or the facade would start on old state.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    auto env = std::make_shared<core::MapEnvironment>();
    env->set("KESTRAVANE_CONFIG_DIR", dir_.string());
    // The map environment has to be installed before the facade below is built, so that the facade
    // finds this test's directory. The previous one is kept for TearDown, because the environment
    // is shared by the whole process.
    previous_ = core::set_environment(env);
    api_ = std::make_shared<KestraVaneAPI>(config::Settings{});
    std::vector<std::string> origins(PRODUCTION_ORIGINS.begin(), PRODUCTION_ORIGINS.end());
    // The CORS test counts on this one development origin: port 5173 is answered, port 5174 is
    // not.
    origins.push_back("http://localhost:5173");
    // The callback supplies the value that /health reports as bundles_version, here "2026.1".
    router_ = std::make_unique<BridgeRouter>(api_, kToken, origins, [] { return core::Json("2026.1"); });
  }
  void TearDown() override {
    core::set_environment(previous_);
    std::filesystem::remove_all(dir_);
  }

  // Posts; `body` is what the reader hands out; reads_ counts its calls.
  BridgeResponse post(const std::string& target, std::optional<std::string> token, const std::string& body,
                      std::optional<std::string> length = std::nullopt) {
    BridgeRequest r;
    r.method = "POST";
    r.target = target;
    r.auth_token = std::move(token);
    // Without an explicit length the header matches the body. A case passes its own length to
    // declare something the body does not bear out, such as "-1" or "12abc".
    r.content_length = length ? length : std::optional<std::string>(std::to_string(body.size()));
    // The reader stands in for the socket. It checks that the router asks for exactly the declared
    // number of bytes, and it counts the call, so a test can prove that a request was answered
    // before its body was touched.
    return router_->route(r, [&](std::size_t n) {
      ++reads_;
      EXPECT_EQ(n, body.size());
      return body;
    });
  }
  static core::Json json(const BridgeResponse& r) { return core::json_loads(r.body); }

  std::filesystem::path dir_;
  std::shared_ptr<const core::Environment> previous_;
  std::shared_ptr<KestraVaneAPI> api_;
  std::unique_ptr<BridgeRouter> router_;
  // Adds up over all posts of one test and is not reset between them.
  int reads_ = 0;
};

// The rows follow the order of the checks. The first has both a wrong path and no token and gets
// 404, so the path is judged before the token; the next three fail on the token although the
// method exists. A query string is not split off: "ping?x=1" is looked up as a whole. 10485761 is
// 10 * 1024 * 1024 + 1, one byte over 10 MiB.
TEST_F(RouterTest, RefusalsInOrderWithoutReadingTheBody) {
  struct Case {
    std::string target;
    std::optional<std::string> token;
    std::string length;
    int status;
    std::string error;
  } cases[] = {
      {"/other", std::nullopt, "5", 404, "Not found"},
      {"/api/ping", std::nullopt, "5", 401, "Unauthorized"},
      {"/api/ping", std::string(64, 'b'), "5", 401, "Unauthorized"},
      {"/api/ping", kToken + "x", "5", 401, "Unauthorized"},
      {"/api/", kToken, "5", 400, "Invalid method"},
      {"/api/_case_lock", kToken, "5", 404, "Unknown method '_case_lock'"},
      {"/api/no_such_method", kToken, "5", 404, "Unknown method 'no_such_method'"},
      {"/api/ping?x=1", kToken, "5", 404, "Unknown method 'ping?x=1'"},
      {"/api/ping", kToken, "10485761", 413, "Request body too large"},
      {"/api/ping", kToken, "-1", 400, "Invalid Content-Length"},
      {"/api/ping", kToken, "12abc", 400, "Invalid Content-Length"},
  };
  for (const auto& c : cases) {
    // The body is empty while the header claims a length such as 5, so a router that did read
    // would also fail the size check in the reader.
    BridgeResponse r = post(c.target, c.token, "", c.length);
    EXPECT_EQ(r.status, c.status) << c.target;
    EXPECT_EQ(json(r)["error"], c.error) << c.target;
    EXPECT_EQ(json(r)["ok"], false);
  }
  // One check after the loop covers all the rows, since the counter only grows.
  EXPECT_EQ(reads_, 0);
}

// An empty body, blanks, an empty array and an empty object all mean a call without arguments. A
// JSON null is not the same as an empty body: it is refused like a number or a string. Bytes that
// are not UTF-8 get their own message.
TEST_F(RouterTest, BodyForms) {
  struct Case {
    std::string body;
    int status;
    std::string error;  // empty: a method answer
  } cases[] = {
      {"", 200, ""},
      {"  \n ", 200, ""},
      {"[]", 200, ""},
      {"{}", 200, ""},
      {"null", 400, "Args must be JSON object or array"},
      {"3", 400, "Args must be JSON object or array"},
      {"\"x\"", 400, "Args must be JSON object or array"},
      {"\xff\xfe", 400, "Invalid JSON: body is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    BridgeResponse r = post("/api/ping", kToken, c.body);
    EXPECT_EQ(r.status, c.status) << c.body;
    if (c.error.empty()) EXPECT_EQ(json(r)["data"]["version"], "0.1.0") << c.body;
    else EXPECT_EQ(json(r)["error"], c.error) << c.body;
  }
  BridgeResponse bad = post("/api/ping", kToken, "{\"a\":");
  EXPECT_EQ(bad.status, 400);
  // Only the start of the message is fixed, as the parser's own text follows it. rfind with
  // position 0 tries no later position, so a result of 0 means "starts with".
  EXPECT_EQ(json(bad)["error"].get<std::string>().rfind("Invalid JSON: ", 0), 0u);
  // Arguments that do not fit come back from the guard, with 200, as the
  // caller's error: positional arguments are not part of the contract.
  BridgeResponse surplus = post("/api/ping", kToken, "[1]");
  EXPECT_EQ(surplus.status, 200);
  EXPECT_EQ(json(surplus)["ok"], false);
  EXPECT_EQ(json(surplus)["code"], "invalid_body");
  // A mistake of the caller is answered without an incident id; a client must look at "ok" and
  // "code" here, as the status alone reads as success.
  EXPECT_FALSE(json(surplus).contains("incident_id"));
}

TEST_F(RouterTest, BodyLimitIsInclusive) {
  // Blanks count as no arguments, so a body of exactly the maximum size can reach ping and be
  // answered with 200 without building a huge JSON document. The refusal table holds the other
  // side of the limit.
  std::string body(MAX_REQUEST_BODY, ' ');
  BridgeResponse r = post("/api/ping", kToken, body);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(reads_, 1);
}

// Shutdown skips the body but not the token: with the token, "ignored" stays unread and the flag
// tells the caller to stop; without it the answer is 401. The body is compared as text, so even
// the blank after the colon is fixed.
TEST_F(RouterTest, ShutdownIsAnsweredFirst) {
  BridgeResponse r = post("/api/__shutdown__", kToken, "ignored");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, R"({"ok": true})");
  EXPECT_TRUE(r.shutdown);
  EXPECT_EQ(reads_, 0);
  EXPECT_EQ(post("/api/__shutdown__", std::nullopt, "").status, 401);
}

TEST_F(RouterTest, HealthAndOtherVerbs) {
  BridgeRequest get;
  get.method = "GET";
  get.target = "/health";
  // Throws when called, so a GET or OPTIONS that tried to read a body would break the test instead
  // of passing unnoticed.
  auto none = [](std::size_t) -> std::string { throw std::logic_error("no body"); };
  core::Json h = json(router_->route(get, none));
  EXPECT_EQ(h["ok"], true);
  EXPECT_EQ(h["service"], "kestravane-backend");
  EXPECT_EQ(h["bundles_version"], "2026.1");
  EXPECT_FALSE(h.contains("vault_unlocked"));
  // A wrong token does not turn /health into a 401. The answer is the public one, without the
  // state of the vault, just as if no token had been sent.
  get.auth_token = "wrong";
  EXPECT_FALSE(json(router_->route(get, none)).contains("vault_unlocked"));
  get.auth_token = kToken;
  // False because the fixture gives the facade no vault.
  EXPECT_EQ(json(router_->route(get, none))["vault_unlocked"], false);

  // The target has to match exactly, so a query makes it unknown. It stays in place for the next
  // two verbs: PUT gets 501 and OPTIONS 204 where GET gets 404, so the verb decides before the
  // path does.
  get.target = "/health?x";
  EXPECT_EQ(router_->route(get, none).status, 404);
  get.method = "PUT";
  EXPECT_EQ(router_->route(get, none).status, 501);
  get.method = "OPTIONS";
  BridgeResponse pre = router_->route(get, none);
  EXPECT_EQ(pre.status, 204);
  EXPECT_TRUE(pre.body.empty());
}

TEST_F(RouterTest, CorsOnlyForListedOrigins) {
  auto allow_origin = [](const BridgeResponse& r) -> std::optional<std::string> {
    for (const auto& [k, v] : r.headers)
      if (k == "Access-Control-Allow-Origin") return v;
    return std::nullopt;
  };
  BridgeRequest r;
  r.method = "GET";
  r.target = "/health";
  auto none = [](std::size_t) { return std::string(); };
  for (const char* origin : {"kestravane://localhost", "http://localhost:5173"}) {
    r.origin = origin;
    EXPECT_EQ(allow_origin(router_->route(r, none)), origin);
  }
  // The last two differ from the listed origin only in the port and in a trailing slash: a
  // request's origin is compared as it stands, without the tidying that the configured list gets.
  for (const char* origin : {"http://evil.example", "http://localhost:5174", "http://localhost:5173/"}) {
    r.origin = origin;
    BridgeResponse answer = router_->route(r, none);
    EXPECT_EQ(allow_origin(answer), std::nullopt) << origin;
    // An origin that is not listed is still served. It only lacks the allow header, and it is the
    // browser that then withholds the answer from the page.
    EXPECT_EQ(answer.status, 200);
  }
  r.origin = std::nullopt;
  BridgeResponse answer = router_->route(r, none);
  std::vector<std::string> names;
  for (const auto& [k, v] : answer.headers) names.push_back(k);
  // Comparing the whole list fixes the order and rules out further headers. Vary is there even
  // without an Origin, because a cache must not hand this answer to a request that sends one.
  EXPECT_EQ(names, (std::vector<std::string>{"Access-Control-Allow-Headers", "Access-Control-Allow-Methods", "Vary"}));
}

// The text is split at commas, and each part loses its outer blanks and its trailing slash. The
// first two parts thus become the same origin, which is listed once and not reported. Empty parts
// are skipped silently, while a wrong scheme, port 0, port 65536 and a port with letters go to the
// callback in their order.
TEST(Origins, DevelopmentOrigins) {
  std::vector<std::string> rejected;
  auto list = build_allowed_origins(
      " http://localhost:5173/ ,http://localhost:5173,https://localhost:5173,http://127.0.0.1:0,,http://[::1]:8080, "
      "http://localhost:65536,http://localhost:x1",
      [&](const std::string& o) { rejected.push_back(o); });
  std::vector<std::string> expected(PRODUCTION_ORIGINS.begin(), PRODUCTION_ORIGINS.end());
  expected.push_back("http://localhost:5173");
  expected.push_back("http://[::1]:8080");
  EXPECT_EQ(list, expected);
  EXPECT_EQ(rejected, (std::vector<std::string>{"https://localhost:5173", "http://127.0.0.1:0", "http://localhost:65536",
                                                "http://localhost:x1"}));
}

// The address of the mutex is its identity: two threads working on one case exclude each other
// only if both get the same object. Asking for further ids must not move the ones handed out
// before.
TEST(CaseLocks, SameMutexPerIdAcrossThreads) {
  turn::CaseLocks locks;
  std::mutex* a = &locks.lock_for("A");
  std::mutex* from_thread = nullptr;
  std::thread([&] { from_thread = &locks.lock_for("A"); }).join();
  EXPECT_EQ(a, from_thread);
  EXPECT_NE(a, &locks.lock_for("B"));
  EXPECT_NE(a, &locks.lock_for(""));
  EXPECT_EQ(&locks.lock_for(""), &locks.lock_for(""));
  // The empty id is a key like the others, so "A", "B" and "" make three, however often they were
  // asked for.
  EXPECT_EQ(locks.size(), 3u);
}

// A chat case is hidden as well. The mark has to open the id: an underscore further in, as in
// "Akte _Meier", does not hide a case, and neither does an empty id.
TEST(FacadeHelpers, HiddenAndChatCases) {
  EXPECT_TRUE(KestraVaneAPI::is_hidden_case("__api_keys__"));
  EXPECT_TRUE(KestraVaneAPI::is_hidden_case("~chat~123"));
  EXPECT_TRUE(KestraVaneAPI::is_chat_case("~chat~123"));
  EXPECT_FALSE(KestraVaneAPI::is_hidden_case(""));
  EXPECT_FALSE(KestraVaneAPI::is_hidden_case("Akte _Meier"));
  // This is the well-known SHA-256 test value for "abc", in lower-case hex. A change of algorithm,
  // encoding or letter case would show here.
  EXPECT_EQ(KestraVaneAPI::prompt_hash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace kestravane::app

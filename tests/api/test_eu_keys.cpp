// The API-key assistant: guide records, endpoints, the link rule, the
// reply check, the classification of failures, and the connection test
// with a client that answers from a script (no network).
#include <gtest/gtest.h>

#include "kestravane/api/eu_keys.h"
#include "kestravane/api/http_transport.h"
#include "kestravane/core/clock.h"
#include "test_doubles.h"

namespace kestravane::api::eu_keys {
namespace {

using core::Json;

// Both guides are checked record by record against fixed values. The two differ where providers
// differ: for Mistral plan_note is true and data_note false, while for Gemini data_note is true.
TEST(KeyGuide, Records) {
  const Json m = guide("mistral");
  EXPECT_EQ(m["label"], "Mistral AI (Sitz Frankreich)");
  EXPECT_EQ(m["headquarters"], "FR");
  EXPECT_EQ(m["default_model"], "mistral-large-latest");
  EXPECT_EQ(m["endpoint"], "https://api.mistral.ai/v1/chat/completions");
  EXPECT_EQ(m["plan_note"], true);
  EXPECT_EQ(m["data_note"], false);
  EXPECT_EQ(m["steps"][0], (Json{{"id", "hinweis"}, {"where", "provider"}, {"links", {"api_keys", "trust_center"}}}));
  EXPECT_EQ(m["test"], (Json{{"phrase", "Antworte mit OK."}, {"timeout_s", 30.0}}));
  EXPECT_EQ(m["pricing_link"], m["links"]["pricing"]);
  // Each link a guide hands out must pass the same rule that is_allowed_link applies, so a new
  // link on another domain fails here until the rule covers it.
  for (const auto& [role, url] : m["links"].items()) EXPECT_TRUE(is_allowed_link("mistral", url.get<std::string>())) << url;

  // The provider name is trimmed and lower-cased before the lookup: " Gemini " finds the record
  // whose provider is "gemini".
  const Json g = guide(" Gemini ");
  EXPECT_EQ(g["provider"], "gemini");
  EXPECT_EQ(g["headquarters"], "US");
  EXPECT_EQ(g["data_note"], true);
  EXPECT_EQ(g["models"][0], (Json{{"id", "gemini-3.5-flash-lite"}, {"label", "Gemini 3.5 Flash-Lite"}}));
  EXPECT_EQ(g["steps"][0]["links"], (Json{"api_keys", "terms", "billing"}));
  for (const auto& [role, url] : g["links"].items()) EXPECT_TRUE(is_allowed_link("gemini", url.get<std::string>())) << url;
  // The Gemini endpoint carries the model in its path, so without a chosen model it names the
  // default one. The Mistral endpoint above has no model in it.
  EXPECT_TRUE(g["endpoint"].get<std::string>().ends_with("/v1beta/models/gemini-3.5-flash-lite:generateContent"));

  // The exception is caught by hand because its text is checked too. FAIL() ends the test if guide
  // returns instead of throwing.
  try {
    guide("claude");
    FAIL();
  } catch (const core::UserError& e) {
    EXPECT_STREQ(e.what(), "Kein Schluessel-Assistent fuer Anbieter: 'claude'");
  }
  EXPECT_TRUE(is_assisted(" MISTRAL "));
  EXPECT_FALSE(is_assisted("openai"));
  EXPECT_EQ(chat_endpoint("gemini", "gemini-3.8-flash"),
            "https://generativelanguage.googleapis.com/v1beta/models/gemini-3.8-flash:generateContent");
}

TEST(KeyGuide, LinkRule) {
  const std::pair<const char*, bool> cases[] = {
      {"https://console.mistral.ai/api-keys", true},
      {"https://mistral.ai/pricing", true},
      {"https://mistral.ai.evil.com/", false},
      {"https://evilmistral.ai/", false},
      {"http://mistral.ai/", false},
      {"https://mistral.ai@evil.com/", false},
      {"https://mistral.ai\\@evil.com/", false},
      {"https://ai.google.dev/x", false},  // another provider's domain
  };
  for (auto [url, want] : cases) EXPECT_EQ(is_allowed_link("mistral", url), want) << url;
  // A provider without an assistant has no allowed links: the answer is false, where guide would
  // throw.
  EXPECT_FALSE(is_allowed_link("claude", "https://claude.ai/"));
}

TEST(KeyTest, ReplyCheck) {
  // Case, surrounding blanks, line breaks, quotes, Markdown marks and closing punctuation do not
  // count, but what is left must be the whole word. "Okay" and "OK, gerne" both start with it and
  // still fail, so a prefix comparison would not do.
  const std::pair<const char*, bool> cases[] = {
      {"OK", true}, {"ok.", true}, {"**OK.**", true}, {" `OK!` \n", true}, {"\"ok\"", true}, {"_Ok_", true},
      {"Okay", false}, {"OK, gerne", false}, {"", false}, {"K", false},
  };
  for (auto [text, want] : cases) EXPECT_EQ(reply_is_ok(text), want) << text;
}

// Wraps the error in an exception_ptr, the form classify_error takes, so that one table can hold
// provider errors beside a plain std::runtime_error.
std::exception_ptr provider_error(ProviderErrorKind kind, int status, const std::string& message = "") {
  return std::make_exception_ptr(ProviderError(kind, status, message, "Fehler: " + message));
}

TEST(KeyTest, Classification) {
  using K = ProviderErrorKind;
  // Kinds such as timeout or permission decide the reason by themselves. For http_status the
  // message decides: status 400 gives "key_rejected" when the text speaks of an invalid API key
  // and "other" for "bad request". The word "model" alone is not enough, since 500 with "model
  // overloaded" stays "other".
  struct Case {
    std::exception_ptr error;
    std::string reason;
  } cases[] = {
      {provider_error(K::timeout, 0), "timeout"},
      {provider_error(K::authentication, 401), "key_rejected"},
      {provider_error(K::permission, 403), "key_rejected"},
      {provider_error(K::rate_limit, 429), "rate_limited"},
      {provider_error(K::not_found, 404), "model_unknown"},
      {provider_error(K::connection, 0), "no_network"},
      {provider_error(K::http_status, 400, "API key not valid. Please pass a valid API key."), "key_rejected"},
      {provider_error(K::http_status, 400, "reason: API_KEY_INVALID"), "key_rejected"},
      {provider_error(K::http_status, 422, "Invalid model: mistral-huge"), "model_unknown"},
      {provider_error(K::http_status, 400, "bad request"), "other"},
      {provider_error(K::http_status, 500, "model overloaded"), "other"},
      {provider_error(K::bad_response, 200, ""), "other"},
      {std::make_exception_ptr(std::runtime_error("x")), "other"},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_error(c.error), c.reason);
}

// A client whose generate_raw answers or throws as scripted.
class ScriptedClient final : public ChatClient {
 public:
  // The base class gets an empty surrogate table and an audit callback that does nothing. The log
  // is borrowed, not owned, so it must outlive the client.
  ScriptedClient(std::function<ProviderAnswer()> answer, bool limits, std::vector<std::string>* log)
      : ChatClient("m", 16, testing::scripted_pseudonymizer({}), [](const audit::AuditEntry&) {}),
        answer_(std::move(answer)),
        limits_(limits),
        log_(log) {}
  std::string endpoint_label() const override { return "x"; }
  std::string kind() const override { return "x"; }
  bool supports_limit_requests() const override { return limits_; }
  ChatClient& limit_requests(double t, int r) override {
    log_->push_back("limit " + std::to_string(static_cast<int>(t)) + " " + std::to_string(r));
    return *this;
  }

 protected:
  // Logs nothing and returns an empty answer; the scripted answer comes out of send_raw alone.
  ProviderAnswer send_chat(const std::vector<Message>&, const std::string&, bool, bool,
                           const std::vector<core::Json>&) override {
    return {};
  }
  // Logs before calling the script, so a script that throws still leaves its "raw" entry.
  ProviderAnswer send_raw(const std::string& prompt, const std::string&) override {
    log_->push_back("raw " + prompt);
    return answer_();
  }
  StructuredResult send_structured(const std::string&, const core::Json&, const std::string&,
                                   const std::string&) override {
    return {};
  }

 private:
  std::function<ProviderAnswer()> answer_;
  bool limits_;
  std::vector<std::string>* log_;
};

// Puts a manual clock in place of the current one, so durations are exact numbers instead of
// measured ones, and collects the steps of maker and client in one log that shows their order.
class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<core::ManualClock>();
    previous_ = core::set_clock(clock_);
  }
  // Without this the tests that run later in the same process would keep a clock that stands
  // still.
  void TearDown() override { core::set_clock(previous_); }

  // The returned factory holds pointers to the fixture's clock and log, so it may only be used
  // while the fixture lives. With limits false the client says it does not support request limits.
  ClientMaker maker(std::function<ProviderAnswer()> answer, bool limits = true) {
    return [this, answer, limits](const std::string& provider, const std::string& key, const GetClientArgs& args) {
      log_.push_back("make " + provider + " " + key + " " + args.model.value_or("") + " " +
                     std::to_string(args.max_tokens) + " " + args.ai_mode);
      // Time moves while the client is made, not while it sends, so the measured span has to begin
      // before the factory is called.
      clock_->advance(1.2345);  // the request takes 1234.5 ms
      return std::make_unique<ScriptedClient>(answer, limits, &log_);
    };
  }

  std::shared_ptr<core::ManualClock> clock_;
  std::shared_ptr<const core::Clock> previous_;
  std::vector<std::string> log_;
};

TEST_F(ConnectionTest, Success) {
  const Json r = connection_test("Gemini", std::string("AIza-key"), "", "cloud",
                                 maker([] { return ProviderAnswer{"  **OK.**  " + std::string(100, 'x'), {{"input_tokens", 5}}, {}}; }));
  // The log fixes the order: make the client, set the limits, then send the phrase. The empty
  // model has become the guide's default, and the 30 equals the guide's timeout_s.
  EXPECT_EQ(log_, (std::vector<std::string>{"make gemini AIza-key gemini-3.5-flash-lite 256 cloud", "limit 30 0",
                                            "raw Antworte mit OK."}));
  EXPECT_EQ(r["ok"], true);
  EXPECT_EQ(r["reason"], "ok");
  EXPECT_EQ(r["message"], "");
  EXPECT_EQ(r["model"], "gemini-3.5-flash-lite");
  EXPECT_TRUE(r["endpoint"].get<std::string>().ends_with("models/gemini-3.5-flash-lite:generateContent"));
  // 1.2345 s are 1234.5 ms; rounding half up would give 1235.
  EXPECT_EQ(r["duration_ms"], 1234);  // half to even
  // The scripted answer has 111 characters, 11 around and including the OK and 100 times x, and
  // the reply is cut to 80.
  EXPECT_EQ(r["reply"].get<std::string>().size(), 80u);
  EXPECT_EQ(r["reply_is_ok"], false);  // the key works; the answer is not OK
  // The client reported input tokens only; the missing output count is filled in as 0.
  EXPECT_EQ(r["usage"], (Json{{"input_tokens", 5}, {"output_tokens", 0}}));
  // The order of the keys is checked as well as their names. It is not alphabetical, so the Json
  // type must keep the order of insertion.
  std::vector<std::string> keys;
  for (const auto& [k, v] : r.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"endpoint", "model", "provider", "duration_ms", "ok", "reason", "message",
                                            "reply", "reply_is_ok", "usage"}));
}

TEST_F(ConnectionTest, FailuresBeforeAndAfterSending) {
  // Neither the factory nor the script may run in the three cases below: the factory would leave a
  // "make" entry in the log, which must stay empty.
  auto never = maker([]() -> ProviderAnswer { throw std::logic_error("must not be called"); });
  for (const auto& [key, mode, reason] : std::vector<std::tuple<std::optional<std::string>, const char*, const char*>>{
           {std::string("sk-1"), "local", "local_mode"},
           {std::nullopt, "cloud", "no_key"},
           {std::string("  \t"), "cloud", "no_key"},
       }) {
    // The model is trimmed and reported even though nothing is sent. A key of blanks and tabs
    // counts as no key.
    const Json r = connection_test("mistral", key, " mistral-medium-latest ", mode, never);
    EXPECT_EQ(r["ok"], false);
    EXPECT_EQ(r["reason"], reason);
    EXPECT_EQ(r["message"], MESSAGES().at(reason));
    EXPECT_EQ(r["duration_ms"], 0);
    EXPECT_EQ(r["model"], "mistral-medium-latest");
  }
  EXPECT_TRUE(log_.empty());  // no client was made

  // The error comes out of send_raw, after the clock has moved, so this failure carries a duration
  // of 1234 where the early refusals above have 0.
  const Json rejected = connection_test("mistral", std::string("sk-1"), "", "cloud", maker([]() -> ProviderAnswer {
    throw ProviderError(ProviderErrorKind::authentication, 401, "Unauthorized", "Mistral API-Fehler (HTTP 401)");
  }, false));
  EXPECT_EQ(rejected["reason"], "key_rejected");
  EXPECT_EQ(rejected["duration_ms"], 1234);
  EXPECT_EQ(rejected["endpoint"], "https://api.mistral.ai/v1/chat/completions");
  for (const auto& l : log_) EXPECT_EQ(l.find("limit"), std::string::npos);  // no limits offered, none set

  // The factory's own local-mode refusal counts as local mode, with no duration.
  const Json refused = connection_test("mistral", std::string("sk-1"), "", "cloud",
                                       [](const std::string&, const std::string&, const GetClientArgs&)
                                           -> std::unique_ptr<ChatClient> {
                                         throw LocalModeViolation(std::string(LOCAL_MODE_MESSAGE));
                                       });
  EXPECT_EQ(refused["reason"], "local_mode");
  EXPECT_EQ(refused["duration_ms"], 0);
  // A provider without an assistant is a usage error and throws; it is not turned into a result
  // with a reason.
  EXPECT_THROW(connection_test("openai", std::string("k"), "", "cloud"), core::UserError);
}

}  // namespace
}  // namespace kestravane::api::eu_keys

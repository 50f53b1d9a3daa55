// The cloud clients against fake providers on 127.0.0.1 that speak each
// provider's wire format: pseudonymised chat turns, structured output,
// leak blocking, provider errors, time-outs, malformed bodies, retries and
// redirects.
#include <gtest/gtest.h>

#include <functional>

#include "fake_provider.h"
#include "kestravane/api/cloud_clients.h"
#include "kestravane/api/provider.h"
#include "kestravane/core/clock.h"
#include "kestravane/core/json.h"
#include "kestravane/core/utf.h"
#include "test_doubles.h"

namespace kestravane::api {
namespace {

using testing::FakeProvider;
using testing::FakeReply;
using Json = core::Json;

// The one key that every client in these tests is given. Tests look for this text in request
// bodies and error messages, so it has to be distinctive enough not to turn up there by chance.
constexpr const char* API_KEY = "sk-test-SECRET-4711-abcdef";

// Without a model the client picks its own default. The Gemini row of kinds() has that default in
// its expected path, so a changed default model must be changed there too.
GetClientArgs cloud_args(std::optional<std::string> model = std::nullopt) {
  GetClientArgs a;
  a.model = std::move(model);
  a.ai_mode = "cloud";
  return a;
}

// One row per provider. The callables build response bodies in that provider's wire format, so a
// parameterised test can say what the provider answers without knowing which provider it is
// running against.
struct Kind {
  std::string provider;
  // Appended to the fake server's address to form the configured base URL. The expected path
  // contains it again: "/v1" plus the client's own "/chat/completions" gives
  // "/v1/chat/completions", while for Claude the suffix is empty and the client adds "/v1" itself.
  std::string base_suffix;
  std::string path_suffix;  // expected end of the request path
  std::function<std::string(const std::string&)> answer;
  std::function<std::string(const std::string&)> error;
  // Wraps a JSON value the way the provider returns structured output: Claude as the input of a
  // tool call, the others as JSON text inside an ordinary answer.
  std::function<std::string(const Json&)> structured;
  // The endpoint name expected in the audit entry of a single chat turn. Structured and raw calls
  // are audited as "structured" and "raw" whatever the provider.
  std::string endpoint;
};

// The three answer builders report the same token counts, 11 in and 7 out, under each provider's
// own field names. One assertion on the usage therefore checks that every client maps its names to
// input_tokens and output_tokens.
std::string claude_answer(const std::string& t) {
  return Json{{"id", "msg_1"},
              {"type", "message"},
              {"role", "assistant"},
              {"content", Json::array({{{"type", "text"}, {"text", t}}})},
              {"usage", {{"input_tokens", 11}, {"output_tokens", 7}}}}
      .dump();
}
std::string openai_answer(const std::string& t) {
  return Json{{"id", "chatcmpl-1"},
              {"choices", Json::array({{{"index", 0}, {"message", {{"role", "assistant"}, {"content", t}}}}})},
              {"usage", {{"prompt_tokens", 11}, {"completion_tokens", 7}}}}
      .dump();
}
// The text sits four levels deep: candidates, content, parts, text. Both candidates and parts are
// arrays, so the explicit Json::array calls matter for the shape.
std::string gemini_answer(const std::string& t) {
  return Json{{"candidates", Json::array({{{"content", {{"role", "model"}, {"parts", Json::array({{{"text", t}}})}}}}})},
              {"usageMetadata", {{"promptTokenCount", 11}, {"candidatesTokenCount", 7}}}}
      .dump();
}

// Mistral reuses the OpenAI answer builder because the two formats agree there, but its error body
// differs: the message is at the top level and not inside an "error" object.
std::vector<Kind> kinds() {
  return {
      {"claude", "", "/v1/messages", claude_answer,
       [](const std::string& m) {
         return Json{{"type", "error"}, {"error", {{"type", "authentication_error"}, {"message", m}}}}.dump();
       },
       [](const Json& data) {
         return Json{{"content", Json::array({{{"type", "tool_use"}, {"id", "t1"}, {"name", "result"}, {"input", data}}})},
                     {"usage", {{"input_tokens", 3}, {"output_tokens", 4}}}}
             .dump();
       },
       "messages"},
      {"openai", "/v1", "/v1/chat/completions", openai_answer,
       [](const std::string& m) {
         return Json{{"error", {{"message", m}, {"type", "invalid_request_error"}, {"code", "invalid_api_key"}}}}.dump();
       },
       [](const Json& data) { return openai_answer(data.dump()); }, "openai.chat.completions"},
      {"mistral", "/v1", "/v1/chat/completions", openai_answer,
       [](const std::string& m) { return Json{{"message", m}, {"request_id", "r1"}}.dump(); },
       [](const Json& data) { return openai_answer(data.dump()); }, "mistral.chat.completions"},
      {"gemini", "/v1beta", "/v1beta/models/gemini-3.5-flash-lite:generateContent", gemini_answer,
       [](const std::string& m) {
         return Json{{"error", {{"code", 401}, {"message", m}, {"status", "UNAUTHENTICATED"}}}}.dump();
       },
       [](const Json& data) { return gemini_answer(data.dump()); }, "gemini.generate_content"},
  };
}

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing case would show the raw bytes of the struct. It must stay in the namespace of Kind to be
// found.
void PrintTo(const Kind& k, std::ostream* os) { *os << k.provider; }

// GoogleTest builds a new fixture for each test and provider, so queued replies, recorded requests
// and audit entries never carry over from one case to the next.
class CloudClientTest : public ::testing::TestWithParam<Kind> {
 protected:
  // The clock is shared state outside the fixture, so the one in place before is kept for TearDown
  // to put back. The manual clock has to be set before a client runs, so that a retry's back-off
  // does not cost real time.
  void SetUp() override {
    clock_ = std::make_shared<core::ManualClock>();
    previous_ = core::set_clock(clock_);
  }
  // Without this, tests that run later in the same process would still use this test's manual
  // clock.
  void TearDown() override { core::set_clock(previous_); }

  // Builds the client through the public factory, with only the address, transport limits,
  // pseudonymizer and audit sink replaced. The audit callback holds a pointer to the fixture, so
  // the client must not outlive it; the tests keep it in a local variable.
  std::unique_ptr<ChatClient> client(TransportOptions transport = fast()) {
    ClientFactoryOptions f;
    f.base_urls[GetParam().provider] = server_.base_url(GetParam().base_suffix);
    f.transport = transport;
    f.pseudonymizer = testing::scripted_pseudonymizer(testing::german_letter_table());
    f.audit = [this](const audit::AuditEntry& e) { audits_.push_back(e); };
    return get_client(GetParam().provider, API_KEY, cloud_args(), f);
  }
  // No retries, so an error status surfaces after one request and tests can count requests
  // exactly. Tests that need a retry or a shorter time-out change their own copy.
  static TransportOptions fast() {
    TransportOptions t;
    t.timeout_seconds = 5;
    t.max_retries = 0;
    return t;
  }
  // Every string of the request body, joined: what the provider received.
  static std::string received_text(const std::string& body) {
    // Umlauts must stay as UTF-8 here. If they were escaped, a search for "Krüger" would find
    // nothing even when the name had been sent, and the leak checks would pass wrongly.
    core::JsonDumpOptions o;
    o.ensure_ascii = false;
    return core::json_dumps(core::json_loads(body), o);
  }

  FakeProvider server_;
  std::vector<audit::AuditEntry> audits_;
  std::shared_ptr<core::ManualClock> clock_;
  std::shared_ptr<const core::Clock> previous_;
};

TEST_P(CloudClientTest, ChatTurnGoesOutPseudonymisedAndComesBackRestored) {
  // The answer is written with surrogates, as a model would write it after seeing only those. The
  // restored text expected below has the real values in the same places, for example "Sabine
  // Krüger" for "Martina Hoffmann".
  server_.reply({200, GetParam().answer("Sehr geehrte Frau Martina Hoffmann, ich überweise auf DE12 5001 0517 0648 4898 90. "
                                        "Gruß, Klaus Becker")});
  auto c = client();
  ChatOptions o;
  o.case_id = "akte-1";
  o.system_prompt = U"Du bist ein hilfreicher Assistent einer Kanzlei.";
  const ChatResult r = c->chat(testing::GERMAN_LETTER, o);

  const auto reqs = server_.requests();
  // A fatal check, because reqs[0] is read right after it.
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_TRUE(reqs[0].path.ends_with(GetParam().path_suffix)) << reqs[0].path;
  const std::string sent = received_text(reqs[0].body);
  // Both directions are needed. The missing real value alone would also hold if the client had
  // dropped the text; the surrogate shows that the letter was sent with the value replaced.
  for (const auto& e : testing::german_letter_table()) {
    EXPECT_EQ(sent.find(core::to_utf8(e.real)), std::string::npos) << "real value reached the provider";
    EXPECT_NE(sent.find(core::to_utf8(e.fake)), std::string::npos);
  }
  EXPECT_NE(sent.find("hilfreicher Assistent"), std::string::npos);
  EXPECT_EQ(r.deanonymized_response,
            U"Sehr geehrte Frau Sabine Krüger, ich überweise auf DE89 3704 0044 0532 0130 00. Gruß, Thomas Wagner");
  EXPECT_EQ(r.original_prompt, testing::GERMAN_LETTER);
  EXPECT_EQ(r.anonymized_prompt.find(U"Sabine"), std::u32string::npos);
  EXPECT_EQ(r.changes.size(), 5u);
  EXPECT_EQ(r.usage.at("input_tokens"), 11);
  EXPECT_EQ(r.usage.at("output_tokens"), 7);
  ASSERT_EQ(audits_.size(), 1u);
  EXPECT_EQ(audits_[0].status, "protected");
  EXPECT_EQ(audits_[0].replaced, 5);
  EXPECT_EQ(audits_[0].endpoint, GetParam().endpoint);
  EXPECT_EQ(audits_[0].case_id, "akte-1");
  // Five replacements give only four categories: the list names each category once, in
  // alphabetical order.
  EXPECT_EQ(audits_[0].categories, (std::vector<std::string>{"DAT", "IBAN", "MAIL", "P"}));
  // The key travels only in the provider's auth header.
  const auto& h = reqs[0].headers;
  // Each count() comes before its at(), which throws for a missing header. One match is enough,
  // since every provider has its own header; OpenAI-style APIs put "Bearer " in front of the key.
  const bool keyed = (h.count("x-api-key") && h.at("x-api-key") == API_KEY) ||
                     (h.count("authorization") && h.at("authorization") == std::string("Bearer ") + API_KEY) ||
                     (h.count("x-goog-api-key") && h.at("x-goog-api-key") == API_KEY);
  EXPECT_TRUE(keyed);
  EXPECT_EQ(sent.find(API_KEY), std::string::npos);
}

TEST_P(CloudClientTest, RealValueInSystemPromptBlocksTheSendAndAuditsItAsBlocked) {
  // Queued although it should never be used: if the send did go through, the test would fail on
  // the missing exception and not on a missing reply.
  server_.reply({200, GetParam().answer("nie gesendet")});
  auto c = client();
  ChatOptions o;
  // The system prompt is checked but not pseudonymised, so a real name in it stops the whole turn,
  // even though the same name in the letter would simply be replaced.
  o.system_prompt = U"Mandantin: Sabine Krüger";
  EXPECT_THROW(c->chat(testing::GERMAN_LETTER, o), testing::ScriptedLeakError);
  EXPECT_TRUE(server_.requests().empty());
  ASSERT_EQ(audits_.size(), 1u);
  EXPECT_EQ(audits_[0].status, "blocked");
}

TEST_P(CloudClientTest, AllowedSystemPromptPartIsNotALeak) {
  server_.reply({200, GetParam().answer("ok")});
  auto c = client();
  ChatOptions o;
  o.system_prompt = U"Briefkopf: Thomas Wagner";
  // The same text is given as the system prompt and as an allowed part. The name in it is a real
  // value of the letter table, so without this entry the turn would be blocked as in the test
  // before.
  o.allow = AllowSet{U"Briefkopf: Thomas Wagner"};
  EXPECT_NO_THROW(c->chat(testing::GERMAN_LETTER, o));
  EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_P(CloudClientTest, ProviderErrorSurfacesWithTheProvidersMessageAndWithoutTheKey) {
  // The provider's message quotes the key back. The error has to keep the useful words and lose
  // the key, both in what() and in provider_message().
  server_.reply({401, GetParam().error(std::string("Invalid API key provided: ") + API_KEY)});
  auto c = client();
  try {
    c->chat(U"Hallo", {});
    FAIL() << "no error";
  } catch (const ProviderError& e) {
    EXPECT_EQ(e.kind(), ProviderErrorKind::authentication);
    EXPECT_EQ(e.status(), 401);
    const std::string what = e.what();
    EXPECT_NE(what.find("Invalid API key provided"), std::string::npos) << what;
    EXPECT_EQ(what.find(API_KEY), std::string::npos) << what;
    EXPECT_EQ(e.provider_message().find(API_KEY), std::string::npos);
  }
}

TEST_P(CloudClientTest, StatusKindsAreDistinct) {
  const std::vector<std::pair<int, ProviderErrorKind>> cases = {{403, ProviderErrorKind::permission},
                                                                {404, ProviderErrorKind::not_found},
                                                                {429, ProviderErrorKind::rate_limit},
                                                                {500, ProviderErrorKind::http_status}};
  for (const auto& [status, kind] : cases) {
    // A new server and client for each status, so that a reply left over from one case cannot
    // answer the next.
    FakeProvider s;
    // The status is part of the message, for example "kaputt 429", so the check below proves that
    // the text came from this very reply.
    s.reply({status, GetParam().error("kaputt " + std::to_string(status))});
    ClientFactoryOptions f;
    f.base_urls[GetParam().provider] = s.base_url(GetParam().base_suffix);
    f.transport = fast();
    f.pseudonymizer = testing::scripted_pseudonymizer({});
    f.audit = [](const audit::AuditEntry&) {};
    auto c = get_client(GetParam().provider, API_KEY, cloud_args(), f);
    try {
      c->generate_raw("x");
      // Not fatal, unlike FAIL, so the remaining statuses are still tried.
      ADD_FAILURE() << status;
    } catch (const ProviderError& e) {
      EXPECT_EQ(e.kind(), kind) << status;
      EXPECT_NE(std::string(e.what()).find("kaputt " + std::to_string(status)), std::string::npos);
    }
  }
}

TEST_P(CloudClientTest, TimeOutIsAProviderTimeout) {
  server_.reply({200, "", true});
  TransportOptions t = fast();
  // Far below the five seconds of fast(), to keep the test short. With no retries the first
  // time-out ends the call.
  t.timeout_seconds = 0.3;
  auto c = client(t);
  try {
    c->chat(U"Hallo", {});
    FAIL() << "no error";
  } catch (const ProviderError& e) {
    EXPECT_EQ(e.kind(), ProviderErrorKind::timeout);
  }
  server_.stop();
}

TEST_P(CloudClientTest, MalformedBodyIsABadResponse) {
  // Three ways to be malformed: no JSON at all, valid JSON whose top level is not an object, and
  // JSON that is cut off. All must end in the same error kind and not in a parser exception.
  for (const std::string body : {"<html>oops</html>", "[1,2,3]", "{\"choices\": "}) {
    FakeProvider s;
    s.reply({200, body});
    ClientFactoryOptions f;
    f.base_urls[GetParam().provider] = s.base_url(GetParam().base_suffix);
    f.transport = fast();
    f.pseudonymizer = testing::scripted_pseudonymizer({});
    f.audit = [](const audit::AuditEntry&) {};
    auto c = get_client(GetParam().provider, API_KEY, cloud_args(), f);
    try {
      c->chat(U"Hallo", {});
      ADD_FAILURE() << body;
    } catch (const ProviderError& e) {
      EXPECT_EQ(e.kind(), ProviderErrorKind::bad_response) << body;
    }
  }
}

TEST_P(CloudClientTest, AnswerWithoutTextGivesAnEmptyAnswer) {
  // An empty object is valid JSON of the right type, so it is no bad response. The missing text
  // becomes an empty answer and the missing usage counts as zero.
  server_.reply({200, "{}"});
  auto c = client();
  const ChatResult r = c->chat(U"Hallo", {});
  EXPECT_EQ(r.deanonymized_response, U"");
  EXPECT_EQ(r.usage.at("input_tokens"), 0);
}

TEST_P(CloudClientTest, RetriesServerErrorsWithoutWaitingForReal) {
  server_.reply({503, GetParam().error("overloaded")});
  server_.reply({200, GetParam().answer("Antwort")});
  TransportOptions t = fast();
  // Allows up to three requests, but the second reply succeeds, so exactly two are expected.
  t.max_retries = 2;
  auto c = client(t);
  const double before = clock_->monotonic();
  EXPECT_EQ(c->chat(U"Hallo", {}).deanonymized_response, U"Antwort");
  EXPECT_EQ(server_.requests().size(), 2u);
  EXPECT_GT(clock_->monotonic(), before);  // the back-off went through the injected clock
}

TEST_P(CloudClientTest, RedirectIsNeverFollowed) {
  FakeProvider other;
  // The redirect target has a good answer ready. A client that followed the redirect would
  // therefore succeed and run into FAIL, and the target would have recorded the request.
  other.reply({200, GetParam().answer("umgeleitet")});
  server_.reply({307, "", false, other.base_url("/steal")});
  auto c = client();
  try {
    c->chat(U"Hallo", {});
    FAIL() << "no error";
  } catch (const ProviderError& e) {
    EXPECT_EQ(e.status(), 307);
  }
  EXPECT_TRUE(other.requests().empty());
}

TEST_P(CloudClientTest, StructuredOutputFollowsEachProvidersWireFormat) {
  const Json data = {{"name", "Rechnung 17"}, {"total", 119.0}};
  server_.reply({200, GetParam().structured(data)});
  auto c = client();
  // The schema must arrive unchanged; each branch below compares the whole object at the place
  // where that provider expects it.
  const Json schema = {{"type", "object"}, {"properties", {{"name", {{"type", "string"}}}, {"total", {{"type", "number"}}}}}};
  const StructuredResult r = c->generate_structured("Extrahiere", schema, "result", "System");
  EXPECT_EQ(r.data, data);
  const Json req = core::json_loads(server_.requests().at(0).body);
  const std::string p = GetParam().provider;
  // Claude has no text answer here: the request offers one tool with the schema as its input and
  // forces its use, and the data is read from the tool call. That is why raw_text stays empty.
  if (p == "claude") {
    EXPECT_EQ(req["tools"][0]["name"], "result");
    EXPECT_EQ(req["tools"][0]["input_schema"], schema);
    EXPECT_EQ(req["tools"][0]["description"], "Gib das Ergebnis ausschliesslich ueber dieses Tool zurueck.");
    EXPECT_EQ(req["tool_choice"], (Json{{"type", "tool"}, {"name", "result"}}));
    EXPECT_EQ(req["system"], "System");
    EXPECT_EQ(r.raw_text, "");
  } else if (p == "gemini") {
    EXPECT_EQ(req["generationConfig"]["responseMimeType"], "application/json");
    EXPECT_EQ(req["generationConfig"]["responseSchema"], schema);
    EXPECT_EQ(req["systemInstruction"]["parts"][0]["text"], "System");
    // For providers that answer with text, raw_text is the JSON exactly as it came, before
    // parsing.
    EXPECT_EQ(r.raw_text, data.dump());
  } else {
    // OpenAI and Mistral share this branch. The system prompt is the first message here, not a
    // field of its own as with Claude and Gemini.
    EXPECT_EQ(req["response_format"]["type"], "json_schema");
    EXPECT_EQ(req["response_format"]["json_schema"]["name"], "result");
    EXPECT_EQ(req["response_format"]["json_schema"]["schema"], schema);
    EXPECT_EQ(req["messages"][0], (Json{{"role", "system"}, {"content", "System"}}));
  }
  ASSERT_EQ(audits_.size(), 1u);
  EXPECT_EQ(audits_[0].endpoint, "structured");
  EXPECT_EQ(audits_[0].status, "protected");
}

TEST_P(CloudClientTest, StructuredOutputThatIsNotAnObjectGivesEmptyData) {
  // Claude answers through the forced tool call: a tool input that is no
  // object, or an answer without the tool call, gives no data. The others
  // answer with text, which keeps the raw answer for the log.
  const bool tool_call = GetParam().provider == "claude";
  // "[1, 2]" parses as JSON but is a list, so the data must come out empty and not as an array.
  server_.reply({200, tool_call ? GetParam().structured(Json::array({1, 2})) : GetParam().answer("[1, 2]")});
  // Replies are used in the order they are queued, so this one answers the second call. For Claude
  // it is a text block with no tool call at all.
  server_.reply({200, GetParam().answer("")});
  auto c = client();
  const StructuredResult list = c->generate_structured("x", Json::object());
  EXPECT_TRUE(list.data.empty());
  EXPECT_EQ(list.raw_text, tool_call ? "" : "[1, 2]");
  const StructuredResult empty = c->generate_structured("x", Json::object());
  EXPECT_TRUE(empty.data.empty());
  // An empty text answer is reported as "{}" by the text providers, while Claude's raw text stays
  // empty.
  EXPECT_EQ(empty.raw_text, tool_call ? "" : "{}");
}

TEST_P(CloudClientTest, ChatMultiSendsSanitisedHistoryWithProviderRoles) {
  server_.reply({200, GetParam().answer("Gern, Klaus Becker")});
  auto c = client();
  // The first and last messages hold real names, and the assistant's turn already holds a
  // surrogate, which must pass through unchanged.
  const std::vector<Message> msgs = {{"user", U"Schreibe an Sabine Krüger.", ""},
                                     {"assistant", U"Entwurf an Frau Martina Hoffmann.", ""},
                                     {"user", U"Unterschrift: Thomas Wagner", ""}};
  const ChatResult r = c->chat_multi(msgs, {});
  EXPECT_EQ(r.deanonymized_response, U"Gern, Thomas Wagner");
  EXPECT_EQ(r.anonymized_prompt, U"Unterschrift: Klaus Becker");
  // Two names are replaced in the conversation, but only the one in the last message counts as a
  // change of this turn. The audit entry below counts the same way.
  EXPECT_EQ(r.changes.size(), 1u);
  const std::string sent = received_text(server_.requests().at(0).body);
  EXPECT_EQ(sent.find("Sabine"), std::string::npos);
  EXPECT_EQ(sent.find("Thomas"), std::string::npos);
  const Json req = core::json_loads(server_.requests().at(0).body);
  if (GetParam().provider == "gemini") {
    ASSERT_EQ(req["contents"].size(), 3u);
    // Gemini calls the assistant's side "model", so the role has to be translated; the other
    // providers take "assistant" as it is.
    EXPECT_EQ(req["contents"][1]["role"], "model");
    EXPECT_EQ(req["contents"][0]["parts"][0]["text"], "Schreibe an Martina Hoffmann.");
  } else {
    ASSERT_EQ(req["messages"].size(), 3u);
    EXPECT_EQ(req["messages"][1]["role"], "assistant");
    EXPECT_EQ(req["messages"][0]["content"], "Schreibe an Martina Hoffmann.");
  }
  ASSERT_EQ(audits_.size(), 1u);
  EXPECT_EQ(audits_[0].replaced, 1);
}

// The provider name becomes the end of each test name. GoogleTest needs these names to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Providers, CloudClientTest, ::testing::ValuesIn(kinds()),
                         [](const auto& info) { return info.param.provider; });

// ---- provider-specific request details ------------------------------------

struct Harness {
  FakeProvider server;
  std::vector<audit::AuditEntry> audits;
  // The audit callback points into this object, so the harness must outlive the client. The tests
  // declare it first, and locals are destroyed in reverse order.
  std::unique_ptr<ChatClient> make(const std::string& provider, const std::string& suffix,
                                   std::optional<std::string> model = std::nullopt) {
    ClientFactoryOptions f;
    f.base_urls[provider] = server.base_url(suffix);
    f.transport = TransportOptions{5, 5, 0, 0};
    f.pseudonymizer = testing::scripted_pseudonymizer(testing::german_letter_table());
    f.audit = [this](const audit::AuditEntry& e) { audits.push_back(e); };
    return get_client(provider, API_KEY, cloud_args(model), f);
  }
  // Needs at least one recorded request, since back() on an empty vector is undefined.
  Json last() const { return core::json_loads(server.requests().back().body); }
};

TEST(ClaudeClient, ConnectorServersUseTheBetaAndToolCallsAreCollected) {
  Harness h;
  // Two text blocks with a tool call and its result between them. The answer joins only the texts,
  // "Vor " and "nach.", and the call is listed once with its server and tool name; the result
  // block adds nothing.
  h.server.reply({200, Json{{"content", Json::array({{{"type", "text"}, {"text", "Vor "}},
                                                     {{"type", "mcp_tool_use"}, {"id", "m1"}, {"name", "search"},
                                                      {"server_name", "akten"}, {"input", Json::object()}},
                                                     {{"type", "mcp_tool_result"}, {"tool_use_id", "m1"}},
                                                     {{"type", "text"}, {"text", "nach."}}})},
                            {"usage", {{"input_tokens", 1}, {"output_tokens", 2}}}}
                           .dump()});
  auto c = h.make("claude", "");
  ChatOptions o;
  o.mcp_servers = {Json{{"type", "url"}, {"url", "https://mcp.example/sse"}, {"name", "akten"}}};
  const ChatResult r = c->chat(U"Hallo", o);
  EXPECT_EQ(r.deanonymized_response, U"Vor nach.");
  ASSERT_EQ(r.mcp_tool_calls.size(), 1u);
  EXPECT_EQ(r.mcp_tool_calls[0], (McpToolCall{"akten", "search"}));
  const auto req = h.server.requests().back();
  EXPECT_EQ(req.headers.at("anthropic-beta"), "mcp-client-2025-11-20");
  EXPECT_EQ(h.last()["mcp_servers"][0]["name"], "akten");

  // The same client again, now without connector servers: the beta header and the field belong to
  // one request and must not stick to the client.
  h.server.reply({200, claude_answer("x")});
  c->chat(U"Hallo", {});
  EXPECT_EQ(h.server.requests().back().headers.count("anthropic-beta"), 0u);
  EXPECT_FALSE(h.last().contains("mcp_servers"));
}

TEST(ClaudeClient, ThinkingRaisesTheLimitAndAddsTheFamilyFields) {
  Harness h;
  h.server.reply({200, claude_answer("x")});
  auto c = h.make("claude", "", "claude-opus-4-5-20251101");
  ChatOptions o;
  o.thinking = true;
  c->chat(U"Hallo", o);
  EXPECT_EQ(h.last()["max_tokens"], 8192);
  // The thinking budget is part of max_tokens in Claude's API and must be smaller than it, so 4096
  // of the 8192 tokens are left for the answer.
  EXPECT_EQ(h.last()["thinking"], (Json{{"type", "enabled"}, {"budget_tokens", 4096}}));
}

TEST(ClaudeClient, ThinkingOnAModelWithoutFamilyFailsBeforeSending) {
  Harness h;
  // No reply is queued, because the model name has to be rejected before a request is made.
  auto c = h.make("claude", "", "claude-3-haiku");
  ChatOptions o;
  o.thinking = true;
  EXPECT_THROW(c->chat(U"Hallo", o), core::UserError);
  EXPECT_TRUE(h.server.requests().empty());
}

TEST(ClaudeClient, RawAnswerIsTheFirstBlockOnly) {
  Harness h;
  h.server.reply({200, Json{{"content", Json::array({{{"type", "text"}, {"text", "eins"}}, {{"type", "text"}, {"text", "zwei"}}})}}.dump()});
  auto c = h.make("claude", "");
  // Unlike a chat turn, which joins all text blocks, a raw call returns "eins" and not "einszwei".
  EXPECT_EQ(c->generate_raw("p").text, "eins");
  EXPECT_EQ(h.audits.at(0).endpoint, "raw");
}

TEST(OpenAIClient, ReasoningReplacesMaxTokens) {
  Harness h;
  h.server.reply({200, openai_answer("x")});
  auto c = h.make("openai", "/v1", "o3-mini");
  ChatOptions o;
  o.thinking = true;
  c->chat(U"Hallo", o);
  const Json req = h.last();
  // OpenAI's reasoning models take max_completion_tokens in place of max_tokens, so the old field
  // must be gone and not just joined by the new one.
  EXPECT_FALSE(req.contains("max_tokens"));
  EXPECT_EQ(req["max_completion_tokens"], 8192);
  EXPECT_EQ(req["reasoning_effort"], "high");
}

TEST(OpenAIClient, LimitRequestsSetsTheTimeOut) {
  Harness h;
  h.server.reply({200, "", true});
  auto c = h.make("openai", "/v1");
  ASSERT_TRUE(c->supports_limit_requests());
  // Replaces the harness's limits on a client that already exists, so the new time-out has to
  // apply to the next request.
  c->limit_requests(0.3, 0);
  EXPECT_THROW(c->generate_raw("x"), ProviderError);
  h.server.stop();
}

TEST(GeminiClient, SingleChatSendsOneUserContentAndThinkingGoesIntoTheConfig) {
  Harness h;
  h.server.reply({200, gemini_answer("x")});
  auto c = h.make("gemini", "/v1beta");
  ChatOptions o;
  o.thinking = true;
  o.system_prompt = U"Sys";
  c->chat(U"Hallo", o);
  const Json req = h.last();
  // The system prompt travels in its own field, so the user's text is the only entry in contents.
  ASSERT_EQ(req["contents"].size(), 1u);
  EXPECT_EQ(req["contents"][0]["role"], "user");
  EXPECT_EQ(req["generationConfig"]["maxOutputTokens"], 8192);
  EXPECT_EQ(req["generationConfig"]["thinkingConfig"], (Json{{"thinkingLevel", "HIGH"}}));
  EXPECT_EQ(req["systemInstruction"]["parts"][0]["text"], "Sys");
}

TEST(GeminiClient, LimitRequestsStoresMillisecondsAndAttempts) {
  Harness h;
  auto c = h.make("gemini", "/v1beta");
  // The request options are not part of the general client interface. The cast to a reference
  // throws if the factory returns another type, which fails the test.
  auto& g = dynamic_cast<GeminiClient&>(*c);
  EXPECT_FALSE(g.request_options().has_value());
  g.limit_requests(30, 0);
  EXPECT_EQ(g.request_options()->timeout_ms, 30000);
  // Zero retries leaves the number of attempts unset, while two retries below become three
  // attempts, because the first try is counted too.
  EXPECT_FALSE(g.request_options()->attempts.has_value());
  g.limit_requests(0.0025, 2);
  EXPECT_EQ(g.request_options()->timeout_ms, 2);  // 2.5 ms rounds half to even
  EXPECT_EQ(g.request_options()->attempts, 3);
}

TEST(GeminiClient, ThoughtPartsAreNotPartOfTheAnswer) {
  Harness h;
  // The first part is marked as a thought. Without the filter the result would begin with "denke".
  h.server.reply({200, Json{{"candidates", Json::array({{{"content", {{"parts", Json::array({{{"text", "denke"}, {"thought", true}},
                                                                                          {{"text", "Antwort"}}})}}}}})}}
                           .dump()});
  auto c = h.make("gemini", "/v1beta");
  EXPECT_EQ(c->generate_raw("x").text, "Antwort");
}

}  // namespace
}  // namespace kestravane::api

// ---- the engine's own tripwire in front of a real client -------------------
#include "kestravane/engine/guard/tripwire.h"

namespace kestravane::api {
namespace {

TEST(EngineTripwire, PlantedRealValueRaisesLeakErrorAndNothingReachesTheProvider) {
  Pseudonymizer p = testing::scripted_pseudonymizer(testing::german_letter_table());
  // Only the check before sending comes from production. The replacement stays scripted, so the
  // surrogates expected further down are known in advance.
  p.assert_safe = production_pseudonymizer().assert_safe;
  // Stops here when production supplies no check, since the rest of the test would then prove
  // nothing about it.
  ASSERT_TRUE(p.assert_safe);
  FakeProvider server;
  std::vector<audit::AuditEntry> audits;
  ClientFactoryOptions f;
  f.base_urls["openai"] = server.base_url("/v1");
  f.transport = TransportOptions{5, 5, 0, 0};
  f.pseudonymizer = p;
  f.audit = [&](const audit::AuditEntry& e) { audits.push_back(e); };
  auto c = get_client("openai", API_KEY, cloud_args(), f);
  ChatOptions o;
  o.system_prompt = U"Die Mandantin heißt Sabine Krüger.";
  try {
    c->chat(testing::GERMAN_LETTER, o);
    FAIL() << "sent";
  } catch (const engine::LeakError& e) {
    const std::string what = e.what();
    // The error may end up in a log, so it must not repeat the value it found. It identifies the
    // value by a digest, one for the single planted name.
    EXPECT_EQ(what.find("Krüger"), std::string::npos);
    EXPECT_EQ(what.find(API_KEY), std::string::npos);
    EXPECT_EQ(e.digests().size(), 1u);
  }
  EXPECT_TRUE(server.requests().empty());
  ASSERT_EQ(audits.size(), 1u);
  EXPECT_EQ(audits[0].status, "blocked");

  // The same client works again after a blocked turn: with a harmless system prompt the letter is
  // sent, and the request count of one shows that the blocked turn never went out.
  server.reply({200, openai_answer("Gruß an Martina Hoffmann")});
  o.system_prompt = U"Du bist Assistent.";
  EXPECT_EQ(c->chat(testing::GERMAN_LETTER, o).deanonymized_response, U"Gruß an Sabine Krüger");
  EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
}  // namespace kestravane::api

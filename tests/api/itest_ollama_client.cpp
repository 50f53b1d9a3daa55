// The local runtime client against a fake runtime on 127.0.0.1: streamed
// chat with pauses and the generation progress, the request it sends,
// structured output, error bodies, time-outs, broken streams, redirects,
// proxies from the environment, and the address and model refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

#include "kestravane/api/generation_progress.h"
#include "kestravane/api/ollama_client.h"
#include "kestravane/core/utf.h"
#include "test_doubles.h"
#include "tests/api/fake_runtime.h"

namespace kestravane::api {
namespace {

using core::Json;
using kestravane::testing::FakeRuntime;
using kestravane::testing::RuntimeReply;
using kestravane::testing::RuntimeRequest;

// Tests script runtime_ first, then build a client against it, and afterwards compare the recorded
// requests and audits_ with what the caller got back.
class OllamaClientTest : public ::testing::Test {
 protected:
  // The trailing slash on the address makes the client trim it before it appends paths. One
  // timeout value serves both connecting and idling, so a test can shorten both at once. The audit
  // callback writes into this fixture, so the client must not outlive it.
  std::unique_ptr<OllamaClient> client(std::optional<std::int64_t> num_ctx = 8192, double timeout = 5.0) {
    auto c = std::make_unique<OllamaClient>("ignored", "gemma3:4b", 512,
                                            testing::scripted_pseudonymizer(testing::german_letter_table()),
                                            [this](const audit::AuditEntry& e) { audits_.push_back(e); },
                                            runtime_.base_url() + "/", num_ctx);
    LocalRequestLimits limits;
    limits.connect_timeout_seconds = timeout;
    limits.idle_timeout_seconds = timeout;
    c->set_limits(limits);
    return c;
  }
  // Each string is one line of the streamed reply. pause_after counts lines, blank and malformed
  // ones included: with 3, the runtime stops after the third line until it is released. The
  // default of -1 sends everything without a stop.
  void stream(std::vector<std::string> lines, int pause_after = -1) {
    runtime_.on_chat([lines, pause_after](const RuntimeRequest&) {
      RuntimeReply r;
      r.lines = lines;
      r.pause_after = pause_after;
      return r;
    });
  }
  // For answers that arrive in one piece: errors and structured output. The status and body are
  // copied into the handler, which may run after the caller's strings are gone.
  void reply(int status, std::string body) {
    runtime_.on_chat([status, body](const RuntimeRequest&) {
      RuntimeReply r;
      r.status = status;
      r.body = body;
      return r;
    });
  }
  // Returns a fixed text when nothing is thrown, so a missing error shows up as a failed
  // comparison with a readable value instead of passing unnoticed.
  std::string error_of(const std::function<void()>& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(no error)";
  }

  FakeRuntime runtime_;
  std::vector<audit::AuditEntry> audits_;
};

TEST_F(OllamaClientTest, ChatStreamsPseudonymisedAndRestoresWithProgress) {
  // The pause after three lines falls behind one real piece, a blank line and a line that is not
  // JSON. The two useless lines must neither end the stream nor add characters to the progress.
  stream({FakeRuntime::chat_line("Sehr geehrte Frau "), "", "kein json", FakeRuntime::chat_line("Martina Hoffmann"),
          FakeRuntime::chat_line(", danke.", true, 21, 9)},
         3);
  auto c = client();
  // chat blocks until the stream ends, and the stream waits for release() below, so the call needs
  // its own thread. On a single thread the two would wait for each other.
  auto done = std::async(std::launch::async, [&] {
    ChatOptions o;
    o.system_prompt = U"Du bist hilfreich.";
    o.case_id = "Akte 1";
    return c->chat(testing::GERMAN_LETTER, o);
  });
  // The stream pauses after its first piece: the progress shows it.
  while (!runtime_.paused()) std::this_thread::yield();
  GenerationProgress mid{};
  // A paused runtime has sent the piece, but the client may not have read it yet, so this waits
  // for the progress itself. The test for active is needed because a finished run leaves its
  // character count behind, as the checks after the chat show.
  for (;;) {
    mid = generation_progress::snapshot();
    if (mid.active && mid.chars > 0) break;
    std::this_thread::yield();
  }
  EXPECT_EQ(mid.chars, 18);  // "Sehr geehrte Frau "
  runtime_.release();
  const ChatResult r = done.get();

  EXPECT_EQ(r.anonymized_response, U"Sehr geehrte Frau Martina Hoffmann, danke.");
  // The model saw and repeated the substitute name Martina Hoffmann; the client puts the real name
  // back in this field, while anonymized_response keeps the text as it was received.
  EXPECT_EQ(r.deanonymized_response, U"Sehr geehrte Frau Sabine Krüger, danke.");
  // The token counts come from the last line, the one marked done, which was scripted with 21 and
  // 9.
  EXPECT_EQ(r.usage.at("input_tokens"), 21);
  EXPECT_EQ(r.usage.at("output_tokens"), 9);
  const GenerationProgress after = generation_progress::snapshot();
  EXPECT_FALSE(after.active);
  // The count grows piece by piece: 18 + 16 for the name + 8 for ", danke." = 42. It is taken from
  // the text with the substitute name; the restored text, with the shorter real name, would give
  // 39.
  EXPECT_EQ(after.chars, 42);
  EXPECT_GE(after.updated_at, after.started_at);

  const auto reqs = runtime_.requests();
  ASSERT_EQ(reqs.size(), 1u);
  const Json& body = reqs[0].body;
  EXPECT_EQ(reqs[0].path, "/api/chat");
  EXPECT_EQ(body["model"], "gemma3:4b");
  EXPECT_EQ(body["stream"], true);
  EXPECT_EQ(body["keep_alive"], "30m");
  // The whole object is compared, so an option added to the request by accident also fails here.
  EXPECT_EQ(body["options"], (Json{{"num_predict", 512}, {"num_ctx", 8192}}));
  EXPECT_FALSE(body.contains("format"));
  ASSERT_EQ(body["messages"].size(), 2u);
  EXPECT_EQ(body["messages"][0], (Json{{"role", "system"}, {"content", "Du bist hilfreich."}}));
  const std::string sent = body["messages"][1]["content"];
  EXPECT_EQ(body["messages"][1]["role"], "user");
  EXPECT_EQ(sent.find("Sabine"), std::string::npos);
  EXPECT_NE(sent.find("Martina Hoffmann"), std::string::npos);
  ASSERT_EQ(audits_.size(), 1u);
  EXPECT_EQ(audits_[0].endpoint, "ollama.chat");
  EXPECT_EQ(audits_[0].status, "protected");
}

// A stream that ends properly but without a done line counts as a complete answer with zero
// tokens. A connection that breaks off is different: the test of broken runtimes below expects a
// ServiceError for it.
TEST_F(OllamaClientTest, StreamWithoutDoneKeepsTheTextAndCountsNothing) {
  stream({FakeRuntime::chat_line("Teil eins, "), FakeRuntime::chat_line("Teil zwei")});
  auto c = client(std::nullopt);
  const RawResult r = c->generate_raw("Hallo", "");
  EXPECT_EQ(r.text, "Teil eins, Teil zwei");
  EXPECT_EQ(r.usage.at("input_tokens"), 0);
  EXPECT_EQ(r.usage.at("output_tokens"), 0);
  const Json body = runtime_.requests().at(0).body;
  EXPECT_EQ(body["options"], (Json{{"num_predict", 512}}));  // no context size given
  EXPECT_EQ(body["messages"].size(), 1u);                       // no system message
  EXPECT_EQ(audits_.at(0).endpoint, "raw");
}

// The conversation holds the same letter that the first test sends without trouble, so the system
// prompt is the difference. It is not rewritten; a real value in it makes the call throw before
// any request is made.
TEST_F(OllamaClientTest, ALeakInTheSystemPromptBlocksTheSend) {
  stream({FakeRuntime::chat_line("ok", true)});
  auto c = client();
  ChatOptions o;
  o.system_prompt = U"Mandantin: Sabine Krüger";  // a real value in the system prompt
  o.session = std::make_shared<session::Session>();
  const std::vector<Message> messages{{"user", U"Erste Frage", ""}, {"assistant", U"Antwort", ""},
                                      {"user", testing::GERMAN_LETTER, ""}};
  EXPECT_THROW(c->chat_multi(messages, o), testing::ScriptedLeakError);
  EXPECT_EQ(runtime_.count("/api/chat"), 0u);  // nothing was sent
}

TEST_F(OllamaClientTest, StructuredOutputIsNotStreamedAndPublishesNoProgress) {
  reply(200, FakeRuntime::chat_body(R"({"names": ["Anna"]})", 5, 6));
  auto c = client();
  // Starting and ending a run by hand leaves a finished record with a known start time. If the
  // structured call published progress, started_at would change and the comparison below would
  // catch it.
  generation_progress::begin();
  generation_progress::end();
  const GenerationProgress before = generation_progress::snapshot();
  const Json schema = {{"type", "object"}};
  const StructuredResult r = c->generate_structured("Finde Namen", schema, "ner");
  EXPECT_EQ(r.data, (Json{{"names", Json::array({"Anna"})}}));
  EXPECT_EQ(r.usage.at("input_tokens"), 5);
  const GenerationProgress after = generation_progress::snapshot();
  EXPECT_EQ(after.started_at, before.started_at);
  EXPECT_FALSE(after.active);
  const Json body = runtime_.requests().at(0).body;
  EXPECT_EQ(body["stream"], false);
  EXPECT_EQ(body["format"], schema);
  // Temperature 0 together with a fixed seed asks the model for repeatable output.
  EXPECT_EQ(body["options"]["temperature"], 0);
  EXPECT_EQ(body["options"]["seed"], 7);

  // The answer is valid JSON but not an object. data then falls back to an empty object, so
  // callers can look up keys without checking the type, and raw_text still holds what the model
  // wrote.
  reply(200, FakeRuntime::chat_body(R"([1, 2])"));
  const StructuredResult list = c->generate_structured("x", schema);
  EXPECT_EQ(list.data, Json::object());
  EXPECT_EQ(list.raw_text, "[1, 2]");
  reply(200, FakeRuntime::chat_body(""));
  EXPECT_EQ(c->generate_structured("x", schema).data, Json::object());
}

TEST_F(OllamaClientTest, RuntimeErrorsBecomeTheUsersTexts) {
  const std::string refused = "Die lokale KI (Ollama) hat die Anfrage abgelehnt";
  const std::string check = ". Bitte unter Einstellungen -> KI-Anbieter pruefen.";
  // Each case pairs a reply with the text the user must see. A 404, or an error text that says
  // "not found" in upper or lower case, means the model is missing. Other error texts are quoted
  // with their whitespace collapsed, so "  out of\n  memory  " becomes "out of memory". An error
  // that is not a string is quoted as compact JSON, and a body without a usable error leaves the
  // HTTP status.
  struct Case {
    int status;
    std::string body;
    std::string want;
  } cases[] = {
      {404, "", model_missing_message("gemma3:4b")},
      {400, R"({"error": "model 'gemma3:4b' NOT FOUND, try pulling it first"})", model_missing_message("gemma3:4b")},
      {500, R"({"error": "  out of\n  memory  "})", refused + ": out of memory" + check},
      {500, "", refused + " (HTTP 500)" + check},
      {503, "<html>busy</html>", refused + " (HTTP 503)" + check},
      {500, R"({"error": {"code": 7}})", refused + R"(: {"code":7})" + check},
  };
  auto c = client();
  // Streamed and structured calls take different paths through the client, so both are held to the
  // same text for every case.
  for (const auto& k : cases) {
    reply(k.status, k.body);
    EXPECT_EQ(error_of([&] { c->generate_raw("x"); }), k.want) << k.status << " " << k.body;
    EXPECT_EQ(error_of([&] { c->generate_structured("x", Json::object()); }), k.want) << k.status;
  }
  // A long error is cut: 400 characters go in and 300 appear in the message.
  reply(500, R"({"error": ")" + std::string(400, 'x') + "\"}");
  EXPECT_EQ(error_of([&] { c->generate_raw("x"); }), refused + ": " + std::string(300, 'x') + check);
}

TEST_F(OllamaClientTest, UnreachableHungAndBrokenRuntimes) {
  FakeRuntime closed;
  // The address is read while the runtime still has its port. After stop() it is a loopback
  // address at which nobody answers.
  const std::string closed_url = closed.base_url();
  closed.stop();
  OllamaClient gone("", "gemma3:4b", 64, testing::scripted_pseudonymizer({}), [](const audit::AuditEntry&) {},
                    closed_url);
  EXPECT_EQ(error_of([&] { gone.generate_raw("x"); }), LOCAL_UNREACHABLE_MESSAGE);

  runtime_.on_chat([](const RuntimeRequest&) {
    RuntimeReply r;
    r.hang = true;
    return r;
  });
  // The short limit of 0.3 seconds lets the hanging runtimes below fail quickly; the default of
  // the helper would wait 5 seconds each time.
  auto c = client(8192, 0.3);
  EXPECT_EQ(error_of([&] { c->generate_raw("x"); }), LOCAL_TIMEOUT_MESSAGE);
  // The progress must be closed on the error path too, otherwise a display that polls it would
  // show a generation running forever.
  EXPECT_FALSE(generation_progress::snapshot().active);

  // A stream that sends, then falls silent, also times out.
  stream({FakeRuntime::chat_line("a"), FakeRuntime::chat_line("b")}, 1);
  runtime_.hold();
  EXPECT_EQ(error_of([&] { c->generate_raw("x"); }), LOCAL_TIMEOUT_MESSAGE);
  EXPECT_FALSE(generation_progress::snapshot().active);
  // Frees the paused reply before the next handler is installed.
  runtime_.release();

  runtime_.on_chat([](const RuntimeRequest&) {
    RuntimeReply r;
    r.lines = {FakeRuntime::chat_line("halb")};
    r.break_off = true;
    return r;
  });
  // The piece "halb" did arrive, but a broken connection discards it and raises an error instead
  // of passing half an answer off as a whole one.
  EXPECT_THROW(c->generate_raw("x"), core::ServiceError);
  EXPECT_FALSE(generation_progress::snapshot().active);
}

TEST_F(OllamaClientTest, RedirectsAreNeverFollowed) {
  FakeRuntime elsewhere;
  elsewhere.on_chat([](const RuntimeRequest&) {
    RuntimeReply r;
    r.lines = {FakeRuntime::chat_line("umgeleitet", true)};
    return r;
  });
  auto c = client();
  // The first two targets lie outside the device, and the message names them. The third is another
  // runtime on loopback: it is refused as well, with a different text, because the rule covers
  // redirects as such and not just foreign hosts.
  const struct {
    std::string location;
    std::string fragment;
  } cases[] = {
      {"http://198.51.100.7:11434/api/chat",
       "Ollama-Antwort kam nach einer Weiterleitung von einem nicht-lokalen Host (http://198.51.100.7:11434/api/chat). "
       "Kestravane folgt keiner Umleitung ausserhalb des Geraets."},
      {"http://evil.example.com/api/chat", "nicht-lokalen Host (http://evil.example.com/api/chat)"},
      {elsewhere.base_url() + "/api/chat", "Kestravane folgt keiner Weiterleitung."},
  };
  for (const auto& k : cases) {
    for (int status : {301, 307, 308}) {
      const std::string location = k.location;
      runtime_.on_chat([status, location](const RuntimeRequest&) {
        RuntimeReply r;
        r.status = status;
        r.location = location;
        return r;
      });
      const std::string e = error_of([&] { c->generate_raw("x"); });
      EXPECT_NE(e.find(k.fragment), std::string::npos) << e;
    }
  }
  // Checking the messages is not enough: a client could follow the redirect first and complain
  // afterwards. The second runtime must not have been contacted at all.
  EXPECT_EQ(elsewhere.requests().size(), 0u);
}

TEST_F(OllamaClientTest, AProxyFromTheEnvironmentIsNotUsed) {
  stream({FakeRuntime::chat_line("direkt", true)});
  auto c = client();
  const char* names[] = {"http_proxy", "HTTP_PROXY", "ALL_PROXY", "all_proxy"};
  for (const char* n : names) ::setenv(n, "http://127.0.0.1:9", 1);
  const std::string text = c->generate_raw("x").text;
  // The variables belong to the process, so they are removed before the check and do not reach
  // later tests.
  for (const char* n : names) ::unsetenv(n);
  EXPECT_EQ(text, "direkt");
}

TEST_F(OllamaClientTest, LocalhostIsResolvedAndPinnedToLoopback) {
  stream({FakeRuntime::chat_line("über localhost", true)});
  OllamaClient c("", "gemma3:4b", 64, testing::scripted_pseudonymizer({}), [](const audit::AuditEntry&) {},
                 "localhost:" + std::to_string(runtime_.port()));
  EXPECT_EQ(c.base_url(), "http://localhost:" + std::to_string(runtime_.port()));
  EXPECT_EQ(c.generate_raw("x").text, "über localhost");
  // Host names ignore case and may end in a dot, so this spelling still counts as localhost.
  EXPECT_TRUE(OllamaClient::is_available("http://LOCALHOST.:" + std::to_string(runtime_.port())));
}

TEST_F(OllamaClientTest, AddressesAndModelsThatWouldLeaveTheDevice) {
  // In the last address the part before the @ is user information. The host is evil.example.com,
  // so a check that looked at the beginning of the address would be fooled by the loopback number.
  for (const std::string bad : {"http://192.168.1.20:11434", "http://0.0.0.0:11434", "", "http://ollama.lan:11434",
                                 "http://127.0.0.1@evil.example.com/"}) {
    try {
      OllamaClient c("", "gemma3:4b", 64, testing::scripted_pseudonymizer({}), {}, bad);
      ADD_FAILURE() << bad;
    } catch (const core::UserError& e) {
      // The message shows the address without trailing slashes, so the expected text is trimmed
      // the same way.
      std::string trimmed = bad;
      while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
      EXPECT_EQ(std::string(e.what()),
                "OLLAMA_HOST (" + trimmed +
                    ") ist kein Loopback-Host. Kestravane verschickt keine Anfragen ausserhalb des Geraets an die "
                    "lokale KI.");
    }
    // The same addresses give a plain false here, where the constructor throws.
    EXPECT_FALSE(OllamaClient::is_available(bad));
  }
  // The cloud mark is found as a whole tag, as the end of a tag, and in front of a digest.
  for (const std::string cloud : {"gpt-oss:120b-cloud", "kimi:cloud", "library/deepseek:671b-cloud@sha256:ab"}) {
    EXPECT_THROW(OllamaClient("", cloud, 64, testing::scripted_pseudonymizer({}), {}, runtime_.base_url()),
                 core::UserError);
  }
  auto c = client();
  EXPECT_THROW(c->set_model("qwen3:cloud"), core::UserError);
  EXPECT_THROW(c->set_base_url("http://10.1.2.3"), core::UserError);
  // The refused setters threw before changing anything: the client still has its old model.
  EXPECT_EQ(c->model(), "gemma3:4b");
  EXPECT_EQ(runtime_.requests().size(), 0u);
}

TEST_F(OllamaClientTest, Availability) {
  EXPECT_TRUE(OllamaClient::is_available(runtime_.base_url()));
  // The runtime still accepts connections but fails its model list, and that alone makes it
  // unavailable.
  runtime_.set_tags_status(500);
  EXPECT_FALSE(OllamaClient::is_available(runtime_.base_url()));
  runtime_.set_tags_status(200);
  FakeRuntime closed;
  const std::string url = closed.base_url();
  closed.stop();
  EXPECT_FALSE(OllamaClient::is_available(url));
}

}  // namespace
}  // namespace kestravane::api

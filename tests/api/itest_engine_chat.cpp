// A chat turn through the real engine (anonymisation, tripwire,
// regurgitation check, restore) to each fake provider: the provider sees
// only surrogates and the answer, written in surrogates, comes back with the
// real values.
#include <gtest/gtest.h>

#include "fake_provider.h"
#include "kestravane/api/provider.h"
#include "kestravane/core/json.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/guard/tripwire.h"
#include "test_doubles.h"

namespace kestravane::api {
namespace {

using Json = core::Json;
using testing::FakeProvider;
using testing::FakeReply;
using testing::RecordedRequest;

constexpr const char* KEY = "sk-engine-test-0815";

// The user text of the outgoing request, in each wire format.
std::string outgoing_user_text(const std::string& provider, const Json& req) {
  if (provider == "gemini") return req["contents"].back()["parts"][0]["text"].get<std::string>();
  return req["messages"].back()["content"].get<std::string>();
}

std::string answer_body(const std::string& provider, const std::string& text) {
  if (provider == "claude") return Json{{"content", Json::array({{{"type", "text"}, {"text", text}}})}}.dump();
  if (provider == "gemini") {
    return Json{{"candidates", Json::array({{{"content", {{"parts", Json::array({{{"text", text}}})}}}}})}}.dump();
  }
  return Json{{"choices", Json::array({{{"message", {{"content", text}}}}})}}.dump();
}

class EngineChat : public ::testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(EngineChat, GermanLetterGoesOutPseudonymisedAndComesBackRestored) {
  const auto& [provider, suffix] = GetParam();
  FakeProvider server;
  std::vector<std::string> bodies;
  server.respond_with([&, provider = provider](const RecordedRequest& r) {
    const std::string sent = outgoing_user_text(provider, core::json_loads(r.body));
    bodies.push_back(sent + "\n" + r.body);
    // The model answers by quoting the letter it received.
    return FakeReply(200, answer_body(provider, "Entwurf:\n" + sent));
  });
  ClientFactoryOptions f;
  f.base_urls[provider] = server.base_url(suffix);
  f.transport = TransportOptions{5, 5, 0, 0};
  f.audit = [](const audit::AuditEntry&) {};
  GetClientArgs args;
  args.ai_mode = "cloud";
  auto client = get_client(provider, KEY, args, f);

  ChatOptions o;
  o.case_id = "akte-engine";
  const ChatResult r = client->chat(testing::GERMAN_LETTER, o);
  ASSERT_EQ(bodies.size(), 1u);
  // The identifiers the engine must always catch, and every value it replaced.
  std::vector<std::string> reals = {"DE89 3704 0044 0532 0130 00", "sabine.krueger@example.de", "12.03.2024"};
  for (const auto& c : r.changes) reals.push_back(core::to_utf8(c.real));
  for (const auto& real : reals) {
    EXPECT_EQ(bodies[0].find(real), std::string::npos) << "real value reached the provider: " << real;
    EXPECT_NE(r.deanonymized_response.find(core::to_u32(real)), std::u32string::npos) << "not restored: " << real;
  }
  EXPECT_GE(r.changes.size(), 3u);
  EXPECT_TRUE(r.regurgitation_hits.empty());
  EXPECT_EQ(r.deanonymized_response, U"Entwurf:\n" + testing::GERMAN_LETTER);

  // The same case: a real value in the system prompt is blocked.
  const std::size_t before = server.requests().size();
  ChatOptions leak;
  leak.session = r.session;
  leak.system_prompt = U"Konto der Mandantin: DE89 3704 0044 0532 0130 00";
  EXPECT_THROW(client->chat(U"Bitte kürzer.", leak), engine::LeakError);
  EXPECT_EQ(server.requests().size(), before);
}

INSTANTIATE_TEST_SUITE_P(Providers, EngineChat,
                         ::testing::Values(std::pair<std::string, std::string>{"claude", ""},
                                           std::pair<std::string, std::string>{"openai", "/v1"},
                                           std::pair<std::string, std::string>{"mistral", "/v1"},
                                           std::pair<std::string, std::string>{"gemini", "/v1beta"}),
                         [](const auto& info) { return info.param.first; });

}  // namespace
}  // namespace kestravane::api

// The factory and the chat order, with a recording client (no network).
#include <gtest/gtest.h>

#include "kestravane/api/cloud_clients.h"
#include "kestravane/api/provider.h"
#include "test_doubles.h"

namespace kestravane::api {
namespace {

// Stands in for a provider by overriding only the send hooks; the chat and generate methods the
// tests call come from the base class. What reaches send_chat is exactly what would leave the
// process, so tests read "sent" to see the outgoing text, and an empty "sent" shows that nothing
// was passed on.
class RecordingClient final : public ChatClient {
 public:
  using ChatClient::ChatClient;
  std::string endpoint_label() const override { return "test.endpoint"; }
  std::string kind() const override { return "test"; }
  std::vector<std::vector<Message>> sent;
  // send_chat reads this at call time, so a test that needs another reply must set it before it
  // calls chat.
  std::string answer = "Antwort an Martina Hoffmann";

 protected:
  ProviderAnswer send_chat(const std::vector<Message>& m, const std::string&, bool, bool,
                           const std::vector<core::Json>&) override {
    sent.push_back(m);
    // Only input_tokens is reported. The output count is left out on purpose of the test below
    // that expects it to come back as 0.
    return {answer, {{"input_tokens", 3}}, {}};
  }
  // Echoes the prompt, so a caller of generate_raw can compare the result with its own input.
  ProviderAnswer send_raw(const std::string& p, const std::string&) override { return {p, {}, {}}; }
  StructuredResult send_structured(const std::string&, const core::Json&, const std::string&,
                                   const std::string&) override {
    StructuredResult r;
    r.data = core::Json::array();  // not an object: the base class must normalise it
    return r;
  }
};

// The audit callback captures "this" and writes to "audits". That vector is declared before the
// client, so it is built first and destroyed last, and the callback has a live target for the
// client's whole life. Keep this order, and don't copy or move a Fixture: the copied callback
// would still point at the old object.
struct Fixture {
  std::vector<audit::AuditEntry> audits;
  RecordingClient client;
  explicit Fixture(Pseudonymizer p = testing::scripted_pseudonymizer(testing::german_letter_table()))
      : client("m", 4096, std::move(p), [this](const audit::AuditEntry& e) { audits.push_back(e); }) {}
};

// Leaving out the model passes nullopt, which makes get_client choose the provider's default
// model.
GetClientArgs args(const std::string& mode, std::optional<std::string> model = std::nullopt) {
  GetClientArgs a;
  a.ai_mode = mode;
  a.model = std::move(model);
  return a;
}

// Replaces the audit sink and the pseudonymizer, so the factory tests depend on neither the
// production sink nor the production binding.
ClientFactoryOptions quiet() {
  ClientFactoryOptions f;
  f.audit = [](const audit::AuditEntry&) {};
  f.pseudonymizer = testing::scripted_pseudonymizer({});
  return f;
}

// FAIL() is reached only if get_client returns. The message must quote the id as typed, with its
// capital F, and list the allowed ids in this order.
TEST(Factory, UnknownProviderNamesTheAllowedIds) {
  try {
    get_client("Foo", "k", args("cloud"), quiet());
    FAIL();
  } catch (const core::UserError& e) {
    EXPECT_STREQ(e.what(), "Unbekannter Provider: 'Foo'. Erlaubt: claude, openai, gemini, mistral, ollama");
  }
}

// "MISTRAL" is in the list to show that the refusal ignores case. ADD_FAILURE records a miss and
// lets the loop go on, so one accepted provider doesn't hide the others.
TEST(Factory, LocalModeRefusesEveryCloudProvider) {
  for (const char* p : {"claude", "openai", "gemini", "mistral", "MISTRAL"}) {
    try {
      get_client(p, "k", args("local"), quiet());
      ADD_FAILURE() << p;
    } catch (const LocalModeViolation& e) {
      EXPECT_EQ(std::string(e.what()), LOCAL_MODE_MESSAGE);
    }
  }
  // The local runtime is the one provider local mode allows; it needs no key.
  auto local = get_client("ollama", "", args("local"), quiet());
  EXPECT_EQ(local->kind(), "ollama");
  EXPECT_EQ(local->model(), "gemma3:4b");
  EXPECT_EQ(local->endpoint_label(), "ollama.chat");
  EXPECT_FALSE(local->supports_limit_requests());
}

// "Claude" with a capital still yields kind "claude". An explicit model, as for mistral, replaces
// the default one.
TEST(Factory, MakesTheRightClientWithDefaults) {
  auto c = get_client("Claude", "k", args("cloud"), quiet());
  EXPECT_EQ(c->kind(), "claude");
  EXPECT_EQ(c->model(), "claude-sonnet-4-6");
  EXPECT_EQ(c->max_tokens(), 4096);
  EXPECT_FALSE(c->supports_limit_requests());
  auto m = get_client("mistral", "k", args("cloud", "mistral-small"), quiet());
  EXPECT_EQ(m->endpoint_label(), "mistral.chat.completions");
  EXPECT_EQ(m->model(), "mistral-small");
  // The cast to a reference throws std::bad_cast if the client has another type, so this also
  // checks that Mistral is served by OpenAIClient with a different base URL.
  EXPECT_EQ(dynamic_cast<OpenAIClient&>(*m).base_url(), "https://api.mistral.ai/v1");
  EXPECT_EQ(get_client("openai", "k", args("cloud"), quiet())->endpoint_label(), "openai.chat.completions");
  auto g = get_client("gemini", "k", args("cloud"), quiet());
  EXPECT_EQ(g->model(), "gemini-3.5-flash-lite");
  EXPECT_TRUE(g->supports_limit_requests());
}

// The two lookups treat case differently. provider_label matches exactly and returns an unmatched
// id unchanged, so "Claude" comes back as "Claude"; provider_needs_key finds "OLLAMA" despite its
// capitals. An unknown provider counts as needing a key.
TEST(Factory, LabelsAndKeys) {
  EXPECT_EQ(provider_label("claude"), "Claude (Anthropic)");
  EXPECT_EQ(provider_label("Claude"), "Claude");
  EXPECT_FALSE(provider_needs_key("OLLAMA"));
  EXPECT_TRUE(provider_needs_key("mistral"));
  EXPECT_TRUE(provider_needs_key("unknown"));
}

// No session is passed in, so chat has to create one and take its mode from the options.
TEST(ChatOrder, ChatWithoutSessionCreatesOneInTheRequestedMode) {
  Fixture f;
  ChatOptions o;
  o.mode = "token";
  const ChatResult r = f.client.chat(U"an Sabine Krüger", o);
  ASSERT_TRUE(r.session);
  EXPECT_EQ(r.session->mode, "token");
  EXPECT_EQ(r.usage.at("input_tokens"), 3);
  // send_chat gave no output count; the result must still hold the key, because at() throws on a
  // missing one.
  EXPECT_EQ(r.usage.at("output_tokens"), 0);
}

// The mode is set on the session and not in the options, so the placeholder P_001 in the prompt
// shows that the session's own mode was used.
TEST(ChatOrder, ChatMultiKeepsTheSessionsMode) {
  Fixture f;
  auto s = std::make_shared<session::Session>();
  s->mode = "token";
  ChatOptions o;
  o.session = s;
  const ChatResult r = f.client.chat_multi({{"user", U"an Sabine Krüger", ""}}, o);
  // Compares addresses: the result must share the caller's session, not hold a copy of it.
  EXPECT_EQ(r.session.get(), s.get());
  EXPECT_EQ(s->mode, "token");
  EXPECT_EQ(r.anonymized_prompt, U"an P_001");
}

// With no user message there is nothing to replace, yet the call still writes one audit entry and
// sends the assistant text unchanged.
TEST(ChatOrder, ChatMultiWithoutUserMessageAuditsClean) {
  Fixture f;
  const ChatResult r = f.client.chat_multi({{"assistant", U"Hallo", ""}}, {});
  ASSERT_EQ(f.audits.size(), 1u);
  EXPECT_EQ(f.audits[0].status, "clean");
  EXPECT_EQ(f.audits[0].replaced, 0);
  EXPECT_TRUE(r.changes.empty());
  EXPECT_EQ(f.client.sent.at(0).at(0).content, U"Hallo");
  // An empty message list must not throw. This second call comes after the audit count was
  // checked, so it can't disturb that number.
  EXPECT_EQ(f.client.chat_multi({}, {}).original_prompt, U"");
}

// Fixes the order of steps: pseudonymisation runs before the audit entry and before the send. If
// either moved ahead of it, one of the two lists would no longer be empty when the exception
// reaches the caller.
TEST(ChatOrder, PseudonymisationFailureWritesNothingAndSendsNothing) {
  Pseudonymizer p = testing::scripted_pseudonymizer({});
  p.anonymize = [](const std::u32string&, session::Session&, const AnonymizeOptions&) -> session::AnonymizeResult {
    throw core::InternalError("kaputt");
  };
  Fixture f(p);
  EXPECT_THROW(f.client.chat(U"x", {}), core::InternalError);
  EXPECT_TRUE(f.audits.empty());
  EXPECT_TRUE(f.client.sent.empty());
}

// An unset callback must stop the chat with InternalError before the send. Skipping the check
// would let the text out, and another exception type would fail the test too.
TEST(ChatOrder, MissingSafeguardFailsClosed) {
  Pseudonymizer p = testing::scripted_pseudonymizer({});
  p.assert_safe = nullptr;
  Fixture f(p);
  EXPECT_THROW(f.client.chat(U"x", {}), core::InternalError);
  EXPECT_TRUE(f.client.sent.empty());
}

// Each callback converts to false when unset. The test looks only at whether they are bound and
// calls none of them.
TEST(ChatOrder, ProductionBindingHasAllFourSafeguards) {
  const Pseudonymizer p = production_pseudonymizer();
  EXPECT_TRUE(p.anonymize && p.assert_safe && p.check_regurgitation && p.restore);
}

// The first client's sink throws, and the chat must complete all the same. That sink records
// nothing, so the categories are read from a second chat on a fresh Fixture.
TEST(ChatOrder, AuditFailureIsIgnoredAndCategoriesAreSorted) {
  RecordingClient c("m", 4096, testing::scripted_pseudonymizer(testing::german_letter_table()),
                    [](const audit::AuditEntry&) { throw core::FileError("disk"); });
  EXPECT_NO_THROW(c.chat(testing::GERMAN_LETTER, {}));
  Fixture f;
  f.client.chat(testing::GERMAN_LETTER, {});
  // The vectors are compared element by element, so the categories must come out in alphabetical
  // order, whatever order the letter has them in.
  EXPECT_EQ(f.audits.at(0).categories, (std::vector<std::string>{"DAT", "IBAN", "MAIL", "P"}));
  EXPECT_EQ(f.audits.at(0).endpoint, "test.endpoint");
}

// The answer repeats a real name from the prompt instead of its replacement. The hit must appear
// both in the result and on the session, while the reply text itself stays unchanged.
TEST(ChatOrder, RegurgitatedRealValueIsRecordedOnTheSession) {
  Fixture f;
  f.client.answer = "Sie meinen Sabine Krüger?";
  const ChatResult r = f.client.chat(U"an Sabine Krüger", {});
  ASSERT_EQ(r.regurgitation_hits.size(), 1u);
  EXPECT_EQ(r.session->regurgitation_hits.size(), 1u);
  EXPECT_EQ(r.deanonymized_response, U"Sie meinen Sabine Krüger?");
}

// The recording client returns a JSON array, so the object seen here can only come from the base
// class.
TEST(ChatOrder, GenerateStructuredNormalisesNonObjects) {
  Fixture f;
  EXPECT_TRUE(f.client.generate_structured("p", core::Json::object()).data.is_object());
  EXPECT_EQ(f.client.generate_raw("roh", "", "c1").text, "roh");
  // Both calls write an audit entry, in call order, so index 1 belongs to generate_raw. ASSERT
  // stops the test before that index is read if an entry is missing.
  ASSERT_EQ(f.audits.size(), 2u);
  EXPECT_EQ(f.audits[1].endpoint, "raw");
  EXPECT_EQ(f.audits[1].case_id, "c1");
}

}  // namespace
}  // namespace kestravane::api

/*
 * Checks how a provider and model lead to the extra request fields for thinking. thinking_family
 * picks the family, thinking_kwargs turns it and the output limit into fields, and apply_thinking
 * puts them into an existing request. A pair without a family makes thinking_kwargs throw, so
 * callers should ask supports_thinking first and show unsupported_reason if it says no.
 */
#include <gtest/gtest.h>

#include "kestravane/api/thinking.h"
#include "kestravane/core/errors.h"

namespace kestravane::api {
namespace {

// The provider is part of the key: "o3" has a family under openai but none under ollama.
// Neighbouring versions can differ, as opus 4-5 takes a budget and opus 4-6 is adaptive.
TEST(Thinking, FamiliesByProviderAndPrefix) {
  struct Case {
    const char* provider;
    const char* model;
    const char* family;  // "" = none
  };
  const Case cases[] = {
      {"claude", "claude-opus-4-6-20260101", "claude-adaptive"},
      {"claude", "claude-opus-4-5-20251101", "claude-budget"},
      {"claude", "claude-sonnet-4-6", "claude-adaptive"},
      {"claude", "claude-3-5-sonnet-latest", ""},
      {" Claude ", "claude-haiku-4-5", "claude-budget"},
      {"openai", "  O3-MINI ", "openai-effort"},
      {"openai", "gpt-5.1", "openai-effort"},
      {"openai", "gpt-4o", ""},
      {"gemini", "gemini-2.5-flash-lite", "gemini-budget"},
      {"gemini", "gemini-3.5-flash-lite", "gemini-level"},
      {"gemini", "gemini-1.5-pro", ""},
      {"mistral", "mistral-large-latest", ""},
      {"openai", "", ""},
      {"ollama", "o3", ""},
  };
  for (const auto& c : cases) {
    const auto f = thinking_family(c.provider, c.model);
    EXPECT_EQ(f.value_or(""), c.family) << c.provider << " " << c.model;
    // The std::string is needed because comparing two char pointers would compare addresses, not
    // text.
    EXPECT_EQ(supports_thinking(c.provider, c.model), std::string(c.family) != "");
  }
}

// The expected budgets fit half the limit with a floor of 4096: a limit of 20000 gives 10000,
// while 4096 would give 2048 and is lifted to 4096. The output limit then rises to 8192, leaving
// room for the answer. The adaptive family gets no number.
TEST(Thinking, BudgetsFollowTheOutputLimit) {
  EXPECT_EQ(thinking_kwargs("claude", "claude-opus-4-5", 4096),
            (core::Json{{"max_tokens", 8192}, {"thinking", {{"type", "enabled"}, {"budget_tokens", 4096}}}}));
  EXPECT_EQ(thinking_kwargs("claude", "claude-opus-4-5", 20000)["thinking"]["budget_tokens"], 10000);
  EXPECT_EQ(thinking_kwargs("gemini", "gemini-2.5-pro", 4096)["thinking_config"]["thinking_budget"], 4096);
  EXPECT_EQ(thinking_kwargs("gemini", "gemini-2.5-pro", std::nullopt)["max_output_tokens"], 8192);
  EXPECT_EQ(thinking_kwargs("claude", "claude-opus-4-6", 4096)["thinking"], (core::Json{{"type", "adaptive"}}));
}

// The request is changed in place. The old key must go, since OpenAI's reasoning models take
// max_completion_tokens instead of max_tokens.
TEST(Thinking, OpenAIRequestKeepsNoMaxTokens) {
  core::Json req = {{"model", "o3"}, {"max_tokens", 4096}, {"messages", core::Json::array()}};
  apply_thinking("openai", "o3", 4096, req);
  EXPECT_FALSE(req.contains("max_tokens"));
  EXPECT_EQ(req["max_completion_tokens"], 8192);
  EXPECT_EQ(req["reasoning_effort"], "high");
}

TEST(Thinking, PairWithoutFamilyRaises) {
  try {
    thinking_kwargs("openai", "gpt-4o", 4096);
    FAIL();
  } catch (const core::UserError& e) {
    EXPECT_STREQ(e.what(), "Kein Nachdenk-Modus bekannt für 'openai' / Modell 'gpt-4o'");
  }
}

// A provider without any thinking mode gets the first text whatever the model. The function
// doesn't check support itself: "claude-opus-4-6" has a family and still gets the "not known"
// text, so call it only after supports_thinking returned false.
TEST(Thinking, UnsupportedReasonDistinguishesProviderFromModel) {
  EXPECT_EQ(unsupported_reason("mistral", "x"),
            "Der Anbieter 'mistral' hat in Kestravane keinen Nachdenk-Modus. Dafür bitte Claude, ChatGPT (OpenAI) oder "
            "Gemini nutzen.");
  EXPECT_EQ(unsupported_reason("mistral", "x", "en"),
            "The provider 'mistral' has no thinking mode in Kestravane. Use Claude, ChatGPT (OpenAI) or Gemini for it.");
  EXPECT_EQ(unsupported_reason("claude", "claude-opus-4-6"),
            "Für das Modell 'claude-opus-4-6' ist kein Nachdenk-Modus bekannt. Bitte ein Modell dieses Anbieters "
            "wählen, das ihn beherrscht (siehe Einstellungen).");
}

}  // namespace
}  // namespace kestravane::api

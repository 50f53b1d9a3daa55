/*
 * Checks the provider table and the string rules that tell whether an address is loopback and
 * whether a model name means a cloud model. The rules are tested as rows of input and expected
 * answer, with the input streamed into the failure message so that a broken row names itself. The
 * last test clears the recommender hook, which is state shared by the whole process.
 */
#include "kestravane/config/local_runtime.h"

#include <gtest/gtest.h>

#include "kestravane/config/providers.h"

namespace kestravane::config {
namespace {

TEST(ProviderTable, OrderLabelsAndDefaults) {
  const auto& t = PROVIDERS();
  ASSERT_EQ(t.size(), 5u);
  const char* ids[] = {"claude", "openai", "gemini", "mistral", "ollama"};
  const char* labels[] = {"Claude (Anthropic)", "ChatGPT (OpenAI)", "Google Gemini", "Mistral AI (Sitz Frankreich)",
                          "Ollama (lokal, offline)"};
  const char* models[] = {"claude-sonnet-4-6", "gpt-4o", "gemini-3.5-flash-lite", "mistral-large-latest", "gemma3:4b"};
  // The index carries meaning: just row 4 is keyless and just row 3 has a base_url, so a new or
  // moved provider changes these numbers too.
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(t[i].id, ids[i]);
    EXPECT_EQ(t[i].label, labels[i]);
    EXPECT_EQ(t[i].default_model, models[i]);
    EXPECT_EQ(t[i].keyless, i == 4);
    EXPECT_EQ(t[i].base_url.empty(), i != 3);
  }
  EXPECT_TRUE(t[3].base_url.ends_with("/v1"));
  // Ids match case-sensitively, and an unknown id gives null.
  EXPECT_EQ(find_provider("Claude"), nullptr);
  EXPECT_EQ(find_provider("openai")->label, "ChatGPT (OpenAI)");
}

TEST(LocalRuntime, LoopbackAddresses) {
  const std::pair<const char*, bool> cases[] = {
      {"http://localhost:11434", true},
      {"http://LOCALHOST.:11434/", true},
      {"localhost", true},
      {"127.0.0.1:11434", true},
      {"http://127.8.9.10", true},
      {"https://[::1]:11434/api", true},
      {"::1", true},
      {"http://[::ffff:127.0.0.1]:11434", true},
      {"http://[::ffff:10.0.0.1]:11434", false},
      {"http://user@127.0.0.1:11434", true},
      {"http://127.0.0.1@evil.example.com", false},
      {"http://localhost.evil.com", false},
      {"http://10.0.0.5:11434", false},
      {"http://0.0.0.0:11434", false},
      {"http://[::2]", false},
      {"http://example.com", false},
      {"http://127.0.0.1:notaport", false},
      {"http://[::1", false},
      {"", false},
      {"http://", false},
  };
  // The host is what follows the @, so a loopback address in the user part does not count. A bad
  // port or an unclosed bracket gives false.
  for (auto [url, want] : cases) EXPECT_EQ(is_loopback_url(url), want) << url;
}

TEST(LocalRuntime, CloudModels) {
  const std::pair<const char*, bool> cases[] = {
      {"gpt-oss:120b-cloud", true}, {"deepseek-v3.1:671B-CLOUD", true}, {"kimi:cloud", true},
      {"library/qwen3:cloud@sha256:abc", true}, {"cloud", true}, {"my-cloud", true},
      {"qwen2.5:7b", false}, {"cloudy:7b", false}, {"gemma3:4b", false},
      {"org/cloud:7b", false}, {"x:7b@cloud", false}, {"", false},
  };
  // With a tag, the tag decides and a digest after @ is ignored; without one, the name's ending
  // does.
  for (auto [name, want] : cases) EXPECT_EQ(is_cloud_model(name), want) << name;
}

TEST(LocalRuntime, NoRecommenderAnswersEmpty) {
  set_model_recommender(nullptr);
  EXPECT_EQ(best_model_for(), "");
  EXPECT_FALSE(default_base_url().empty());
}

}  // namespace
}  // namespace kestravane::config

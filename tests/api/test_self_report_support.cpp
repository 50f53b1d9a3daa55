// The self-report decision: measured tables, trusted models, the setting,
// and the reason texts.
#include <gtest/gtest.h>

#include "kestravane/api/self_report_support.h"

namespace kestravane::api {
namespace {

// The trusted models are stored as JSON text, not as a list. That lets a test pass broken text;
// the default "[]" trusts no model.
config::Settings with(bool enabled, std::string trusted = "[]") {
  config::Settings s;
  s.self_report_enabled = enabled;
  s.self_report_trusted_models = std::move(trusted);
  return s;
}

// The near misses define the matching. A full date suffix belongs to its base model, so
// "gpt-4o-2024-08-06" counts as "gpt-4o", but "2024-8-6" doesn't. For ollama a further part after
// a hyphen is accepted, while "7bx" is a different model. The provider must match too, and outer
// spaces and case are ignored.
TEST(SelfReport, MeasuredTables) {
  struct Case {
    const char* provider;
    const char* model;
    bool verified;
    bool failed;
  } cases[] = {
      {"openai", "gpt-4o", true, false},
      {"openai", "gpt-4o-2024-08-06", true, false},
      {" OpenAI ", " GPT-4O ", true, false},
      {"openai", "gpt-4o-2024-8-6", false, false},
      {"openai", "gpt-4o-mini", false, true},
      {"openai", "gpt-4o-mini-2024-07-18", false, true},
      {"ollama", "mistral-small:24b", true, false},
      {"ollama", "mistral-small:24b-instruct-q4", true, false},
      {"openai", "mistral-small:24b", false, false},
      {"ollama", "qwen2.5:7b", false, true},
      {"ollama", "qwen2.5:7b-instruct", false, true},
      {"ollama", "qwen2.5:7bx", false, false},
      {"claude", "claude-sonnet-4-6", false, false},
  };
  // Both functions run on each row. A model in neither table gives false twice, which means
  // unmeasured, not failed.
  for (const auto& c : cases) {
    EXPECT_EQ(is_verified(c.provider, c.model), c.verified) << c.provider << " " << c.model;
    EXPECT_EQ(is_measured_failed(c.provider, c.model), c.failed) << c.provider << " " << c.model;
  }
}

// The rows show which rule wins. The switched-off setting beats everything, then a failed
// measurement beats trust, then come approval by measurement and manual trust, and what is left is
// off. So "gpt-4o-mini" stays inactive although it is in the trusted list.
TEST(SelfReport, DecisionAndReasons) {
  // The first entry has outer spaces and capitals and must still match "claude/claude-sonnet-4-6";
  // the empty entry must do no harm to the others.
  const std::string trusted = R"([" Claude/Claude-Sonnet-4-6 ", "openai/gpt-4o-mini", ""])";
  struct Case {
    const char* provider;
    const char* model;
    config::Settings settings;
    const char* lang;
    bool active;
    // Tells whether the model is in the trusted list, not whether that decided the result; it can
    // be true while "active" is false.
    bool trusted;
    std::string reason;
  } cases[] = {
      {"openai", "gpt-4o-2024-08-06", with(true), "de", true, false,
       "Für Modell 'gpt-4o-2024-08-06' gemessen und freigegeben."},
      {"openai", "gpt-4o", with(true), "en", true, false, "Measured and approved for model 'gpt-4o'."},
      {"openai", "gpt-4o-mini", with(true, trusted), "de", false, true,
       "Für Modell 'gpt-4o-mini' gemessen — Fehlalarm oder zu niedrige Lieferquote, deshalb aus."},
      {"openai", "gpt-4o-mini", with(true), "en", false, false,
       "Measured for model 'gpt-4o-mini' — false alarm or too low delivery rate, therefore off."},
      {"claude", "claude-sonnet-4-6", with(true, trusted), "de", true, true,
       "Für Modell 'claude-sonnet-4-6' nicht gemessen, aber manuell als vertrauenswürdig markiert."},
      {"claude", "claude-sonnet-4-6", with(true, trusted), "en", true, true,
       "Not measured for model 'claude-sonnet-4-6', but manually marked trusted."},
      {"claude", "claude-sonnet-4-6", with(false, trusted), "de", false, true,
       "Die Selbstauskunft ist in den Einstellungen ausgeschaltet."},
      {"openai", "gpt-4o", with(false), "en", false, false, "Self-report is turned off in settings."},
      {"claude", "claude-sonnet-4-6", with(true, "kein json"), "de", false, false,
       "Für Modell 'claude-sonnet-4-6' nicht gemessen — standardmäßig aus."},
      {"claude", "claude-sonnet-4-6", with(true, R"({"claude/claude-sonnet-4-6": true})"), "en", false, false,
       "Not measured for model 'claude-sonnet-4-6' — off by default."},
  };
  // The last two rows hold text that is not JSON and a JSON object instead of an array. Both must
  // count as an empty list and not throw, even though the object has the matching key.
  for (const auto& c : cases) {
    const SelfReportStatus s = self_report_status(c.provider, c.model, c.settings, c.lang);
    EXPECT_EQ(s.active, c.active) << c.provider << "/" << c.model;
    EXPECT_EQ(s.trusted_override, c.trusted) << c.provider << "/" << c.model;
    EXPECT_EQ(s.reason, c.reason);
  }
}

}  // namespace
}  // namespace kestravane::api

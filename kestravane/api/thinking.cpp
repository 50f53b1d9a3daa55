/*
 * Finds a model's thinking family by id prefix and turns it into the request fields of that
 * provider. thinking_family is the shared lookup: supports_thinking only asks whether it found
 * something, and thinking_kwargs chooses its fields by the family name. apply_thinking then writes
 * those fields into a request the caller already built, replacing or deleting what is there.
 */
#include "kestravane/api/thinking.h"

#include <algorithm>

#include "kestravane/core/errors.h"
#include "kestravane/core/unicode.h"

namespace kestravane::api {
namespace {

struct FamilyRow {
  const char* provider;
  const char* family;
  std::vector<const char*> prefixes;
};

// Prefixes are plain text and also cover longer ids: "o3" takes in "o3-mini", and "gpt-5" takes in
// "gpt-5-mini". A new prefix that begins like one in an earlier row of the same provider would be
// caught by that earlier row.
const std::vector<FamilyRow>& families() {
  static const std::vector<FamilyRow> rows = {
      {"claude", "claude-adaptive",
       {"claude-fable-5", "claude-mythos-5", "claude-opus-5", "claude-opus-4-8", "claude-opus-4-7", "claude-opus-4-6",
        "claude-sonnet-5", "claude-sonnet-4-6", "claude-haiku-5"}},
      {"claude", "claude-budget",
       {"claude-opus-4-5", "claude-opus-4-1", "claude-opus-4-0", "claude-opus-4-2", "claude-sonnet-4-5",
        "claude-sonnet-4-2", "claude-haiku-4-5", "claude-opus-4-20", "claude-sonnet-4-20"}},
      {"openai", "openai-effort", {"o1", "o3", "o4", "gpt-5"}},
      {"gemini", "gemini-budget", {"gemini-2.5-pro", "gemini-2.5-flash"}},
      {"gemini", "gemini-level", {"gemini-3"}},
  };
  return rows;
}

std::string norm(std::string_view s) { return core::lower(core::strip(s)); }

}  // namespace

std::optional<std::string> thinking_family(std::string_view provider, std::string_view model) {
  const std::string p = norm(provider);
  const std::string m = norm(model);
  if (m.empty()) return std::nullopt;
  for (const auto& row : families()) {
    if (p != row.provider) continue;
    for (const char* prefix : row.prefixes) {
      // Searching backwards from position 0 can match only at the start, which makes this a
      // starts-with test.
      if (m.rfind(prefix, 0) == 0) return std::string(row.family);
    }
  }
  return std::nullopt;
}

bool supports_thinking(std::string_view provider, std::string_view model) {
  return thinking_family(provider, model).has_value();
}

// The family table is not consulted here, so call this only for a pair already found unsupported;
// it merely tells an outside provider from an unknown model of a supported one.
std::string unsupported_reason(std::string_view provider, std::string_view model, std::string_view lang) {
  const bool en = lang == "en";
  const std::string p = norm(provider);
  const bool inside = std::find(THINKING_PROVIDERS.begin(), THINKING_PROVIDERS.end(), p) != THINKING_PROVIDERS.end();
  if (!inside) {
    return en ? "The provider '" + std::string(provider) +
                    "' has no thinking mode in Kestravane. Use Claude, ChatGPT (OpenAI) or Gemini for it."
              : "Der Anbieter '" + std::string(provider) +
                    "' hat in Kestravane keinen Nachdenk-Modus. Dafür bitte Claude, ChatGPT (OpenAI) oder Gemini nutzen.";
  }
  return en ? "The model '" + std::string(model) +
                  "' is not known to support extended thinking. Choose a model of this provider that does (see settings)."
            : "Für das Modell '" + std::string(model) +
                  "' ist kein Nachdenk-Modus bekannt. Bitte ein Modell dieses Anbieters wählen, das ihn beherrscht (siehe Einstellungen).";
}

core::Json thinking_kwargs(std::string_view provider, std::string_view model, std::optional<std::int64_t> max_tokens) {
  const auto family = thinking_family(provider, model);
  if (!family) {
    throw core::UserError("Kein Nachdenk-Modus bekannt für '" + std::string(provider) + "' / Modell '" +
                          std::string(model) + "'");
  }
  // A missing or small limit is raised to 8192, a larger one kept. The budget is half of it: 4096
  // becomes 8192 with a budget of 4096, and 20000 gives 10000. The budget thus stays below the
  // limit and leaves room for the answer.
  const std::int64_t w = std::max<std::int64_t>(max_tokens.value_or(0), MIN_MAX_TOKENS_WITH_THINKING);
  const std::int64_t budget = std::max<std::int64_t>(MIN_THINKING_BUDGET, w / 2);
  core::Json out = core::Json::object();
  if (*family == "claude-adaptive") {
    out["max_tokens"] = w;
    out["thinking"] = {{"type", "adaptive"}};
  } else if (*family == "claude-budget") {
    out["max_tokens"] = w;
    out["thinking"] = {{"type", "enabled"}, {"budget_tokens", budget}};
  } else if (*family == "openai-effort") {
    out["max_completion_tokens"] = w;
    out["reasoning_effort"] = std::string(OPENAI_REASONING_EFFORT);
    // The limit travels as max_completion_tokens for this family, so a max_tokens already in the
    // request has to go; the marker tells apply_thinking to delete it.
    out["max_tokens"] = "remove";
  } else if (*family == "gemini-budget") {
    out["max_output_tokens"] = w;
    out["thinking_config"] = {{"thinking_budget", budget}};
  } else {  // gemini-level
    out["max_output_tokens"] = w;
    out["thinking_config"] = {{"thinking_level", std::string(GEMINI_THINKING_LEVEL)}};
  }
  return out;
}

core::Json& apply_thinking(std::string_view provider, std::string_view model, std::optional<std::int64_t> max_tokens,
                           core::Json& request) {
  // Computed before the request is touched, so the exception for a pair without a family leaves
  // the request as it was.
  const core::Json fields = thinking_kwargs(provider, model, max_tokens);
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    if (it.value().is_string() && it.value().get<std::string>() == "remove") {
      request.erase(it.key());
    } else {
      // The whole value is replaced, not merged: a thinking_config already in the request loses
      // its other entries.
      request[it.key()] = it.value();
    }
  }
  return request;
}

}  // namespace kestravane::api

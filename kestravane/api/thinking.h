// Extended-thinking options: which provider/model pairs can reason at
// length, and the request fields that switch it on.
//
// A model belongs to a family by provider and model-id prefix (both trimmed
// and lower-cased; the first matching row wins). The family decides the
// request fields; a pair without a family has no thinking mode.
//
// Thread-safety: pure functions over immutable tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::api {

inline const std::vector<std::string> THINKING_PROVIDERS = {"claude", "openai", "gemini"};
inline constexpr std::int64_t MIN_MAX_TOKENS_WITH_THINKING = 8192;
inline constexpr std::int64_t MIN_THINKING_BUDGET = 1024;
inline constexpr std::string_view OPENAI_REASONING_EFFORT = "high";
inline constexpr std::string_view GEMINI_THINKING_LEVEL = "HIGH";

// "claude-adaptive", "claude-budget", "openai-effort", "gemini-budget",
// "gemini-level", or nullopt.
std::optional<std::string> thinking_family(std::string_view provider, std::string_view model);

bool supports_thinking(std::string_view provider, std::string_view model);

// The user text saying why thinking is unavailable ("en" English, else German).
std::string unsupported_reason(std::string_view provider, std::string_view model, std::string_view lang = "de");

// The family's request fields; a field whose value is the string "remove"
// is to be deleted from the request. Throws core::UserError ("Kein
// Nachdenk-Modus bekannt für ...") for a pair without a family.
core::Json thinking_kwargs(std::string_view provider, std::string_view model, std::optional<std::int64_t> max_tokens);

// Merges thinking_kwargs into `request` (removing "remove" fields) and
// returns it.
core::Json& apply_thinking(std::string_view provider, std::string_view model, std::optional<std::int64_t> max_tokens,
                           core::Json& request);

}  // namespace kestravane::api

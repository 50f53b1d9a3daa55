// The history window: which earlier turns of a conversation go to the
// provider, so that a request stays within the provider's context.
//
// Works on characters (three per token). The first turn and the turn of the
// last drafted document are anchors and always sent (shortened only when
// they alone exceed the budget); the newest turns go verbatim while they
// fit; older turns are shortened to COMPACT_USER_CHARS / COMPACT_ASSISTANT_CHARS
// and marked with COMPACT_MARK; what still does not fit is dropped. A cut
// never splits a protected value (a surrogate that must stay restorable).
//
// Thread-safety: pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/api/provider.h"
#include "kestravane/core/json.h"

namespace kestravane::api {

inline constexpr std::int64_t CHAR_PER_TOKEN = 3;
inline constexpr std::int64_t DEFAULT_BUDGET_CHARS = 60000;
inline constexpr std::size_t COMPACT_USER_CHARS = 200;
inline constexpr std::size_t COMPACT_ASSISTANT_CHARS = 300;
inline constexpr std::u32string_view COMPACT_MARK = U" [gekürzt]";

struct WindowStats {
  bool anchor_over_budget = false;
  std::int64_t verbatim_pairs = 0;
  std::int64_t compacted_pairs = 0;
  std::int64_t dropped_pairs = 0;
  core::Json to_json() const;
  bool operator==(const WindowStats&) const = default;
};

// ollama with a non-zero num_ctx: max(0, num_ctx * 3 - reserved);
// otherwise max(0, 60000 - reserved).
std::int64_t budget_chars_for(std::string_view provider, std::optional<std::int64_t> num_ctx = std::nullopt,
                              std::int64_t reserved_chars = 0);

// The windowed messages (role and content only) and the statistics.
std::pair<std::vector<Message>, WindowStats> window_history(const std::vector<Message>& messages,
                                                            std::int64_t budget_chars,
                                                            const std::vector<std::u32string>& protected_values = {});

// One message shortened to `limit` code points (see the header comment);
// may end longer than the limit when a protected value straddles it.
std::u32string compact_text(const std::u32string& content, std::size_t limit,
                            const std::vector<std::u32string>& protected_values);

}  // namespace kestravane::api

// Context boost: adjusts a detector's confidence by the words around a value.
//
// Looks at WINDOW characters on each side of the value: a trigger word of
// the category (mandant, geboren, konto, ...) raises the confidence, a word
// of templates and forms (muster, vorlage, seite, ...) lowers it. The reason
// is given in German for the review column.
//
// Pure over immutable tables; thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestravane::engine::context_boost {

inline constexpr std::size_t WINDOW = 60;
inline constexpr double POSITIVE_BOOST = 0.15;
inline constexpr double POSITIVE_CAP = 0.95;
inline constexpr double NEGATIVE_PENALTY = 0.2;
inline constexpr double NEGATIVE_FLOOR = 0.3;

// The category's trigger words in order (empty for categories without).
const std::vector<std::u32string>& positive_context(std::string_view category);
const std::vector<std::u32string>& NEGATIVE_CONTEXT();

struct Adjusted {
  double confidence = 1.0;
  std::string reason;  // empty when nothing changed
};

// `full_text` is NFC-normalised here first unless the caller says it already
// is (the mapping function's input always is).
Adjusted adjust(std::u32string_view value, std::string_view category, std::int64_t position,
                std::u32string_view full_text, double base_confidence, bool text_is_nfc = false);

}  // namespace kestravane::engine::context_boost

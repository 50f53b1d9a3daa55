// Conversion between UTF-8 (files, JSON, HTTP) and UTF-32 (the detection
// engine, where every offset counts code points).
//
// Invalid input never crashes and is never dropped silently: the strict
// functions throw EncodingError naming the byte offset; the lenient ones
// replace each bad sequence by U+FFFD and say so through the returned flag.
// All functions are pure and thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace kestravane::core {

// Strict: throws EncodingError on malformed UTF-8, overlong forms,
// surrogates (U+D800..U+DFFF) and values above U+10FFFF.
std::u32string to_u32(std::string_view utf8);

// Strict: throws EncodingError on surrogates or values above U+10FFFF.
std::string to_utf8(std::u32string_view text);
std::string to_utf8(char32_t c);

// Lenient decoding for outside text of unknown quality: each maximal invalid
// subsequence becomes U+FFFD. `replaced` (when given) is set to true when any
// replacement happened.
std::u32string to_u32_lenient(std::string_view utf8, bool* replaced = nullptr);

bool is_valid_utf8(std::string_view utf8);

// Number of code points in valid UTF-8 (throws EncodingError otherwise).
std::size_t utf8_length(std::string_view utf8);

}  // namespace kestravane::core

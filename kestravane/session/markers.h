// Placeholder markers: what stands in the working text of one anonymisation
// call while it runs.
//
// Every replaced span holds a marker instead of its final text, so later
// passes neither match the surrogate nor split a replaced value:
//   __KQ_<category>_<n>__  a value minted in this call (category may hold
//                          underscores, e.g. __KQ_ORT_STREET_7__, or DYN_<id>)
//   __KQ_REUSE_<n>__       a value the session knew from an earlier call
//   __KQ_KEEP_<n>__        a span that must reach the output unchanged
// n is decimal without leading zeros, from one counter per call shared by
// all three forms. Markers never outlive the call; a stored value that still
// contains the prefix counts as unfinished everywhere.
//
// MarkerCounter is per call and not thread-safe; the free functions are pure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestravane::session {

inline constexpr std::u32string_view MARKER_PREFIX = U"__KQ_";

std::u32string category_marker(std::u32string_view category, std::int64_t n);
std::u32string reuse_marker(std::int64_t n);
std::u32string keep_marker(std::int64_t n);

// The highest number of the markers that already stand literally in the
// input: the prefix, one or more ASCII letters, "_", one to nine digits,
// "__". 0 when there are none. (A category with an underscore inside, as
// in __KQ_ORT_STREET_9__, does not count.)
std::int64_t highest_marker_number(std::u32string_view input);

// True when a stored value still contains marker text.
bool is_unfinished(std::u32string_view value);
bool is_unfinished(std::string_view utf8_value);

class MarkerCounter {
 public:
  explicit MarkerCounter(std::u32string_view input) : last_(highest_marker_number(input)) {}
  std::int64_t next() { return ++last_; }
  std::int64_t last() const { return last_; }

 private:
  std::int64_t last_;
};

}  // namespace kestravane::session

// The way back from surrogates to real values inside a text, built once
// from all pairs of a session: the retired pairs overlaid by the current
// surrogate-to-real map, without marker pairs and empty surrogates. At each
// position the longest surrogate that stands there is replaced; a surrogate
// made only of digits counts only where no digit stands directly before or
// after it. One pass from left to right; a replaced part is not scanned
// again.
//
// Thread-safety: immutable after construction.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kestravane/session/session.h"
#include "kestravane/structured/cell_text.h"

namespace kestravane::structured {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(TextView s) const { return std::hash<TextView>{}(s); }
};

class ReverseSubstitution {
 public:
  explicit ReverseSubstitution(const session::Session& session);
  Text apply(TextView text) const;
  // The real value of a trimmed surrogate (current map first, then the
  // retired pairs); none for an empty text, an unknown one or a marker pair.
  std::optional<Text> real_of(TextView text) const;

 private:
  const session::Session& session_;
  std::unordered_map<Text, Text, TextHash, std::equal_to<>> pairs_;
  std::unordered_map<char32_t, std::vector<std::size_t>> lengths_;  // by first character, longest first
};

}  // namespace kestravane::structured

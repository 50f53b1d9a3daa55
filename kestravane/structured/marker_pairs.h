// The marker pairs of a session, followed as the session grows.
//
// Collecting them by walking the whole surrogate-to-real map after every
// replaced cell would make a table run quadratic in its number of pairs.
// This index scans only the entries appended since its last look and
// rescans from the start when entries were removed in between (detected by
// the last scanned entry no longer standing at its place).
//
// Thread-safety: none; it belongs to the run that owns the session.
#pragma once

#include <vector>

#include "kestravane/session/session.h"
#include "kestravane/structured/cell_text.h"

namespace kestravane::structured {

// Follows the entries appended to an insertion-ordered map: `begin` gives
// the first index that was not seen yet (0 after a removal before it), and
// `seen` records that everything up to the end was seen.
class AppendCursor {
 public:
  template <class Map>
  std::size_t begin(const Map& map) const {
    if (scanned_ == 0) return 0;
    if (map.size() < scanned_) return 0;
    const auto it = map.begin() + static_cast<std::ptrdiff_t>(scanned_ - 1);
    return it->first == last_key_ ? scanned_ : 0;
  }
  template <class Map>
  void seen(const Map& map) {
    scanned_ = map.size();
    if (scanned_ > 0) last_key_ = (map.begin() + static_cast<std::ptrdiff_t>(scanned_ - 1))->first;
  }

 private:
  std::size_t scanned_ = 0;
  Text last_key_;
};

class MarkerPairIndex {
 public:
  // The marker pairs (surrogate, stored real value) now in the session, in
  // map order; entries that were repaired meanwhile are dropped.
  std::vector<std::pair<Text, Text>> pairs(const session::Session& session);

 private:
  std::vector<Text> surrogates_;  // candidates, in map order
  AppendCursor cursor_;
};

}  // namespace kestravane::structured

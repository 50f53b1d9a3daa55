/*
 * Lists the marker pairs by adding newly appended candidates to a kept list and then checking each
 * candidate against the map again.
 */
#include "kestravane/structured/marker_pairs.h"

#include "kestravane/structured/marker_repair.h"

namespace kestravane::structured {

std::vector<std::pair<Text, Text>> MarkerPairIndex::pairs(const session::Session& s) {
  const auto& map = s.fake_to_real;
  const std::size_t start = cursor_.begin(map);
  // A start of 0 means a full scan, so old candidates must go first or they would be listed twice.
  if (start == 0) surrogates_.clear();
  for (auto it = map.begin() + static_cast<std::ptrdiff_t>(start); it != map.end(); ++it)
    if (is_marker_pair_value(it->second)) surrogates_.push_back(it->first);
  cursor_.seen(map);

  std::vector<std::pair<Text, Text>> out;
  std::vector<Text> still;
  for (const Text& f : surrogates_) {
    const auto it = map.find(f);
    if (it == map.end() || !is_marker_pair_value(it->second)) continue;
    out.emplace_back(it->first, it->second);
    still.push_back(f);
  }
  surrogates_ = std::move(still);
  return out;
}

}  // namespace kestravane::structured

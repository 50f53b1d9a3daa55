/*
 * Finds a cut position near max_len that splits no protected value, moving it only to the right,
 * so the result can exceed max_len.
 */
#include "kestravane/vault/safe_cut.h"

#include <algorithm>

namespace kestravane::vault {

std::size_t safe_cut(std::u32string_view text, std::size_t max_len, const std::vector<std::u32string>& protect) {
  std::size_t cut = max_len;
  bool changed = !protect.empty();
  // Moving the cut may land it in another value, hence the repeat: in "Anna Meier" a cut at 2
  // moves to 4 for "Anna", then to 7 for "na Me".
  while (changed) {
    changed = false;
    for (const auto& value : protect) {
      if (value.empty()) continue;
      // Only occurrences that start before the cut can straddle it.
      const std::size_t first = cut >= value.size() ? cut - value.size() + 1 : 0;
      for (std::size_t pos = text.find(value, first); pos != std::u32string_view::npos && pos < cut;
           pos = text.find(value, pos + 1)) {
        const std::size_t end = pos + value.size();
        if (end > cut) {
          cut = end;
          changed = true;
        }
      }
    }
  }
  return std::min(cut, text.size());
}

}  // namespace kestravane::vault

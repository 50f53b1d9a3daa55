#include "kestravane/vault/safe_cut.h"

#include <algorithm>

namespace kestravane::vault {

std::size_t safe_cut(const std::u32string& text, std::size_t max_len, const std::vector<std::u32string>& protect) {
  std::size_t cut = std::min(max_len, text.size());
  if (protect.empty()) return cut;
  bool moved = true;
  while (moved) {
    moved = false;
    for (const auto& v : protect) {
      if (v.empty()) continue;
      for (std::size_t pos = text.find(v); pos != std::u32string::npos && pos < cut; pos = text.find(v, pos + 1)) {
        const std::size_t end = pos + v.size();
        if (end > cut) {
          cut = std::min(end, text.size());
          moved = true;
        }
      }
    }
  }
  return cut;
}

}  // namespace kestravane::vault

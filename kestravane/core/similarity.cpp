#include "kestravane/core/similarity.h"

#include <tuple>
#include <unordered_map>
#include <vector>

namespace kestravane::core {

namespace {

struct Match {
  std::size_t i, j, size;
};

// difflib's b2j index: for each character of b, its positions in order,
// without the popular characters.
class Matcher {
 public:
  Matcher(std::u32string_view a, std::u32string_view b, bool autojunk) : a_(a), b_(b) {
    for (std::size_t j = 0; j < b.size(); ++j) b2j_[b[j]].push_back(j);
    const std::size_t n = b.size();
    if (autojunk && n >= 200) {
      const std::size_t ntest = n / 100 + 1;
      for (auto it = b2j_.begin(); it != b2j_.end();) {
        if (it->second.size() > ntest) it = b2j_.erase(it);
        else ++it;
      }
    }
    j2len_.assign(n + 1, 0);
    newj2len_.assign(n + 1, 0);
  }

  // find_longest_match(alo, ahi, blo, bhi). No character is junk (isjunk is
  // None), so only the first pair of extension loops can move; popular
  // characters may still extend a match found through others.
  Match longest(std::size_t alo, std::size_t ahi, std::size_t blo, std::size_t bhi) {
    std::size_t besti = alo, bestj = blo, bestsize = 0;
    // j2len maps j -> length of the match ending at a[i-1], b[j]; stored at
    // index j+1 so that j-1 for j == 0 is index 0. Only touched entries are
    // cleared between rows.
    std::vector<std::size_t> touched, new_touched;
    for (std::size_t i = alo; i < ahi; ++i) {
      new_touched.clear();
      auto it = b2j_.find(a_[i]);
      if (it != b2j_.end()) {
        for (std::size_t j : it->second) {
          if (j < blo) continue;
          if (j >= bhi) break;
          const std::size_t k = j2len_[j] + 1;  // j2len.get(j-1, 0) + 1
          newj2len_[j + 1] = k;
          new_touched.push_back(j + 1);
          if (k > bestsize) {
            besti = i + 1 - k;
            bestj = j + 1 - k;
            bestsize = k;
          }
        }
      }
      for (std::size_t t : touched) j2len_[t] = 0;
      for (std::size_t t : new_touched) {
        j2len_[t] = newj2len_[t];
        newj2len_[t] = 0;
      }
      std::swap(touched, new_touched);
    }
    for (std::size_t t : touched) j2len_[t] = 0;

    while (besti > alo && bestj > blo && a_[besti - 1] == b_[bestj - 1]) {
      --besti;
      --bestj;
      ++bestsize;
    }
    while (besti + bestsize < ahi && bestj + bestsize < bhi && a_[besti + bestsize] == b_[bestj + bestsize]) {
      ++bestsize;
    }
    return {besti, bestj, bestsize};
  }

  // get_matching_blocks, summed: the same queue order as difflib.
  std::size_t matched() {
    std::size_t total = 0;
    std::vector<std::tuple<std::size_t, std::size_t, std::size_t, std::size_t>> queue;
    queue.emplace_back(0, a_.size(), 0, b_.size());
    while (!queue.empty()) {
      auto [alo, ahi, blo, bhi] = queue.back();
      queue.pop_back();
      const Match m = longest(alo, ahi, blo, bhi);
      if (m.size == 0) continue;
      total += m.size;
      if (alo < m.i && blo < m.j) queue.emplace_back(alo, m.i, blo, m.j);
      if (m.i + m.size < ahi && m.j + m.size < bhi) queue.emplace_back(m.i + m.size, ahi, m.j + m.size, bhi);
    }
    return total;
  }

 private:
  std::u32string_view a_, b_;
  std::unordered_map<char32_t, std::vector<std::size_t>> b2j_;
  std::vector<std::size_t> j2len_, newj2len_;
};

}  // namespace

std::size_t matching_characters(std::u32string_view a, std::u32string_view b, bool autojunk) {
  return Matcher(a, b, autojunk).matched();
}

double similarity_ratio(std::u32string_view a, std::u32string_view b, bool autojunk) {
  const std::size_t length = a.size() + b.size();
  if (length == 0) return 1.0;
  return 2.0 * static_cast<double>(matching_characters(a, b, autojunk)) / static_cast<double>(length);
}

}  // namespace kestravane::core

/*
 * Replaces surrogates through two tables built in the constructor: pairs_ holds the values, and
 * lengths_ tells which lengths are worth trying for a first character. real_of reads the session's
 * maps directly instead, so it sees pairs added after construction while apply does not, and the
 * session must outlive this object.
 */
#include "kestravane/structured/reverse_substitution.h"

#include <algorithm>

#include "kestravane/core/unicode.h"
#include "kestravane/structured/marker_repair.h"

namespace kestravane::structured {

ReverseSubstitution::ReverseSubstitution(const session::Session& session) : session_(session) {
  for (const auto& [fake, real] : session.retired) pairs_[fake] = real;
  for (const auto& [fake, real] : session.fake_to_real) pairs_[fake] = real;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    // Runs after the overlay, so a current marker pair also removes the retired value of the same
    // surrogate instead of uncovering it.
    if (it->first.empty() || is_marker_pair_value(it->second)) {
      it = pairs_.erase(it);
    } else {
      auto& lens = lengths_[it->first.front()];
      if (std::find(lens.begin(), lens.end(), it->first.size()) == lens.end()) lens.push_back(it->first.size());
      ++it;
    }
  }
  for (auto& [c, lens] : lengths_) std::sort(lens.rbegin(), lens.rend());
}

Text ReverseSubstitution::apply(TextView text) const {
  if (is_blank(text)) return Text(text);
  Text out;
  out.reserve(text.size());
  std::size_t p = 0;
  while (p < text.size()) {
    const auto lens = lengths_.find(text[p]);
    bool replaced = false;
    if (lens != lengths_.end()) {
      for (std::size_t len : lens->second) {
        if (p + len > text.size()) continue;
        const TextView candidate = text.substr(p, len);
        const auto hit = pairs_.find(candidate);
        if (hit == pairs_.end()) continue;
        // The surrogate "12" is not replaced inside "512". The loop goes on, so a shorter
        // surrogate still gets its turn.
        if (all_ascii_digits(candidate) && ((p > 0 && is_ascii_digit(text[p - 1])) ||
                                            (p + len < text.size() && is_ascii_digit(text[p + len]))))
          continue;
        out += hit->second;
        p += len;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[p++];
  }
  return out;
}

std::optional<Text> ReverseSubstitution::real_of(TextView text) const {
  const Text key = core::strip(text);
  if (key.empty()) return std::nullopt;
  auto lookup = [&](const session::OrderedMap<Text, Text>& map) -> std::optional<Text> {
    const auto it = map.find(key);
    if (it == map.end() || is_marker_pair_value(it->second)) return std::nullopt;
    return it->second;
  };
  if (auto hit = lookup(session_.fake_to_real)) return hit;
  // Without this line the lookup would fall through to an outdated retired value.
  if (session_.fake_to_real.count(key)) return std::nullopt;  // a marker pair
  return lookup(session_.retired);
}

}  // namespace kestravane::structured

#include "kestravane/structured/marker_repair.h"

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/session/markers.h"

namespace kestravane::structured {
namespace {

// A marker: the prefix, a category code (capitals, digits, inner
// underscores; also REUSE and KEEP), an underscore, a number, two
// underscores.
const core::Regex& marker_pattern() {
  static const auto re = core::Regex::compile(std::u32string_view(U"__KQ_(?:[A-Za-z0-9]+_)+\\d+__"));
  return *re;
}

// What a marker hid: the shortest run of ordinary characters (no white
// space, angle brackets, quotes, semicolons, commas, parentheses or square
// brackets).
constexpr std::u32string_view GAP = U"[^\\s<>\"';,()\\[\\]]+?";

void repoint(session::Session& s, const Text& surrogate, const Text& old_real, const Text& new_real) {
  const auto it = s.real_to_fake.find(old_real);
  if (it != s.real_to_fake.end() && it->second == surrogate) s.real_to_fake.erase(it);
  s.fake_to_real[surrogate] = new_real;
  s.real_to_fake[new_real] = surrogate;
}

}  // namespace

bool is_marker_pair_value(TextView stored_real) { return session::is_unfinished(stored_real); }

void repair_mapping(session::Session& s, TextView real_cell, TextView replaced_cell) {
  const Text real = core::strip(real_cell);
  const Text replaced = core::strip(replaced_cell);
  if (real.empty() || replaced.empty() || real == replaced) return;
  const auto it = s.fake_to_real.find(replaced);
  if (it != s.fake_to_real.end()) {
    if (it->second == real) return;
    if (!is_marker_pair_value(it->second)) return;  // belongs to another real value
    const Text old_real = it->second;
    const auto back = s.real_to_fake.find(old_real);
    if (back != s.real_to_fake.end() && back->second == replaced) s.real_to_fake.erase(back);
  }
  s.fake_to_real[replaced] = real;
  s.real_to_fake[real] = replaced;
}

void repair_markers(session::Session& s, TextView real_cell, TextView replaced_cell,
                    const std::vector<std::pair<Text, Text>>& pairs) {
  if (replaced_cell == real_cell) return;
  for (const auto& [surrogate, stored] : pairs) {
    if (!is_marker_pair_value(stored) || surrogate.empty()) continue;
    if (replaced_cell.find(surrogate) == TextView::npos) continue;
    // The stored value cut at its markers; the literal pieces joined by gaps.
    Text pattern;
    std::size_t pos = 0;
    for (const core::Match& m : marker_pattern().finditer(stored)) {
      pattern += core::regex_escape(TextView(stored).substr(pos, m.start() - pos));
      pattern += GAP;
      pos = m.end();
    }
    pattern += core::regex_escape(TextView(stored).substr(pos));
    const auto re = core::Regex::cached(pattern);
    const auto found = re->search(real_cell);
    if (!found) continue;
    const Text text = found->str();
    if (is_marker_pair_value(text) || text.empty()) continue;
    repoint(s, surrogate, stored, text);
  }
}

void repair_markers(session::Session& s, TextView real_cell, TextView replaced_cell) {
  if (replaced_cell == real_cell) return;
  std::vector<std::pair<Text, Text>> pairs;
  for (const auto& [fake, real] : s.fake_to_real)
    if (is_marker_pair_value(real)) pairs.emplace_back(fake, real);
  repair_markers(s, real_cell, replaced_cell, pairs);
}

}  // namespace kestravane::structured

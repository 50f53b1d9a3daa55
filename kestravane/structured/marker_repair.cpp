#include "kestravane/structured/marker_repair.h"

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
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

// The category of a marker pair: its own, else the one its first marker names.
std::string marker_category(const session::Session& s, const Text& stored) {
  if (const auto it = s.real_categories.find(stored); it != s.real_categories.end()) return it->second;
  const auto m = marker_pattern().search(stored);
  if (!m) return "";
  Text code = m->str();
  code = code.substr(5, code.size() - 7);                  // without "__KQ_" and "__"
  code = code.substr(0, code.rfind(U'_'));                 // without the number
  if (code == U"REUSE" || code == U"KEEP") return "";
  return core::to_utf8(code);
}

void note_category(session::Session& s, const Text& real, const std::string& category) {
  if (!category.empty() && !s.real_categories.count(real)) s.real_categories[real] = category;
}

void repoint(session::Session& s, const Text& surrogate, const Text& old_real, const Text& new_real) {
  const std::string category = marker_category(s, old_real);
  const auto it = s.real_to_fake.find(old_real);
  if (it != s.real_to_fake.end() && it->second == surrogate) s.real_to_fake.erase(it);
  s.fake_to_real[surrogate] = new_real;
  s.real_to_fake[new_real] = surrogate;
  note_category(s, new_real, category);
}

}  // namespace

bool is_marker_pair_value(TextView stored_real) { return session::is_unfinished(stored_real); }

void repair_mapping(session::Session& s, TextView real_cell, TextView replaced_cell, std::string_view category) {
  const Text real = core::strip(real_cell);
  const Text replaced = core::strip(replaced_cell);
  if (real.empty() || replaced.empty() || real == replaced) return;
  const auto it = s.fake_to_real.find(replaced);
  std::string kind(category);
  if (it != s.fake_to_real.end()) {
    if (it->second == real) return;
    if (!is_marker_pair_value(it->second)) return;  // belongs to another real value
    const Text old_real = it->second;
    if (const std::string own = marker_category(s, old_real); !own.empty()) kind = own;
    const auto back = s.real_to_fake.find(old_real);
    if (back != s.real_to_fake.end() && back->second == replaced) s.real_to_fake.erase(back);
  }
  s.fake_to_real[replaced] = real;
  s.real_to_fake[real] = replaced;
  note_category(s, real, kind);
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

#include "kestravane/engine/detect/initials/listed_initials.h"

#include "kestravane/core/unicode.h"

namespace kestravane::engine::initials {
namespace {

using View = std::u32string_view;

bool marker_char(char32_t c) { return core::is_upper_char(c) || core::is_digit(c) || c == U'_'; }

// The end of the marker starting at `at`, or `at` when none starts there.
std::size_t marker_end(View text, std::size_t at) {
  if (!text.substr(at).starts_with(U"__KQ_")) return at;
  std::size_t e = at + 5;
  while (e < text.size() && marker_char(text[e])) ++e;
  const View m = text.substr(at, e - at);
  return m.size() > 7 && m.ends_with(U"__") ? e : at;
}

// The item opens here: the line's start, a tab, two blanks, a colon or a
// comma before it.
bool item_opens(View text, std::size_t at) {
  if (at == 0) return true;
  const char32_t c = text[at - 1];
  if (c == U'\n' || c == U'\t') return true;
  if (c != U' ') return false;
  if (at < 2) return true;
  const char32_t b = text[at - 2];
  return b == U' ' || b == U',' || b == U':' || b == U'\t' || b == U'\n';
}

// The item closes here: a comma, a semicolon, a tab, a bracket, "&" or the
// line's end.
bool item_closes(View text, std::size_t at) {
  if (at >= text.size()) return true;
  const char32_t c = text[at];
  if (c == U',' || c == U';' || c == U'\t' || c == U'\n' || c == U'\r') return true;
  if (c != U' ') return false;
  if (at + 1 >= text.size()) return true;
  const char32_t n = text[at + 1];
  return n == U'(' || n == U'&' || n == U' ' || n == U'\t' || n == U'\n';
}

}  // namespace

std::vector<ListedInitial> listed_initials(View text, const std::function<bool(View)>& surname_marker,
                                           const std::function<bool(View)>& person_marker) {
  std::vector<ListedInitial> out;
  if (text.find(U". __KQ_") == View::npos) return out;
  for (std::size_t p = text.find(U". __KQ_"); p != View::npos; p = text.find(U". __KQ_", p + 1)) {
    if (p < 1 || !core::is_upper_char(text[p - 1])) continue;
    const std::size_t start = p - 1;
    if (!item_opens(text, start)) continue;
    const std::size_t m = p + 2;
    const std::size_t e = marker_end(text, m);
    if (e == m || !surname_marker(text.substr(m, e - m)) || !item_closes(text, e)) continue;
    // Another person on the line.
    std::size_t ls = text.rfind(U'\n', start);
    ls = ls == View::npos ? 0 : ls + 1;
    std::size_t le = text.find(U'\n', e);
    if (le == View::npos) le = text.size();
    bool other = false;
    for (std::size_t k = text.find(U"__KQ_", ls); k != View::npos && k < le && !other; k = text.find(U"__KQ_", k + 1)) {
      if (k == m) continue;
      const std::size_t ke = marker_end(text, k);
      other = ke != k && person_marker(text.substr(k, ke - k));
    }
    if (!other) continue;
    out.push_back(ListedInitial{start, m, e});
  }
  return out;
}

}  // namespace kestravane::engine::initials

/*
 * Two separate scans find initials that belong to a surname and report them as offsets into the
 * text they were given, which they leave unchanged. The first looks for a capital, a full stop and
 * a blank before a replaced value's marker, checks the layout on both sides, and asks the caller's
 * two predicates what the markers stand for. The second needs no markers: it starts from each "&"
 * and reads outwards to the initials on both sides and the surname after them.
 */
#include "kestravane/engine/detect/initials/listed_initials.h"

#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/name_lexicons.h"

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
  // Opening and closing take seven characters, so a longer run is needed for at least one
  // character between them.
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
  // A single blank is not enough: what stands before it must also separate items, or the capital
  // is part of a sentence.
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

// An English firm's legal form after a name.
bool firm_form(View w) {
  // The comparison is exact, and the caller's word keeps its full stops, so dotted forms need
  // their own entries.
  static const View forms[] = {U"Ltd",  U"Ltd.", U"Limited", U"LLC", U"LLP", U"Inc",
                               U"Inc.", U"PLC",  U"plc",     U"Co",  U"Co.", U"Sons"};
  for (View f : forms)
    if (w == f) return true;
  return false;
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
    // With "A. __KQ_NAME_1__" at the start of the text, p is 1, start 0, m 3 and e 16.
    const std::size_t m = p + 2;
    const std::size_t e = marker_end(text, m);
    // The test for an empty marker comes first, so the predicate sees complete markers only.
    if (e == m || !surname_marker(text.substr(m, e - m)) || !item_closes(text, e)) continue;
    // Another person on the line.
    std::size_t ls = text.rfind(U'\n', start);
    ls = ls == View::npos ? 0 : ls + 1;
    std::size_t le = text.find(U'\n', e);
    if (le == View::npos) le = text.size();
    bool other = false;
    for (std::size_t k = text.find(U"__KQ_", ls); k != View::npos && k < le && !other; k = text.find(U"__KQ_", k + 1)) {
      // Markers are told apart by position, so the surname's own marker cannot vouch for itself,
      // but the same value repeated elsewhere on the line can.
      if (k == m) continue;
      const std::size_t ke = marker_end(text, k);
      other = ke != k && person_marker(text.substr(k, ke - k));
    }
    if (!other) continue;
    out.push_back(ListedInitial{start, m, e});
  }
  return out;
}

std::vector<CoupleInitials> couple_initials(View text) {
  std::vector<CoupleInitials> out;
  for (std::size_t p = text.find(U'&'); p != View::npos; p = text.find(U'&', p + 1)) {
    // "X. & Y. " or "X. and Y. " around the link word.
    std::size_t a = p;
    std::size_t link_end = p + 1;
    if (a < 4 || text[a - 1] != U' ' || text[a - 2] != U'.' || !core::is_upper_char(text[a - 3])) continue;
    const std::size_t start = a - 3;
    // A letter, digit or full stop right before the initial means it is the tail of something
    // longer, such as "J.M. & S.", which must not be cut in half.
    if (start > 0 && (core::is_alnum(text[start - 1]) || text[start - 1] == U'.' || text[start - 1] == U'_')) continue;
    // The length test covers the four characters read after the "&".
    if (link_end + 4 > text.size() || text[link_end] != U' ' || !core::is_upper_char(text[link_end + 1]) ||
        text[link_end + 2] != U'.' || text[link_end + 3] != U' ')
      continue;
    // In "To M. & S. Marinos" the "&" is at 6, so start is 3, s is 11 and e ends at 18.
    const std::size_t s = link_end + 4;
    std::size_t e = s;
    while (e < text.size() && (core::is_alpha(text[e]) || text[e] == U'-')) ++e;
    while (e > s && text[e - 1] == U'-') --e;
    const View w = text.substr(s, e - s);
    // A surname already replaced by a marker opens with an underscore, which leaves the word
    // empty, and it drops out here.
    if (w.size() < 2 || !core::is_upper_char(w.front())) continue;
    bool lower = false;
    for (char32_t c : w) lower = lower || core::is_lower_char(c);
    // A word all in capitals is refused, as is one that runs on into a digit, an underscore or
    // "@".
    if (!lower || (e < text.size() && (core::is_alnum(text[e]) || text[e] == U'_' || text[e] == U'@'))) continue;
    if (persons::is_title_token(w) || lexicon::is_role_title(w) || lexicon::is_ordinary_word(w, "en")) continue;
    // A firm's form after the word ("A. & B. Patel Ltd").
    std::size_t n = e;
    while (n < text.size() && text[n] == U' ') ++n;
    // Full stops are read as part of the word so that "Ltd." is compared whole.
    std::size_t ne = n;
    while (ne < text.size() && (core::is_alpha(text[ne]) || text[ne] == U'.')) ++ne;
    if (ne > n && ne > e && firm_form(text.substr(n, ne - n))) continue;
    out.push_back(CoupleInitials{start, e});
  }
  return out;
}

}  // namespace kestravane::engine::initials

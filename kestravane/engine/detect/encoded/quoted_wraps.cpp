#include "kestravane/engine/detect/encoded/quoted_wraps.h"

#include <string>

namespace kestravane::engine::encoded {

namespace {

using View = std::u32string_view;

bool blank(char32_t c) { return c == U' ' || c == U'\t'; }
bool digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool ascii_upper(char32_t c) { return c >= U'A' && c <= U'Z'; }
bool ascii_letter(char32_t c) { return ascii_upper(c) || (c >= U'a' && c <= U'z'); }

// Digit counts of a phone number: the shortest a text cuts, and the longest
// one can be (E.164).
constexpr std::size_t kMinPhoneDigits = 8;
constexpr std::size_t kMaxPhoneDigits = 15;

// A run of digit groups joined by single blanks.
struct Run {
  std::size_t start = 0, end = 0;
  std::size_t digits = 0;
};

// The run that ends at `end` (exclusive).
Run run_before(View t, std::size_t end) {
  Run r{end, end, 0};
  std::size_t p = end;
  while (p > 0) {
    if (digit(t[p - 1])) {
      ++r.digits;
      --p;
    } else if (blank(t[p - 1]) && p >= 2 && digit(t[p - 2])) {
      --p;
    } else {
      break;
    }
  }
  r.start = p;
  return r;
}

// The run that starts at `from`.
Run run_after(View t, std::size_t from) {
  Run r{from, from, 0};
  std::size_t p = from;
  while (p < t.size()) {
    if (digit(t[p])) {
      ++r.digits;
      ++p;
    } else if (blank(t[p]) && p + 1 < t.size() && digit(t[p + 1])) {
      ++p;
    } else {
      break;
    }
  }
  r.end = p;
  return r;
}

// Whether the run after a break stands on its own: a list number ("5." or
// "3)", up to three digits) or a date, time or amount (a dot, comma, colon
// or slash between digits), or a digit glued to a letter. A full stop
// after a longer run ends the sentence the number closes.
bool stands_alone(View t, const Run& r) {
  if (r.end >= t.size()) return false;
  const char32_t c = t[r.end];
  const bool digit_next = r.end + 1 < t.size() && digit(t[r.end + 1]);
  const bool list_number = r.end - r.start <= 3;
  if ((c == U'.' || c == U')') && !digit_next && list_number) return true;
  if ((c == U'.' || c == U',' || c == U':' || c == U'/') && digit_next) return true;
  return ascii_letter(c);
}

// Whether the country letters and digits of `compact` form an IBAN
// whose check digits hold (ISO 13616, mod 97).
bool iban_checks(const std::u32string& compact) {
  if (compact.size() < 15 || compact.size() > 34) return false;
  const std::u32string moved = compact.substr(4) + compact.substr(0, 4);
  unsigned rest = 0;
  for (char32_t c : moved) {
    if (digit(c)) {
      rest = (rest * 10 + static_cast<unsigned>(c - U'0')) % 97;
    } else if (ascii_upper(c)) {
      const unsigned v = static_cast<unsigned>(c - U'A') + 10;
      rest = (rest * 100 + v) % 97;
    } else {
      return false;
    }
  }
  return rest == 1;
}

// Whether the break between `before` and `after` lies inside one number:
// an IBAN (its country letters before the run) whose check digits hold
// when joined, or a phone number (its first part opens with a trunk "0" or
// after a "+") whose first part is too short to be one and whose joined
// digits are as many as a phone number has.
bool one_number(View t, const Run& before, const Run& after) {
  const std::size_t s = before.start;
  const bool iban_lead = s >= 2 && ascii_upper(t[s - 1]) && ascii_upper(t[s - 2]) &&
                         (s == 2 || !ascii_letter(t[s - 3]));
  if (iban_lead) {
    std::u32string compact(t.substr(s - 2, 2));
    for (std::size_t p = s; p < before.end; ++p)
      if (digit(t[p])) compact += t[p];
    for (std::size_t p = after.start; p < after.end; ++p)
      if (digit(t[p])) compact += t[p];
    return iban_checks(compact);
  }
  const bool phone_lead = t[s] == U'0' || (s > 0 && t[s - 1] == U'+');
  const std::size_t joined = before.digits + after.digits;
  return phone_lead && before.digits < kMinPhoneDigits && joined >= kMinPhoneDigits && joined <= kMaxPhoneDigits;
}

}  // namespace

void quoted_wraps(View t, std::vector<Piece>& out) {
  for (std::size_t nl = t.find(U'\n'); nl != View::npos; nl = t.find(U'\n', nl + 1)) {
    // The blanks (and a carriage return) before the break belong to it.
    std::size_t from = nl;
    if (from > 0 && t[from - 1] == U'\r') --from;
    while (from > 0 && blank(t[from - 1])) --from;
    if (from == 0 || !digit(t[from - 1])) continue;
    // The quote marks of the next line, one level or more.
    std::size_t to = nl + 1;
    std::size_t levels = 0;
    while (to < t.size() && t[to] == U'>') {
      ++levels;
      ++to;
      while (to < t.size() && blank(t[to])) ++to;
    }
    if (levels == 0 || to >= t.size() || !digit(t[to])) continue;
    const Run after = run_after(t, to);
    if (stands_alone(t, after)) continue;
    if (!one_number(t, run_before(t, from), after)) continue;
    out.push_back({from, to, Text(1, U' ')});
  }
}

}  // namespace kestravane::engine::encoded

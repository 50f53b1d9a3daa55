#include "kestravane/engine/rules/step_windows.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "kestravane/core/pattern_tree.h"
#include "kestravane/core/unicode.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestravane::engine {

namespace {

using High = AnchorChars::High;

#if defined(__SSE2__)
// Tests of eight places at once, in vector instructions: each character
// narrowed to 16 bits (those above U+7FFF to U+7FFF, which no test here
// tells from the other characters above U+007F; code points lie below
// 2^31, so none turns negative).
struct Eight {
  static __m128i narrow(const char32_t* t) {
    return _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 4)));
  }
  // With the ASCII case bit set.
  static __m128i small(__m128i x) { return _mm_or_si128(x, _mm_set1_epi16(0x20)); }
  static __m128i is(__m128i x, char32_t v) { return _mm_cmpeq_epi16(x, _mm_set1_epi16(static_cast<short>(v))); }
  // from <= x < from + count.
  static __m128i in(__m128i x, char32_t from, short count) {
    const __m128i d = _mm_sub_epi16(x, _mm_set1_epi16(static_cast<short>(from)));
    return _mm_and_si128(_mm_cmpgt_epi16(d, _mm_set1_epi16(-1)), _mm_cmplt_epi16(d, _mm_set1_epi16(count)));
  }
  static __m128i high(__m128i x) { return _mm_cmpgt_epi16(x, _mm_set1_epi16(0x7F)); }
  static __m128i no(__m128i m) { return _mm_andnot_si128(m, _mm_set1_epi16(-1)); }
  static __m128i all3(__m128i x, __m128i y, __m128i z) { return _mm_and_si128(_mm_and_si128(x, y), z); }
  static __m128i any3(__m128i x, __m128i y, __m128i z) { return _mm_or_si128(_mm_or_si128(x, y), z); }
  // Bit k for lane k.
  static std::uint32_t bits(__m128i m) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(m, m))) & 0xFFu;
  }
};

#endif

struct Unsupported : std::runtime_error {
  Unsupported() : std::runtime_error("unsupported construct") {}
};

AnchorChars all_chars() {
  AnchorChars c;
  c.ascii.set();
  c.high = High::any;
  return c;
}

AnchorChars join(AnchorChars a, const AnchorChars& b) {
  a.ascii |= b.ascii;
  a.high = std::max(a.high, b.high);
  return a;
}

// How often a character of the set stands at a given place of an everyday
// letter, roughly: small letters and blanks are common, the rest is rare.
double frequency(const AnchorChars& s) {
  double f = 0;
  // Only the members are visited, in ascending order as a loop over all
  // 128 would add them (the sum, and so every cost compared, is the same).
  for (std::size_t b = s.ascii._Find_first(); b < 0x80; b = s.ascii._Find_next(b)) {
    const char32_t c = static_cast<char32_t>(b);
    if (c >= U'a' && c <= U'z') f += 0.03;
    else if (c == U' ') f += 0.15;
    else if (c == U'\n') f += 0.02;
    else if (c < 0x20 || c == 0x7F) f += 0.0001;
    else f += 0.004;
  }
  if (s.high == High::any) f += 0.02;
  if (s.high == High::from_0300) f += 0.0005;
  return std::min(f, 1.0);
}

// The cost model, in processor cycles per character of the text, measured
// on everyday letters. A search of the whole text scans every character and
// tries a match wherever one can start by PCRE2's own knowledge; each try
// costs about kTryCost. Windows cost a scan of the text for the anchor's
// characters, a match call per window and a try per position in it. Runs
// of a kind of character begin less often than the characters stand (a
// number is a run of digits): kRunStarts.
constexpr double kTryCost = 30.0;
constexpr double kPcreScan = 2.0;
constexpr double kAnchorScan = 4.0;
constexpr double kCallCost = 300.0;
constexpr double kRunStarts = 0.3;

double windows_cost(const RunAnchor& a) {
  const double p =
      kRunStarts * std::pow(frequency(a.chars), static_cast<double>(std::min<std::size_t>(a.run, 4)));
  double width = static_cast<double>(a.far - a.near + 1);
  // A gap run is as long as its characters are common: a run of name
  // characters a few words, a run of anything the whole text.
  if (a.gap) width += 1.0 / (1.0 - std::min(0.99, frequency(*a.gap)));
  return kAnchorScan + p * (kCallCost + kTryCost * width);
}

// Windows of a higher cost than trying every position cannot pay.
constexpr double kMaxCost = kPcreScan + kTryCost;
// Windows are taken when they cost less than this share of the whole
// search. With the scan for an anchor's characters shared by the steps
// that read its runs, the model's remaining costs (calls and tries) are
// those measured, and windows are taken wherever it finds them cheaper.
constexpr double kPays = 1.0;

constexpr std::size_t kKeptAnchors = 6;

// The cheapest anchors first (of equal cost, in their order), at most
// kKeptAnchors. Each anchor's cost is reckoned once: reckoned per
// comparison, it cost more than the rest of building the step table.
void keep_best(std::vector<RunAnchor>& as) {
  std::vector<std::pair<double, std::size_t>> order;
  order.reserve(as.size());
  for (std::size_t i = 0; i < as.size(); ++i) order.emplace_back(windows_cost(as[i]), i);
  std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<RunAnchor> best;
  best.reserve(std::min(as.size(), kKeptAnchors));
  for (std::size_t k = 0; k < order.size() && k < kKeptAnchors; ++k) best.push_back(std::move(as[order[k].second]));
  as = std::move(best);
}

// The lengths of the texts a node matches: a bounded part of lo..hi
// characters, then (elastic) a run of any length of `tail` characters.
// Anything whose length the analysis cannot bound is elastic: a bounded
// part of nothing and a run of the characters it may hold.
struct Shape {
  bool elastic = false;
  std::size_t lo = 0, hi = 0;
  AnchorChars tail;
};

// ---- the short texts a match begins with --------------------------------
//
// A node's prefixes: the first kPrefixLength folded units (literal_fold) of
// every text it matches, each marked `open` when the text may end right
// after it (then what follows the node continues it). The set is kept only
// while it is small; otherwise it widens to "any text" (one closed empty
// prefix), which says nothing.

constexpr std::size_t kPrefixLength = 4;
constexpr std::size_t kMaxPrefixes = 4096;
constexpr std::size_t kMaxUnits = 12;  // a class of more units than this counts as any character

using Units = std::bitset<core::kLiteralOther + 1>;

struct Prefix {
  std::uint32_t units = 0;  // kPrefixLength folded units, 8 bits each, first in the lowest byte
  std::uint8_t length = 0;
  bool open = false;
  auto operator<=>(const Prefix&) const = default;
  std::uint64_t key() const { return std::uint64_t{length} << 32 | units; }
  Prefix then(const Prefix& b) const {
    Prefix r;
    r.length = static_cast<std::uint8_t>(std::min(kPrefixLength, std::size_t{length} + b.length));
    r.units = units;
    for (std::size_t i = length; i < r.length; ++i) r.units |= ((b.units >> (8 * (i - length))) & 0xFFu) << (8 * i);
    r.open = b.open && r.length < kPrefixLength;
    return r;
  }
};

struct Prefixes {
  std::vector<Prefix> list = {Prefix{0, 0, true}};  // the empty text
  bool any_open() const {
    return std::any_of(list.begin(), list.end(), [](const Prefix& p) { return p.open; });
  }
  bool says_nothing() const {
    return std::any_of(list.begin(), list.end(), [](const Prefix& p) { return p.length == 0 && !p.open; });
  }
};

Prefixes any_prefix() {
  Prefixes p;
  p.list = {Prefix{0, 0, false}};
  return p;
}

// Sorted, without duplicates; a closed prefix takes in the open one of the
// same text; too many widen to any text.
Prefixes tidy(Prefixes p) {
  if (p.list.size() > 4 * kMaxPrefixes || p.says_nothing()) return any_prefix();
  // By length, then units: one integer compare each (the order of the
  // open marks among equal texts does not matter, they are joined below).
  std::sort(p.list.begin(), p.list.end(), [](const Prefix& a, const Prefix& b) { return a.key() < b.key(); });
  std::vector<Prefix> out;
  for (const Prefix& x : p.list) {
    if (!out.empty() && out.back().length == x.length && out.back().units == x.units) {
      out.back().open = out.back().open && x.open;
      continue;
    }
    out.push_back(x);
  }
  if (out.size() > kMaxPrefixes) return any_prefix();
  p.list = std::move(out);
  return p;
}

Prefixes prefixes_of(const Units& u) {
  if (u.count() > kMaxUnits) return any_prefix();
  Prefixes p;
  p.list.clear();
  for (std::size_t c = 0; c < u.size(); ++c)
    if (u[c]) p.list.push_back({static_cast<std::uint32_t>(c), 1, kPrefixLength > 1});
  return p;
}

Prefixes concat_prefixes(Prefixes a, const Prefixes& b) {
  if (!a.any_open()) return a;
  Prefixes r;
  r.list.clear();
  for (const Prefix& x : a.list) {
    if (!x.open) {
      r.list.push_back(x);
      continue;
    }
    for (const Prefix& y : b.list) r.list.push_back(x.then(y));
    if (r.list.size() > 4 * kMaxPrefixes) return any_prefix();
  }
  return tidy(std::move(r));
}

// The same as tidy(a and b together), for two tidy lists (every list is:
// each is made by tidy or is sorted and single from the start): one merge
// instead of a sort, since an alternation of many words is read one branch
// at a time and would sort its growing list once per branch.
Prefixes alternate_prefixes(const Prefixes& a, const Prefixes& b) {
  if (a.list.size() + b.list.size() > 4 * kMaxPrefixes || a.says_nothing() || b.says_nothing()) return any_prefix();
  Prefixes r;
  r.list.clear();
  r.list.reserve(a.list.size() + b.list.size());
  auto i = a.list.begin(), j = b.list.begin();
  while (i != a.list.end() || j != b.list.end()) {
    const Prefix& x = (j == b.list.end() || (i != a.list.end() && i->key() <= j->key())) ? *i++ : *j++;
    if (!r.list.empty() && r.list.back().key() == x.key()) {
      r.list.back().open = r.list.back().open && x.open;
      continue;
    }
    r.list.push_back(x);
  }
  if (r.list.size() > kMaxPrefixes) return any_prefix();
  return r;
}

// x{min,max}: beyond kPrefixLength repetitions nothing new shows in the
// first kPrefixLength units (a repetition that matches the empty text
// adds nothing, any other adds a unit).
Prefixes repeat_prefixes(const Prefixes& x, std::size_t min, std::optional<std::size_t> max) {
  Prefixes r;
  for (std::size_t i = 0; i < std::min(min, kPrefixLength); ++i) r = concat_prefixes(std::move(r), x);
  const Prefixes once_or_not = alternate_prefixes(Prefixes{}, x);
  const std::size_t extra = std::min(max ? *max - min : kPrefixLength, kPrefixLength);
  for (std::size_t i = 0; i < extra && r.any_open(); ++i) {
    Prefixes next = concat_prefixes(r, once_or_not);
    if (next.list == r.list) break;
    r = std::move(next);
  }
  return r;
}

// ---- the first two characters, case kept -------------------------------
//
// A node's heads: the sets its texts' first two characters belong to, with
// the case as the pattern fixes it (the prefixes above fold it away), each
// marked `open` as a prefix is. A closed head shorter than two characters
// says nothing about what follows; a closed empty one nothing at all. The
// list is kept short: past kMaxHeads the heads of two characters are
// joined into one, which only widens them.

constexpr std::size_t kMaxHeads = 16;

struct Head {
  AnchorChars first, second;
  std::uint8_t length = 0;
  bool open = false;
  bool operator==(const Head&) const = default;
  Head then(const Head& b) const {
    if (length == 2) return *this;
    if (length == 0) return b;
    Head r = *this;
    if (b.length == 0) {
      r.open = b.open;
      return r;
    }
    r.second = b.first;
    r.length = 2;
    r.open = false;
    return r;
  }
};

struct Heads {
  std::vector<Head> list = {Head{{}, {}, 0, true}};  // the empty text
  bool any_open() const {
    return std::any_of(list.begin(), list.end(), [](const Head& h) { return h.open; });
  }
};

Heads any_heads() {
  Heads h;
  h.list = {Head{{}, {}, 0, false}};
  return h;
}

Heads tidy_heads(Heads h) {
  std::vector<Head> out;
  for (const Head& x : h.list)
    if (std::find(out.begin(), out.end(), x) == out.end()) out.push_back(x);
  if (out.size() > kMaxHeads) {
    std::vector<Head> joined;
    std::optional<Head> two;
    for (const Head& x : out) {
      if (x.length < 2) {
        joined.push_back(x);
      } else if (!two) {
        two = x;
      } else {
        two->first = join(two->first, x.first);
        two->second = join(two->second, x.second);
      }
    }
    if (two) joined.push_back(*two);
    out = std::move(joined);
  }
  h.list = std::move(out);
  return h;
}

Heads concat_heads(Heads a, const Heads& b) {
  if (!a.any_open()) return a;
  Heads r;
  r.list.clear();
  for (const Head& x : a.list) {
    if (!x.open) {
      r.list.push_back(x);
      continue;
    }
    for (const Head& y : b.list) r.list.push_back(x.then(y));
  }
  return tidy_heads(std::move(r));
}

Heads alternate_heads(Heads a, const Heads& b) {
  a.list.insert(a.list.end(), b.list.begin(), b.list.end());
  return tidy_heads(std::move(a));
}

// x{min,max}: past two repetitions nothing new shows in the first two
// characters.
Heads repeat_heads(const Heads& x, std::size_t min, std::optional<std::size_t> max) {
  Heads r;
  for (std::size_t i = 0; i < std::min<std::size_t>(min, 2); ++i) r = concat_heads(std::move(r), x);
  const Heads once_or_not = alternate_heads(Heads{}, x);
  const std::size_t extra = std::min<std::size_t>(max ? *max - min : 2, 2);
  for (std::size_t i = 0; i < extra && r.any_open(); ++i) r = concat_heads(r, once_or_not);
  return r;
}

// The folded units of the characters lo..hi (any case, when caseless: the
// folds are the same).
Units range_units(char32_t lo, char32_t hi) {
  Units u;
  for (char32_t c = lo; c <= hi && c < 0x80; ++c) u.set(core::literal_fold(c));
  if (hi >= 0x80) {
    u.set(core::kLiteralOther);
    for (char32_t c : {char32_t{0x212A}, char32_t{0x017F}, char32_t{0x0130}, char32_t{0x0131}})
      if (lo <= c && c <= hi) u.set(core::literal_fold(c));
  }
  return u;
}

// What a one-character item of a pattern admits: the coarse set, the
// folded units, and, where known, exactly which ASCII characters.
struct CharInfo {
  AnchorChars chars;
  Units units;
  std::optional<std::bitset<128>> ascii;
};

struct Node {
  Shape len;
  AnchorChars alphabet;               // every character the node's texts may hold
  std::vector<RunAnchor> anchors;     // relative to the node's start
  std::optional<AnchorChars> single;  // the node matches exactly one character of this set
  std::optional<std::bitset<128>> single_ascii;  // ... and of ASCII exactly these
  Prefixes prefixes;                  // the short texts its texts begin with
  Heads heads;                        // their first two characters, case kept
  // Where a match of the node may start: not right after an ASCII
  // character of `not_after`; with `boundary`, not between two ASCII
  // characters that are both word characters or both not.
  std::optional<std::bitset<128>> not_after;
  bool boundary = false;
};

bool empty(const Shape& s) { return !s.elastic && s.hi == 0; }

Node zero_width() { return {}; }

Node one_char(const CharInfo& c) {
  Node n;
  n.len = {false, 1, 1, {}};
  n.alphabet = c.chars;
  n.anchors.push_back({c.chars, 1, 0, 0, std::nullopt});
  n.single = c.chars;
  n.single_ascii = c.ascii;
  n.prefixes = prefixes_of(c.units);
  n.heads.list = {Head{c.chars, {}, 1, true}};
  return n;
}

// Any text of any length.
Node any_text() {
  Node n;
  n.len = {true, 0, 0, all_chars()};
  n.alphabet = all_chars();
  n.prefixes = any_prefix();
  n.heads = any_heads();
  return n;
}

// The anchor `x` of a node `b` that follows a node of shape `a`.
RunAnchor shifted(const Shape& a, const Node& b, RunAnchor x) {
  if (!a.elastic) {
    x.near += a.lo;
    x.far += a.hi;
    return x;
  }
  // The tail run of `a`, and what of `b` stands before the anchor, make one
  // gap run in front of it.
  AnchorChars gap = a.tail;
  if (x.near != 0 || x.far != 0) gap = join(gap, b.alphabet);
  x.gap = x.gap ? join(*x.gap, gap) : gap;
  x.near = a.lo;
  x.far = a.hi;
  return x;
}

Shape concat_shape(const Shape& a, const Node& b) {
  if (!a.elastic) return {b.len.elastic, a.lo + b.len.lo, a.hi + b.len.hi, b.len.tail};
  if (empty(b.len)) return a;
  // The tail run of `a` takes in all of `b`.
  return {true, a.lo, a.hi, join(a.tail, b.alphabet)};
}

Node concat(Node a, const Node& b) {
  Node r;
  r.len = concat_shape(a.len, b);
  r.alphabet = join(a.alphabet, b.alphabet);
  r.anchors = std::move(a.anchors);
  for (const RunAnchor& x : b.anchors) r.anchors.push_back(shifted(a.len, b, x));
  keep_best(r.anchors);
  if (empty(a.len) && b.single) {
    r.single = b.single;
    r.single_ascii = b.single_ascii;
  }
  if (empty(b.len) && a.single) {
    r.single = a.single;
    r.single_ascii = a.single_ascii;
  }
  r.prefixes = concat_prefixes(std::move(a.prefixes), b.prefixes);
  r.heads = concat_heads(std::move(a.heads), b.heads);
  // What stands before the start holds for both when `a` takes no text.
  r.not_after = a.not_after;
  r.boundary = a.boundary;
  if (empty(a.len)) {
    if (b.not_after) r.not_after = r.not_after ? (*r.not_after | *b.not_after) : b.not_after;
    r.boundary = r.boundary || b.boundary;
  }
  return r;
}

RunAnchor merged(const RunAnchor& a, const RunAnchor& b) {
  RunAnchor m;
  m.chars = join(a.chars, b.chars);
  m.run = std::min(a.run, b.run);
  m.near = std::min(a.near, b.near);
  m.far = std::max(a.far, b.far);
  if (a.gap || b.gap) m.gap = join(a.gap.value_or(AnchorChars{}), b.gap.value_or(AnchorChars{}));
  return m;
}

Node alternate(const Node& a, const Node& b) {
  Node r;
  r.len.lo = std::min(a.len.lo, b.len.lo);
  r.len.hi = std::max(a.len.hi, b.len.hi);
  // A bounded text is also "bounded part and an empty tail run".
  r.len.elastic = a.len.elastic || b.len.elastic;
  r.len.tail = join(a.len.tail, b.len.tail);
  r.alphabet = join(a.alphabet, b.alphabet);
  for (const RunAnchor& x : a.anchors)
    for (const RunAnchor& y : b.anchors) r.anchors.push_back(merged(x, y));
  keep_best(r.anchors);
  if (a.single && b.single) r.single = join(*a.single, *b.single);
  if (a.single_ascii && b.single_ascii) r.single_ascii = *a.single_ascii | *b.single_ascii;
  r.prefixes = alternate_prefixes(a.prefixes, b.prefixes);
  r.heads = alternate_heads(a.heads, b.heads);
  if (a.not_after && b.not_after) r.not_after = *a.not_after & *b.not_after;
  r.boundary = a.boundary && b.boundary;
  return r;
}

Node repeat(const Node& x, std::size_t min, std::optional<std::size_t> max) {
  if (max && *max == 0) return zero_width();
  if (min == 1 && max && *max == 1) return x;
  Node r;
  r.alphabet = x.alphabet;
  r.prefixes = repeat_prefixes(x.prefixes, min, max);
  r.heads = repeat_heads(x.heads, min, max);
  if (min >= 1) {
    r.not_after = x.not_after;  // the first repetition starts the match
    r.boundary = x.boundary;
    r.anchors = x.anchors;  // those of the first repetition
    if (x.single && min >= 2) r.anchors.push_back({*x.single, min, 0, 0, std::nullopt});
    keep_best(r.anchors);
  }
  const std::size_t first_lo = min == 0 ? 0 : x.len.lo;
  if (!x.len.elastic && max) {
    r.len = {false, x.len.lo * min, x.len.hi * *max, {}};
  } else if (x.single && !max) {
    r.len = {true, 0, 0, *x.single};  // a run of the class, however long
  } else if (max && *max == 1) {
    r.len = {true, first_lo, x.len.hi, x.len.tail};  // an elastic node or nothing
  } else {
    // The first repetition's bounded part, then a run of whatever the
    // others hold.
    r.len = {true, first_lo, x.len.hi, x.alphabet};
  }
  return r;
}

// The characters of [lo, hi]; in a caseless part an ASCII letter also
// stands for its other case and for the non-ASCII letters that match it.
AnchorChars range_chars(char32_t lo, char32_t hi, bool caseless) {
  AnchorChars s;
  for (char32_t c = lo; c <= hi && c < 0x80; ++c) {
    s.ascii.set(c);
    if (caseless && ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'))) {
      s.ascii.set(c ^ 0x20);
      s.high = High::any;
    }
  }
  if (hi >= 0x80) {
    s.high = High::any;
    // The Kelvin sign and the long s match k and s without regard to case.
    if (caseless)
      for (char32_t c : {U'k', U'K', U's', U'S', U'i', U'I'}) s.ascii.set(c);
  }
  return s;
}

AnchorChars digits() {
  AnchorChars s;
  for (char32_t c = U'0'; c <= U'9'; ++c) s.ascii.set(c);
  s.high = High::from_0300;
  return s;
}

AnchorChars word_chars() {
  AnchorChars s = digits();
  for (char32_t c = U'a'; c <= U'z'; ++c) {
    s.ascii.set(c);
    s.ascii.set(c - 32);
  }
  s.ascii.set(U'_');
  s.high = High::any;
  return s;
}

AnchorChars space_chars() {
  AnchorChars s;
  for (char32_t c = 0x09; c <= 0x0D; ++c) s.ascii.set(c);
  for (char32_t c = 0x1C; c <= 0x20; ++c) s.ascii.set(c);
  s.high = High::any;
  return s;
}

// The set a class escape (\d, \w, ...) stands for; all characters for the
// negated ones and anything unknown.
AnchorChars escape_class(char32_t d) {
  switch (d) {
    case U'd': return digits();
    case U'w': return word_chars();
    case U's': return space_chars();
    case U'h': {
      AnchorChars s;
      s.ascii.set(U'\t');
      s.ascii.set(U' ');
      s.high = High::any;
      return s;
    }
    case U'v': {
      AnchorChars s;
      for (char32_t c = 0x0A; c <= 0x0D; ++c) s.ascii.set(c);
      s.high = High::any;
      return s;
    }
    default: return all_chars();
  }
}

// The folded units of a coarse set: the characters above U+007F fold to
// the stand-in unit, or to the letters the Kelvin sign, the long s and the
// dotted and dotless i fold to.
Units units_of(const AnchorChars& s) {
  Units u;
  for (char32_t c = 0; c < 0x80; ++c)
    if (s.ascii[c]) u.set(core::literal_fold(c));
  if (s.high != High::none)
    for (char32_t c : {char32_t{core::kLiteralOther}, char32_t{U'k'}, char32_t{U's'}, char32_t{U'i'}}) u.set(c);
  return u;
}

CharInfo all_info() { return {all_chars(), Units().set(), std::nullopt}; }

CharInfo range_info(char32_t lo, char32_t hi, bool caseless) {
  const AnchorChars chars = range_chars(lo, hi, caseless);
  return {chars, range_units(lo, hi), chars.ascii};  // exact for ASCII
}

// A class escape: \d \w \s \h \v are exact for ASCII, and so are their
// negations; anything else is taken as any character.
CharInfo escape_info(char32_t d) {
  const char32_t lower = (d >= U'A' && d <= U'Z') ? d + 32 : d;
  if (lower != U'd' && lower != U'w' && lower != U's' && lower != U'h' && lower != U'v') return all_info();
  const AnchorChars chars = escape_class(lower);
  if (d == lower) return {chars, units_of(chars), chars.ascii};
  return {all_chars(), Units().set(), ~chars.ascii};
}

bool is_ascii_alnum(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// The node of every part of the pattern's tree, bottom up.
class Reader {
 public:
  explicit Reader(const core::PatternTree& t) : t_(t) {}

  Node run() { return node(t_.root); }

 private:
  using Kind = core::PatternTree::Kind;
  using Group = core::PatternTree::Group;

  Node node(std::uint32_t id) {
    const core::PatternTree::Node& n = t_.node(id);
    switch (n.kind) {
      case Kind::alternation: {
        std::optional<Node> r;
        t_.for_each_child(n, [&](std::uint32_t c) { r = r ? alternate(*r, node(c)) : node(c); });
        return std::move(*r);
      }
      case Kind::sequence: {
        Node r = zero_width();
        t_.for_each_child(n, [&](std::uint32_t c) { r = concat(std::move(r), node(c)); });
        return r;
      }
      case Kind::repeat: {
        const std::optional<std::size_t> max =
            n.max() == core::PatternTree::kNone ? std::nullopt : std::optional<std::size_t>(n.max());
        return repeat(node(n.first_child), n.min(), max);  // lazy or possessive: same texts
      }
      case Kind::literal:
        return one_char(range_info(n.ch, n.ch, n.caseless));
      case Kind::any_char:
      case Kind::property:
        return one_char(all_info());
      case Kind::char_set:
        return one_char(escape_info(n.ch));
      case Kind::assertion: {
        if (n.ch == U'G' || n.ch == U'K') throw Unsupported();
        Node z = zero_width();
        z.boundary = n.ch == U'b';
        return z;
      }
      case Kind::back_reference:
        return any_text();  // the text of another group, of any length
      case Kind::char_class:
        return one_char(char_class(n));
      case Kind::group:
        return group(n);
      case Kind::special:         // \R \X \C: more than one character, or part of one
      case Kind::option_setting:  // flags to the group's end
      case Kind::conditional:
        throw Unsupported();
    }
    throw Unsupported();
  }

  Node group(const core::PatternTree::Node& n) {
    switch (n.group) {
      case Group::not_behind: {
        // Not after one character of a set: what may stand before a match.
        const Node behind = node(n.first_child);
        Node z = zero_width();
        if (behind.single_ascii && behind.len.lo == 1 && !behind.len.elastic && behind.len.hi == 1)
          z.not_after = behind.single_ascii;
        return z;
      }
      case Group::look_ahead:
      case Group::not_ahead:
      case Group::look_behind:
        // Lookarounds look at the text next to the match: they take no
        // part in its length.
        node(n.first_child);
        return zero_width();
      default:
        return node(n.first_child);
    }
  }

  CharInfo char_class(const core::PatternTree::Node& n) const {
    CharInfo s{{}, {}, std::bitset<128>()};
    for (std::uint32_t k = n.items_from(); k < n.items_to(); ++k) {
      const core::PatternTree::ClassItem& i = t_.items[k];
      const CharInfo item = i.kind == core::PatternTree::ClassItem::Kind::range    ? range_info(i.lo, i.hi, n.caseless)
                            : i.kind == core::PatternTree::ClassItem::Kind::char_set ? escape_info(i.lo)
                                                                                     : all_info();
      s.chars = join(s.chars, item.chars);
      s.units |= item.units;
      if (s.ascii && item.ascii) *s.ascii |= *item.ascii;
      else s.ascii.reset();
    }
    // The members of a negated class are everything but a set this
    // reading may widen: take all characters (of ASCII, exactly the
    // others when the set is exact there).
    if (!n.negated) return s;
    CharInfo neg = all_info();
    if (s.ascii) neg.ascii = ~*s.ascii;
    return neg;
  }

  const core::PatternTree& t_;
};

// What the reader makes of a pattern; none when it holds a construct the
// analysis does not follow.
std::optional<Node> read_pattern(const core::Regex& re) {
  const std::optional<core::PatternTree> tree = core::parse_pattern(re);
  if (!tree) return std::nullopt;
  try {
    return Reader(*tree).run();
  } catch (const Unsupported&) {
    return std::nullopt;
  }
}

// While a step table's anchors are built, each pattern is read once for
// its anchor, lead and pair lead (and once for all rows that share it):
// reading is nearly all the cost of building the table, which every
// process pays before its first call.
using Readings = std::unordered_map<const core::Regex*, std::optional<Node>>;
thread_local Readings* t_readings = nullptr;

class KeepReadings {
 public:
  KeepReadings() : outer_(t_readings) { t_readings = &readings_; }
  ~KeepReadings() { t_readings = outer_; }
  KeepReadings(const KeepReadings&) = delete;
  KeepReadings& operator=(const KeepReadings&) = delete;

 private:
  Readings readings_;
  Readings* outer_;
};

// The reading of `re`: the kept one while a table is built, else a fresh
// one in `local`.
const std::optional<Node>& reading(const core::Regex& re, std::optional<Node>& local) {
  if (!t_readings) return local = read_pattern(re);
  auto at = t_readings->find(&re);
  if (at == t_readings->end()) at = t_readings->emplace(&re, read_pattern(re)).first;
  return at->second;
}

}  // namespace

std::optional<RunAnchor> run_anchor(const core::Regex& re) {
  std::optional<Node> local;
  const std::optional<Node>& n = reading(re, local);
  if (!n || n->anchors.empty()) return std::nullopt;
  const RunAnchor& best = n->anchors.front();  // keep_best sorted them
  if (windows_cost(best) >= kMaxCost) return std::nullopt;
  return best;
}

// A lead is kept when its prefixes say more than a first character: at
// least two units each, or one together with what may stand before a match.
std::optional<PrefixLead> prefix_lead(const core::Regex& re) {
  std::optional<Node> local;
  const std::optional<Node>& read = reading(re, local);
  if (!read) return std::nullopt;
  const Node& n = *read;
  const auto& list = n.prefixes.list;
  if (list.empty() || n.prefixes.says_nothing()) return std::nullopt;
  std::size_t shortest = kPrefixLength;
  for (const Prefix& p : list) shortest = std::min<std::size_t>(shortest, p.length);
  if (shortest == 0 || (shortest == 1 && !n.not_after && !n.boundary)) return std::nullopt;
  PrefixLead lead;
  lead.not_after = n.not_after;
  lead.boundary = n.boundary;
  bool letters_not_after = n.not_after.has_value() && (*n.not_after)[U'_'];
  for (char32_t c = U'a'; c <= U'z' && letters_not_after; ++c)
    letters_not_after = (*n.not_after)[c] && (*n.not_after)[c - 32];
  // At a word boundary, a match that begins with a word character or with
  // a character above U+007F starts at a word start as Runs keeps them.
  bool word_firsts = n.boundary;
  for (const Prefix& p : list) {
    const char32_t first = p.units & 0xFFu;
    if (first < 0x80 && !PrefixLead::is_word_ascii(first)) word_firsts = false;
  }
  // Elsewhere a search of the whole text by PCRE2 costs less than looking
  // at every position for the prefixes.
  if (!letters_not_after && !word_firsts) return std::nullopt;
  // The prefix tree, built breadth first so that every node's children
  // stand together.
  lead.first_.fill(-1);
  struct Pending {
    std::vector<Prefix> prefixes;  // the prefixes through this node
    std::size_t depth;
  };
  std::vector<Pending> queue;
  // The root's children: one per first unit.
  std::map<std::uint8_t, std::vector<Prefix>> by_first;
  for (const Prefix& p : list) by_first[static_cast<std::uint8_t>(p.units & 0xFFu)].push_back(p);
  for (auto& [unit, ps] : by_first) {
    lead.first_[unit] = static_cast<std::int32_t>(queue.size());
    queue.push_back({std::move(ps), 1});
  }
  lead.nodes_.resize(queue.size());
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const std::size_t depth = queue[i].depth;
    std::map<std::uint8_t, std::vector<Prefix>> next;
    bool ends = false;
    for (const Prefix& p : queue[i].prefixes) {
      if (p.length == depth) ends = true;
      else next[static_cast<std::uint8_t>((p.units >> (8 * depth)) & 0xFFu)].push_back(p);
    }
    lead.nodes_[i].ends = ends;
    lead.nodes_[i].children = static_cast<std::uint32_t>(lead.edges_.size());
    if (ends) continue;  // any text may follow
    for (auto& [unit, ps] : next) {
      lead.edges_.push_back({unit, static_cast<std::uint32_t>(queue.size())});
      queue.push_back({std::move(ps), depth + 1});
    }
    lead.nodes_.resize(queue.size());
    lead.nodes_[i].count = static_cast<std::uint16_t>(lead.edges_.size() - lead.nodes_[i].children);
  }
  return lead;
}

bool PrefixLead::starts_at(std::u32string_view text, std::size_t p) const {
  return p < text.size() && allowed_at(text, p) && begins(text, p);
}

bool PrefixLead::begins(std::u32string_view text, std::size_t p) const {
  std::int32_t node = first_[core::literal_fold(text[p])];
  for (std::size_t i = p + 1; node >= 0; ++i) {
    const Tree& t = nodes_[static_cast<std::size_t>(node)];
    if (t.ends) return true;
    if (i >= text.size()) return false;
    const auto unit = static_cast<std::uint8_t>(core::literal_fold(text[i]));
    node = -1;
    for (std::uint32_t e = t.children, last = t.children + t.count; e < last; ++e) {
      if (edges_[e].unit == unit) {
        node = static_cast<std::int32_t>(edges_[e].node);
        break;
      }
    }
  }
  return false;
}

bool PrefixLead::allowed_at(std::u32string_view text, std::size_t p) const {
  const char32_t c = text[p];
  if (p > 0) {
    const char32_t b = text[p - 1];
    if (b < 0x80) {
      if (not_after && (*not_after)[b]) return false;
      if (boundary && c < 0x80 && is_word_ascii(b) == is_word_ascii(c)) return false;
    }
  } else if (boundary && c < 0x80 && !is_word_ascii(c)) {
    return false;
  }
  return true;
}

bool PrefixLead::is_word_ascii(char32_t c) { return is_ascii_alnum(c) || c == U'_'; }

std::string describe(const PrefixLead& lead) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = lead.boundary ? "boundary" : "anywhere";
  if (lead.not_after) {
    out += " not_after=";
    for (std::size_t c = 0; c < 128; c += 4) {
      unsigned nibble = 0;
      for (std::size_t k = 0; k < 4; ++k) nibble |= static_cast<unsigned>((*lead.not_after)[c + k]) << k;
      out += kHex[nibble];
    }
  }
  // Depth first through the tree, each path to an end written out.
  std::string path;
  const auto walk = [&](const auto& self, std::size_t node) -> void {
    const PrefixLead::Tree& t = lead.nodes_[node];
    if (t.ends) out += " " + path;
    for (std::uint32_t e = t.children, last = t.children + t.count; e < last; ++e) {
      const auto& edge = lead.edges_[e];
      path += kHex[edge.unit >> 4];
      path += kHex[edge.unit & 15];
      self(self, edge.node);
      path.resize(path.size() - 2);
    }
  };
  for (std::size_t u = 0; u < lead.first_.size(); ++u) {
    if (lead.first_[u] < 0) continue;
    path = {kHex[u >> 4], kHex[u & 15]};
    walk(walk, static_cast<std::size_t>(lead.first_[u]));
  }
  return out;
}

MemberTable::MemberTable(const AnchorChars& chars)
    : high_(chars.high == AnchorChars::High::any         ? 0x80
            : chars.high == AnchorChars::High::from_0300 ? 0x300
                                                         : 0xFFFFFFFF) {
  for (char32_t c = 0; c < 0x80; ++c) ascii_[c] = chars.ascii[c];
  ranged_ = true;
  for (char32_t c = 0; c < 0x80 && ranged_; ++c) {
    if (!ascii_[c] || (c > 0 && ascii_[c - 1])) continue;
    if (range_count_ == kRanges) {
      ranged_ = false;
      break;
    }
    char32_t last = c;
    while (last + 1 < 0x80 && ascii_[last + 1]) ++last;
    ranges_[range_count_++] = {c, last};
  }
}

namespace {

// What a search of the whole text costs by the model above.
double whole_cost(const core::RegexStart& start) {
  AnchorChars tried;
  switch (start.kind) {
    case core::RegexStart::Kind::anywhere:
      return kPcreScan + kTryCost;
    case core::RegexStart::Kind::first_unit:
      if (start.unit < 0x80) {
        tried.ascii.set(start.unit);
        if ((start.unit | 0x20) >= U'a' && (start.unit | 0x20) <= U'z') tried.ascii.set(start.unit ^ 0x20);
      } else {
        tried.high = AnchorChars::High::any;
      }
      break;
    case core::RegexStart::Kind::line_start:
      tried.ascii.set(U'\n');
      break;
    case core::RegexStart::Kind::bitmap:
      for (std::size_t b = 0; b < 256; ++b) {
        if (!start.bitmap[b]) continue;
        if (b < 0x80) tried.ascii.set(b);
        else tried.high = AnchorChars::High::any;
      }
      break;
  }
  return kPcreScan + kTryCost * frequency(tried);
}

// Each window costs a match call, so with more than one window per
// kMinWindowGap characters (or half the text covered) searching the whole
// text is the better deal.
constexpr std::size_t kMinWindowGap = 16;
constexpr std::size_t kMaxGapWalk = 512;

// Appends the maximal runs of `admits` in text[from, to) that are at least
// `min_run` long, ascending; the characters right outside the range must
// be no members (or the text's edges) for the runs to be maximal in the
// text. Such a run holds one of every min_run-th place, so only those are
// looked at until one holds a member.
#if defined(__SSE2__)
// find_runs for min_run 1 by blocks of places: the maximal runs are the
// stretches of set bits, a run left open at a block's end going on into
// the next.
void find_all_runs(const MemberTable& admits, std::u32string_view text, std::uint32_t from, std::uint32_t to,
                   std::vector<std::pair<std::uint32_t, std::uint32_t>>& out) {
  constexpr std::uint32_t kBlock = 16;
  const char32_t* p = text.data();
  // The members' tests, their constants made once.
  struct Lanes {
    __m128i first, count;
  };
  std::array<Lanes, MemberTable::kRanges> lanes;
  std::size_t ranges = 0;
  for (const MemberTable::Range* r = admits.ranges_begin(); r != admits.ranges_end(); ++r)
    lanes[ranges++] = {_mm_set1_epi16(static_cast<short>(r->first)),
                       _mm_set1_epi16(static_cast<short>(r->last - r->first + 1))};
  const bool high = admits.high() < 0x8000;
  const __m128i below_high = _mm_set1_epi16(static_cast<short>(high ? admits.high() - 1 : 0x7FFF));
  const __m128i none = _mm_set1_epi16(-1);
  const auto members = [&](const char32_t* t) {
    const __m128i x = Eight::narrow(t);
    __m128i m = _mm_cmpgt_epi16(x, below_high);
    for (std::size_t i = 0; i < ranges; ++i) {
      const __m128i d = _mm_sub_epi16(x, lanes[i].first);
      m = _mm_or_si128(m, _mm_and_si128(_mm_cmpgt_epi16(d, none), _mm_cmplt_epi16(d, lanes[i].count)));
    }
    return m;
  };
  // Bit k set when t + k is a member.
  const auto bits = [&](const char32_t* t) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(members(t), members(t + 8))));
  };
  std::int64_t open = -1;  // the start of the run the last block ended in
  for (std::uint32_t base = from; base < to; base += kBlock) {
    const std::uint32_t count = std::min(kBlock, to - base);
    std::uint32_t mask;
    if (count == kBlock) {
      mask = bits(p + base);
    } else {
      std::array<char32_t, kBlock> tail{};
      std::copy_n(p + base, count, tail.begin());
      mask = bits(tail.data()) & ((1u << count) - 1);
    }
    std::uint32_t k = 0;
    while (k < kBlock) {
      const std::uint32_t rest = mask >> k;
      if (open >= 0) {
        // The run goes on over the set bits from k.
        const auto len = static_cast<std::uint32_t>(std::countr_one(rest));
        if (k + len < kBlock || base + kBlock >= to) {
          out.emplace_back(static_cast<std::uint32_t>(open), std::min(base + k + len, to));
          open = -1;
        }
        k += len;
        if (k >= kBlock) break;
        continue;
      }
      if (rest == 0) break;
      k += static_cast<std::uint32_t>(std::countr_zero(rest));
      open = base + k;
    }
  }
  if (open >= 0) out.emplace_back(static_cast<std::uint32_t>(open), to);
}
#endif

void find_runs(const MemberTable& admits, std::size_t min_run, std::u32string_view text, std::uint32_t from,
               std::uint32_t to, std::vector<std::pair<std::uint32_t, std::uint32_t>>& out) {
#if defined(__SSE2__)
  if (min_run <= 1 && admits.ranged()) return find_all_runs(admits, text, from, to, out);
#endif
  const char32_t* p = text.data();
  const auto step = static_cast<std::uint32_t>(std::max<std::size_t>(min_run, 1));
  for (std::uint64_t probe = std::uint64_t{from} + step - 1; probe < to;) {
    const auto at = static_cast<std::uint32_t>(probe);
    if (!admits(p[at])) {
      probe += step;
      continue;
    }
    std::uint32_t start = at, end = at + 1;
    while (start > from && admits(p[start - 1])) --start;
    while (end < to && admits(p[end])) ++end;
    if (end - start >= step) out.emplace_back(start, end);
    probe = std::uint64_t{end} + step;
  }
}

// The maximal runs of `chars` in `text`, ascending.
void find_runs(const AnchorChars& chars, std::u32string_view text,
               std::vector<std::pair<std::uint32_t, std::uint32_t>>& out) {
  out.clear();
  find_runs(MemberTable(chars), 1, text, 0, static_cast<std::uint32_t>(text.size()), out);
}

bool windows_from_runs(const RunAnchor& a, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& runs,
                       std::u32string_view text, Windows& out) {
  out.clear();
  const std::size_t n = text.size();
  std::size_t covered = 0, walked = 0;
  for (const auto& [run_start, run_end] : runs) {
    if (run_end - run_start < a.run) continue;
    const std::size_t last_anchor = run_end - a.run;  // the anchor run may begin anywhere in [run_start, last_anchor]
    if (last_anchor < a.near) continue;
    std::size_t q = run_start;  // where the gap run in front of the anchor begins at the earliest
    if (a.gap) {
      // Long gap runs make wide windows; past these bounds the whole text
      // is searched instead of walking on.
      const std::size_t stop = q > kMaxGapWalk ? q - kMaxGapWalk : 0;
      while (q > stop && a.gap->admits(text[q - 1])) --q;
      if (q == stop && q > 0 && a.gap->admits(text[q - 1])) return false;
      walked += run_start - q;
      if (walked * 4 >= n) return false;
    }
    const std::size_t from = q > a.far ? q - a.far : 0;
    const std::size_t to = last_anchor - a.near + 1;
    if (from >= to) continue;
    if (!out.empty() && from <= out.back().second) {
      if (to > out.back().second) {
        covered += to - out.back().second;
        out.back().second = to;
      }
    } else {
      covered += to - from;
      out.emplace_back(from, to);
    }
    if (out.size() * kMinWindowGap > n || covered * 2 >= n) return false;
  }
  // No place for a match: one empty window, so the search tries nothing.
  if (out.empty()) out.emplace_back(0, 0);
  return true;
}

}  // namespace

bool anchor_windows(const RunAnchor& anchor, std::u32string_view text, Windows& out) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
  find_runs(anchor.chars, text, runs);
  return windows_from_runs(anchor, runs, text, out);
}

namespace {

// Adds the start `p` to the windows; false when they have become too many.
bool add_start(Windows& out, std::size_t p, std::size_t text_size) {
  if (!out.empty() && out.back().second == p) {
    out.back().second = p + 1;
    return true;
  }
  out.emplace_back(p, p + 1);
  return out.size() * kMinWindowGap <= text_size;
}

// Per ASCII character, whether it ends no word (no letter, no "_"); the
// last entry stands for every character above U+007F.
constexpr std::array<bool, 0x81> kEndsNoWord = [] {
  std::array<bool, 0x81> t{};
  for (char32_t c = 0; c <= 0x80; ++c) t[c] = !(c == U'_' || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'));
  return t;
}();

// Bit k of a block's mask (a table, so that the compiler can put the
// test of a whole block in vector instructions).
constexpr std::array<std::uint32_t, 16> kBlockBit = [] {
  std::array<std::uint32_t, 16> t{};
  for (std::size_t k = 0; k < t.size(); ++k) t[k] = 1u << k;
  return t;
}();

#if defined(__SSE2__)
// Bit k set when t + k is a word start (t[-1] is read).
std::uint32_t word_start_bits(const char32_t* t) {
  using E = Eight;
  const __m128i before = E::narrow(t - 1), here = E::narrow(t);
  const __m128i word_before = _mm_or_si128(E::in(E::small(before), U'a', 26), E::is(before, U'_'));
  return E::bits(_mm_or_si128(E::high(here), E::no(word_before)));
}
#endif

// The word starts of text[from, to): the text's start, a character above
// U+007F, and every place after a character that is no ASCII letter and
// no "_". Blocks of a fixed width are tested without a branch per place
// (a fifth of the places are word starts, a branch on each would often
// be mispredicted), in vector instructions even at -O2: a place's test
// reads only its character and the one before, the letter test is
// arithmetic; the block's mask then gives its word starts one bit at a
// time.
void gather_word_starts(std::vector<std::uint32_t, NoFillAllocator<std::uint32_t>>& out, std::u32string_view text,
                        std::size_t from, std::size_t to) {
  if (from >= to) return;
  std::size_t count = out.size();
  out.resize(count + (to - from));
  std::uint32_t* o = out.data();
  const char32_t* t = text.data();
  std::size_t p = from;
  if (p == 0) o[count++] = static_cast<std::uint32_t>(p++);
  constexpr std::size_t kBlock = kBlockBit.size();
  for (; p + kBlock <= to; p += kBlock) {
#if defined(__SSE2__)
    std::uint32_t mask = word_start_bits(t + p) | word_start_bits(t + p + 8) << 8;
#else
    std::uint32_t bits[kBlock];
    for (std::size_t k = 0; k < kBlock; ++k) {
      const std::uint32_t before = t[p + k - 1], here = t[p + k];
      // An ASCII letter is the only character whose lower-case bit set
      // lands in a..z; above U+007F nothing does.
      const bool word_before = ((before | 0x20u) - 0x61u < 26u) | (before == 0x5Fu);
      bits[k] = (0u - static_cast<std::uint32_t>((here >= 0x80u) | !word_before)) & kBlockBit[k];
    }
    std::uint32_t mask = 0;
    for (std::size_t k = 0; k < kBlock; ++k) mask |= bits[k];
#endif
    for (; mask; mask &= mask - 1)
      o[count++] = static_cast<std::uint32_t>(p + static_cast<std::size_t>(std::countr_zero(mask)));
  }
  for (; p < to; ++p) {
    const char32_t before = t[p - 1];
    o[count] = static_cast<std::uint32_t>(p);
    count += (t[p] >= 0x80) | kEndsNoWord[before < 0x80 ? before : 0x80];
  }
  out.resize(count);
}

}  // namespace

bool lead_windows(const PrefixLead& lead, std::u32string_view text, Windows& out) {
  out.clear();
  for (std::size_t p = 0; p < text.size(); ++p)
    if (lead.starts_at(text, p) && !add_start(out, p, text.size())) return false;
  // No place for a match: one empty window, so the search tries nothing.
  if (out.empty()) out.emplace_back(0, 0);
  return true;
}

std::optional<PairLead> pair_lead(const core::Regex& re) {
  std::optional<Node> local;
  const std::optional<Node>& read = reading(re, local);
  if (!read) return std::nullopt;
  const Node& n = *read;
  std::optional<PairLead> out;
  for (const Head& h : n.heads.list) {
    if (h.length < 2) return std::nullopt;  // a shorter match, or nothing known past its first character
    if (!out) out = PairLead{h.first, h.second};
    out->first = join(out->first, h.first);
    out->second = join(out->second, h.second);
  }
  if (!out) return std::nullopt;
  for (char32_t c = U'a'; c <= U'z'; ++c)
    if (out->first.ascii[c] || out->second.ascii[c]) return std::nullopt;
  if (out->first.ascii[U' ']) return std::nullopt;
  return out;
}

namespace {

// The pair windows of the characters `first` admits followed by those
// `second` admits.
bool pair_windows_of(const MemberTable& first, const MemberTable& second, std::u32string_view text, Windows& out) {
  out.clear();
  for (std::size_t p = 0; p + 1 < text.size(); ++p)
    if (first(text[p]) && second(text[p + 1]) && !add_start(out, p, text.size())) return false;
  if (out.empty()) out.emplace_back(0, 0);
  return true;
}

}  // namespace

bool pair_windows(const PairLead& lead, std::u32string_view text, Windows& out) {
  return pair_windows_of(MemberTable(lead.first), MemberTable(lead.second), text, out);
}

bool anchor_pays(const RunAnchor& anchor, const core::Regex& re) { return anchor_pays(anchor, re, 1); }

bool anchor_pays(const RunAnchor& anchor, const core::Regex& re, std::size_t readers) {
  const double scan_share = kAnchorScan / static_cast<double>(std::max<std::size_t>(readers, 1));
  return windows_cost(anchor) - kAnchorScan + scan_share < kPays * whole_cost(re.start());
}

StepAnchors::StepAnchors(const std::vector<PatternStep>& steps) {
  const KeepReadings readings;
  // The anchor of each pattern (rows sharing a pattern share it), and how
  // many patterns have an anchor of each character set: a call finds the
  // runs of a set once for all of them.
  std::vector<std::pair<const core::Regex*, std::optional<RunAnchor>>> candidates;
  std::vector<std::pair<AnchorChars, std::size_t>> readers;
  for (const PatternStep& s : steps) {
    if (!s.pattern || std::any_of(candidates.begin(), candidates.end(),
                                  [&](const auto& c) { return c.first == s.pattern.get(); }))
      continue;
    candidates.emplace_back(s.pattern.get(), run_anchor(*s.pattern));
    if (const auto& a = candidates.back().second) {
      auto r = std::find_if(readers.begin(), readers.end(), [&](const auto& e) { return e.first == a->chars; });
      if (r == readers.end()) readers.emplace_back(a->chars, 1);
      else ++r->second;
    }
  }
  std::vector<std::pair<const core::Regex*, int>> seen;  // rows sharing a pattern share its anchor
  for (const PatternStep& s : steps) {
    int id = -1;
    if (s.pattern) {
      auto at = std::find_if(seen.begin(), seen.end(), [&](const auto& e) { return e.first == s.pattern.get(); });
      if (at != seen.end()) {
        id = at->second;
      } else {
        auto& candidate = std::find_if(candidates.begin(), candidates.end(), [&](const auto& c) {
                            return c.first == s.pattern.get();
                          })->second;
        const auto sharing = [&](const RunAnchor& a) {
          return std::find_if(readers.begin(), readers.end(), [&](const auto& e) { return e.first == a.chars; })->second;
        };
        if (auto& a = candidate; a && anchor_pays(*a, *s.pattern, sharing(*a))) {
          id = static_cast<int>(anchors_.size());
          auto set = std::find(sets_.begin(), sets_.end(), a->chars);
          if (set == sets_.end()) {
            set = sets_.insert(sets_.end(), a->chars);
            members_.emplace_back(a->chars);
            min_run_.push_back(a->run);
          }
          const auto set_index = static_cast<std::size_t>(set - sets_.begin());
          min_run_[set_index] = std::min(min_run_[set_index], a->run);
          set_of_.push_back(set_index);
          anchors_.push_back(std::move(*a));
        }
        seen.emplace_back(s.pattern.get(), id);
      }
    }
    anchor_of_.push_back(id);
    int lead = -1;
    if (s.pattern && id < 0) {
      if (auto l = prefix_lead(*s.pattern)) {
        lead = static_cast<int>(leads_.size());
        leads_.push_back(std::move(*l));
      }
    }
    lead_of_.push_back(lead);
    // A pair lead also serves a step whose anchor windows do not pay in a
    // text (the driver asks for it after them).
    int pair = -1;
    if (s.pattern) {
      if (auto p = pair_lead(*s.pattern)) {
        pair = static_cast<int>(pairs_.size());
        pair_members_.emplace_back(MemberTable(p->first), MemberTable(p->second));
        pairs_.push_back(std::move(*p));
      }
    }
    pair_of_.push_back(pair);
  }
}

namespace {

using Span = std::pair<std::uint32_t, std::uint32_t>;

// One rewrite of a text: the replaced spans of the old text (ascending,
// disjoint) and the spans written in their place in the new one.
class Shift {
 public:
  Shift(const Span* replaced, const Span* written, std::size_t count)
      : replaced_(replaced), written_(written), count_(count) {}

  // Where [s, e) of the old text stands in the new one. `touched` when a
  // replaced span lies in it or right next to it (starts at e or ends at
  // s): then what stands there has changed, and the result reaches over
  // the spans written in their place. Successive calls must come with
  // ascending s (restart for another list).
  Span map(std::uint32_t s, std::uint32_t e, bool& touched) {
    while (next_ < count_ && replaced_[next_].second < s) ++next_;
    if (next_ == count_ || replaced_[next_].first > e) {
      touched = false;
      // The growth of the spans in front.
      const std::uint32_t grown = next_ == 0 ? 0 : written_[next_ - 1].second - replaced_[next_ - 1].second;
      return {s + grown, e + grown};
    }
    touched = true;
    std::size_t last = next_;
    while (last + 1 < count_ && replaced_[last + 1].first <= e) ++last;
    const Span& first_replaced = replaced_[next_];
    const Span& last_replaced = replaced_[last];
    return {s < first_replaced.first ? s + (written_[next_].first - first_replaced.first) : written_[next_].first,
            e > last_replaced.second ? e + (written_[last].second - last_replaced.second) : written_[last].second};
  }
  void restart() { next_ = 0; }
  const Span* written() const { return written_; }
  std::size_t count() const { return count_; }

 private:
  const Span* replaced_;
  const Span* written_;
  std::size_t count_;
  std::size_t next_ = 0;  // the first replaced span not wholly in front of the last s
};

// Moves the runs (ascending) and the dirty places of the old text through
// one rewrite: runs no replaced span touches are shifted, the others are
// dropped and their places, like the written spans, become dirty. So no
// kept run touches a dirty place, and every run outside the dirty places
// that is long enough to be kept is kept.
void move_through(Shift& shift, std::vector<Span>& runs, std::vector<Span>& dirty, std::vector<Span>& scratch) {
  scratch.clear();
  std::size_t kept = 0;
  bool touched = false;
  shift.restart();
  for (const Span& run : runs) {
    const Span at = shift.map(run.first, run.second, touched);
    if (touched) scratch.push_back(at);
    else runs[kept++] = at;
  }
  runs.resize(kept);
  shift.restart();
  for (const Span& d : dirty) scratch.push_back(shift.map(d.first, d.second, touched));
  scratch.insert(scratch.end(), shift.written(), shift.written() + shift.count());
  std::sort(scratch.begin(), scratch.end());
  dirty.clear();
  for (const Span& d : scratch) {
    if (!dirty.empty() && d.first <= dirty.back().second) dirty.back().second = std::max(dirty.back().second, d.second);
    else dirty.push_back(d);
  }
}

}  // namespace

void StepAnchors::Runs::clear() {
  for (auto& s : sets_) s.found = false;
  word_starts_fresh_ = false;
  replaced_.clear();
  written_.clear();
  rewrite_ends_.clear();
}

void StepAnchors::Runs::rewritten(const Windows& replaced, const Windows& written) {
  word_starts_fresh_ = false;
  for (const auto& [a, b] : replaced) replaced_.emplace_back(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b));
  for (const auto& [a, b] : written) written_.emplace_back(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b));
  rewrite_ends_.push_back(static_cast<std::uint32_t>(replaced_.size()));
}

void StepAnchors::Runs::catch_up(Kept& kept) {
  for (; kept.version < rewrite_ends_.size(); ++kept.version) {
    const std::uint32_t from = kept.version == 0 ? 0 : rewrite_ends_[kept.version - 1];
    Shift shift(replaced_.data() + from, written_.data() + from, rewrite_ends_[kept.version] - from);
    move_through(shift, kept.runs, kept.dirty, scratch_);
  }
}

bool StepAnchors::windows(std::size_t step, Runs& runs, std::u32string_view text, Windows& out) const {
  const int id = anchor_of_[step];
  if (id < 0) return false;
  const std::size_t set = set_of_[static_cast<std::size_t>(id)];
  if (runs.sets_.size() < sets_.size()) runs.sets_.resize(sets_.size());
  auto& kept = runs.sets_[set];
  const MemberTable& admits = members_[set];
  const std::size_t min_run = min_run_[set];
  const auto n = static_cast<std::uint32_t>(text.size());
  if (!kept.found) {
    kept.runs.clear();
    kept.dirty.clear();
    find_runs(admits, min_run, text, 0, n, kept.runs);
    kept.found = true;
    kept.version = static_cast<std::uint32_t>(runs.rewrite_ends_.size());
  } else {
    runs.catch_up(kept);
  }
  if (!kept.dirty.empty()) {
    // A run through a dirty place reaches as far as the members around it
    // (runs too short to be kept may stand next to it, kept ones never do).
    auto& look = runs.scratch_;
    look.clear();
    for (auto [from, to] : kept.dirty) {
      while (from > 0 && admits(text[from - 1])) --from;
      while (to < n && admits(text[to])) ++to;
      if (!look.empty() && from <= look.back().second) look.back().second = std::max(look.back().second, to);
      else look.emplace_back(from, to);
    }
    // The kept runs in front of each place go first.
    auto& merged = runs.spare_;
    merged.clear();
    auto next = kept.runs.begin();
    for (const auto& [from, to] : look) {
      for (; next != kept.runs.end() && next->first < from; ++next) merged.push_back(*next);
      find_runs(admits, min_run, text, from, to, merged);
    }
    merged.insert(merged.end(), next, kept.runs.end());
    kept.runs.swap(merged);
    kept.dirty.clear();
  }
  return windows_from_runs(anchors_[static_cast<std::size_t>(id)], kept.runs, text, out);
}

bool StepAnchors::lead_windows(std::size_t step, Runs& runs, std::u32string_view text, Windows& out) const {
  const PrefixLead* l = lead(step);
  if (!l) return false;
  if (!runs.word_starts_fresh_) {
    runs.word_starts_.clear();
    gather_word_starts(runs.word_starts_, text, 0, text.size());
    runs.word_starts_fresh_ = true;
  }
  out.clear();
  for (const std::uint32_t p : runs.word_starts_) {
    if (l->first_[core::literal_fold(text[p])] < 0) continue;  // most places end here
    if (l->starts_at(text, p) && !add_start(out, p, text.size())) return false;
  }
  if (out.empty()) out.emplace_back(0, 0);
  return true;
}

bool StepAnchors::pair_windows(std::size_t step, std::u32string_view text, Windows& out) const {
  if (pair_of_[step] < 0) return false;
  const auto& [first, second] = pair_members_[static_cast<std::size_t>(pair_of_[step])];
  return pair_windows_of(first, second, text, out);
}

namespace {

// A gate is written for one pattern text: the FNV-1a hash of the pattern as
// given (its code points) when the gate was written. A pattern edited since
// gets no gate, and is searched whole again (the table test that pins these
// fails, so the gate is reviewed with the pattern), rather than only where
// a gate written for its old text looks.
std::uint64_t pattern_hash(std::u32string_view pattern) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char32_t c : pattern) {
    h ^= static_cast<std::uint64_t>(c);
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

KeyGate key_gate(std::string_view pattern_name, const core::Regex& pattern) {
  struct Written {
    std::string_view name;
    KeyGate gate;
    std::uint64_t hash;
  };
  static constexpr Written kWritten[] = {
      {"RECHNUNGSNR", KeyGate::invoice_number, 0x4dfdbcb81e544eb2ull},
      {"GB_CITY_POSTCODE", KeyGate::city_postcode, 0xb528c3646c05a2ccull},
      {"GEBURTSDATUM", KeyGate::birth_date, 0x043d968442878fa5ull},
      {"RUBRUM_LINE", KeyGate::rubrum_line, 0x2571622cb78ec8cdull},
      {"ROLE_COLON_NAME", KeyGate::role_colon, 0x32d0c45cf13e460dull},
  };
  for (const Written& w : kWritten)
    if (w.name == pattern_name) return pattern_hash(pattern.pattern()) == w.hash ? w.gate : KeyGate::none;
  return KeyGate::none;
}

namespace {

// A character of category Nd, or one above U+007F that is no letter (a
// digit of a newer Unicode version than the tables here, say).
bool may_be_digit(char32_t c) { return c < 0x80 ? c - U'0' < 10u : !core::is_alpha(c); }

// The small ASCII letter a caseless pattern takes `c` as, or `c`: PCRE2
// takes the Turkish dotted capital and dotless small i as "i", the long s
// as "s" and the Kelvin sign as "k".
char32_t ascii_small(char32_t c) {
  if (c < 0x80) return c - U'A' < 26u ? c + 32 : c;
  switch (c) {
    case 0x130: case 0x131: return U'i';
    case 0x17F: return U's';
    case 0x212A: return U'k';
    default: return c;
  }
}

// The text at `p` spells `word` (small ASCII letters) in any case.
bool spells(std::u32string_view text, std::size_t p, std::u32string_view word) {
  if (text.size() - p < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (ascii_small(text[p + i]) != word[i]) return false;
  return true;
}

// Calls `at(p)` for the places p of `text` where `marks` holds, which reads
// the characters at p, p + 1 and p + 2 (past the text's end: 0). `marks`
// tests eight places at once (bit k for place p + k, reading up to p + 9),
// in vector instructions where there are; it only narrows the places, `at`
// decides. False when `at` is.
template <class Marks, class At>
bool for_each_marked(std::u32string_view text, Marks marks, At at) {
  constexpr std::size_t kBlock = 16, kReach = 2;
  const std::size_t n = text.size();
  const auto visit = [&](const char32_t* t, std::size_t base, std::size_t count) {
    std::uint32_t mask = marks(t) | marks(t + 8) << 8;
    if (count < kBlock) mask &= (1u << count) - 1;
    for (; mask; mask &= mask - 1)
      if (!at(base + static_cast<std::size_t>(std::countr_zero(mask)))) return false;
    return true;
  };
  std::size_t p = 0;
  for (; p + kBlock + kReach <= n; p += kBlock)
    if (!visit(text.data() + p, p, kBlock)) return false;
  // The rest, with zeros behind the text's end.
  if (p < n) {
    std::array<char32_t, kBlock + kReach> tail{};
    std::copy_n(text.data() + p, n - p, tail.begin());
    if (!visit(tail.data(), p, n - p)) return false;
  }
  return true;
}

bool invoice_number_at(std::u32string_view text, std::size_t p) {
  const char32_t c = ascii_small(text[p]);
  if (c == U'r') {
    // "RE 2024/17", "RG-2024-17", "R123456", "RN-123456".
    const auto digit = [&](std::size_t i) { return p + i < text.size() && may_be_digit(text[p + i]); };
    if (digit(1)) return true;
    if (p + 1 < text.size()) {
      const char32_t next = ascii_small(text[p + 1]);
      const bool egn = next == U'e' || next == U'g' || next == U'n';
      if ((egn || next == U'-') && digit(2)) return true;
      if (egn && digit(3)) return true;
    }
    return spells(text, p, U"rechnung");
  }
  if (c == U'i') return spells(text, p, U"inv");
  if (c == U'f') return spells(text, p, U"factur");
  return false;
}

// The places invoice_number_at may accept, read coarsely: an "r" before a
// digit (or a character above U+007F), before a "-", or before an "e",
// "g" or "n" that no ASCII letter but the "c" of "rechnung" follows; "inv"
// (its "i" also dotted or dotless); "fac". Bit k for the place t + k.
std::uint32_t invoice_number_marks(const char32_t* t) {
#if defined(__SSE2__)
  using E = Eight;
  const __m128i t0 = E::narrow(t), t1 = E::narrow(t + 1), t2 = E::narrow(t + 2);
  const __m128i a = E::small(t0), b = E::small(t1), c = E::small(t2);
  const __m128i digit_or_high = _mm_or_si128(E::in(t1, U'0', 10), E::high(t1));
  const __m128i i = _mm_or_si128(E::is(a, U'i'), E::in(t0, 0x130, 2));
  const __m128i egn = E::any3(E::is(b, U'e'), E::is(b, U'g'), E::is(b, U'n'));
  const __m128i no_letter_after = _mm_or_si128(E::no(E::in(c, U'a', 26)), E::is(c, U'c'));
  const __m128i after_r = E::any3(digit_or_high, E::is(t1, U'-'), _mm_and_si128(egn, no_letter_after));
  return E::bits(E::any3(_mm_and_si128(E::is(a, U'r'), after_r), E::all3(i, E::is(b, U'n'), E::is(c, U'v')),
                         E::all3(E::is(a, U'f'), E::is(b, U'a'), E::is(c, U'c'))));
#else
  std::uint32_t mask = 0;
  for (std::size_t k = 0; k < 8; ++k) {
    const char32_t* u = t + k;
    const char32_t a = u[0] | 0x20, b = u[1] | 0x20, c = u[2] | 0x20;
    const bool high_or_digit = (u[1] - U'0' < 10u) | (u[1] >= 0x80);
    const bool egn = (b == U'e') | (b == U'g') | (b == U'n');
    const bool no_letter_after = (c - U'a' >= 26u) | (c == U'c');
    mask |= static_cast<std::uint32_t>(((a == U'r') & (high_or_digit | (u[1] == U'-') | (egn & no_letter_after))) |
                                       ((a == U'i' || u[0] - 0x130u < 2u) & (b == U'n') & (c == U'v')) |
                                       ((a == U'f') & (b == U'a') & (c == U'c')))
            << k;
  }
  return mask;
#endif
}

// "(n." or "(b." before a birth date: the letter right after a bracket,
// a full stop after it.
bool bracketed_initial(std::u32string_view text, std::size_t p) {
  return p > 0 && text[p - 1] == U'(' && p + 1 < text.size() && text[p + 1] == U'.';
}

bool birth_date_at(std::u32string_view text, std::size_t p) {
  switch (ascii_small(text[p])) {
    case U'*': return true;
    case U'g': return spells(text, p, U"geb");
    case U'd': return spells(text, p, U"dob") || spells(text, p, U"date") || spells(text, p, U"ddn");
    case U'b': return spells(text, p, U"born") || bracketed_initial(text, p);
    case U'f': return spells(text, p, U"fecha");
    case U'n':
      return p + 1 < text.size() &&
             (text[p + 1] == U'\u00e9' || text[p + 1] == U'\u00c9' || spells(text, p + 1, U"ac") || spells(text, p + 1, U"e(") ||
              bracketed_initial(text, p));
    default: return false;
  }
}

// The places birth_date_at may accept, by their first three characters.
// Bit k for the place t + k.
std::uint32_t birth_date_marks(const char32_t* t) {
#if defined(__SSE2__)
  using E = Eight;
  const __m128i t0 = E::narrow(t);
  const __m128i a = E::small(t0), b = E::small(E::narrow(t + 1)), c = E::small(E::narrow(t + 2));
  const __m128i d = E::is(a, U'd'), o = E::is(b, U'o');
  const __m128i m1 = _mm_or_si128(E::is(t0, U'*'), E::all3(E::is(a, U'g'), E::is(b, U'e'), E::is(c, U'b')));
  const __m128i m2 = _mm_or_si128(_mm_or_si128(E::all3(d, o, E::is(c, U'b')), E::all3(d, E::is(b, U'a'), E::is(c, U't'))),
                                  E::all3(d, E::is(b, U'd'), E::is(c, U'n')));
  const __m128i m3 = _mm_or_si128(E::all3(E::is(a, U'b'), o, E::is(c, U'r')),
                                  E::all3(E::is(a, U'f'), E::is(b, U'e'), E::is(c, U'c')));
  const __m128i m4 = _mm_and_si128(
      E::is(a, U'n'), _mm_or_si128(_mm_or_si128(E::is(b, U'\u00e9'), _mm_and_si128(E::is(b, U'a'), E::is(c, U'c'))),
                                   _mm_and_si128(E::is(b, U'e'), E::is(c, U'('))));
  const __m128i m5 = _mm_and_si128(_mm_or_si128(E::is(a, U'n'), E::is(a, U'b')), E::is(b, U'.'));
  return E::bits(_mm_or_si128(_mm_or_si128(m1, m2), _mm_or_si128(_mm_or_si128(m3, m4), m5)));
#else
  std::uint32_t mask = 0;
  for (std::size_t k = 0; k < 8; ++k) {
    const char32_t* u = t + k;
    const char32_t a = u[0] | 0x20, b = u[1] | 0x20, c = u[2] | 0x20;
    mask |= static_cast<std::uint32_t>((u[0] == U'*') | ((a == U'g') & (b == U'e') & (c == U'b')) |
                                       ((a == U'd') & (b == U'o') & (c == U'b')) |
                                       ((a == U'd') & (b == U'a') & (c == U't')) |
                                       ((a == U'd') & (b == U'd') & (c == U'n')) |
                                       ((a == U'b') & (b == U'o') & (c == U'r')) |
                                       ((a == U'f') & (b == U'e') & (c == U'c')) |
                                       ((a == U'n') & ((b == U'\u00e9') | ((b == U'a') & (c == U'c')) |
                                                       ((b == U'e') & (c == U'(')))) |
                                       (((a == U'n') | (a == U'b')) & (u[1] == U'.')))
            << k;
  }
  return mask;
#endif
}

// An inward code, read coarsely: a digit or a character above U+007F,
// then two capitals. Bit k for the place t + k.
std::uint32_t inward_code_marks(const char32_t* t) {
#if defined(__SSE2__)
  using E = Eight;
  const __m128i t0 = E::narrow(t);
  const __m128i digit_or_high = _mm_or_si128(E::in(t0, U'0', 10), E::high(t0));
  return E::bits(E::all3(digit_or_high, E::in(E::narrow(t + 1), U'A', 26), E::in(E::narrow(t + 2), U'A', 26)));
#else
  std::uint32_t mask = 0;
  for (std::size_t k = 0; k < 8; ++k) {
    const char32_t* u = t + k;
    mask |= static_cast<std::uint32_t>(((u[0] - U'0' < 10u) | (u[0] >= 0x80)) & (u[1] - U'A' < 26u) &
                                       (u[2] - U'A' < 26u))
            << k;
  }
  return mask;
#endif
}

// The capitals of the inward code's letters: A-Z but C, I, K, M, O, V.
bool inward_letter(char32_t c) {
  return c - U'A' < 26u && c != U'C' && c != U'I' && c != U'K' && c != U'M' && c != U'O' && c != U'V';
}

// A line break, or the start of a place marker ("__K").
std::uint32_t line_or_marker_marks(const char32_t* t) {
#if defined(__SSE2__)
  using E = Eight;
  const __m128i t0 = E::narrow(t);
  return E::bits(_mm_or_si128(E::is(t0, U'\n'), E::all3(E::is(t0, U'_'), E::is(E::narrow(t + 1), U'_'),
                                                         E::is(E::narrow(t + 2), U'K'))));
#else
  std::uint32_t mask = 0;
  for (std::size_t k = 0; k < 8; ++k) {
    const char32_t* u = t + k;
    mask |= static_cast<std::uint32_t>((u[0] == U'\n') | ((u[0] == U'_') & (u[1] == U'_') & (u[2] == U'K'))) << k;
  }
  return mask;
#endif
}

bool is_dash(char32_t c) { return c == U'-' || c == U'\u2013' || c == U'\u2014'; }

// What may stand between the start of a city and post code and its
// inward code: the city's words (the name letters) and the hyphens
// joining their parts, blanks, the outward code's capitals and digits;
// every character above U+007F.
bool in_city_postcode(char32_t c) {
  return c >= 0x80 || c == U' ' || c == U'-' || c - U'0' < 10u || (c | 0x20) - U'a' < 26u;
}

// A colon. Bit k for the place t + k.
std::uint32_t colon_marks(const char32_t* t) {
#if defined(__SSE2__)
  return Eight::bits(Eight::is(Eight::narrow(t), U':'));
#else
  std::uint32_t mask = 0;
  for (std::size_t k = 0; k < 8; ++k) mask |= static_cast<std::uint32_t>(t[k] == U':') << k;
  return mask;
#endif
}

// What may stand between the start of a role and its colon: the words
// of the role (the name letters), blanks (whitespace but the line
// feed), the digits and the bracket of "zu 2)"; every character above
// U+007F.
bool in_role_before_colon(char32_t c) {
  return c >= 0x80 || (c | 0x20) - U'a' < 26u || c - U'0' < 10u || c == U')' || c == U' ' ||
         (c != U'\n' && (c - 0x09u < 5u || c - 0x1Cu < 4u));
}

// Adds the window of the starts of a match that holds the characters
// `inside` admits from its start to `key` (the place of what it needs
// there): the run of them right before `key`, merged with the windows
// before it (ascending).
template <class Inside>
void window_before(std::u32string_view text, std::size_t key, Inside inside, Windows& out) {
  const std::size_t floor = out.empty() ? 0 : out.back().second;
  std::size_t from = key;
  while (from > floor && inside(text[from - 1])) --from;
  if (!out.empty() && from <= out.back().second) out.back().second = std::max(out.back().second, key);
  else if (from < key) out.emplace_back(from, key);
}

}  // namespace

bool key_windows(KeyGate gate, std::u32string_view text, Windows& out) {
  out.clear();
  switch (gate) {
    case KeyGate::none:
      return false;
    case KeyGate::city_postcode:
      return for_each_marked(text, [](const char32_t* t) { return inward_code_marks(t); }, [&](std::size_t i) {
        if (inward_letter(text[i + 1]) && inward_letter(text[i + 2]) && may_be_digit(text[i]))
          window_before(text, i, in_city_postcode, out);
        return true;
      });
    case KeyGate::role_colon:
      return for_each_marked(text, [](const char32_t* t) { return colon_marks(t); }, [&](std::size_t i) {
        window_before(text, i, in_role_before_colon, out);
        return true;
      });
    case KeyGate::invoice_number:
      return for_each_marked(text, [](const char32_t* t) { return invoice_number_marks(t); }, [&](std::size_t p) {
        return !invoice_number_at(text, p) || add_start(out, p, text.size());
      });
    case KeyGate::birth_date:
      return for_each_marked(text, [](const char32_t* t) { return birth_date_marks(t); }, [&](std::size_t p) {
        return !birth_date_at(text, p) || add_start(out, p, text.size());
      });
    case KeyGate::rubrum_line: {
      std::size_t line = 0;  // the start of the line the scan is in
      bool marker = false;   // that line holds a place marker
      if (!for_each_marked(text, [](const char32_t* t) { return line_or_marker_marks(t); }, [&](std::size_t p) {
            if (text[p] != U'\n') {
              marker = marker || text.substr(p).starts_with(U"__KQ_ORT");
              return true;
            }
            std::size_t q = p + 1;
            while (q < text.size() && (text[q] == U' ' || text[q] == U'\t')) ++q;
            const bool dash_next = q < text.size() && is_dash(text[q]);
            const bool keep = marker || dash_next;
            const std::size_t start = line;
            line = p + 1;
            marker = false;
            return !keep || add_start(out, start, text.size());
          }))
        return false;
      return !marker || add_start(out, line, text.size());
    }
  }
  return false;
}

const StepAnchors& STEP_ANCHORS() {
  static const StepAnchors anchors(PIPELINE_SORTED());
  return anchors;
}

}  // namespace kestravane::engine

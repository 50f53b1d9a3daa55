// Literal needs of a pattern. The analysis walks the pattern's syntax tree
// (pattern_tree.h, read from the PCRE2 syntax regex_translate writes) and
// gives every node four facts about the texts it can match:
//   - exact:  the node matches one of these strings and nothing else;
//   - prefix: every match begins with one of these;
//   - suffix: every match ends with one of these;
//   - need:   literals every match holds inside.
// Concatenation multiplies exact sets while they stay small and otherwise
// turns them into needs; the meeting point of two parts (suffixes of the
// left times prefixes of the right) is a need of its own, which keeps a
// short word bound to its neighbours (" ag" rather than "ag"). Sets are
// bounded; prefixes and suffixes are shortened to fit, which only weakens
// them. Anything the analysis does not follow gives "any".
#include "kestravane/core/regex_literals.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>

#include "kestravane/core/pattern_tree.h"
#include "kestravane/core/utf.h"

namespace kestravane::core {
namespace {

using Lit = RegexLiteral;
using LitSet = std::set<Lit>;

constexpr std::size_t kMaxSet = 32;       // strings in an exact, prefix or suffix set
constexpr std::size_t kMaxExactLen = 48;  // longest string kept in an exact set
constexpr std::size_t kMaxEdge = 12;      // longest prefix or suffix kept
constexpr std::size_t kMaxClass = 4;      // folded units a class may have to count as literal

struct Unsupported : std::runtime_error {
  Unsupported() : std::runtime_error("unsupported construct") {}
};

Lit concat(const Lit& a, const Lit& b) { return {a.folded + b.folded, a.cased + b.cased}; }

bool has_empty(const LitSet& s) {
  return std::any_of(s.begin(), s.end(), [](const Lit& l) { return l.folded.empty(); });
}

LitSet cross(const LitSet& a, const LitSet& b) {
  LitSet out;
  for (const auto& x : a)
    for (const auto& y : b) out.insert(concat(x, y));
  return out;
}

// Shortens every string to its first (front) or last `len` units.
LitSet cut(const LitSet& s, std::size_t len, bool front) {
  LitSet out;
  for (const auto& l : s) {
    if (l.folded.size() <= len) {
      out.insert(l);
    } else if (front) {
      out.insert({l.folded.substr(0, len), l.cased.substr(0, len)});
    } else {
      const std::size_t from = l.folded.size() - len;
      out.insert({l.folded.substr(from), l.cased.substr(from)});
    }
  }
  return out;
}

// A prefix or suffix set within the bounds, or nothing.
std::optional<LitSet> bounded_edge(const LitSet& s, bool front) {
  for (std::size_t len = kMaxEdge; len >= 1; --len) {
    LitSet c = cut(s, len, front);
    if (c.size() <= kMaxSet) return c;
  }
  return std::nullopt;
}

LiteralNeed any() { return {}; }

LiteralNeed one_of(const LitSet& s) {
  if (s.empty() || has_empty(s)) return any();
  if (s.size() == 1) return {LiteralNeed::Kind::literal, *s.begin(), {}};
  LiteralNeed n{LiteralNeed::Kind::any_of, {}, {}};
  for (const auto& l : s) n.parts.push_back({LiteralNeed::Kind::literal, l, {}});
  return n;
}

LiteralNeed all_of(std::vector<LiteralNeed> parts) {
  LiteralNeed n{LiteralNeed::Kind::all_of, {}, {}};
  for (auto& p : parts) {
    if (p.kind == LiteralNeed::Kind::any) continue;
    if (p.kind == LiteralNeed::Kind::all_of) {
      for (auto& q : p.parts) n.parts.push_back(std::move(q));
    } else {
      n.parts.push_back(std::move(p));
    }
  }
  if (n.parts.empty()) return any();
  if (n.parts.size() == 1) return std::move(n.parts.front());
  return n;
}

LiteralNeed either(LiteralNeed a, LiteralNeed b) {
  if (a.kind == LiteralNeed::Kind::any || b.kind == LiteralNeed::Kind::any) return any();
  LiteralNeed n{LiteralNeed::Kind::any_of, {}, {}};
  for (auto* p : {&a, &b}) {
    if (p->kind == LiteralNeed::Kind::any_of) {
      for (auto& q : p->parts) n.parts.push_back(std::move(q));
    } else {
      n.parts.push_back(std::move(*p));
    }
  }
  return n;
}

using Length = std::optional<std::size_t>;  // nullopt: unbounded

Length add(Length a, Length b) { return a && b ? Length(*a + *b) : std::nullopt; }

std::size_t longest_of(const LitSet& s) {
  std::size_t n = 0;
  for (const auto& l : s) n = std::max(n, l.folded.size());
  return n;
}

// Literals one of which every match holds, starting at most `distance`
// characters after the start of the match.
struct Lead {
  LitSet literals;
  std::size_t distance = 0;
};

std::size_t strength_of(const LitSet& s) {
  std::size_t weakest = SIZE_MAX;
  for (const auto& l : s) weakest = std::min(weakest, l.folded.size());
  return weakest;
}

// The better of two leads: stronger literals, then the shorter distance.
std::optional<Lead> better(std::optional<Lead> a, std::optional<Lead> b) {
  if (!a) return b;
  if (!b) return a;
  const std::size_t sa = strength_of(a->literals), sb = strength_of(b->literals);
  if (sa != sb) return sa > sb ? a : b;
  return a->distance <= b->distance ? a : b;
}

using High = FirstChars::High;

FirstChars all_chars() {
  FirstChars f;
  f.ascii.set();
  f.high = High::any;
  return f;
}

FirstChars digit_chars() {
  FirstChars f;
  for (char32_t c = U'0'; c <= U'9'; ++c) f.ascii.set(c);
  f.high = High::from_0300;
  return f;
}

void add(FirstChars& into, const FirstChars& more) {
  into.ascii |= more.ascii;
  into.high = std::max(into.high, more.high);
}

// The characters the literals of a set can begin with. A unit without its
// exact character stands for every character that folds to it: both cases
// of an ASCII letter and the non-ASCII characters that fold to k, s or i;
// the stand-in unit for any character above U+007F.
FirstChars first_of(const LitSet& s) {
  FirstChars f;
  for (const auto& l : s) {
    if (l.folded.empty()) continue;
    const char32_t u = l.folded[0], exact = l.cased[0];
    if (exact) {
      if (exact < 0x80) f.ascii.set(exact);
      else f.high = High::any;
    } else if (u >= 0x80) {
      f.high = High::any;
    } else {
      f.ascii.set(u);
      if (u >= U'a' && u <= U'z') {
        f.ascii.set(u - 32);
        f.high = High::any;
      }
    }
  }
  return f;
}

struct Info {
  std::optional<LitSet> exact;
  std::optional<LitSet> prefix, suffix;  // used when exact is unknown
  LiteralNeed need;                      // used when exact is unknown
  bool can_be_empty = true;              // used when exact is unknown
  Length maxlen;                         // used when exact is unknown
  std::optional<Lead> lead;              // used when exact is unknown
  FirstChars first = all_chars();        // used when exact is unknown: what a non-empty match begins with
  // Literals the subject holds next to every match (the texts of positive
  // lookarounds): needed in the text, though not inside the match, so they
  // take no part in prefixes, suffixes and leads. Always in use.
  LiteralNeed side;

  static Info of(LitSet s) {
    Info i;
    i.exact = std::move(s);
    return i;
  }
  static Info empty() { return of({Lit{}}); }
  static Info unknown(bool can_be_empty, Length maxlen) {
    Info i;
    i.can_be_empty = can_be_empty;
    i.maxlen = maxlen;
    return i;
  }

  Length longest() const { return exact ? Length(longest_of(*exact)) : maxlen; }
  std::optional<Lead> leading() const {
    if (!exact) return lead;
    if (has_empty(*exact)) return std::nullopt;
    return Lead{*exact, 0};
  }
  bool may_be_empty() const { return exact ? has_empty(*exact) : can_be_empty; }
  FirstChars firsts() const { return exact ? first_of(*exact) : first; }
  std::optional<LitSet> front() const { return exact ? bounded_edge(*exact, true) : prefix; }
  std::optional<LitSet> back() const { return exact ? bounded_edge(*exact, false) : suffix; }
  // Everything known as one need; the rvalue form moves the need out.
  LiteralNeed full_need() const& {
    if (exact) return all_of({one_of(*exact), side});
    return all_of({need, prefix ? one_of(*prefix) : any(), suffix ? one_of(*suffix) : any(), side});
  }
  LiteralNeed full_need() && {
    std::vector<LiteralNeed> parts;
    if (exact) {
      parts.push_back(one_of(*exact));
    } else {
      parts.push_back(std::move(need));
      if (prefix) parts.push_back(one_of(*prefix));
      if (suffix) parts.push_back(one_of(*suffix));
    }
    parts.push_back(std::move(side));
    return all_of(std::move(parts));
  }
};

// A node that may match the empty text has no prefix or suffix to speak of.
Info edges_checked(Info r) {
  if (r.can_be_empty) {
    r.prefix.reset();
    r.suffix.reset();
  }
  if (r.prefix && has_empty(*r.prefix)) r.prefix.reset();
  if (r.suffix && has_empty(*r.suffix)) r.suffix.reset();
  return r;
}

// The exact set when it fits the bounds, else the facts it implies.
Info settle(LitSet s) {
  const bool fits = s.size() <= kMaxSet &&
                    std::all_of(s.begin(), s.end(), [](const Lit& l) { return l.folded.size() <= kMaxExactLen; });
  if (fits) return Info::of(std::move(s));
  Info i = Info::unknown(has_empty(s), longest_of(s));
  i.first = first_of(s);
  if (!has_empty(s) && s.size() <= 4 * kMaxSet) i.lead = Lead{s, 0};
  i.prefix = bounded_edge(s, true);
  i.suffix = bounded_edge(s, false);
  i.need = one_of(s.size() <= 4 * kMaxSet ? s : LitSet{});
  return edges_checked(std::move(i));
}

// The two sides of the meeting point of a sequence: suffixes of the left
// part and beginnings of the right part's matches, their product within
// bounds. The beginnings are the right part's prefixes or, when it has
// one, its lead at distance 0, whose literals are not cut short (a prefix
// set of many forms is cut to a few units to stay small: "in" for "Inc",
// so that " in" would key "Acme Inc"). The suffixes are shortened as far
// as the product needs (" & de ", " de " and " " all end in the blank
// that keys the right part). Of the two, the one whose meeting literals
// are longer wins, the uncut lead among equals.
std::optional<std::pair<LitSet, LitSet>> meeting_edges(const std::optional<LitSet>& back,
                                                       const std::optional<LitSet>& front,
                                                       const std::optional<Lead>& lead) {
  if (!back) return std::nullopt;
  std::optional<std::pair<LitSet, LitSet>> best;
  std::size_t best_strength = 0;
  auto consider = [&](const LitSet& starts) {
    for (std::size_t len = std::max<std::size_t>(longest_of(*back), 1); len >= 1; --len) {
      LitSet ends = cut(*back, len, false);
      if (ends.size() * starts.size() > 4 * kMaxSet) continue;
      std::size_t weakest = SIZE_MAX;
      for (const auto& e : ends)
        for (const auto& s : starts) weakest = std::min(weakest, e.folded.size() + s.folded.size());
      if (!best || weakest > best_strength) {
        best_strength = weakest;
        best.emplace(std::move(ends), starts);
      }
      return;
    }
  };
  if (lead && lead->distance == 0) consider(lead->literals);
  if (front) consider(*front);
  return best;
}

// `a` is taken by value: a sequence's need grows with every part, and
// moving it on keeps the analysis of long patterns linear.
Info concat(Info a, const Info& b) {
  if (a.exact && b.exact && a.exact->size() * b.exact->size() <= kMaxSet) {
    Info r = settle(cross(*a.exact, *b.exact));
    r.side = all_of({std::move(a.side), b.side});
    return r;
  }
  Info r = Info::unknown(a.may_be_empty() && b.may_be_empty(), add(a.longest(), b.longest()));
  r.first = a.firsts();
  if (a.may_be_empty()) add(r.first, b.firsts());
  const auto a_back = a.back(), b_front = b.front();
  std::vector<LiteralNeed> needs;
  needs.push_back(b.full_need());
  r.lead = a.leading();
  const Length a_len = a.longest();
  if (const auto meeting_parts = meeting_edges(a_back, b_front, b.leading())) {
    LitSet meeting = cross(meeting_parts->first, meeting_parts->second);
    needs.push_back(one_of(meeting));
    // The meeting point starts where a suffix of the left side starts.
    if (a_len && !has_empty(meeting)) r.lead = better(r.lead, Lead{std::move(meeting), *a_len});
  }
  if (const auto bl = b.leading(); bl && a_len) r.lead = better(r.lead, Lead{bl->literals, *a_len + bl->distance});
  // Prefix: an exact left side extends into the right side's prefix.
  if (a.exact) {
    if (b_front && a.exact->size() * b_front->size() <= 16 * kMaxSet) {
      r.prefix = bounded_edge(cross(*a.exact, *b_front), true);
    } else if (!has_empty(*a.exact)) {
      r.prefix = bounded_edge(*a.exact, true);
    }
  } else if (!a.can_be_empty) {
    r.prefix = a.prefix;
  }
  if (b.exact) {
    if (a_back && a_back->size() * b.exact->size() <= 16 * kMaxSet) {
      r.suffix = bounded_edge(cross(*a_back, *b.exact), false);
    } else if (!has_empty(*b.exact)) {
      r.suffix = bounded_edge(*b.exact, false);
    }
  } else if (!b.can_be_empty) {
    r.suffix = b.suffix;
  }
  needs.insert(needs.begin(), std::move(a).full_need());
  r.need = all_of(std::move(needs));
  return edges_checked(std::move(r));
}

// By value, as concat: the needs move into the result.
Info alternate(Info a, Info b) {
  if (a.exact && b.exact) {
    LitSet u = *a.exact;
    u.insert(b.exact->begin(), b.exact->end());
    Info r = settle(std::move(u));
    r.side = either(std::move(a.side), std::move(b.side));  // what the side that matched brings
    return r;
  }
  const Length al = a.longest(), bl = b.longest();
  Info r = Info::unknown(a.may_be_empty() || b.may_be_empty(), al && bl ? Length(std::max(*al, *bl)) : std::nullopt);
  r.first = a.firsts();
  add(r.first, b.firsts());
  const auto af = a.front(), bf = b.front(), ab = a.back(), bb = b.back();
  const auto la = a.leading(), lb = b.leading();
  if (la && lb) {
    LitSet u = la->literals;
    u.insert(lb->literals.begin(), lb->literals.end());
    if (u.size() <= 4 * kMaxSet) r.lead = Lead{std::move(u), std::max(la->distance, lb->distance)};
  }
  // A side's prefixes are a lead at distance 0 too. One side led by a word
  // further in ("S. Coop" by "coop") would otherwise move the whole union's
  // distance off 0, where the lead serves as the beginnings of the matches
  // (meeting_edges); so, only then, the unions with prefixes are weighed.
  if (!r.lead || r.lead->distance > 0) {
    const auto as_lead = [](const std::optional<LitSet>& front) {
      return front && !has_empty(*front) ? std::optional<Lead>(Lead{*front, 0}) : std::nullopt;
    };
    const std::optional<Lead> fa = as_lead(af), fb = as_lead(bf);
    const std::pair<const std::optional<Lead>*, const std::optional<Lead>*> pairs[] = {
        {&la, &fb}, {&fa, &lb}, {&fa, &fb}};  // the union of both leads is weighed above
    for (const auto& [x, y] : pairs) {
      if (!*x || !*y) continue;
      LitSet u = (*x)->literals;
      u.insert((*y)->literals.begin(), (*y)->literals.end());
      if (u.size() <= 4 * kMaxSet) r.lead = better(r.lead, Lead{std::move(u), std::max((*x)->distance, (*y)->distance)});
    }
  }
  auto join = [](const std::optional<LitSet>& x, const std::optional<LitSet>& y, bool front) -> std::optional<LitSet> {
    if (!x || !y || has_empty(*x) || has_empty(*y)) return std::nullopt;
    LitSet u = *x;
    u.insert(y->begin(), y->end());
    return bounded_edge(u, front);
  };
  r.prefix = join(af, bf, true);
  r.suffix = join(ab, bb, false);
  r.need = either(std::move(a).full_need(), std::move(b).full_need());
  return edges_checked(std::move(r));
}

Info repeat(const Info& x, std::size_t min, std::optional<std::size_t> max) {
  if (max && *max == 0) return Info::empty();
  if (min == 1 && max && *max == 1) return x;
  if (min == 0 && max && *max == 1) return alternate(x, Info::empty());
  const Length one = x.longest();
  const Length most = one && max ? Length(*one * *max) : (one && *one == 0 ? Length(0) : std::nullopt);
  if (min == 0) {
    Info r = Info::unknown(true, most);
    r.first = x.firsts();
    return r;
  }
  if (x.exact && max && *max == min) {
    Info r = x;
    for (std::size_t k = 1; k < min; ++k) r = concat(r, x);
    return r;
  }
  Info r = Info::unknown(x.may_be_empty(), most);
  r.first = x.firsts();
  r.need = x.full_need();
  r.lead = x.leading();
  r.prefix = x.front();
  r.suffix = x.back();
  return edges_checked(std::move(r));
}

// The facts of every node of the pattern's tree, bottom up.
class Analyzer {
 public:
  explicit Analyzer(const PatternTree& t) : t_(t) {}

  Info run() { return node(t_.root); }

 private:
  using Kind = PatternTree::Kind;
  using Group = PatternTree::Group;

  Info node(std::uint32_t id) {
    const PatternTree::Node& n = t_.node(id);
    switch (n.kind) {
      case Kind::alternation: {
        std::optional<Info> r;
        t_.for_each_child(n, [&](std::uint32_t c) { r = r ? alternate(std::move(*r), node(c)) : node(c); });
        return std::move(*r);
      }
      case Kind::sequence: {
        Info r = Info::empty();
        t_.for_each_child(n, [&](std::uint32_t c) { r = concat(std::move(r), node(c)); });
        return r;
      }
      case Kind::repeat: {
        const std::optional<std::size_t> max =
            n.max() == PatternTree::kNone ? std::nullopt : std::optional<std::size_t>(n.max());
        return repeat(node(n.first_child), n.min(), max);  // lazy or possessive: same texts
      }
      case Kind::literal:
        return literal(n.ch, n.caseless);
      case Kind::any_char:
        return Info::unknown(false, 1);
      case Kind::assertion:
        // \G is true only where a search starts: anchored tries would differ.
        if (n.ch == U'G' || n.ch == U'K') throw Unsupported();
        return Info::empty();
      case Kind::char_set: {
        if (n.ch != U'd') return Info::unknown(false, 1);
        Info digit = Info::unknown(false, 1);
        digit.first = digit_chars();
        return digit;
      }
      case Kind::char_class:
        return char_class(n);
      case Kind::group:
        return group(n);
      case Kind::property:        // a large set
      case Kind::special:         // may match more than one character
      case Kind::back_reference:  // the text of another group
      case Kind::option_setting:  // flags to the group's end
      case Kind::conditional:
        throw Unsupported();
    }
    throw Unsupported();
  }

  static Info literal(char32_t c, bool caseless) {
    const char32_t f = literal_fold(c);
    return Info::of({Lit{std::u32string(1, f), std::u32string(1, caseless ? 0 : c)}});
  }

  Info group(const PatternTree::Node& n) {
    switch (n.group) {
      case Group::look_ahead:
      case Group::look_behind: {
        // The text a positive lookaround looks at stands next to the match.
        Info r = Info::empty();
        r.side = node(n.first_child).full_need();
        return r;
      }
      case Group::not_ahead:
      case Group::not_behind:
        node(n.first_child);  // read for what it holds, its texts do not count
        return Info::empty();
      default:
        return node(n.first_child);
    }
  }

  // Adds the folded units of [lo, hi] to `units`; false when there are too
  // many to count.
  static bool class_units(char32_t lo, char32_t hi, std::set<char32_t>& units, std::set<char32_t>& members) {
    for (char32_t c = lo; c <= hi && c < 0x80; ++c) {
      units.insert(literal_fold(c));
      members.insert(c);
      if (units.size() > kMaxClass) return false;
    }
    if (hi >= 0x80) {
      const char32_t from = std::max<char32_t>(lo, 0x80);
      bool other = false;
      for (char32_t special : {char32_t(0x130), char32_t(0x131), char32_t(0x17F), char32_t(0x212A)})
        if (from <= special && special <= hi) {
          units.insert(literal_fold(special));
          members.insert(special);
        }
      // Any member that is not one of the four specials folds to the stand-in.
      const std::size_t span = hi - from + 1;
      std::size_t specials = 0;
      for (char32_t special : {char32_t(0x130), char32_t(0x131), char32_t(0x17F), char32_t(0x212A)})
        specials += (from <= special && special <= hi) ? 1 : 0;
      other = span > specials;
      if (other) {
        units.insert(kLiteralOther);
        for (char32_t c = from; c <= hi && members.size() < 64; ++c) members.insert(c);
      }
    }
    return units.size() <= kMaxClass;
  }

  // The characters of [lo, hi] as first characters; in a caseless part an
  // ASCII letter also stands for its other case and the non-ASCII letters
  // that match it, and a non-ASCII member may match ASCII letters.
  static FirstChars range_first(char32_t lo, char32_t hi, bool caseless) {
    if (caseless && hi >= 0x80) return all_chars();
    FirstChars f;
    for (char32_t c = lo; c <= hi && c < 0x80; ++c) {
      f.ascii.set(c);
      if (caseless && ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'))) {
        f.ascii.set(c ^ 0x20);
        f.high = High::any;
      }
    }
    if (hi >= 0x80) f.high = High::any;
    return f;
  }

  Info char_class(const PatternTree::Node& n) const {
    bool countable = true;
    std::set<char32_t> units, members;
    FirstChars members_first;  // the members, for a class too large to count as literal
    for (std::uint32_t k = n.items_from(); k < n.items_to(); ++k) {
      const PatternTree::ClassItem& item = t_.items[k];
      if (item.kind != PatternTree::ClassItem::Kind::range) {
        countable = false;  // \d, \w, \p{..} and the like: a large set
        add(members_first, item.lo == U'd' ? digit_chars() : all_chars());
        continue;
      }
      if (countable && !class_units(item.lo, item.hi, units, members)) countable = false;
      add(members_first, range_first(item.lo, item.hi, n.caseless));
    }
    if (n.negated || !countable || units.empty()) {
      Info i = Info::unknown(false, 1);
      if (!n.negated) i.first = members_first;
      return i;
    }
    LitSet s;
    for (char32_t u : units) {
      // The exact character is kept only when the class holds one member
      // that folds to this unit and the pattern is case-sensitive there.
      char32_t only = 0;
      std::size_t count = 0;
      for (char32_t m : members)
        if (literal_fold(m) == u) {
          only = m;
          ++count;
        }
      s.insert(Lit{std::u32string(1, u), std::u32string(1, (!n.caseless && count == 1) ? only : 0)});
    }
    return Info::of(std::move(s));
  }

  const PatternTree& t_;
};

// `big` holds `small` at some offset, with the same case demands there.
bool contains(const Lit& big, const Lit& small) {
  const std::size_t n = small.folded.size();
  if (n > big.folded.size()) return false;
  for (std::size_t at = 0; at + n <= big.folded.size(); ++at)
    if (big.folded.compare(at, n, small.folded) == 0 && big.cased.compare(at, n, small.cased) == 0) return true;
  return false;
}

// Smaller equivalent form: in all_of, a literal contained in another part's
// literal is implied by it; in any_of, a literal containing another
// alternative adds nothing. Duplicates go, single parts are lifted.
void tidy(LiteralNeed& n) {
  if (n.kind != LiteralNeed::Kind::all_of && n.kind != LiteralNeed::Kind::any_of) return;
  for (auto& p : n.parts) tidy(p);
  const bool all = n.kind == LiteralNeed::Kind::all_of;
  std::vector<char> drop(n.parts.size(), 0);
  for (std::size_t i = 0; i < n.parts.size(); ++i) {
    const LiteralNeed& p = n.parts[i];
    if (p.kind == LiteralNeed::Kind::any) {
      if (!all) {
        n = LiteralNeed{};
        return;
      }
      drop[i] = 1;
      continue;
    }
    if (p.kind != LiteralNeed::Kind::literal) {
      // A repeated part adds nothing.
      for (std::size_t j = 0; j < i && !drop[i]; ++j)
        drop[i] = n.parts[j].kind == p.kind && n.parts[j].parts.size() == p.parts.size() && n.parts[j] == p;
      continue;
    }
    for (std::size_t j = 0; j < n.parts.size() && !drop[i]; ++j) {
      const LiteralNeed& q = n.parts[j];
      if (j == i || q.kind != LiteralNeed::Kind::literal) continue;
      if (q.literal == p.literal) {
        drop[i] = j < i;  // keep the first of equal literals
      } else {
        drop[i] = all ? contains(q.literal, p.literal) : contains(p.literal, q.literal);
      }
    }
  }
  std::vector<LiteralNeed> kept;
  for (std::size_t i = 0; i < n.parts.size(); ++i)
    if (!drop[i]) kept.push_back(std::move(n.parts[i]));
  n.parts = std::move(kept);
  if (n.parts.empty()) {
    n = LiteralNeed{};
  } else if (n.parts.size() == 1) {
    LiteralNeed only = std::move(n.parts.front());
    n = std::move(only);
  }
}

void describe_into(const LiteralNeed& n, std::string& out) {
  switch (n.kind) {
    case LiteralNeed::Kind::any:
      out += "any";
      return;
    case LiteralNeed::Kind::literal: {
      out += '"';
      for (std::size_t i = 0; i < n.literal.folded.size(); ++i) {
        const char32_t c = n.literal.cased[i] ? n.literal.cased[i] : n.literal.folded[i];
        const std::string s = c == kLiteralOther ? std::string("~") : to_utf8(std::u32string(1, c));
        out += n.literal.cased[i] ? "[" + s + "]" : s;
      }
      out += '"';
      return;
    }
    case LiteralNeed::Kind::all_of:
    case LiteralNeed::Kind::any_of:
      out += n.kind == LiteralNeed::Kind::all_of ? "all(" : "one(";
      for (std::size_t i = 0; i < n.parts.size(); ++i) {
        if (i) out += ", ";
        describe_into(n.parts[i], out);
      }
      out += ')';
      return;
  }
}

}  // namespace

LiteralFacts literal_facts(const Regex& re) {
  LiteralFacts out;
  try {
    const std::optional<PatternTree> tree = parse_pattern(re);
    if (!tree) return {};
    Info info = Analyzer(*tree).run();
    if (const auto lead = info.leading())
      out.lead = LiteralLead{std::vector<RegexLiteral>(lead->literals.begin(), lead->literals.end()), lead->distance};
    if (!info.may_be_empty()) out.first = info.firsts();
    out.need = std::move(info).full_need();
    tidy(out.need);
  } catch (const Unsupported&) {
    return {};
  }
  return out;
}

LiteralNeed literal_need(const Regex& re) { return literal_facts(re).need; }

std::optional<LiteralLead> literal_lead(const Regex& re) { return literal_facts(re).lead; }

std::optional<FirstChars> first_chars(const Regex& re) { return literal_facts(re).first; }

bool text_has_literal(std::u32string_view text, const RegexLiteral& lit) {
  const std::size_t n = lit.folded.size();
  if (n == 0) return true;
  for (std::size_t at = 0; at + n <= text.size(); ++at) {
    bool ok = true;
    for (std::size_t k = 0; ok && k < n; ++k) {
      const char32_t t = text[at + k];
      ok = literal_fold(t) == lit.folded[k] && (!lit.cased[k] || lit.cased[k] == t);
    }
    if (ok) return true;
  }
  return false;
}

std::string describe(const LiteralNeed& need) {
  std::string out;
  describe_into(need, out);
  return out;
}

}  // namespace kestravane::core

// The syntax tree of a pattern in the PCRE2 syntax regex_translate writes
// (Regex::translated), read once for every analysis that looks at a
// pattern's text without running it: the literals its matches need
// (regex_literals.h), the start windows of the step table
// (engine/rules/step_windows.h) and the shared leading assertions PCRE2
// gets factored (regex_translate.h).
//
// The tree keeps the syntax and what the reader knows of it (the case
// rule in force at every character and class, the characters behind
// escapes), not a meaning: each analysis decides which nodes it follows.
// The reader knows this much of PCRE2 and gives up (no tree) on anything
// else, such as POSIX classes, verbs or malformed text:
//   - characters: plain, escaped punctuation, \x{hhh} and \xhh, \a \e \f
//     \n \r \t, and \Q...\E;
//   - . ^ $, the assertions \b \B \A \z \Z \G \K;
//   - the sets \d \D \w \W \s \S \h \H \v \V \N, the properties \p{..}
//     \P{..} \pL, and \R \X \C;
//   - back references \1.., \g{..}, \g<..>, \k<..>, \k{..}, \k'..' and
//     (?P=name);
//   - classes [...] with ranges, negation, the escapes above that stand
//     for characters or sets, and a leading ] taken as a member;
//   - groups: capturing, named ((?P<n>..), (?<n>..), (?'n'..)), (?:..),
//     atomic (?>..), look-arounds (?=..) (?!..) (?<=..) (?<!..), scoped
//     flags (?i:..) (?-i:..) (?im-s:..), flags to the group's end (?i),
//     comments (?#..), and conditionals (?(cond)yes|no) on a group number
//     or name, a recursion test or a look-around;
//   - quantifiers * + ? {n} {n,} {n,m}, each lazy (?) or possessive (+).
//
// Thread-safety: pure functions; a tree refers to the text it was read
// from, which must outlive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::core {

class Regex;

struct PatternTree {
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  enum class Kind : std::uint8_t {
    alternation,     // two or more alternatives (children: sequences)
    sequence,        // the items in order (children; none: the empty text)
    literal,         // the character `ch`
    any_char,        // .
    assertion,       // `ch`: ^ $ b B A z Z G K
    char_set,        // an escape for one character of a set: `ch` d D w W s S h H v V N
    property,        // \p (`ch` p) or \P (`ch` P) with the property `name`
    special,         // `ch`: R (a line break), X (a grapheme), C (a code unit)
    back_reference,  // to the group `name` (a number or a name)
    char_class,      // [...]: `items`, `negated`
    group,           // `group` kind, one child: the body
    option_setting,  // (?i) and the like: `name` the flags, in force to the group's end
    conditional,     // `name` the condition, or a first child (a look-around); last child the yes|no body
    repeat,          // one child, `min` to `max` times (kNone: no bound), `mode`
  };

  enum class Group : std::uint8_t {
    capture,          // (..)
    named,            // (?P<name>..) (?<name>..) (?'name'..): `name`
    non_capture,      // (?:..), and scoped flags (?i:..) with the flags in `name`
    atomic,           // (?>..)
    look_ahead,       // (?=..)
    not_ahead,        // (?!..)
    look_behind,      // (?<=..)
    not_behind,       // (?<!..)
  };

  enum class Mode : std::uint8_t { greedy, lazy, possessive };

  struct Span {
    std::uint32_t from = 0, to = 0;  // [from, to) of `text`
  };

  struct ClassItem {
    enum class Kind : std::uint8_t { range, char_set, property };
    Kind kind = Kind::range;
    char32_t lo = 0, hi = 0;  // range: the characters lo..hi; char_set and property: the letter (d, W, p, P, ...)
    Span name;                // property: its name
  };

  struct Node {
    char32_t ch = 0;
    Kind kind = Kind::sequence;
    Group group = Group::capture;
    Mode mode = Mode::greedy;
    bool caseless = false;  // literal, char_class: matched without regard to case
    bool negated = false;   // char_class
    std::uint32_t first_child = kNone, next_sibling = kNone;
    Span source;  // the node's own text
    // By kind: repeat min and max; char_class its items [a, b); the nodes
    // with a name (see Kind) the name's span.
    std::uint32_t a = 0, b = 0;

    std::uint32_t min() const { return a; }
    std::uint32_t max() const { return b; }
    std::uint32_t items_from() const { return a; }
    std::uint32_t items_to() const { return b; }
    Span name() const { return {a, b}; }
  };

  std::u32string_view text;  // the pattern (not owned: it must outlive the tree)
  std::vector<Node> nodes;
  std::vector<ClassItem> items;
  std::uint32_t root = kNone;

  const Node& node(std::uint32_t id) const { return nodes[id]; }
  std::u32string_view source(const Node& n) const { return slice(n.source); }
  std::u32string_view slice(Span s) const { return text.substr(s.from, s.to - s.from); }

  // Calls fn(child id) for the children of `n`, in order.
  template <class Fn>
  void for_each_child(const Node& n, Fn&& fn) const {
    for (std::uint32_t c = n.first_child; c != kNone; c = nodes[c].next_sibling) fn(c);
  }
};

// The tree of `pattern` (PCRE2 syntax) read with the case rule `caseless`
// at its start; none when the reader does not know the text (see above).
std::optional<PatternTree> parse_pattern(std::u32string_view pattern, bool caseless);
// The tree of the pattern PCRE2 runs for `re` (translated, caseless as a
// whole when it ignores case); it refers to `re`'s text.
std::optional<PatternTree> parse_pattern(const Regex& re);

// Readable form for tests and diagnostics: one S-expression, such as
// (seq (lit "a") (rep 1 - (class ^ "0-9" \d))).
std::string describe(const PatternTree& tree);

}  // namespace kestravane::core

// A recursive-descent reader of PCRE2 syntax into PatternTree. Nodes are
// kept in one vector and linked by index (first child, next sibling), so a
// tree costs a few allocations, not one per node.
#include "kestravane/core/pattern_tree.h"

#include <stdexcept>

#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"

namespace kestravane::core {
namespace {

using Tree = PatternTree;
using Kind = Tree::Kind;
using Group = Tree::Group;
// Stands for "no node" in links and return values, and for "no upper bound" in a repeat.
constexpr std::uint32_t kNone = Tree::kNone;
// PCRE2's largest repetition count.
constexpr std::uint32_t kMaxCount = 65535;

// Thrown from any depth of the reader for syntax it does not take, and turned into nullopt by
// parse_pattern, so no half-built tree gets out.
struct Unknown : std::runtime_error {
  Unknown() : std::runtime_error("unknown pattern syntax") {}
};

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_ascii_alnum(char32_t c) { return is_digit(c) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// Unsigned subtraction wraps for characters below the range, so one comparison tests both ends.
// The | 0x20 folds upper case to lower: 'F' gives 5 + 10 = 15. The 0 that peek returns at the end
// gives -1.
int hex_value(char32_t h) {
  if (h - U'0' < 10u) return static_cast<int>(h - U'0');
  const char32_t small = h | 0x20;
  if (small - U'a' < 6u) return static_cast<int>(small - U'a' + 10);
  return -1;
}

// The character of a one-letter escape (\n and the like), or 0.
char32_t control_escape(char32_t d) {
  // None of these escapes stands for character 0, so 0 can mean "not one of them".
  switch (d) {
    case U'a': return 0x07;
    case U'e': return 0x1B;
    case U'f': return 0x0C;
    case U'n': return 0x0A;
    case U'r': return 0x0D;
    case U't': return 0x09;
    default: return 0;
  }
}

// Shared by escape and char_class, so the same letters name a set inside and outside brackets.
bool is_set_escape(char32_t d) {
  switch (d) {
    case U'd': case U'D': case U'w': case U'W': case U's': case U'S': case U'h': case U'H': case U'v': case U'V':
      return true;
    default:
      return false;
  }
}

// Reads the pattern once from left to right with pos_ as the cursor. alternation calls sequence,
// sequence calls atom and then quantified, and groups lead back to alternation. Every method
// leaves pos_ just behind what it consumed. Nodes are handed around as indexes because the vector
// may move them while it grows. One object reads one pattern, as run moves the tree out.
class Reader {
 public:
  Reader(std::u32string_view p, bool caseless) : p_(p), caseless_(caseless) {
    tree_.text = p;
    // Only an estimate to save reallocations: 80 characters reserve 18 nodes and 10 class items,
    // and the vectors still grow if needed.
    tree_.nodes.reserve(p.size() / 8 + 8);
    tree_.items.reserve(p.size() / 8);
  }

  Tree run() {
    tree_.root = alternation();
    if (pos_ != p_.size()) throw Unknown();  // a ")" without its "("
    return std::move(tree_);
  }

 private:
  bool at_end() const { return pos_ >= p_.size(); }
  // Gives 0 past the end instead of throwing. A pattern may hold a real character 0, so loops that
  // must tell the two apart ask at_end as well.
  char32_t peek(std::size_t k = 0) const { return pos_ + k < p_.size() ? p_[pos_ + k] : 0; }
  // Consumes s only when all of it matches. Near the end substr comes back shorter, so the
  // comparison fails without reading too far.
  bool take(std::u32string_view s) {
    if (p_.substr(pos_, s.size()) != s) return false;
    pos_ += s.size();
    return true;
  }
  char32_t next() {
    if (at_end()) throw Unknown();
    return p_[pos_++];
  }

  // The source span ends at the present pos_. A node made before its content is read needs close()
  // afterwards.
  std::uint32_t add(Kind kind, std::size_t from) {
    Tree::Node n;
    n.kind = kind;
    n.source = {static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(pos_)};
    tree_.nodes.push_back(n);
    return static_cast<std::uint32_t>(tree_.nodes.size() - 1);
  }
  // The reference holds only until the next add(), which may reallocate the nodes; fetch it again
  // after parsing a child.
  Tree::Node& at(std::uint32_t id) { return tree_.nodes[id]; }
  // a and b are shared by the node kinds: a name's span here, the counts in a repeat, the range of
  // items in a character class.
  void set_name(std::uint32_t id, Tree::Span name) {
    at(id).a = name.from;
    at(id).b = name.to;
  }
  void close(std::uint32_t id) { at(id).source.to = static_cast<std::uint32_t>(pos_); }
  Tree::Span span(std::size_t from, std::size_t to) const {
    return {static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to)};
  }

  // Links `child` after `last` (or first under `parent`).
  void append(std::uint32_t parent, std::uint32_t& last, std::uint32_t child) {
    // last is the caller's running tail, so children must be appended in pattern order.
    if (last == kNone) at(parent).first_child = child;
    else at(last).next_sibling = child;
    last = child;
  }

  // Without a "|" the sequence itself is returned and no alternation node is made: "a" gives (seq
  // "a"), "a|b" gives (alt (seq "a") (seq "b")). Other code relies on an alternation node having
  // at least two children.
  std::uint32_t alternation() {
    const std::size_t from = pos_;
    const std::uint32_t first = sequence();
    if (at_end() || peek() != U'|') return first;
    const std::uint32_t alt = add(Kind::alternation, from);
    std::uint32_t last = kNone;
    append(alt, last, first);
    while (!at_end() && peek() == U'|') {
      ++pos_;
      // A branch may be empty: "a|" gets a second sequence without children.
      append(alt, last, sequence());
    }
    close(alt);
    return alt;
  }

  // Stops in front of "|", ")" or the end without consuming it; the caller decides whether that
  // character is allowed there.
  std::uint32_t sequence() {
    const std::uint32_t seq = add(Kind::sequence, pos_);
    std::uint32_t last = kNone;
    while (!at_end() && peek() != U'|' && peek() != U')') {
      std::uint32_t item;
      if (peek() == U'\\' && peek(1) == U'Q') {
        pos_ += 2;
        // Quoted characters: each a literal, a quantifier after them
        // repeats the last.
        item = kNone;
        // Each character is linked only when another follows, which leaves the last one for
        // quantified: "\Qab\E+" becomes (seq "a" (rep 1 - "b")). Without \E the quote runs to the
        // end of the pattern.
        while (!at_end() && !take(U"\\E")) {
          if (item != kNone) append(seq, last, item);
          const std::size_t from = pos_;
          item = literal(p_[pos_++], from);
        }
        // An empty \Q\E adds no node.
        if (item == kNone) continue;
      } else {
        item = atom();
        if (item == kNone) continue;  // a comment, a lone \E
      }
      append(seq, last, quantified(item));
    }
    close(seq);
    return seq;
  }

  // Needs at least one digit and takes at most five, checked after each digit, so n cannot
  // overflow. Group numbers in references are read here as well and share the limit.
  std::uint32_t number() {
    std::uint32_t n = 0;
    std::size_t digits = 0;
    while (!at_end() && is_digit(peek())) {
      n = n * 10 + static_cast<std::uint32_t>(peek() - U'0');
      ++pos_;
      if (++digits > 5 || n > kMaxCount) throw Unknown();
    }
    if (!digits) throw Unknown();
    return n;
  }

  // Wraps item in one repeat node per quantifier and returns the outermost: "a{2}{3}" becomes (rep
  // 3 3 (rep 2 2 "a")). item must not be linked to a parent yet, since the wrapper takes its place
  // there.
  std::uint32_t quantified(std::uint32_t item) {
    for (;;) {
      // The repeat's source starts where the item starts, so its span covers both the item and the
      // quantifier.
      const std::size_t from = tree_.nodes[item].source.from;
      std::uint32_t min = 0, max = kNone;
      const char32_t c = peek();
      if (c == U'*') {
        ++pos_;
      } else if (c == U'+') {
        ++pos_;
        min = 1;
      } else if (c == U'?') {
        ++pos_;
        max = 1;
      } else if (c == U'{') {
        ++pos_;
        min = number();
        if (take(U",")) {
          // "{2,}" leaves max at kNone, "{2}" sets both counts to 2. "{,3}" is refused because
          // number() wants a digit first.
          if (peek() != U'}') max = number();
        } else {
          max = min;
        }
        if (!take(U"}") || max < min) throw Unknown();
      } else {
        return item;
      }
      Tree::Mode mode = Tree::Mode::greedy;
      // A "?" or "+" directly behind a quantifier sets its mode and is not a quantifier of its
      // own.
      if (take(U"?")) mode = Tree::Mode::lazy;
      else if (take(U"+")) mode = Tree::Mode::possessive;
      const std::uint32_t rep = add(Kind::repeat, from);
      at(rep).a = min;
      at(rep).b = max;
      at(rep).mode = mode;
      at(rep).first_child = item;
      item = rep;
    }
  }

  // Stores the case rule in force at this point, so a later (?i) does not change literals already
  // read.
  std::uint32_t literal(char32_t c, std::size_t from) {
    const std::uint32_t id = add(Kind::literal, from);
    at(id).ch = c;
    at(id).caseless = caseless_;
    return id;
  }

  std::uint32_t simple(Kind kind, char32_t ch, std::size_t from) {
    const std::uint32_t id = add(kind, from);
    at(id).ch = ch;
    return id;
  }

  // After "\x": {hhh..} or up to two hex digits.
  char32_t hex_escape() {
    char32_t v = 0;
    std::size_t digits = 0;
    if (peek() == U'{') {
      ++pos_;
      // Eight hex digits fill 32 bits, so v cannot overflow.
      for (int d; (d = hex_value(peek())) >= 0; ++pos_) {
        if (++digits > 8) throw Unknown();
        v = v * 16 + static_cast<char32_t>(d);
      }
      if (peek() != U'}' || !digits) throw Unknown();
      ++pos_;
      return v;
    }
    // Takes what is there: "\x4g" gives character 4 and leaves the g, and "\x" without any hex
    // digit gives character 0.
    while (digits < 2 && hex_value(peek()) >= 0) {
      v = v * 16 + static_cast<char32_t>(hex_value(peek()));
      ++pos_;
      ++digits;
    }
    return v;
  }

  // Reads a name up to `end` (not empty); returns its span.
  Tree::Span name_until(char32_t end) {
    const std::size_t from = pos_;
    while (!at_end() && peek() != end) ++pos_;
    if (at_end() || pos_ == from) throw Unknown();
    const Tree::Span s = span(from, pos_);
    // The end character is consumed but is not part of the returned span.
    ++pos_;
    return s;
  }

  // Returns kNone when the text read makes no node. "|" and ")" do not arrive here, as sequence
  // stops before them; a lone "]" or "}" is taken as a literal.
  std::uint32_t atom() {
    const std::size_t from = pos_;
    const char32_t c = peek();
    switch (c) {
      case U'(':
        return group();
      case U'[':
        return char_class();
      case U'.':
        ++pos_;
        return add(Kind::any_char, from);
      case U'^':
      case U'$':
        ++pos_;
        return simple(Kind::assertion, c, from);
      case U'\\':
        return escape();
      case U'*':
      case U'+':
      case U'?':
      case U'{':
        throw Unknown();  // nothing to repeat, or a brace the translator would have escaped
      default:
        ++pos_;
        return literal(c, from);
    }
  }

  std::uint32_t escape() {
    const std::size_t from = pos_;
    ++pos_;  // '\'
    // Throws when the backslash is the last character of the pattern.
    const char32_t d = next();
    switch (d) {
      case U'b': case U'B': case U'A': case U'z': case U'Z': case U'G': case U'K':
        return simple(Kind::assertion, d, from);
      case U'N':
        if (peek() == U'{') throw Unknown();  // a named character
        return simple(Kind::char_set, d, from);
      case U'R': case U'X': case U'C':
        return simple(Kind::special, d, from);
      case U'p':
      case U'P': {
        const std::uint32_t id = simple(Kind::property, d, from);
        Tree::Span name;
        if (take(U"{")) {
          name = name_until(U'}');
        } else {
          // One-letter form: \pL gets the same name "L" as \p{L}. The span is taken before next()
          // has checked that the letter exists; at the end next() throws and the span is never
          // used.
          name = span(pos_, pos_ + 1);
          next();
        }
        set_name(id, name);
        // The node was added before its name was read, so its end has to be moved.
        close(id);
        return id;
      }
      case U'x': {
        const char32_t v = hex_escape();
        return literal(v, from);
      }
      case U'g':
      case U'k': {
        Tree::Span name;
        if (take(U"{")) {
          name = name_until(U'}');
        } else if (d == U'k' && take(U"<")) {
          name = name_until(U'>');
        } else if (d == U'k' && take(U"'")) {
          name = name_until(U'\'');
        } else if (d == U'g' && (is_digit(peek()) || peek() == U'-' || peek() == U'+')) {
          const std::size_t at_name = pos_;
          // The sign stays in the name, so \g-1 and \g{-1} both carry "-1".
          if (!is_digit(peek())) ++pos_;
          number();
          name = span(at_name, pos_);
        } else {
          throw Unknown();  // \g<..> and \g'..' call a group: not read
        }
        // Added after the name was read, so the span is already complete and close() is not
        // needed.
        const std::uint32_t id = add(Kind::back_reference, from);
        set_name(id, name);
        return id;
      }
      case U'E':
        return kNone;  // a \E without \Q: nothing
      default:
        break;
    }
    if (is_set_escape(d)) return simple(Kind::char_set, d, from);
    if (const char32_t c = control_escape(d)) return literal(c, from);
    if (d >= U'1' && d <= U'9') {
      // Steps back onto the first digit so that number() reads all of them: "\12" gets the name
      // "12".
      --pos_;
      const std::size_t at_name = pos_;
      number();
      const std::uint32_t id = add(Kind::back_reference, from);
      set_name(id, span(at_name, pos_));
      return id;
    }
    if (is_ascii_alnum(d)) throw Unknown();  // octal, \c, \o and escapes PCRE2 refuses
    return literal(d, from);  // an escaped punctuation or other character
  }

  // The body of a group up to its ")", with the case rule restored after it.
  std::uint32_t body() {
    // A (?i) inside the group ends with it: in "(a(?i)b)c" only b is caseless.
    const bool saved = caseless_;
    const std::uint32_t b = alternation();
    caseless_ = saved;
    if (!take(U")")) throw Unknown();
    return b;
  }

  std::uint32_t group_of(Group kind, std::size_t from, Tree::Span name = {}) {
    // The node is added before the body, so a group has a lower index than its content. Only the
    // index is kept, because reading the body adds nodes.
    const std::uint32_t id = add(Kind::group, from);
    at(id).group = kind;
    set_name(id, name);
    const std::uint32_t b = body();
    at(id).first_child = b;
    close(id);
    return id;
  }

  std::uint32_t group() {
    const std::size_t from = pos_;
    ++pos_;  // '('
    if (peek() == U'*') throw Unknown();  // a verb
    if (!take(U"?")) return group_of(Group::capture, from);
    if (take(U":")) return group_of(Group::non_capture, from);
    if (take(U">")) return group_of(Group::atomic, from);
    if (take(U"=")) return group_of(Group::look_ahead, from);
    if (take(U"!")) return group_of(Group::not_ahead, from);
    // The look-behind forms must be tried before the plain "<" below, which would read "=" or "!"
    // as the start of a name.
    if (take(U"<=")) return group_of(Group::look_behind, from);
    if (take(U"<!")) return group_of(Group::not_behind, from);
    if (take(U"P<") || take(U"<")) {
      const Tree::Span name = name_until(U'>');
      return group_of(Group::named, from, name);
    }
    if (take(U"'")) {
      const Tree::Span name = name_until(U'\'');
      return group_of(Group::named, from, name);
    }
    if (take(U"P=")) {
      const Tree::Span name = name_until(U')');
      // name_until has already consumed the ")", which closes the whole construct.
      const std::uint32_t id = add(Kind::back_reference, from);
      set_name(id, name);
      return id;
    }
    if (take(U"#")) {
      while (!at_end() && peek() != U')') ++pos_;
      if (!take(U")")) throw Unknown();
      return kNone;
    }
    if (take(U"(")) return conditional(from);
    // Flags: (?i:  (?-i:  (?im-s:  or (?i) to the group's end.
    const std::size_t flags_from = pos_;
    bool on = true;
    // Stays empty when no "i" is among the flags, which leaves the case rule as it was. The other
    // letters are recorded only in the flags' text.
    std::optional<bool> caseless;
    while (!at_end()) {
      const char32_t f = peek();
      // Only one "-" is taken. A second one ends the loop, and the checks for ")" and ":" then
      // refuse the pattern.
      if (f == U'-' && on) {
        on = false;
      } else if (f == U'i') {
        caseless = on;
      } else if (f != U'm' && f != U's' && f != U'x' && f != U'n' && f != U'J' && f != U'U') {
        break;
      }
      ++pos_;
    }
    if (pos_ == flags_from) throw Unknown();  // recursion, branch reset, callouts and the like
    const Tree::Span flags = span(flags_from, pos_);
    if (take(U")")) {
      // Not restored here: the rule lasts until body() or the flag group around it puts the old
      // one back. It also crosses "|", so in "a(?i)b|c" both b and c are caseless.
      if (caseless) caseless_ = *caseless;
      const std::uint32_t id = add(Kind::option_setting, from);
      set_name(id, flags);
      return id;
    }
    if (!take(U":")) throw Unknown();
    // Saved before the flags take effect. body() would save the new value and carry it past the
    // group; this way "(?i:a)b" leaves b as it was.
    const bool saved = caseless_;
    if (caseless) caseless_ = *caseless;
    const std::uint32_t id = add(Kind::group, from);
    at(id).group = Group::non_capture;
    set_name(id, flags);
    const std::uint32_t b = alternation();
    caseless_ = saved;
    if (!take(U")")) throw Unknown();
    at(id).first_child = b;
    close(id);
    return id;
  }

  // After "(?(": the condition, then the yes|no body.
  std::uint32_t conditional(std::size_t from) {
    const std::uint32_t id = add(Kind::conditional, from);
    std::uint32_t last = kNone;
    if (peek() == U'?' && (peek(1) == U'=' || peek(1) == U'!' || peek(1) == U'<')) {
      // group() expects to stand on "(", so the assertion is read like one outside a condition.
      --pos_;  // back to the assertion's "("
      const std::uint32_t cond = group();
      const Tree::Node& c = tree_.nodes[cond];
      // Relies on the order of the Group values, with the four look-around kinds from look_ahead
      // on. A named group, which also starts with "?<", is refused here.
      if (c.kind != Kind::group || c.group < Group::look_ahead) throw Unknown();
      append(id, last, cond);
    } else {
      // The condition is kept as plain text: "(?(1)a|b)" gets the name "1". It is not looked up
      // among the groups.
      set_name(id, name_until(U')'));
    }
    const std::uint32_t b = body();
    // With a single branch b is a sequence and passes. Only the top level counts: alternations in
    // nested groups have nodes of their own.
    if (tree_.nodes[b].kind == Kind::alternation) {
      std::size_t branches = 0;
      tree_.for_each_child(tree_.nodes[b], [&](std::uint32_t) { ++branches; });
      if (branches > 2) throw Unknown();
    }
    // The body is the last child. An assertion used as the condition comes before it; with a name
    // it is the only child.
    append(id, last, b);
    close(id);
    return id;
  }

  // One character of a class (the start or end of a range).
  char32_t class_char() {
    const char32_t c = next();
    if (c != U'\\') return c;
    const char32_t d = next();
    if (d == U'x') return hex_escape();
    // Inside brackets \b is the backspace character, not the word boundary that escape() makes of
    // it.
    if (d == U'b') return 0x08;
    if (const char32_t e = control_escape(d)) return e;
    // Also refuses a set as the end of a range, as in "[a-\d]".
    if (is_ascii_alnum(d)) throw Unknown();
    return d;
  }

  std::uint32_t char_class() {
    const std::size_t from = pos_;
    ++pos_;  // '['
    const std::uint32_t id = add(Kind::char_class, from);
    at(id).negated = take(U"^");
    at(id).caseless = caseless_;
    // Classes do not nest, so the items of one class lie side by side in tree_.items and the two
    // indexes a and b (end not included) describe them.
    at(id).a = static_cast<std::uint32_t>(tree_.items.size());
    bool first = true;
    for (;;) {
      if (at_end()) throw Unknown();
      // A "]" in first place is an ordinary character: "[]a]" and "[^]a]" both hold "]" and "a".
      if (peek() == U']' && !first) {
        ++pos_;
        break;
      }
      first = false;
      if (peek() == U'[') throw Unknown();  // POSIX classes never come out of the translator
      Tree::ClassItem item;
      if (peek() == U'\\' && (is_set_escape(peek(1)) || peek(1) == U'p' || peek(1) == U'P')) {
        const char32_t d = peek(1);
        pos_ += 2;
        // For a set or property, lo keeps the escape letter, which describe prints.
        item.lo = item.hi = d;
        if (d == U'p' || d == U'P') {
          item.kind = Tree::ClassItem::Kind::property;
          if (take(U"{")) {
            item.name = name_until(U'}');
          } else {
            item.name = span(pos_, pos_ + 1);
            next();
          }
        } else {
          item.kind = Tree::ClassItem::Kind::char_set;
        }
      } else {
        item.lo = item.hi = class_char();
        // "-" makes a range only when something other than the closing "]" follows, so "[a-]"
        // holds "a" and "-". The size test is needed because peek(1) gives 0 at the end, which is
        // not "]" either.
        if (peek() == U'-' && pos_ + 1 < p_.size() && peek(1) != U']') {
          ++pos_;
          item.hi = class_char();
          // A reversed range such as "[z-a]" is refused; equal ends are allowed.
          if (item.hi < item.lo) throw Unknown();
        }
      }
      tree_.items.push_back(item);
    }
    at(id).b = static_cast<std::uint32_t>(tree_.items.size());
    close(id);
    return id;
  }

  std::u32string_view p_;
  std::size_t pos_ = 0;
  // The case rule at pos_, changed by inline flags and put back at the end of their group.
  bool caseless_;
  Tree tree_;
};

// ---- describe -----------------------------------------------------------

void put_char(char32_t c, std::string& out, bool in_class = false) {
  if (c >= 0x20 && c < 0x7F) {
    // Quotes and backslashes are escaped everywhere, the characters with a meaning inside brackets
    // only there.
    if (c == U'"' || c == U'\\' || (in_class && (c == U']' || c == U'-' || c == U'^'))) out += '\\';
    out += static_cast<char>(c);
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  // Builds the digits from the lowest up, without leading zeros: 0xe9 gives \x{e9}. The test for
  // an empty string makes character 0 print one "0".
  for (char32_t v = c; v || hex.empty(); v >>= 4) hex.insert(hex.begin(), kHex[v & 15]);
  out += "\\x{" + hex + "}";
}

// Appends the node and everything below it as nested parentheses: "a|b+" gives (alt (seq "a") (seq
// (rep 1 - "b"))).
void describe_into(const Tree& t, std::uint32_t id, std::string& out) {
  const Tree::Node& n = t.node(id);
  const auto children = [&] {
    // Each child brings its own leading blank, so a node without children closes right after its
    // label.
    t.for_each_child(n, [&](std::uint32_t c) {
      out += ' ';
      describe_into(t, c, out);
    });
  };
  const auto text = [&](Tree::Span s) { out += to_utf8(std::u32string(t.slice(s))); };
  switch (n.kind) {
    case Kind::alternation:
      out += "(alt";
      children();
      out += ')';
      return;
    case Kind::sequence:
      out += "(seq";
      children();
      out += ')';
      return;
    case Kind::literal:
      out += '"';
      put_char(n.ch, out);
      out += n.caseless ? "\"i" : "\"";
      return;
    case Kind::any_char:
      out += "any";
      return;
    case Kind::assertion:
      // "^" and "$" stand for themselves; the other assertions are escape letters and get their
      // backslash back.
      if (n.ch != U'^' && n.ch != U'$') out += '\\';
      out += static_cast<char>(n.ch);
      return;
    case Kind::char_set:
    case Kind::special:
      out += '\\';
      out += static_cast<char>(n.ch);
      return;
    case Kind::property:
      out += '\\';
      out += static_cast<char>(n.ch);
      // Braces are written for the one-letter form too, so \pL and \p{L} read the same.
      out += '{';
      text(n.name());
      out += '}';
      return;
    case Kind::back_reference:
      out += "(ref ";
      text(n.name());
      out += ')';
      return;
    case Kind::char_class:
      out += n.negated ? "[^" : "[";
      for (std::uint32_t k = n.items_from(); k < n.items_to(); ++k) {
        const Tree::ClassItem& item = t.items[k];
        if (item.kind == Tree::ClassItem::Kind::range) {
          put_char(item.lo, out, true);
          if (item.hi != item.lo) {
            out += '-';
            put_char(item.hi, out, true);
          }
        } else {
          out += '\\';
          out += static_cast<char>(item.lo);
          if (item.kind == Tree::ClassItem::Kind::property) {
            out += '{';
            text(item.name);
            out += '}';
          }
        }
      }
      out += n.caseless ? "]i" : "]";
      return;
    case Kind::group: {
      // Indexed by the value of Group, so the names must stay in the order of that enum.
      static const char* const kNames[] = {"capture", "named", "group", "atomic",
                                           "ahead",   "not-ahead", "behind", "not-behind"};
      out += '(';
      out += kNames[static_cast<int>(n.group)];
      // An empty span means no name. For a group with inline flags the span holds the flags, which
      // are printed in the same place.
      if (n.name().to > n.name().from) {
        out += ' ';
        text(n.name());
      }
      children();
      out += ')';
      return;
    }
    case Kind::option_setting:
      out += "(set ";
      text(n.name());
      out += ')';
      return;
    case Kind::conditional:
      out += "(if";
      if (n.name().to > n.name().from) {
        out += ' ';
        text(n.name());
      }
      children();
      out += ')';
      return;
    case Kind::repeat:
      out += n.mode == Tree::Mode::lazy ? "(rep? " : n.mode == Tree::Mode::possessive ? "(rep+ " : "(rep ";
      // A "-" in place of the maximum means there is no upper bound.
      out += std::to_string(n.min()) + ' ' + (n.max() == kNone ? std::string("-") : std::to_string(n.max()));
      children();
      out += ')';
      return;
  }
}

}  // namespace

// Returns nullopt for syntax the reader does not take, which need not mean that the pattern is
// invalid. Other exceptions, such as a failed allocation, pass through.
std::optional<PatternTree> parse_pattern(std::u32string_view pattern, bool caseless) {
  try {
    return Reader(pattern, caseless).run();
  } catch (const Unknown&) {
    return std::nullopt;
  }
}

// Reads the translated text, not the one the Regex was written in, and starts with that Regex's
// own case rule.
std::optional<PatternTree> parse_pattern(const Regex& re) { return parse_pattern(re.translated(), re.ignores_case()); }

std::string describe(const PatternTree& tree) {
  std::string out;
  // A tree without a root gives an empty string.
  if (tree.root != PatternTree::kNone) describe_into(tree, tree.root, out);
  return out;
}

}  // namespace kestravane::core

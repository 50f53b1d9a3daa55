// Python `re` dialect -> PCRE2. The translator walks the pattern once,
// keeping the scoped flags (caseless, verbose) of every open group, and
// writes PCRE2 syntax in which every construct means what Python means:
//   - literals i, I, ı, İ in caseless parts become one class, and a caseless
//     class that holds any of them holds all four;
//   - \s and \S are Python's whitespace set, written out (PCRE2's own \s
//     differs in U+001C..U+001F and U+180E);
//   - \Z is \z, {,n} is {0,n}, \v is U+000B, \uXXXX \UXXXXXXXX \N{...} and
//     octal escapes become \x{...}, group references become \g{n};
//   - verbose mode is applied here (PCRE2 ignores more characters than
//     Python does), so PCRE2 never sees PCRE2_EXTENDED;
//   - escapes and extensions that Python rejects are rejected, so a pattern
//     that arrives as data cannot reach PCRE2-only features ((*VERB),
//     recursion, \K, \Q...).
#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 32
#endif

#include "kestravane/core/regex_translate.h"

#include <pcre2.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/core/pattern_tree.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"

namespace kestravane::core::regex_detail {
namespace {

using Range = std::pair<char32_t, char32_t>;

// Python's str.isspace set (see unicode.h is_space).
constexpr std::array<Range, 10> kSpaces = {{{0x09, 0x0D},
                                            {0x1C, 0x20},
                                            {0x85, 0x85},
                                            {0xA0, 0xA0},
                                            {0x1680, 0x1680},
                                            {0x2000, 0x200A},
                                            {0x2028, 0x2029},
                                            {0x202F, 0x202F},
                                            {0x205F, 0x205F},
                                            {0x3000, 0x3000}}};

// The letters a caseless Python pattern treats as one.
constexpr std::array<char32_t, 4> kIFamily = {U'i', U'I', 0x0131, 0x0130};

bool is_i_family(char32_t c) { return std::find(kIFamily.begin(), kIFamily.end(), c) != kIFamily.end(); }

bool is_ascii_alnum(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_octal(char32_t c) { return c >= U'0' && c <= U'7'; }
bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

int hex_value(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
  return -1;
}

std::u32string hex_escape(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\x{%x}", static_cast<unsigned>(c));
  std::u32string out;
  for (const char* p = buf; *p; ++p) out += static_cast<char32_t>(*p);
  return out;
}

std::u32string spaces_body() {
  std::u32string out;
  for (const auto& [lo, hi] : kSpaces) {
    out += hex_escape(lo);
    if (hi != lo) out += U"-" + hex_escape(hi);
  }
  return out;
}

// Python's whitespace without the code points in `ranges`, as ranges.
std::vector<Range> spaces_without(const std::vector<Range>& ranges) {
  std::vector<Range> out;
  for (const auto& [lo, hi] : kSpaces) {
    for (char32_t c = lo; c <= hi; ++c) {
      const bool excluded =
          std::any_of(ranges.begin(), ranges.end(), [c](const Range& r) { return r.first <= c && c <= r.second; });
      if (excluded) continue;
      if (!out.empty() && out.back().second + 1 == c) {
        out.back().second = c;
      } else {
        out.emplace_back(c, c);
      }
    }
  }
  return out;
}

const std::u32string& space_class() {
  static const std::u32string s = U"[" + spaces_body() + U"]";
  return s;
}
const std::u32string& non_space_class() {
  static const std::u32string s = U"[^" + spaces_body() + U"]";
  return s;
}

class Translator {
 public:
  Translator(std::u32string_view src, unsigned flags) : src_(src) {
    cur_.caseless = (flags & RE_IGNORECASE) != 0;
    cur_.verbose = (flags & RE_VERBOSE) != 0;
    if (flags & RE_IGNORECASE) out_.compile_options |= PCRE2_CASELESS;
    if (flags & RE_MULTILINE) out_.compile_options |= PCRE2_MULTILINE;
    if (flags & RE_DOTALL) out_.compile_options |= PCRE2_DOTALL;
  }

  Translation run() {
    while (i_ < src_.size()) step();
    if (!stack_.empty()) fail("missing ), unterminated subpattern", open_.back());
    return std::move(out_);
  }

 private:
  struct State {
    bool caseless = false;
    bool verbose = false;
  };

  [[noreturn]] void fail(const std::string& what, std::size_t pos) const {
    throw PatternError(what + " at position " + std::to_string(pos));
  }

  bool at(std::size_t k, char32_t c) const { return k < src_.size() && src_[k] == c; }

  void emit(std::u32string_view s, std::size_t origin) {
    out_.pattern += s;
    out_.origin.insert(out_.origin.end(), s.size(), origin);
    items_ = true;
  }

  // One character that must match itself.
  void emit_literal(char32_t c, std::size_t origin) {
    if (cur_.caseless && is_i_family(c)) {
      emit(U"[iI\\x{131}\\x{130}]", origin);
    } else if (is_ascii_alnum(c) || c > 0x7F) {
      emit(std::u32string(1, c), origin);
    } else if (c > 0x20 && c < 0x7F) {
      emit(std::u32string{U'\\', c}, origin);
    } else {
      emit(hex_escape(c), origin);
    }
  }

  void step() {
    const std::size_t pos = i_;
    const char32_t c = src_[i_];
    if (cur_.verbose && skip_verbose_gap()) return;
    if (gap_ && is_ascii_digit(c)) emit(U"(?:)", pos);  // keep "\1 0" from becoming "\10"
    gap_ = false;
    switch (c) {
      case U'\\':
        escape_outside_class();
        return;
      case U'[':
        character_class();
        return;
      case U'(':
        group_open();
        return;
      case U')':
        if (stack_.empty()) fail("unbalanced parenthesis", pos);
        cur_ = stack_.back();
        stack_.pop_back();
        open_.pop_back();
        emit(U")", pos);
        ++i_;
        return;
      case U'{':
        brace();
        return;
      case U'.':
      case U'^':
      case U'$':
      case U'*':
      case U'+':
      case U'?':
      case U'|':
        emit(std::u32string(1, c), pos);
        ++i_;
        return;
      default:
        emit_literal(c, pos);
        ++i_;
        return;
    }
  }

  // Verbose mode: whitespace and # comments outside classes are dropped.
  bool skip_verbose_gap() {
    const char32_t c = src_[i_];
    if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0x0B || c == 0x0C) {
      ++i_;
      gap_ = true;
      return true;
    }
    if (c == U'#') {
      while (i_ < src_.size() && src_[i_] != U'\n') ++i_;
      gap_ = true;
      return true;
    }
    return false;
  }

  // Reads exactly `digits` hex digits after position i_ (which is past the
  // escape letter).
  char32_t read_hex(std::size_t digits, std::size_t esc_pos, const char* what) {
    char32_t v = 0;
    for (std::size_t k = 0; k < digits; ++k) {
      const int h = i_ < src_.size() ? hex_value(src_[i_]) : -1;
      if (h < 0) fail(std::string("incomplete escape ") + what, esc_pos);
      v = v * 16 + static_cast<char32_t>(h);
      ++i_;
    }
    return v;
  }

  char32_t read_named_char(std::size_t esc_pos) {
    if (!at(i_, U'{')) fail("missing {", esc_pos);
    const std::size_t close = src_.find(U'}', i_);
    if (close == std::u32string_view::npos || close == i_ + 1) fail("missing character name", esc_pos);
    std::string name;
    for (std::size_t k = i_ + 1; k < close; ++k) {
      if (src_[k] > 0x7F) fail("undefined character name", esc_pos);
      name += static_cast<char>(src_[k]);
    }
    i_ = close + 1;
    for (auto choice : {U_UNICODE_CHAR_NAME, U_CHAR_NAME_ALIAS}) {
      UErrorCode err = U_ZERO_ERROR;
      std::string upper = name;
      for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      const UChar32 cp = u_charFromName(choice, upper.c_str(), &err);
      if (U_SUCCESS(err)) return static_cast<char32_t>(cp);
    }
    fail("undefined character name '" + name + "'", esc_pos);
  }

  // Escapes that stand for one character, common to both contexts. Returns
  // false when src_[i_] (the letter after the backslash) is not one of them.
  bool char_escape(char32_t letter, std::size_t esc_pos, char32_t& out) {
    switch (letter) {
      case U'a': out = 0x07; ++i_; return true;
      case U'f': out = 0x0C; ++i_; return true;
      case U'n': out = 0x0A; ++i_; return true;
      case U'r': out = 0x0D; ++i_; return true;
      case U't': out = 0x09; ++i_; return true;
      case U'v': out = 0x0B; ++i_; return true;
      case U'x': ++i_; out = read_hex(2, esc_pos, "\\x"); return true;
      case U'u': ++i_; out = read_hex(4, esc_pos, "\\u"); return true;
      case U'U':
        ++i_;
        out = read_hex(8, esc_pos, "\\U");
        if (out > 0x10FFFF) fail("bad escape \\U", esc_pos);
        return true;
      case U'N': ++i_; out = read_named_char(esc_pos); return true;
      default: return false;
    }
  }

  char32_t read_octal(std::size_t max_digits, std::size_t esc_pos) {
    char32_t v = 0;
    for (std::size_t k = 0; k < max_digits && i_ < src_.size() && is_octal(src_[i_]); ++k) {
      v = v * 8 + (src_[i_] - U'0');
      ++i_;
    }
    if (v > 0377) fail("octal escape value outside of range 0-0o377", esc_pos);
    return v;
  }

  void escape_outside_class() {
    const std::size_t pos = i_;
    if (i_ + 1 >= src_.size()) fail("bad escape (end of pattern)", pos);
    const char32_t d = src_[i_ + 1];
    i_ += 1;  // now at the letter
    char32_t ch;
    switch (d) {
      case U'A': case U'b': case U'B': case U'd': case U'D': case U'w': case U'W':
        emit(std::u32string{U'\\', d}, pos);
        ++i_;
        return;
      case U'Z':
        emit(U"\\z", pos);
        ++i_;
        return;
      case U's':
        emit(space_class(), pos);
        ++i_;
        return;
      case U'S':
        emit(non_space_class(), pos);
        ++i_;
        return;
      case U'0':
        ++i_;
        emit_literal(read_octal(2, pos), pos);
        return;
      default:
        break;
    }
    if (is_ascii_digit(d)) {
      // Three octal digits make a character; otherwise one or two digits
      // are a group reference.
      if (is_octal(d) && i_ + 2 < src_.size() && is_octal(src_[i_ + 1]) && is_octal(src_[i_ + 2])) {
        emit_literal(read_octal(3, pos), pos);
        return;
      }
      std::u32string number(1, d);
      ++i_;
      if (i_ < src_.size() && is_ascii_digit(src_[i_])) number += src_[i_++];
      emit(U"\\g{" + number + U"}", pos);
      return;
    }
    if (char_escape(d, pos, ch)) {
      emit_literal(ch, pos);
      return;
    }
    if (is_ascii_letter(d)) fail(std::string("bad escape \\") + static_cast<char>(d), pos);
    emit_literal(d, pos);
    ++i_;
  }

  void brace() {
    const std::size_t pos = i_;
    std::size_t j = i_ + 1;
    std::u32string lo, hi;
    while (j < src_.size() && is_ascii_digit(src_[j])) lo += src_[j++];
    bool comma = false;
    if (at(j, U',')) {
      comma = true;
      ++j;
      while (j < src_.size() && is_ascii_digit(src_[j])) hi += src_[j++];
    }
    if (at(j, U'}') && (!lo.empty() || comma)) {
      emit(U"{" + (lo.empty() ? std::u32string(U"0") : lo) + (comma ? U"," + hi : U"") + U"}", pos);
      i_ = j + 1;
      return;
    }
    emit(U"\\{", pos);  // not a quantifier: a literal brace, as Python reads it
    ++i_;
  }

  void push(State next, std::size_t pos) {
    stack_.push_back(cur_);
    open_.push_back(pos);
    cur_ = next;
  }

  // Reads up to (not including) `end`; fails when it is missing.
  std::u32string read_until(char32_t end, std::size_t pos, const char* what) {
    const std::size_t close = src_.find(end, i_);
    if (close == std::u32string_view::npos) fail(what, pos);
    std::u32string s(src_.substr(i_, close - i_));
    i_ = close + 1;
    return s;
  }

  void group_open() {
    const std::size_t pos = i_;
    if (at(i_ + 1, U'*')) fail("nothing to repeat", i_ + 1);
    if (!at(i_ + 1, U'?')) {
      emit(U"(", pos);
      ++i_;
      push(cur_, pos);
      return;
    }
    i_ += 2;  // past "(?"
    if (i_ >= src_.size()) fail("unexpected end of pattern", pos);
    const char32_t k = src_[i_];
    auto simple = [&](std::u32string_view opener, std::size_t consumed) {
      emit(opener, pos);
      i_ += consumed;
      push(cur_, pos);
    };
    switch (k) {
      case U':': simple(U"(?:", 1); return;
      case U'=': simple(U"(?=", 1); return;
      case U'!': simple(U"(?!", 1); return;
      case U'>': simple(U"(?>", 1); return;
      case U'<':
        if (at(i_ + 1, U'=')) return simple(U"(?<=", 2);
        if (at(i_ + 1, U'!')) return simple(U"(?<!", 2);
        fail("unknown extension ?<", pos + 1);
      case U'#':
        ++i_;
        read_until(U')', pos, "missing ), unterminated comment");
        return;
      case U'P':
        if (at(i_ + 1, U'<')) {
          i_ += 2;
          const std::u32string name = read_until(U'>', pos, "missing >, unterminated name");
          if (name.empty()) fail("missing group name", pos);
          emit(U"(?P<" + name + U">", pos);
          push(cur_, pos);
          return;
        }
        if (at(i_ + 1, U'=')) {
          i_ += 2;
          const std::u32string name = read_until(U')', pos, "missing ), unterminated name");
          if (name.empty()) fail("missing group name", pos);
          emit(U"(?P=" + name + U")", pos);
          return;
        }
        fail("unknown extension ?P", pos + 1);
      case U'(': {
        ++i_;
        const std::u32string cond = read_until(U')', pos, "missing ), unterminated name");
        if (cond.empty()) fail("missing group name", pos);
        for (char32_t c : cond) {
          if (!(is_ascii_alnum(c) || c == U'_' || c > 0x7F)) fail("bad character in group name", pos);
        }
        emit(U"(?(" + cond + U")", pos);
        push(cur_, pos);
        return;
      }
      default:
        flags_group(pos);
        return;
    }
  }

  // (?aiLmsux) at the start, or (?imsx-imsx:...) anywhere.
  void flags_group(std::size_t pos) {
    std::u32string on, off;
    bool minus = false;
    while (i_ < src_.size()) {
      const char32_t c = src_[i_];
      if (c == U'-' && !minus) {
        minus = true;
      } else if (c == U'i' || c == U'm' || c == U's' || c == U'x' || c == U'u' || c == U'a' || c == U'L') {
        if (c == U'a' || c == U'L') fail("the ASCII and LOCALE flags are not supported", i_);
        (minus ? off : on) += c;
      } else {
        break;
      }
      ++i_;
    }
    if (on.empty() && off.empty() && !minus) fail("unknown extension ?" + to_utf8(src_.substr(i_, 1)), pos + 1);
    if (i_ >= src_.size()) fail("missing -, : or )", i_);
    auto has = [](const std::u32string& s, char32_t c) { return s.find(c) != std::u32string::npos; };
    if (src_[i_] == U')') {
      if (minus) fail("missing :", i_);
      if (items_ || !stack_.empty()) fail("global flags not at the start of the expression", pos);
      ++i_;
      if (has(on, U'i')) {
        cur_.caseless = true;
        out_.compile_options |= PCRE2_CASELESS;
      }
      if (has(on, U'x')) cur_.verbose = true;
      if (has(on, U'm')) out_.compile_options |= PCRE2_MULTILINE;
      if (has(on, U's')) out_.compile_options |= PCRE2_DOTALL;
      return;
    }
    if (src_[i_] != U':') fail("missing -, : or )", i_);
    ++i_;
    State next = cur_;
    if (has(on, U'i')) next.caseless = true;
    if (has(off, U'i')) next.caseless = false;
    if (has(on, U'x')) next.verbose = true;
    if (has(off, U'x')) next.verbose = false;
    std::u32string opener = U"(?";
    for (char32_t c : on) {
      if (c == U'i' || c == U'm' || c == U's') opener += c;
    }
    std::u32string off_letters;
    for (char32_t c : off) {
      if (c == U'i' || c == U'm' || c == U's') off_letters += c;
    }
    if (!off_letters.empty()) opener += U"-" + off_letters;
    opener += U":";
    emit(opener, pos);
    push(next, pos);
  }

  // ---- character classes ---------------------------------------------------

  struct ClassItem {
    bool is_char = true;
    char32_t c = 0;
    std::u32string token;  // \d \D \w \W, or "s" / "S" for Python whitespace
  };

  ClassItem class_item() {
    const std::size_t pos = i_;
    const char32_t c = src_[i_];
    if (c != U'\\') {
      ++i_;
      return {true, c, {}};
    }
    if (i_ + 1 >= src_.size()) fail("bad escape (end of pattern)", pos);
    const char32_t d = src_[i_ + 1];
    i_ += 1;
    switch (d) {
      case U'd': case U'D': case U'w': case U'W':
        ++i_;
        return {false, 0, std::u32string{U'\\', d}};
      case U's':
      case U'S':
        ++i_;
        return {false, 0, std::u32string(1, d)};
      case U'b':
        ++i_;
        return {true, 0x08, {}};
      default:
        break;
    }
    char32_t ch;
    if (is_octal(d)) return {true, read_octal(3, pos), {}};
    if (char_escape(d, pos, ch)) return {true, ch, {}};
    if (is_ascii_alnum(d)) fail(std::string("bad escape \\") + static_cast<char>(d), pos);
    ++i_;
    return {true, d, {}};
  }

  void character_class() {
    const std::size_t pos = i_;
    ++i_;
    bool negated = false;
    if (at(i_, U'^')) {
      negated = true;
      ++i_;
    }
    std::vector<Range> ranges;
    std::u32string tokens;
    bool space = false, non_space = false;
    bool first = true;
    for (;;) {
      if (i_ >= src_.size()) fail("unterminated character set", pos);
      if (src_[i_] == U']' && !first) {
        ++i_;
        break;
      }
      first = false;
      const std::size_t item_pos = i_;
      const ClassItem a = class_item();
      const bool range_follows = at(i_, U'-') && i_ + 1 < src_.size() && src_[i_ + 1] != U']';
      if (!a.is_char) {
        if (range_follows) fail("bad character range", item_pos);
        if (a.token == U"s") {
          space = true;
        } else if (a.token == U"S") {
          non_space = true;
        } else {
          tokens += a.token;
        }
        continue;
      }
      if (!range_follows) {
        ranges.emplace_back(a.c, a.c);
        continue;
      }
      ++i_;  // the '-'
      const ClassItem b = class_item();
      if (!b.is_char || b.c < a.c) fail("bad character range", item_pos);
      ranges.emplace_back(a.c, b.c);
    }
    if (cur_.caseless) {
      const bool any_i = std::any_of(ranges.begin(), ranges.end(), [](const Range& r) {
        return std::any_of(kIFamily.begin(), kIFamily.end(), [&](char32_t c) { return r.first <= c && c <= r.second; });
      });
      if (any_i) {
        for (char32_t c : kIFamily) ranges.emplace_back(c, c);
      }
    }
    if (space) ranges.insert(ranges.end(), kSpaces.begin(), kSpaces.end());
    const auto body_of = [](const std::vector<Range>& rs) {
      std::u32string b;
      for (const auto& [lo, hi] : rs) {
        b += is_ascii_alnum(lo) ? std::u32string(1, lo) : hex_escape(lo);
        if (hi != lo) b += U"-" + (is_ascii_alnum(hi) ? std::u32string(1, hi) : hex_escape(hi));
      }
      return b;
    };
    const std::u32string body = tokens + body_of(ranges);
    // With \S beside code points only, the class is a set of whitespace
    // code points or the complement of one, written as one plain class: a
    // class repeats far faster than a group holding a lookahead. Whitespace
    // has no other case, so a caseless pattern means the same.
    const std::vector<Range> rest =
        non_space && tokens.empty() && !ranges.empty() ? spaces_without(ranges) : std::vector<Range>();
    if (!rest.empty()) {
      // [^x\S]: whitespace that is not x; [x\S]: anything but that.
      emit(U"[" + std::u32string(negated ? U"" : U"^") + body_of(rest) + U"]", pos);
    } else if (!non_space) {
      emit(U"[" + std::u32string(negated ? U"^" : U"") + body + U"]", pos);
    } else if (body.empty()) {
      emit(negated ? space_class() : non_space_class(), pos);
    } else if (!negated) {
      // [x\S]: x, or any character outside Python's whitespace.
      emit(U"(?:[" + body + U"]|" + non_space_class() + U")", pos);
    } else {
      // [^x\S]: whitespace that is not x.
      emit(U"(?:(?![" + body + U"])" + space_class() + U")", pos);
    }
  }

  std::u32string_view src_;
  std::size_t i_ = 0;
  Translation out_;
  State cur_;
  std::vector<State> stack_;      // states of the enclosing groups
  std::vector<std::size_t> open_;  // positions of the open groups
  bool items_ = false;            // anything emitted yet (global flags must come first)
  bool gap_ = false;              // a verbose-mode gap was just dropped
};

}  // namespace

Translation translate(std::u32string_view python_pattern, unsigned flags) {
  return Translator(python_pattern, flags).run();
}

}  // namespace kestravane::core::regex_detail

namespace kestravane::core::regex_detail {
namespace {

using Tree = PatternTree;
using Kind = Tree::Kind;
using Group = Tree::Group;

// Writes a pattern's tree back as text, with the alternatives of every
// group it may change factored: groups of every kind but lookbehinds and
// conditions, whose alternatives are left as written. A part in which
// nothing changes is not written out: most of a pattern is taken from its
// text as it stands.
class Factorer {
 public:
  explicit Factorer(const Tree& t) : t_(t) {}

  std::u32string run() {
    std::optional<std::u32string> out = level(t_.root);
    return out ? std::move(*out) : std::u32string(t_.text);
  }

 private:
  std::u32string_view text(std::uint32_t from, std::uint32_t to) const { return t_.text.substr(from, to - from); }

  // Node `id` with the groups inside it factored; none when that changes nothing.
  std::optional<std::u32string> node(std::uint32_t id) const {
    const Tree::Node& n = t_.node(id);
    if (n.kind == Kind::group && n.group != Group::look_behind && n.group != Group::not_behind) {
      const Tree::Node& body = t_.node(n.first_child);
      std::optional<std::u32string> inner = level(n.first_child);
      if (!inner) return std::nullopt;
      std::u32string out(text(n.source.from, body.source.from));  // the opening
      out += *inner;
      out += text(body.source.to, n.source.to);  // ")"
      return out;
    }
    if (n.kind == Kind::repeat) {
      const Tree::Node& item = t_.node(n.first_child);
      std::optional<std::u32string> inner = node(n.first_child);
      if (inner) *inner += text(item.source.to, n.source.to);  // the quantifier
      return inner;
    }
    return std::nullopt;
  }

  // A sequence with its items factored, and what stands between them (a
  // comment, the marks of quoted text) as written; none when no item changes.
  std::optional<std::u32string> sequence(std::uint32_t id) const {
    const Tree::Node& n = t_.node(id);
    std::optional<std::u32string> out;
    std::uint32_t written = n.source.from;  // the text up to here is in `out`
    t_.for_each_child(n, [&](std::uint32_t c) {
      std::optional<std::u32string> item = node(c);
      if (!item) return;
      if (!out) out.emplace();
      *out += text(written, t_.node(c).source.from);
      *out += *item;
      written = t_.node(c).source.to;
    });
    if (out) *out += text(written, n.source.to);
    return out;
  }

  // Whether the subtree holds a group or another construct whose truth
  // depends on more than the text and the position.
  bool holds_state(std::uint32_t id) const {
    const Tree::Node& n = t_.node(id);
    if (n.kind == Kind::group || n.kind == Kind::conditional || n.kind == Kind::option_setting ||
        n.kind == Kind::back_reference)
      return true;
    bool found = false;
    t_.for_each_child(n, [&](std::uint32_t c) { found = found || holds_state(c); });
    return found;
  }

  // The assertion the alternative `seq` begins with: \b, \B, or a
  // lookaround holding no group and no back reference, not repeated;
  // empty for none.
  std::u32string_view leading_assertion(std::uint32_t seq) const {
    const Tree::Node& s = t_.node(seq);
    if (s.first_child == Tree::kNone) return {};
    const Tree::Node& first = t_.node(s.first_child);
    if (first.source.from != s.source.from) return {};
    if (first.kind == Kind::assertion) return first.ch == U'b' || first.ch == U'B' ? t_.source(first) : std::u32string_view();
    if (first.kind != Kind::group || first.group < Group::look_ahead || holds_state(first.first_child)) return {};
    // Factoring its alternatives would make it hold a group.
    if (node(s.first_child)) return {};
    return t_.source(first);
  }

  // `id` (the body of a group, or the whole pattern) with runs of
  // alternatives that begin with the same assertion factored; none when
  // nothing changes.
  std::optional<std::u32string> level(std::uint32_t id) const {
    const Tree::Node& n = t_.node(id);
    std::vector<std::uint32_t> seqs;
    if (n.kind == Kind::alternation) t_.for_each_child(n, [&](std::uint32_t c) { seqs.push_back(c); });
    else seqs.push_back(id);
    std::vector<std::optional<std::u32string>> alts;
    std::vector<std::u32string_view> heads;
    bool changed = false;
    alts.reserve(seqs.size());
    heads.reserve(seqs.size());
    for (std::size_t k = 0; k < seqs.size(); ++k) {
      alts.push_back(sequence(seqs[k]));
      heads.push_back(leading_assertion(seqs[k]));
      changed = changed || alts.back() || (k && !heads[k].empty() && heads[k] == heads[k - 1]);
    }
    if (!changed) return std::nullopt;
    const auto alt = [&](std::size_t k) {
      return alts[k] ? std::u32string_view(*alts[k]) : t_.source(t_.node(seqs[k]));
    };
    std::u32string out;
    for (std::size_t k = 0; k < seqs.size();) {
      std::size_t run = k + 1;
      while (!heads[k].empty() && run < seqs.size() && heads[run] == heads[k]) ++run;
      if (k) out += U'|';
      if (run - k < 2) {
        out += alt(k);
      } else {
        out += heads[k];
        out += U"(?:";
        for (std::size_t m = k; m < run; ++m) {
          if (m > k) out += U'|';
          out += alt(m).substr(heads[m].size());
        }
        out += U')';
      }
      k = run;
    }
    return out;
  }

  const Tree& t_;
};

}  // namespace

std::u32string factor_shared_assertions(std::u32string_view pcre2_pattern) {
  const std::optional<PatternTree> tree = parse_pattern(pcre2_pattern, false);
  if (!tree) return std::u32string(pcre2_pattern);
  return Factorer(*tree).run();
}

}  // namespace kestravane::core::regex_detail

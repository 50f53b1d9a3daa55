// Regular expressions over UTF-32 text, with the semantics of Python's `re`.
//
// The detection rules are written in Python's regex dialect. Regex compiles
// them with PCRE2's 32-bit library (UTF + UCP, JIT when available, newline
// LF) after translating the dialect differences:
//   - caseless parts treat i, I, ı (U+0131) and İ (U+0130) as one letter;
//   - \Z means end of subject (PCRE2 \z);
//   - {,n} means {0,n};
//   - \s and \S also cover U+001C..U+001F, as Python's whitespace does;
//   - (?P<name>...), (?P=name) and (?(name)...) work as written.
// Offsets and lengths are code points.
//
// Matching is bounded: every call runs with a match limit and a depth limit.
// Hitting a limit throws RegexLimitError; it never reports "no match", so a
// safety check that scans text fails closed. A pattern that does not compile
// throws PatternError with PCRE2's reason and the offset; use
// Regex::try_compile for patterns that arrive as data.
//
// Thread-safety: a compiled Regex is immutable and may be used from many
// threads at once; match data is per call. The compile cache is thread-safe.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestravane::core {

enum RegexFlag : unsigned {
  RE_NONE = 0,
  RE_IGNORECASE = 1u << 0,  // Python re.I
  RE_MULTILINE = 1u << 1,   // Python re.M
  RE_DOTALL = 1u << 2,      // Python re.S
  RE_VERBOSE = 1u << 3,     // Python re.X
};

struct RegexLimits {
  // PCRE2 match limit (backtracking steps) and depth limit per call.
  std::uint32_t match_limit = 5'000'000;
  std::uint32_t depth_limit = 100'000;
};

class Regex;

// How a match loop treats its text: `scan` checks every code point first
// (a surrogate or a value above U+10FFFF throws EncodingError); `checked`
// is for a caller that ran check_text on that very text, or built it only
// from checked pieces, and runs many patterns over it.
enum class TextCheck { scan, checked };

// Throws EncodingError naming the first code point of `text` that is not a
// Unicode scalar value.
void check_text(std::u32string_view text);

// One match. Holds a view of the subject: the subject must outlive it.
// Group 0 is the whole match. A group that did not take part has
// matched(g) == false, start(g) == end(g) == npos and an empty group(g)
// (Python's None).
class Match {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // Group numbers above group_count() throw std::out_of_range. The numbered
  // accessors are inline: handlers call them many times per match.
  std::size_t start(std::size_t g = 0) const { return ovector_[2 * checked(g)]; }
  std::size_t end(std::size_t g = 0) const { return ovector_[2 * checked(g) + 1]; }
  std::size_t start(std::string_view name) const;
  std::size_t end(std::string_view name) const;
  bool matched(std::size_t g) const { return g <= group_count() && ovector_[2 * g] != npos; }
  bool matched(std::string_view name) const;  // false for an unknown name too
  std::u32string_view group(std::size_t g = 0) const {
    const std::size_t from = ovector_[2 * checked(g)];
    if (from == npos) return {};
    return subject_.substr(from, ovector_[2 * g + 1] - from);
  }
  std::u32string_view group(std::string_view name) const;  // throws std::out_of_range for an unknown name
  std::u32string str(std::size_t g = 0) const { return std::u32string(group(g)); }
  std::u32string str(std::string_view name) const { return std::u32string(group(name)); }
  std::size_t group_count() const { return ovector_.size() / 2 - 1; }  // capturing groups, not counting group 0
  std::u32string_view subject() const { return subject_; }
  const Regex& regex() const { return *re_; }
  // Python's Match.expand: a replacement template with \1, \g<1>, \g<name>.
  std::u32string expand(std::u32string_view repl_template) const;

 private:
  friend class Regex;
  std::size_t checked(std::size_t g) const {
    if (g > group_count()) no_such_group(g);
    return g;
  }
  [[noreturn]] static void no_such_group(std::size_t g);

  std::shared_ptr<const Regex> re_;
  std::u32string_view subject_;
  std::vector<std::size_t> ovector_;  // pairs of start/end, npos when unset
};

// Where PCRE2 itself knows a match can start, so that a caller can judge
// how much a search of the whole text costs: at one code unit, at the code
// units of a bitmap (bit 255 standing for every character from U+00FF up),
// at the start of a line, or anywhere.
struct RegexStart {
  enum class Kind { anywhere, first_unit, bitmap, line_start };
  Kind kind = Kind::anywhere;
  char32_t unit = 0;               // Kind::first_unit; a caseless pattern also takes its other case
  std::bitset<256> bitmap;         // Kind::bitmap
  std::size_t min_length = 0;      // no match is shorter
};

class Regex : public std::enable_shared_from_this<Regex> {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // Compiles (throws PatternError). Use through std::shared_ptr: matches
  // keep the regex alive.
  static std::shared_ptr<const Regex> compile(std::u32string_view pattern, unsigned flags = RE_NONE,
                                              RegexLimits limits = {});
  static std::shared_ptr<const Regex> compile(std::string_view utf8_pattern, unsigned flags = RE_NONE,
                                              RegexLimits limits = {});
  // Same, through a process-wide cache keyed by (pattern, flags).
  static std::shared_ptr<const Regex> cached(std::u32string_view pattern, unsigned flags = RE_NONE);
  static std::shared_ptr<const Regex> cached(std::string_view utf8_pattern, unsigned flags = RE_NONE);
  // Same, kept for the life of the process, for a fixed set of patterns
  // written in the code: the reference stays valid, while the cache above
  // lets its oldest entry go when it is full.
  static const Regex& pinned(std::u32string_view pattern, unsigned flags = RE_NONE);
  // For patterns that arrive as data: nullptr and the reason instead of a throw.
  static std::shared_ptr<const Regex> try_compile(std::u32string_view pattern, unsigned flags,
                                                  std::string* error);

  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // Python Pattern.search / match / fullmatch with pos and endpos.
  std::optional<Match> search(std::u32string_view text, std::size_t pos = 0, std::size_t endpos = npos) const;
  std::optional<Match> match(std::u32string_view text, std::size_t pos = 0, std::size_t endpos = npos) const;
  std::optional<Match> fullmatch(std::u32string_view text, std::size_t pos = 0, std::size_t endpos = npos) const;
  // Python finditer: non-overlapping, left to right; an empty match right
  // after the previous match is allowed, as in Python 3.7+.
  std::vector<Match> finditer(std::u32string_view text, std::size_t pos = 0, std::size_t endpos = npos) const;
  // Streaming form: the callback returns false to stop.
  void for_each(std::u32string_view text, const std::function<bool(const Match&)>& fn,
                TextCheck check = TextCheck::scan) const;
  // The same matches as for_each, for a caller that knows no match can
  // start outside `windows` ([first, second) ranges of start positions,
  // ascending, not overlapping) and that the pattern never matches the
  // empty text: only the window positions are tried, each anchored, with
  // the whole text around them in view.
  void for_each_in(std::u32string_view text, const std::vector<std::pair<std::size_t, std::size_t>>& windows,
                   const std::function<bool(const Match&)>& fn, TextCheck check = TextCheck::scan) const;
  // Python findall: group 0 when the pattern has no group, group 1 when it
  // has one; with several groups, use finditer.
  std::vector<std::u32string> findall(std::u32string_view text) const;
  bool contains(std::u32string_view text) const { return search(text).has_value(); }

  // Python sub / subn. The template form understands \1..\99, \g<n>,
  // \g<name>, and the escapes \n \t \r \\ ; count 0 = all.
  std::u32string sub(std::u32string_view repl_template, std::u32string_view text, std::size_t count = 0) const;
  std::u32string sub(const std::function<std::u32string(const Match&)>& repl, std::u32string_view text,
                     std::size_t count = 0) const;
  std::pair<std::u32string, std::size_t> subn(const std::function<std::u32string(const Match&)>& repl,
                                              std::u32string_view text, std::size_t count = 0) const;
  // Python split: with groups, the groups' texts are included (absent
  // groups as std::nullopt). maxsplit 0 = all.
  std::vector<std::optional<std::u32string>> split(std::u32string_view text, std::size_t maxsplit = 0) const;

  std::size_t group_count() const;
  // Index of a named group, or -1.
  int group_index(std::string_view name) const;
  const std::u32string& pattern() const { return pattern_; }  // as given (Python dialect)
  const std::u32string& translated() const { return translated_; }  // in PCRE2 syntax (PCRE2 gets it with shared assertions factored, same matches)
  unsigned flags() const { return flags_; }
  // The whole pattern is caseless (RE_IGNORECASE or a leading (?i)).
  bool ignores_case() const;
  // PCRE2's start-of-match facts of the search form.
  RegexStart start() const;

 private:
  struct Impl;
  Regex(std::u32string_view pattern, unsigned flags, RegexLimits limits);
  std::optional<Match> exec(std::u32string_view text, std::size_t pos, std::size_t endpos, std::uint32_t options) const;
  // The match PCRE2 left in `match_data` (a pcre2_match_data) with result `rc`.
  Match make_match(std::u32string_view text, void* match_data, int rc) const;

  std::u32string pattern_;
  std::u32string translated_;
  unsigned flags_;
  RegexLimits limits_;
  std::unique_ptr<Impl> impl_;
};

// Translates a Python-dialect pattern to PCRE2 syntax (see the header
// comment). Exposed for tests and for diagnostics.
std::u32string translate_python_regex(std::u32string_view pattern, unsigned flags);

// Python re.escape (3.7+): escapes every character that has a special
// meaning in a pattern, nothing else.
std::u32string regex_escape(std::u32string_view text);
std::string regex_escape(std::string_view text);

// A pattern for any of the given words, escaped literally and joined longest
// first (so a longer word wins over its prefix).
std::u32string alternation(const std::vector<std::u32string>& words);

}  // namespace kestravane::core

// Python `re` semantics on PCRE2-32. See regex.h for the contract and
// regex_translate.cpp for the dialect.
//
// Each Regex owns up to two compiled forms of one translated pattern: the
// search form, which honours an offset limit (the last position a match may
// start at), and an anchored form ending in \z for fullmatch(). PCRE2's JIT
// cannot honour ANCHORED/ENDANCHORED given at match time (it would fall back
// to the interpreter), so match() runs the search form from `pos` with the
// offset limit `pos`, which tries that one position only, and the fullmatch
// form is compiled (and JIT-compiled) on first use; both share the group
// numbering. One search form for searches, windows and anchored matches
// keeps a single copy of a large pattern's machine code in the caches.
#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 32
#endif

#include "kestravane/core/regex.h"

#include <pcre2.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "kestravane/core/errors.h"
#include "kestravane/core/regex_translate.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::core {
namespace {

static_assert(sizeof(char32_t) == sizeof(PCRE2_UCHAR32));

struct CodeFree {
  void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeFree>;

struct MatchDataFree {
  void operator()(pcre2_match_data* m) const { pcre2_match_data_free(m); }
};
using MatchDataPtr = std::unique_ptr<pcre2_match_data, MatchDataFree>;

constexpr std::uint32_t kBaseOptions = PCRE2_UTF | PCRE2_UCP | PCRE2_ALT_CIRCUMFLEX | PCRE2_NEVER_BACKSLASH_C;
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 1024 * 1024;
constexpr std::size_t kCacheMax = 2048;

bool jit_available() {
  static const bool yes = [] {
    std::uint32_t v = 0;
    pcre2_config(PCRE2_CONFIG_JIT, &v);
    return v == 1;
  }();
  return yes;
}

std::string error_text(int code) {
  PCRE2_UCHAR buf[256];
  const int n = pcre2_get_error_message(code, buf, 256);
  if (n < 0) return "error " + std::to_string(code);
  return to_utf8(std::u32string_view(reinterpret_cast<const char32_t*>(buf), static_cast<std::size_t>(n)));
}

// One match context per thread, with a JIT stack that grows up to
// kJitStackMax. Limits are set on every call (they belong to the Regex).
class ThreadMatchContext {
 public:
  ThreadMatchContext() {
    ctx_ = pcre2_match_context_create(nullptr);
    if (ctx_) {
      pcre2_set_match_limit(ctx_, match_limit_);
      pcre2_set_depth_limit(ctx_, depth_limit_);
      pcre2_set_offset_limit(ctx_, offset_limit_);
    }
    if (ctx_ && jit_available()) {
      stack_ = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
      if (stack_) pcre2_jit_stack_assign(ctx_, nullptr, stack_);
    }
  }
  ~ThreadMatchContext() {
    if (stack_) pcre2_jit_stack_free(stack_);
    if (ctx_) pcre2_match_context_free(ctx_);
  }
  ThreadMatchContext(const ThreadMatchContext&) = delete;
  ThreadMatchContext& operator=(const ThreadMatchContext&) = delete;

  // The context with these limits and this offset limit; a value is handed
  // to PCRE2 only when it differs from the one the context holds.
  pcre2_match_context* get(const RegexLimits& limits, PCRE2_SIZE offset_limit) {
    if (!ctx_) throw InternalError("cannot create a PCRE2 match context");
    if (limits.match_limit != match_limit_) {
      pcre2_set_match_limit(ctx_, limits.match_limit);
      match_limit_ = limits.match_limit;
    }
    if (limits.depth_limit != depth_limit_) {
      pcre2_set_depth_limit(ctx_, limits.depth_limit);
      depth_limit_ = limits.depth_limit;
    }
    if (offset_limit != offset_limit_) {
      pcre2_set_offset_limit(ctx_, offset_limit);
      offset_limit_ = offset_limit;
    }
    return ctx_;
  }

 private:
  pcre2_match_context* ctx_ = nullptr;
  pcre2_jit_stack* stack_ = nullptr;
  // What the context holds (set in the constructor, then by get()).
  std::uint32_t match_limit_ = RegexLimits{}.match_limit;
  std::uint32_t depth_limit_ = RegexLimits{}.depth_limit;
  PCRE2_SIZE offset_limit_ = PCRE2_UNSET;
};

pcre2_match_context* thread_context(const RegexLimits& limits, PCRE2_SIZE offset_limit) {
  thread_local ThreadMatchContext t;
  return t.get(limits, offset_limit);
}

// PCRE2 would check the subject on every call; checking once here lets the
// loops pass PCRE2_NO_UTF_CHECK. Callers often run many single matches over
// one large text (a handler looking at each match's surroundings), so the
// last subjects checked on this thread are remembered by address and
// length and not scanned again. Engine text only ever holds code points that
// came through the checked UTF-8 decoder or the Unicode functions, so a
// buffer reused at the same address and length cannot turn invalid.
struct CheckedSubjects {
  struct Seen {
    const char32_t* data = nullptr;
    std::size_t size = 0;
  };
  Seen seen[4];
  unsigned next = 0;
  bool contains(std::u32string_view t) const {
    for (const Seen& s : seen)
      if (s.data == t.data() && s.size == t.size()) return true;
    return false;
  }
  void add(std::u32string_view t) { seen[next++ % 4] = Seen{t.data(), t.size()}; }
};

void check_subject(std::u32string_view text) {
  thread_local CheckedSubjects checked;
  const bool remember = text.size() >= 4096;  // shorter texts are cheap to scan every time
  if (remember && checked.contains(text)) return;
  // Blocks of a fixed width let the compiler turn the test into vector
  // instructions even at -O2; a block with a bad code point ends the scan.
  // Most blocks hold nothing from U+D800 up: their bits ORed together stay
  // below it (no code point exceeds the OR of all), which one vector OR
  // per four code points shows; only the other blocks are tested exactly.
  constexpr std::size_t kBlock = 16;
  const char32_t* p = text.data();
  const std::size_t n = text.size();
  bool bad = false;
  std::size_t i = 0;
  for (; !bad && i + kBlock <= n; i += kBlock) {
    char32_t bits = 0;
    for (std::size_t k = 0; k < kBlock; ++k) bits |= p[i + k];
    if (bits < 0xD800u) continue;
    unsigned block_bad = 0;
    for (std::size_t k = 0; k < kBlock; ++k) {
      const char32_t c = p[i + k];
      block_bad |= static_cast<unsigned>((c & 0xFFFFF800u) == 0xD800u) | static_cast<unsigned>(c > 0x10FFFFu);
    }
    bad = block_bad != 0;
  }
  char32_t tail = 0;
  for (std::size_t k = i; !bad && k < n; ++k) tail |= p[k];
  for (; !bad && tail >= 0xD800u && i < n; ++i) bad = ((p[i] & 0xFFFFF800u) == 0xD800u) || p[i] > 0x10FFFFu;
  if (bad) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char32_t c = text[i];
      if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
        throw EncodingError(std::string("text holds the invalid code point ") + buf + " at offset " +
                            std::to_string(i));
      }
    }
  }
  if (remember) checked.add(text);  // only texts that passed
}

// Match data for one pcre2_match call on this thread, with room for at
// least `pairs` offset pairs; kept from call to call instead of allocated
// per match. A caller fetches it right before each match and copies what it
// needs before anything else runs: a callback between two matches may run
// other patterns on the same thread, which reuse (or regrow) it.
pcre2_match_data* thread_match_data(std::size_t pairs) {
  thread_local MatchDataPtr md;
  thread_local std::size_t room = 0;
  if (pairs > room) {
    const std::size_t want = std::max<std::size_t>(pairs, 16);
    md.reset(pcre2_match_data_create(static_cast<std::uint32_t>(want), nullptr));
    room = md ? want : 0;
    if (!md) throw InternalError("cannot create PCRE2 match data");
  }
  return md.get();
}

// The offsets of the first `pairs` groups PCRE2 left in `md` after a match
// with result `rc`, npos for the groups that did not take part. The vector
// keeps its capacity, so a loop that refills one Match does not allocate.
void copy_offsets(std::vector<std::size_t>& out, pcre2_match_data* md, int rc, std::size_t pairs) {
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
  out.assign(pairs * 2, Match::npos);
  for (std::size_t g = 0; g < pairs && g < static_cast<std::size_t>(rc); ++g) {
    if (ov[2 * g] == PCRE2_UNSET) continue;
    out[2 * g] = ov[2 * g];
    out[2 * g + 1] = ov[2 * g + 1];
  }
}

// A compiled pattern and whether its JIT code exists.
struct Compiled {
  CodePtr code;
  bool jit = false;
};

// Runs one match from `start` (at most subject.size()) on a subject checked
// before; returns PCRE2's count or PCRE2_ERROR_NOMATCH; throws for every
// other outcome. JIT code is entered directly: the checks pcre2_match makes
// first (arguments, UTF, offset limit allowed) hold here by construction.
int run(const Compiled& compiled, std::u32string_view subject, std::size_t start, std::uint32_t options,
        pcre2_match_data* md, const RegexLimits& limits, PCRE2_SIZE offset_limit = PCRE2_UNSET) {
  pcre2_match_context* ctx = thread_context(limits, offset_limit);
  const pcre2_code* code = compiled.code.get();
  const auto* s = reinterpret_cast<PCRE2_SPTR>(subject.data());
  int rc = compiled.jit ? pcre2_jit_match(code, s, subject.size(), start, options, md, ctx)
                        : pcre2_match(code, s, subject.size(), start, options | PCRE2_NO_UTF_CHECK, md, ctx);
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
    // The interpreter keeps its backtracking frames on the heap, bounded by
    // the depth limit: a deep but legitimate match can still finish there.
    rc = pcre2_match(code, s, subject.size(), start, options | PCRE2_NO_UTF_CHECK | PCRE2_NO_JIT, md, ctx);
  }
  if (rc >= 0 || rc == PCRE2_ERROR_NOMATCH) return rc;
  switch (rc) {
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_JIT_STACKLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
      throw RegexLimitError("regular expression stopped at its limit (" + error_text(rc) +
                            "); the text was not fully checked");
    default:
      throw InternalError("regular expression match failed: " + error_text(rc));
  }
}

// ---- replacement templates (Python's re._parser.parse_template) ----------

struct TemplatePiece {
  std::u32string literal;  // used when group < 0
  int group = -1;
};

int template_group(const Regex& re, std::u32string_view name, std::size_t pos) {
  const auto where = " at position " + std::to_string(pos);
  if (name.empty()) throw PatternError("missing group name" + where);
  if (std::all_of(name.begin(), name.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; })) {
    if (name.size() > 9) throw PatternError("invalid group reference" + where);
    std::size_t n = 0;
    for (char32_t c : name) n = n * 10 + (c - U'0');
    if (n > re.group_count()) throw PatternError("invalid group reference " + std::to_string(n) + where);
    return static_cast<int>(n);
  }
  const int idx = re.group_index(to_utf8(name));
  if (idx < 0) throw PatternError("unknown group name '" + to_utf8(name) + "'" + where);
  return idx;
}

std::vector<TemplatePiece> parse_template(const Regex& re, std::u32string_view t) {
  std::vector<TemplatePiece> pieces;
  std::u32string lit;
  auto flush = [&] {
    if (!lit.empty()) pieces.push_back({std::move(lit), -1});
    lit.clear();
  };
  auto add_group = [&](int g) {
    flush();
    pieces.push_back({{}, g});
  };
  auto is_digit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
  auto is_oct = [](char32_t c) { return c >= U'0' && c <= U'7'; };
  std::size_t i = 0;
  while (i < t.size()) {
    const char32_t c = t[i];
    if (c != U'\\') {
      lit += c;
      ++i;
      continue;
    }
    const std::size_t pos = i;
    if (i + 1 >= t.size()) throw PatternError("bad escape (end of pattern) at position " + std::to_string(pos));
    const char32_t d = t[i + 1];
    i += 2;
    if (d == U'g') {
      if (i >= t.size() || t[i] != U'<') throw PatternError("missing < at position " + std::to_string(pos));
      const std::size_t close = t.find(U'>', i + 1);
      if (close == std::u32string_view::npos) {
        throw PatternError("missing >, unterminated name at position " + std::to_string(pos));
      }
      add_group(template_group(re, t.substr(i + 1, close - i - 1), pos));
      i = close + 1;
    } else if (d == U'0') {
      char32_t v = 0;
      for (int k = 0; k < 2 && i < t.size() && is_oct(t[i]); ++k) v = v * 8 + (t[i++] - U'0');
      lit += v;
    } else if (is_digit(d)) {
      if (i < t.size() && is_digit(t[i])) {
        if (is_oct(d) && is_oct(t[i]) && i + 1 < t.size() && is_oct(t[i + 1])) {
          const char32_t v = (d - U'0') * 64 + (t[i] - U'0') * 8 + (t[i + 1] - U'0');
          if (v > 0377) throw PatternError("octal escape value outside of range 0-0o377 at position " + std::to_string(pos));
          lit += v;
          i += 2;
          continue;
        }
        add_group(template_group(re, t.substr(pos + 1, 2), pos));
        ++i;
      } else {
        add_group(template_group(re, t.substr(pos + 1, 1), pos));
      }
    } else {
      switch (d) {
        case U'a': lit += U'\a'; break;
        case U'b': lit += U'\b'; break;
        case U'f': lit += U'\f'; break;
        case U'n': lit += U'\n'; break;
        case U'r': lit += U'\r'; break;
        case U't': lit += U'\t'; break;
        case U'v': lit += U'\v'; break;
        case U'\\': lit += U'\\'; break;
        default:
          if ((d >= U'a' && d <= U'z') || (d >= U'A' && d <= U'Z')) {
            throw PatternError(std::string("bad escape \\") + static_cast<char>(d) + " at position " +
                               std::to_string(pos));
          }
          lit += U'\\';  // Python keeps unknown non-letter escapes as written
          lit += d;
      }
    }
  }
  flush();
  return pieces;
}

std::u32string expand_pieces(const std::vector<TemplatePiece>& pieces, const Match& m) {
  std::u32string out;
  for (const auto& p : pieces) {
    if (p.group < 0) {
      out += p.literal;
    } else {
      out += m.group(static_cast<std::size_t>(p.group));  // an unmatched group gives ""
    }
  }
  return out;
}

}  // namespace

// ---- Regex::Impl -------------------------------------------------------------

struct Regex::Impl {
  std::u32string source;  // what PCRE2 compiles: the translation, its assertions factored
  std::uint32_t options = 0;
  std::size_t python_length = 0;
  std::vector<std::size_t> origin;
  Compiled search;  // honours an offset limit: searches, windows and match()
  std::once_flag full_once;
  Compiled full;    // anchored at both ends: fullmatch()
  std::size_t captures = 0;

  Compiled build(const std::u32string& pattern, std::uint32_t extra) const {
    pcre2_compile_context* cctx = pcre2_compile_context_create(nullptr);
    if (!cctx) throw InternalError("cannot create a PCRE2 compile context");
    pcre2_set_newline(cctx, PCRE2_NEWLINE_LF);
    int err = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     kBaseOptions | options | extra, &err, &offset, cctx);
    pcre2_compile_context_free(cctx);
    if (!code) {
      const std::size_t at = offset < origin.size() ? origin[offset] : python_length;
      throw PatternError(error_text(err) + " at position " + std::to_string(at));
    }
    Compiled out;
    out.code.reset(code);
    // On failure the interpreter runs.
    out.jit = jit_available() && pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
    return out;
  }
};

Regex::Regex(std::u32string_view pattern, unsigned flags, RegexLimits limits)
    : pattern_(pattern), flags_(flags), limits_(limits), impl_(std::make_unique<Impl>()) {
  regex_detail::Translation tr = regex_detail::translate(pattern, flags);
  translated_ = std::move(tr.pattern);
  impl_->options = tr.compile_options;
  impl_->origin = std::move(tr.origin);
  impl_->python_length = pattern.size();
  // PCRE2 compiles the translation with shared leading assertions factored
  // out; should that form not compile, the translation as it is (whose
  // errors name positions in the Python pattern).
  std::u32string factored = regex_detail::factor_shared_assertions(translated_);
  if (factored != translated_) {
    try {
      impl_->search = impl_->build(factored, PCRE2_USE_OFFSET_LIMIT);
      impl_->source = std::move(factored);
    } catch (const PatternError&) {
    }
  }
  if (!impl_->search.code) {
    impl_->search = impl_->build(translated_, PCRE2_USE_OFFSET_LIMIT);
    impl_->source = translated_;
  }
  std::uint32_t n = 0;
  pcre2_pattern_info(impl_->search.code.get(), PCRE2_INFO_CAPTURECOUNT, &n);
  impl_->captures = n;
}

Regex::~Regex() = default;

std::shared_ptr<const Regex> Regex::compile(std::u32string_view pattern, unsigned flags, RegexLimits limits) {
  return std::shared_ptr<const Regex>(new Regex(pattern, flags, limits));
}

std::shared_ptr<const Regex> Regex::compile(std::string_view utf8_pattern, unsigned flags, RegexLimits limits) {
  return compile(std::u32string_view(to_u32(utf8_pattern)), flags, limits);
}

std::shared_ptr<const Regex> Regex::try_compile(std::u32string_view pattern, unsigned flags, std::string* error) {
  try {
    return compile(pattern, flags);
  } catch (const PatternError& e) {
    if (error) *error = e.what();
  }
  return nullptr;
}

namespace {

struct CacheKey {
  std::u32string pattern;
  unsigned flags;
  bool operator==(const CacheKey&) const = default;
};
struct CacheKeyHash {
  std::size_t operator()(const CacheKey& k) const {
    return std::hash<std::u32string>{}(k.pattern) ^ (static_cast<std::size_t>(k.flags) * 0x9E3779B97F4A7C15ull);
  }
};

// Process-wide compile cache; the oldest entry leaves when it is full.
class RegexCache {
 public:
  std::shared_ptr<const Regex> get(std::u32string_view pattern, unsigned flags) {
    CacheKey key{std::u32string(pattern), flags};
    {
      std::lock_guard lock(mu_);
      if (auto it = map_.find(key); it != map_.end()) return it->second;
    }
    auto re = Regex::compile(pattern, flags);  // outside the lock: compiling may take a while
    std::lock_guard lock(mu_);
    auto [it, inserted] = map_.emplace(key, re);
    if (!inserted) return it->second;
    order_.push_back(std::move(key));
    if (order_.size() > kCacheMax) {
      map_.erase(order_.front());
      order_.pop_front();
    }
    return re;
  }

 private:
  std::mutex mu_;
  std::unordered_map<CacheKey, std::shared_ptr<const Regex>, CacheKeyHash> map_;
  std::deque<CacheKey> order_;
};

RegexCache& cache() {
  static RegexCache c;
  return c;
}

}  // namespace

std::shared_ptr<const Regex> Regex::cached(std::u32string_view pattern, unsigned flags) {
  return cache().get(pattern, flags);
}

std::shared_ptr<const Regex> Regex::cached(std::string_view utf8_pattern, unsigned flags) {
  return cached(std::u32string_view(to_u32(utf8_pattern)), flags);
}

const Regex& Regex::pinned(std::u32string_view pattern, unsigned flags) {
  static std::mutex mu;
  static std::unordered_map<CacheKey, std::shared_ptr<const Regex>, CacheKeyHash> kept;
  CacheKey key{std::u32string(pattern), flags};
  std::lock_guard lock(mu);
  auto it = kept.find(key);
  if (it == kept.end()) it = kept.emplace(std::move(key), cached(pattern, flags)).first;
  return *it->second;
}

std::size_t Regex::group_count() const { return impl_->captures; }

bool Regex::ignores_case() const { return (impl_->options & PCRE2_CASELESS) != 0; }

RegexStart Regex::start() const {
  RegexStart out;
  const pcre2_code* code = impl_->search.code.get();
  std::uint32_t type = 0, length = 0;
  pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODETYPE, &type);
  pcre2_pattern_info(code, PCRE2_INFO_MINLENGTH, &length);
  out.min_length = length;
  if (type == 1) {
    std::uint32_t unit = 0;
    pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODEUNIT, &unit);
    out.kind = RegexStart::Kind::first_unit;
    out.unit = unit;
    return out;
  }
  if (type == 2) {
    out.kind = RegexStart::Kind::line_start;
    return out;
  }
  const std::uint8_t* bits = nullptr;
  pcre2_pattern_info(code, PCRE2_INFO_FIRSTBITMAP, &bits);
  if (type == 0 && bits) {
    out.kind = RegexStart::Kind::bitmap;
    for (std::size_t b = 0; b < 256; ++b)
      if (bits[b / 8] & (1u << (b % 8))) out.bitmap.set(b);
  }
  return out;
}

int Regex::group_index(std::string_view name) const {
  // Group names are short ASCII words: they are widened on the stack, as
  // handlers ask for groups by name on every match.
  char32_t ascii[32];
  const bool short_ascii = name.size() < std::size(ascii) &&
                           std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; });
  std::u32string wide;
  const char32_t* n = ascii;
  if (short_ascii) {
    std::copy(name.begin(), name.end(), ascii);
    ascii[name.size()] = 0;
  } else {
    wide = to_u32_lenient(name);
    n = wide.c_str();
  }
  const int rc = pcre2_substring_number_from_name(impl_->search.code.get(), reinterpret_cast<PCRE2_SPTR>(n));
  return rc < 0 ? -1 : rc;
}

// `options` carries PCRE2_ANCHORED (match) or PCRE2_ANCHORED |
// PCRE2_ENDANCHORED (fullmatch) to choose how the match is anchored, and
// PCRE2_NO_UTF_CHECK when the caller has checked the text; the other bits go
// to PCRE2.
std::optional<Match> Regex::exec(std::u32string_view text, std::size_t pos, std::size_t endpos,
                                 std::uint32_t options) const {
  endpos = std::min(endpos, text.size());
  pos = std::min(pos, text.size());
  if (pos > endpos) return std::nullopt;
  const std::u32string_view subject = text.substr(0, endpos);
  if (!(options & PCRE2_NO_UTF_CHECK)) check_subject(subject);  // loops check once up front
  const Compiled* compiled = &impl_->search;
  PCRE2_SIZE offset_limit = PCRE2_UNSET;
  if (options & PCRE2_ENDANCHORED) {
    std::call_once(impl_->full_once, [&] { impl_->full = impl_->build(U"(?:" + impl_->source + U")\\z", PCRE2_ANCHORED); });
    compiled = &impl_->full;
  } else if (options & PCRE2_ANCHORED) {
    offset_limit = pos;  // a match may start at `pos` only
  }
  options &= ~(PCRE2_ANCHORED | PCRE2_ENDANCHORED | PCRE2_NO_UTF_CHECK);
  pcre2_match_data* md = thread_match_data(impl_->captures + 1);
  const int rc = run(*compiled, subject, pos, options, md, limits_, offset_limit);
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  return make_match(text, md, rc);
}

Match Regex::make_match(std::u32string_view text, void* match_data, int rc) const {
  Match m;
  m.re_ = shared_from_this();
  m.subject_ = text;
  copy_offsets(m.ovector_, static_cast<pcre2_match_data*>(match_data), rc, impl_->captures + 1);
  return m;
}

std::optional<Match> Regex::search(std::u32string_view text, std::size_t pos, std::size_t endpos) const {
  return exec(text, pos, endpos, 0);
}

std::optional<Match> Regex::match(std::u32string_view text, std::size_t pos, std::size_t endpos) const {
  return exec(text, pos, endpos, PCRE2_ANCHORED);
}

std::optional<Match> Regex::fullmatch(std::u32string_view text, std::size_t pos, std::size_t endpos) const {
  return exec(text, pos, endpos, PCRE2_ANCHORED | PCRE2_ENDANCHORED);
}

// Python 3.7+ iteration: after an empty match the next match may start at
// the same place only if it is not empty (PCRE2_NOTEMPTY_ATSTART).
// One Match is refilled for every match: the callback sees it only for the
// time of its call (a callback that keeps a match copies it).
void Regex::for_each(std::u32string_view text, const std::function<bool(const Match&)>& fn, TextCheck check) const {
  if (check == TextCheck::scan) check_subject(text);
  const Compiled& code = impl_->search;
  Match m;
  m.re_ = shared_from_this();
  m.subject_ = text;
  std::size_t start = 0;
  bool must_advance = false;
  while (start <= text.size()) {
    pcre2_match_data* md = thread_match_data(impl_->captures + 1);
    const int rc = run(code, text, start, must_advance ? PCRE2_NOTEMPTY_ATSTART : 0, md, limits_);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    copy_offsets(m.ovector_, md, rc, impl_->captures + 1);
    if (!fn(m)) break;
    must_advance = m.end() == m.start();
    start = m.end();
  }
}

// An unanchored search from the window's first position whose start may
// not pass the window's last one (PCRE2's offset limit) finds the leftmost
// match starting inside the window, as the search over the whole text
// would, since no match starts between the windows.
void Regex::for_each_in(std::u32string_view text, const std::vector<std::pair<std::size_t, std::size_t>>& windows,
                        const std::function<bool(const Match&)>& fn, TextCheck check) const {
  if (check == TextCheck::scan) check_subject(text);
  const Compiled& code = impl_->search;
  Match m;
  m.re_ = shared_from_this();
  m.subject_ = text;
  std::size_t next = 0;  // no match may start before the end of the previous one
  for (const auto& [from, to] : windows) {
    const std::size_t last = std::min(to, text.size() + 1);
    for (std::size_t at = std::max(from, next); at < last;) {
      pcre2_match_data* md = thread_match_data(impl_->captures + 1);
      const int rc = run(code, text, at, 0, md, limits_, last - 1);
      if (rc == PCRE2_ERROR_NOMATCH) break;
      copy_offsets(m.ovector_, md, rc, impl_->captures + 1);
      if (m.end() == m.start()) throw InternalError("for_each_in: the pattern matched the empty text");
      if (!fn(m)) return;
      next = at = m.end();
    }
  }
}

std::vector<Match> Regex::finditer(std::u32string_view text, std::size_t pos, std::size_t endpos) const {
  std::vector<Match> out;
  endpos = std::min(endpos, text.size());
  pos = std::min(pos, text.size());
  if (pos > endpos) return out;
  check_subject(text.substr(0, endpos));
  std::size_t start = pos;
  bool must_advance = false;
  while (start <= endpos) {
    auto m = exec(text, start, endpos, PCRE2_NO_UTF_CHECK | (must_advance ? PCRE2_NOTEMPTY_ATSTART : 0));
    if (!m) break;
    must_advance = m->end() == m->start();
    start = m->end();
    out.push_back(std::move(*m));
  }
  return out;
}

std::vector<std::u32string> Regex::findall(std::u32string_view text) const {
  if (group_count() > 1) throw InternalError("findall: the pattern has several groups; use finditer");
  const std::size_t g = group_count();
  std::vector<std::u32string> out;
  for_each(text, [&](const Match& m) {
    out.push_back(m.str(g));
    return true;
  });
  return out;
}

std::pair<std::u32string, std::size_t> Regex::subn(const std::function<std::u32string(const Match&)>& repl,
                                                   std::u32string_view text, std::size_t count) const {
  std::u32string out;
  std::size_t last = 0;
  std::size_t n = 0;
  for_each(text, [&](const Match& m) {
    out += text.substr(last, m.start() - last);
    out += repl(m);
    last = m.end();
    ++n;
    return count == 0 || n < count;
  });
  out += text.substr(last);
  return {std::move(out), n};
}

std::u32string Regex::sub(const std::function<std::u32string(const Match&)>& repl, std::u32string_view text,
                          std::size_t count) const {
  return subn(repl, text, count).first;
}

std::u32string Regex::sub(std::u32string_view repl_template, std::u32string_view text, std::size_t count) const {
  const auto pieces = parse_template(*this, repl_template);  // a bad template fails even without a match
  return subn([&](const Match& m) { return expand_pieces(pieces, m); }, text, count).first;
}

std::vector<std::optional<std::u32string>> Regex::split(std::u32string_view text, std::size_t maxsplit) const {
  std::vector<std::optional<std::u32string>> out;
  std::size_t last = 0;
  std::size_t n = 0;
  const std::size_t groups = group_count();
  for_each(text, [&](const Match& m) {
    out.emplace_back(std::u32string(text.substr(last, m.start() - last)));
    for (std::size_t g = 1; g <= groups; ++g) {
      if (m.matched(g)) {
        out.emplace_back(m.str(g));
      } else {
        out.emplace_back(std::nullopt);
      }
    }
    last = m.end();
    ++n;
    return maxsplit == 0 || n < maxsplit;
  });
  out.emplace_back(std::u32string(text.substr(last)));
  return out;
}

// ---- Match -------------------------------------------------------------------

void Match::no_such_group(std::size_t g) { throw std::out_of_range("no such group: " + std::to_string(g)); }

namespace {
std::size_t named_group(const Regex& re, std::string_view name) {
  const int idx = re.group_index(name);
  if (idx < 0) throw std::out_of_range("unknown group name: " + std::string(name));
  return static_cast<std::size_t>(idx);
}
}  // namespace

std::size_t Match::start(std::string_view name) const { return start(named_group(*re_, name)); }
std::size_t Match::end(std::string_view name) const { return end(named_group(*re_, name)); }

bool Match::matched(std::string_view name) const {
  const int idx = re_->group_index(name);
  return idx >= 0 && matched(static_cast<std::size_t>(idx));
}

std::u32string_view Match::group(std::string_view name) const { return group(named_group(*re_, name)); }

std::u32string Match::expand(std::u32string_view repl_template) const {
  return expand_pieces(parse_template(*re_, repl_template), *this);
}

// ---- free functions ------------------------------------------------------------

void check_text(std::u32string_view text) { check_subject(text); }

std::u32string translate_python_regex(std::u32string_view pattern, unsigned flags) {
  return regex_detail::translate(pattern, flags).pattern;
}

std::u32string regex_escape(std::u32string_view text) {
  static constexpr std::u32string_view kSpecial = U"()[]{}?*+-|^$\\.&~# \t\n\r\v\f";
  std::u32string out;
  out.reserve(text.size() * 2);
  for (char32_t c : text) {
    if (kSpecial.find(c) != std::u32string_view::npos) out += U'\\';
    out += c;
  }
  return out;
}

std::string regex_escape(std::string_view text) { return to_utf8(regex_escape(std::u32string_view(to_u32(text)))); }

namespace {

// A prefix tree of the words of an alternation. Emitting it instead of a
// flat list lets PCRE2 reject a start position after one character instead
// of trying every word there, which makes lexicon-sized alternations fast.
struct AltNode {
  std::vector<std::pair<char32_t, std::size_t>> children;  // insertion order
  bool terminal = false;
  std::size_t longest = 0;  // longest word length in this subtree (from the root)
};

void emit_alt(const std::vector<AltNode>& nodes, std::size_t at, std::u32string& out) {
  const AltNode& n = nodes[at];
  if (n.children.empty()) return;
  // Siblings in the order a longest-first list would try them: the subtree
  // holding the longer word first, ties in the order the words were given.
  std::vector<std::pair<char32_t, std::size_t>> kids = n.children;
  std::stable_sort(kids.begin(), kids.end(), [&nodes](const auto& a, const auto& b) {
    return nodes[a.second].longest > nodes[b.second].longest;
  });
  const bool group = kids.size() > 1 || n.terminal;
  if (group) out += U"(?:";
  for (std::size_t i = 0; i < kids.size(); ++i) {
    if (i) out += U'|';
    out += regex_escape(std::u32string_view(&kids[i].first, 1));
    emit_alt(nodes, kids[i].second, out);
  }
  if (group) out += n.terminal ? U")?" : U")";
}

}  // namespace

std::u32string alternation(const std::vector<std::u32string>& words) {
  std::vector<AltNode> nodes(1);
  bool any = false;
  for (const auto& w : words) {
    if (w.empty()) continue;  // an empty alternative would match everywhere
    any = true;
    std::size_t at = 0;
    for (char32_t c : w) {
      nodes[at].longest = std::max(nodes[at].longest, w.size());
      std::size_t next = 0;
      for (const auto& [ch, idx] : nodes[at].children)
        if (ch == c) { next = idx; break; }
      if (next == 0) {
        next = nodes.size();
        nodes[at].children.emplace_back(c, next);
        nodes.emplace_back();
      }
      at = next;
    }
    nodes[at].longest = std::max(nodes[at].longest, w.size());
    nodes[at].terminal = true;
  }
  if (!any) return U"(?!)";  // no words: a pattern that never matches
  std::u32string out = U"(?:";
  const AltNode& root = nodes[0];
  std::vector<std::pair<char32_t, std::size_t>> kids = root.children;
  std::stable_sort(kids.begin(), kids.end(), [&nodes](const auto& a, const auto& b) {
    return nodes[a.second].longest > nodes[b.second].longest;
  });
  for (std::size_t i = 0; i < kids.size(); ++i) {
    if (i) out += U'|';
    out += regex_escape(std::u32string_view(&kids[i].first, 1));
    emit_alt(nodes, kids[i].second, out);
  }
  out += U')';
  return out;
}

}  // namespace kestravane::core

// Python str semantics on top of ICU's character database.
//
// The case functions follow CPython's own loops (Objects/unicodeobject.c):
// each character is mapped on its own with its full mapping, and only the
// capital sigma looks at its neighbours (final sigma). ICU provides the full
// mapping of one character; it is always asked with the root locale so that
// the process locale (a Turkish desktop, say) never changes the result.
#include "kestravane/core/unicode.h"

#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>

#include "kestravane/core/errors.h"
#include "kestravane/core/utf.h"

namespace kestravane::core {
namespace {

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kSmallSigma = 0x03C3;
constexpr char32_t kFinalSigma = 0x03C2;

bool is_scalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

bool has_property(char32_t c, UProperty p) {
  return is_scalar(c) && u_hasBinaryProperty(static_cast<UChar32>(c), p);
}

bool is_title_char(char32_t c) { return is_scalar(c) && u_charType(static_cast<UChar32>(c)) == U_TITLECASE_LETTER; }

enum class CaseKind { lower, upper, title, fold };

void append_icu_mapping(std::u32string& out, char32_t c, CaseKind kind);

// The lower-case, upper-case and folded forms of the first kSmallCase code
// points (ASCII, Latin-1, Latin Extended-A and -B: the letters of the
// languages the engine reads), from ICU once; 0 where a form is longer than
// one character (ß upper-cased, İ lower-cased), which ICU then gives.
constexpr char32_t kSmallCase = 0x250;
struct SmallCaseTable {
  std::array<char32_t, kSmallCase> lower{}, upper{}, fold{};
};

const SmallCaseTable& small_case_table() {
  static const SmallCaseTable table = [] {
    SmallCaseTable t;
    std::u32string m;
    auto one = [&m](char32_t c, CaseKind kind) {
      m.clear();
      append_icu_mapping(m, c, kind);
      return m.size() == 1 ? m[0] : char32_t(0);
    };
    for (char32_t c = 0; c < kSmallCase; ++c) {
      t.lower[c] = one(c, CaseKind::lower);
      t.upper[c] = one(c, CaseKind::upper);
      t.fold[c] = one(c, CaseKind::fold);
    }
    return t;
  }();
  return table;
}

// Appends the full (possibly multi-character) mapping of one character.
void append_full_mapping(std::u32string& out, char32_t c, CaseKind kind) {
  if (c < 0x80) {  // ASCII: no special cases in the root locale
    if (kind == CaseKind::lower || kind == CaseKind::fold) {
      out += (c >= U'A' && c <= U'Z') ? c + 32 : c;
    } else {
      out += (c >= U'a' && c <= U'z') ? c - 32 : c;
    }
    return;
  }
  if (c < kSmallCase && kind != CaseKind::title) {
    const SmallCaseTable& t = small_case_table();
    const char32_t m = kind == CaseKind::lower ? t.lower[c] : kind == CaseKind::upper ? t.upper[c] : t.fold[c];
    if (m) {
      out += m;
      return;
    }
  }
  append_icu_mapping(out, c, kind);
}

// The mapping as ICU gives it.
void append_icu_mapping(std::u32string& out, char32_t c, CaseKind kind) {
  if (!is_scalar(c)) {  // not a character: nothing to map
    out += c;
    return;
  }
  UChar src[2];
  int32_t src_len = 0;
  U16_APPEND_UNSAFE(src, src_len, static_cast<UChar32>(c));
  UChar dst[16];
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = 0;
  switch (kind) {
    case CaseKind::lower:
      n = u_strToLower(dst, 16, src, src_len, "", &err);
      break;
    case CaseKind::upper:
      n = u_strToUpper(dst, 16, src, src_len, "", &err);
      break;
    case CaseKind::fold:
      n = u_strFoldCase(dst, 16, src, src_len, U_FOLD_CASE_DEFAULT, &err);
      break;
    case CaseKind::title:
      // The whole one-character string is the word; no adjustment to the
      // next cased letter and no lower-casing of the rest.
      n = icu::CaseMap::toTitle("", U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_BREAK_ADJUSTMENT |
                                        U_TITLECASE_NO_LOWERCASE,
                                nullptr, src, src_len, dst, 16, nullptr, err);
      break;
  }
  if (U_FAILURE(err)) throw InternalError(std::string("ICU case mapping failed: ") + u_errorName(err));
  for (int32_t i = 0; i < n;) {
    UChar32 m;
    U16_NEXT(dst, i, n, m);
    out += static_cast<char32_t>(m);
  }
}

// Final sigma (Unicode 3.13 / CPython handle_capital_sigma): the capital
// sigma at i ends a word when a cased letter precedes it and none follows,
// skipping case-ignorable characters on both sides.
bool is_final_sigma(std::u32string_view s, std::size_t i) {
  std::size_t j = i;
  while (j > 0 && has_property(s[j - 1], UCHAR_CASE_IGNORABLE)) --j;
  if (j == 0 || !is_cased(s[j - 1])) return false;
  std::size_t k = i + 1;
  while (k < s.size() && has_property(s[k], UCHAR_CASE_IGNORABLE)) ++k;
  return k == s.size() || !is_cased(s[k]);
}

// CPython lower_ucs4: the lower-case mapping of s[i] in its context.
void append_lower_at(std::u32string& out, std::u32string_view s, std::size_t i) {
  if (s[i] == kCapitalSigma) {
    out += is_final_sigma(s, i) ? kFinalSigma : kSmallSigma;
  } else {
    append_full_mapping(out, s[i], CaseKind::lower);
  }
}

template <typename F>
std::string via_u32(std::string_view s, F f) {
  return to_utf8(f(to_u32(s)));
}

icu::UnicodeString to_icu(std::u32string_view s) {
  return icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(s.data()), static_cast<int32_t>(s.size()));
}

std::u32string from_icu(const icu::UnicodeString& s) {
  std::u32string out(static_cast<std::size_t>(s.countChar32()), U'\0');
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = s.toUTF32(reinterpret_cast<UChar32*>(out.data()), static_cast<int32_t>(out.size()), err);
  if (U_FAILURE(err)) throw InternalError(std::string("ICU conversion failed: ") + u_errorName(err));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

enum class Form { nfc, nfd, nfkc, nfkd };

// The quick check of the normalisation forms: a text in which every
// character is valid, has canonical combining class 0 and may stand in NFC
// as it is (NFC_Quick_Check = Yes) is in NFC. Everything below U+0300 (the
// first combining mark) passes without a look-up. Most texts pass, and they
// skip the round trip through ICU's UTF-16 normaliser.
bool already_nfc(std::u32string_view s) {
  for (char32_t c : s) {
    if (c < 0x300) continue;
    if (!is_scalar(c)) return false;
    const auto uc = static_cast<UChar32>(c);
    if (u_getCombiningClass(uc) != 0 || u_getIntPropertyValue(uc, UCHAR_NFC_QUICK_CHECK) != UNORM_YES) return false;
  }
  return true;
}

std::u32string normalize(std::u32string_view s, Form form) {
  // Pure ASCII is already normalised in every form.
  if (std::all_of(s.begin(), s.end(), [](char32_t c) { return c < 0x80; })) return std::u32string(s);
  if (form == Form::nfc && already_nfc(s)) return std::u32string(s);
  UErrorCode err = U_ZERO_ERROR;
  const icu::Normalizer2* n = nullptr;
  switch (form) {
    case Form::nfc:
      n = icu::Normalizer2::getNFCInstance(err);
      break;
    case Form::nfd:
      n = icu::Normalizer2::getNFDInstance(err);
      break;
    case Form::nfkc:
      n = icu::Normalizer2::getNFKCInstance(err);
      break;
    case Form::nfkd:
      n = icu::Normalizer2::getNFKDInstance(err);
      break;
  }
  if (U_FAILURE(err)) throw InternalError(std::string("ICU normaliser unavailable: ") + u_errorName(err));
  for (char32_t c : s) {
    if (!is_scalar(c)) throw EncodingError("text to normalise holds an invalid code point");
  }
  const icu::UnicodeString out = n->normalize(to_icu(s), err);
  if (U_FAILURE(err)) throw InternalError(std::string("ICU normalisation failed: ") + u_errorName(err));
  return from_icu(out);
}

// Python's line boundaries for str.splitlines.
bool is_line_break(char32_t c) {
  switch (c) {
    case U'\n':
    case U'\r':
    case 0x0B:
    case 0x0C:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x85:
    case 0x2028:
    case 0x2029:
      return true;
    default:
      return false;
  }
}

// Two-letter codes indexed by ICU's UCharCategory.
constexpr std::array<const char*, U_CHAR_CATEGORY_COUNT> kCategoryCodes = {
    "Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Me", "Mc", "Nd", "Nl", "No", "Zs", "Zl", "Zp",
    "Cc", "Cf", "Co", "Cs", "Pd", "Ps", "Pe", "Pc", "Po", "Sm", "Sc", "Sk", "So", "Pi", "Pf",
};

template <typename Pred>
bool all_chars(std::u32string_view s, Pred p) {
  return !s.empty() && std::all_of(s.begin(), s.end(), p);
}

bool contains_char(std::u32string_view chars, char32_t c) { return chars.find(c) != std::u32string_view::npos; }

}  // namespace

// ---- single characters --------------------------------------------------

namespace unicode_detail {

bool is_space_beyond_ascii(char32_t c) {
  // Python: general category Zs, or bidirectional class WS, B or S.
  if (!is_scalar(c)) return false;
  const auto uc = static_cast<UChar32>(c);
  if (u_charType(uc) == U_SPACE_SEPARATOR) return true;
  const UCharDirection d = u_charDirection(uc);
  return d == U_WHITE_SPACE_NEUTRAL || d == U_BLOCK_SEPARATOR || d == U_SEGMENT_SEPARATOR;
}

bool is_alpha_beyond_ascii(char32_t c) {
  return is_scalar(c) && (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_L_MASK) != 0;
}

bool is_digit_beyond_ascii(char32_t c) {
  if (!is_scalar(c)) return false;
  const auto t = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE);
  return t == U_NT_DECIMAL || t == U_NT_DIGIT;
}

bool is_decimal_beyond_ascii(char32_t c) {
  return is_scalar(c) && u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

}  // namespace unicode_detail

bool is_alnum(char32_t c) {
  // Python: isalpha, isdecimal, isdigit or isnumeric (any Numeric_Type).
  if (c < 0x80) return is_alpha(c) || is_digit(c);
  return is_alpha(c) ||
         (is_scalar(c) && u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE);
}

bool is_upper_char(char32_t c) {
  if (c < 0x80) return c >= U'A' && c <= U'Z';
  return has_property(c, UCHAR_UPPERCASE);
}

bool is_lower_char(char32_t c) {
  if (c < 0x80) return c >= U'a' && c <= U'z';
  return has_property(c, UCHAR_LOWERCASE);
}

bool is_cased(char32_t c) {
  if (c < 0x80) return (c | 0x20) >= U'a' && (c | 0x20) <= U'z';
  return has_property(c, UCHAR_CASED);
}

bool is_word_char(char32_t c) { return c == U'_' || is_alnum(c); }

bool is_combining(char32_t c) {
  return is_scalar(c) && (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0;
}

std::string char_name(char32_t c) {
  if (!is_scalar(c)) return {};
  char buf[256];
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = u_charName(static_cast<UChar32>(c), U_UNICODE_CHAR_NAME, buf, sizeof buf, &err);
  if (U_FAILURE(err) || n <= 0) return {};
  return std::string(buf, static_cast<std::size_t>(n));
}

std::string general_category(char32_t c) {
  if (c > 0x10FFFF) return "Cn";
  const auto t = static_cast<std::size_t>(u_charType(static_cast<UChar32>(c)));
  return t < kCategoryCodes.size() ? kCategoryCodes[t] : "Cn";
}

// ---- case mapping --------------------------------------------------------

namespace {
// Writes the mapping of one character at `n` in a buffer written in place,
// keeping room for the `rest` characters still to come. The buffer grows by
// doubling: making room for the rest of the text again after every such
// character made a text with many of them (a German text's ß) quadratic.
void put_mapped(std::u32string& out, std::size_t& n, const std::u32string& mapped, std::size_t rest) {
  const std::size_t need = n + mapped.size() + rest;
  if (need > out.size()) out.resize(std::max(need, out.size() * 2));
  std::copy(mapped.begin(), mapped.end(), out.begin() + static_cast<std::ptrdiff_t>(n));
  n += mapped.size();
}
}  // namespace

std::u32string lower(std::u32string_view s) {
  // Characters that lower-case to one character are written in place; one
  // that needs the character database (or its context: the capital sigma
  // lies beyond the table) goes through the general path (put_mapped).
  std::u32string out(s.size(), U'\0');
  const SmallCaseTable& t = small_case_table();
  std::size_t n = 0;
  std::u32string mapped;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char32_t c = s[i];
    char32_t m = 0;
    if (c < 0x80) {
      m = (c >= U'A' && c <= U'Z') ? c + 32 : c;
    } else if (c < kSmallCase) {
      m = t.lower[c];
    }
    if (m) {
      out[n++] = m;
      continue;
    }
    mapped.clear();
    append_lower_at(mapped, s, i);
    put_mapped(out, n, mapped, s.size() - i - 1);
  }
  out.resize(n);
  return out;
}

std::u32string upper(std::u32string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (char32_t c : s) append_full_mapping(out, c, CaseKind::upper);
  return out;
}

namespace {
// The fold of `c` when it is one character that needs no look-up in the
// character database, else 0: ASCII, the code points of the small table,
// and the General Punctuation and Currency Symbols blocks (U+2000-U+20CF:
// dashes, typographic quotes, the euro sign), which hold no cased
// character and fold to themselves.
inline char32_t simple_fold(const SmallCaseTable& t, char32_t c) {
  if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 32 : c;
  if (c < kSmallCase) return t.fold[c];
  if (c >= 0x2000 && c <= 0x20CF) return c;
  return 0;
}
}  // namespace

std::u32string casefold(std::u32string_view s) {
  // Characters that fold to one character are written in place; one that
  // needs the character database (ß folds to "ss") goes through the general
  // path (put_mapped), and the rest of the text is still folded from the
  // table.
  std::u32string out(s.size(), U'\0');
  const SmallCaseTable& t = small_case_table();
  std::size_t n = 0;
  std::u32string mapped;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char32_t m = simple_fold(t, s[i]);
    if (m) {
      out[n++] = m;
      continue;
    }
    mapped.clear();
    append_full_mapping(mapped, s[i], CaseKind::fold);
    put_mapped(out, n, mapped, s.size() - i - 1);
  }
  out.resize(n);
  return out;
}

std::u32string title(std::u32string_view s) {
  // Title-case after any character that is not cased, lower-case after a
  // cased one ("they're" -> "They'Re", as Python).
  std::u32string out;
  out.reserve(s.size());
  bool previous_is_cased = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (previous_is_cased) {
      append_lower_at(out, s, i);
    } else {
      append_full_mapping(out, s[i], CaseKind::title);
    }
    previous_is_cased = is_cased(s[i]);
  }
  return out;
}

std::u32string capitalize(std::u32string_view s) {
  // Python 3.8+: title case for the first character, lower case for the rest.
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i == 0) {
      append_full_mapping(out, s[i], CaseKind::title);
    } else {
      append_lower_at(out, s, i);
    }
  }
  return out;
}

std::u32string swapcase(std::u32string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (is_upper_char(s[i])) {
      append_lower_at(out, s, i);
    } else if (is_lower_char(s[i])) {
      append_full_mapping(out, s[i], CaseKind::upper);
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string lower(std::string_view s) { return via_u32(s, [](const std::u32string& t) { return lower(t); }); }
std::string upper(std::string_view s) { return via_u32(s, [](const std::u32string& t) { return upper(t); }); }
std::string casefold(std::string_view s) { return via_u32(s, [](const std::u32string& t) { return casefold(t); }); }
std::string title(std::string_view s) { return via_u32(s, [](const std::u32string& t) { return title(t); }); }
std::string capitalize(std::string_view s) {
  return via_u32(s, [](const std::u32string& t) { return capitalize(t); });
}

// ---- predicates ------------------------------------------------------------

bool isupper(std::u32string_view s) {
  bool cased = false;
  for (char32_t c : s) {
    if (is_lower_char(c) || is_title_char(c)) return false;
    if (is_upper_char(c)) cased = true;
  }
  return cased;
}

bool islower(std::u32string_view s) {
  bool cased = false;
  for (char32_t c : s) {
    if (is_upper_char(c) || is_title_char(c)) return false;
    if (is_lower_char(c)) cased = true;
  }
  return cased;
}

bool istitle(std::u32string_view s) {
  bool cased = false;
  bool previous_is_cased = false;
  for (char32_t c : s) {
    if (is_upper_char(c) || is_title_char(c)) {
      if (previous_is_cased) return false;
      previous_is_cased = cased = true;
    } else if (is_lower_char(c)) {
      if (!previous_is_cased) return false;
      previous_is_cased = cased = true;
    } else {
      previous_is_cased = false;
    }
  }
  return cased;
}

bool isalpha(std::u32string_view s) { return all_chars(s, [](char32_t c) { return is_alpha(c); }); }
bool isdigit(std::u32string_view s) { return all_chars(s, [](char32_t c) { return is_digit(c); }); }
bool isdecimal(std::u32string_view s) { return all_chars(s, [](char32_t c) { return is_decimal(c); }); }
bool isalnum(std::u32string_view s) { return all_chars(s, [](char32_t c) { return is_alnum(c); }); }
bool isspace(std::u32string_view s) { return all_chars(s, [](char32_t c) { return is_space(c); }); }
bool isupper(std::string_view s) { return isupper(to_u32(s)); }
bool islower(std::string_view s) { return islower(to_u32(s)); }
bool isalpha(std::string_view s) { return isalpha(to_u32(s)); }
bool isdigit(std::string_view s) { return isdigit(to_u32(s)); }

// ---- splitting and trimming ----------------------------------------------

namespace {
// The word spans of split() into `spans` (cleared first).
void word_spans(std::u32string_view s, std::vector<std::pair<std::size_t, std::size_t>>& spans) {
  spans.clear();
  for_each_word(s, [&](std::size_t a, std::size_t b) { spans.emplace_back(a, b); });
}
}  // namespace

// The words are found first and the list sized once: split runs on many
// short texts, where growing the list cost more than the words.
std::vector<std::u32string> split(std::u32string_view s) {
  thread_local std::vector<std::pair<std::size_t, std::size_t>> spans;
  word_spans(s, spans);
  std::vector<std::u32string> parts;
  parts.reserve(spans.size());
  for (const auto& [a, b] : spans) parts.emplace_back(s.substr(a, b - a));
  return parts;
}

std::vector<std::u32string> split(std::u32string_view s, std::u32string_view sep, int maxsplit) {
  if (sep.empty()) throw InternalError("split: empty separator");
  std::vector<std::u32string> parts;
  std::size_t start = 0;
  int done = 0;
  while (maxsplit < 0 || done < maxsplit) {
    const std::size_t at = s.find(sep, start);
    if (at == std::u32string_view::npos) break;
    parts.emplace_back(s.substr(start, at - start));
    start = at + sep.size();
    ++done;
  }
  parts.emplace_back(s.substr(start));
  return parts;
}

std::vector<std::u32string> rsplit(std::u32string_view s, std::u32string_view sep, int maxsplit) {
  if (sep.empty()) throw InternalError("rsplit: empty separator");
  std::vector<std::u32string> parts;
  std::size_t end = s.size();
  int done = 0;
  while (maxsplit < 0 || done < maxsplit) {
    if (end < sep.size()) break;
    const std::size_t at = s.rfind(sep, end - sep.size());
    if (at == std::u32string_view::npos) break;
    parts.emplace_back(s.substr(at + sep.size(), end - at - sep.size()));
    end = at;
    ++done;
  }
  parts.emplace_back(s.substr(0, end));
  std::reverse(parts.begin(), parts.end());
  return parts;
}

std::vector<std::string> split(std::string_view s) {
  std::vector<std::string> out;
  for (const auto& p : split(to_u32(s))) out.push_back(to_utf8(p));
  return out;
}

std::vector<std::string> split(std::string_view s, std::string_view sep, int maxsplit) {
  std::vector<std::string> out;
  for (const auto& p : split(to_u32(s), to_u32(sep), maxsplit)) out.push_back(to_utf8(p));
  return out;
}

namespace {

template <typename Pred>
std::u32string trim(std::u32string_view s, bool left, bool right, Pred strip_it) {
  std::size_t b = 0;
  std::size_t e = s.size();
  if (left) {
    while (b < e && strip_it(s[b])) ++b;
  }
  if (right) {
    while (e > b && strip_it(s[e - 1])) --e;
  }
  return std::u32string(s.substr(b, e - b));
}

const auto kSpacePred = [](char32_t c) { return is_space(c); };

}  // namespace

std::u32string strip(std::u32string_view s) { return trim(s, true, true, kSpacePred); }
std::u32string lstrip(std::u32string_view s) { return trim(s, true, false, kSpacePred); }
std::u32string rstrip(std::u32string_view s) { return trim(s, false, true, kSpacePred); }
std::u32string strip(std::u32string_view s, std::u32string_view chars) {
  return trim(s, true, true, [chars](char32_t c) { return contains_char(chars, c); });
}
std::u32string lstrip(std::u32string_view s, std::u32string_view chars) {
  return trim(s, true, false, [chars](char32_t c) { return contains_char(chars, c); });
}
std::u32string rstrip(std::u32string_view s, std::u32string_view chars) {
  return trim(s, false, true, [chars](char32_t c) { return contains_char(chars, c); });
}
std::string strip(std::string_view s) { return to_utf8(strip(to_u32(s))); }
std::string lstrip(std::string_view s) { return to_utf8(lstrip(to_u32(s))); }
std::string rstrip(std::string_view s) { return to_utf8(rstrip(to_u32(s))); }
std::string strip(std::string_view s, std::string_view chars) { return to_utf8(strip(to_u32(s), to_u32(chars))); }

std::vector<std::u32string> splitlines(std::u32string_view s, bool keepends) {
  std::vector<std::u32string> lines;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t start = i;
    while (i < s.size() && !is_line_break(s[i])) ++i;
    std::size_t eol = i;
    if (i < s.size()) {
      i += (s[i] == U'\r' && i + 1 < s.size() && s[i + 1] == U'\n') ? 2 : 1;
      if (keepends) eol = i;
    }
    lines.emplace_back(s.substr(start, eol - start));
  }
  return lines;
}

std::vector<std::string> splitlines(std::string_view s, bool keepends) {
  std::vector<std::string> out;
  for (const auto& l : splitlines(to_u32(s), keepends)) out.push_back(to_utf8(l));
  return out;
}

std::u32string join(std::u32string_view sep, const std::vector<std::u32string>& parts) {
  std::u32string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

std::string join(std::string_view sep, const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

// join(" ", split(s)) in one pass, without the list of words.
std::u32string collapse_whitespace(std::u32string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for_each_word(s, [&](std::size_t a, std::size_t b) {
    if (!out.empty()) out += U' ';
    out.append(s, a, b - a);
  });
  return out;
}
std::string collapse_whitespace(std::string_view s) { return to_utf8(collapse_whitespace(to_u32(s))); }

bool startswith(std::u32string_view s, std::u32string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool endswith(std::u32string_view s, std::u32string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::u32string replace_all(std::u32string_view s, std::u32string_view from, std::u32string_view to, int count) {
  std::u32string out;
  out.reserve(s.size());
  if (from.empty()) {
    // Python: the new text goes before every character and at the end.
    int done = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
      if (count < 0 || done < count) {
        out += to;
        ++done;
      }
      if (i < s.size()) out += s[i];
    }
    return out;
  }
  std::size_t start = 0;
  int done = 0;
  while (count < 0 || done < count) {
    const std::size_t at = s.find(from, start);
    if (at == std::u32string_view::npos) break;
    out += s.substr(start, at - start);
    out += to;
    start = at + from.size();
    ++done;
  }
  out += s.substr(start);
  return out;
}

std::string replace_all(std::string_view s, std::string_view from, std::string_view to, int count) {
  return to_utf8(replace_all(to_u32(s), to_u32(from), to_u32(to), count));
}

// ---- normalisation ---------------------------------------------------------

std::u32string nfc(std::u32string_view s) { return normalize(s, Form::nfc); }
std::u32string nfd(std::u32string_view s) { return normalize(s, Form::nfd); }
std::u32string nfkc(std::u32string_view s) { return normalize(s, Form::nfkc); }
std::u32string nfkd(std::u32string_view s) { return normalize(s, Form::nfkd); }
std::string nfc(std::string_view s) { return to_utf8(nfc(to_u32(s))); }
std::string nfkd(std::string_view s) { return to_utf8(nfkd(to_u32(s))); }

std::u32string strip_accents(std::u32string_view s) {
  std::u32string d = nfkd(s);
  d.erase(std::remove_if(d.begin(), d.end(), [](char32_t c) { return is_combining(c); }), d.end());
  return d;
}

std::string strip_accents(std::string_view s) { return to_utf8(strip_accents(to_u32(s))); }

}  // namespace kestravane::core

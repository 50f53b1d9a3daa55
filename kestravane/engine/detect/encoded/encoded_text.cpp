#include "kestravane/engine/detect/encoded/encoded_text.h"

#include "kestravane/engine/detect/encoded/quoted_wraps.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::engine::encoded {

namespace {

// The named references a converter writes for text: the Latin-1 block in
// code point order, then the Latin letters beyond it that the languages of
// the firm's mail use, the typographic quotes, dashes and spaces, and the
// currency and trade signs.
const std::unordered_map<std::u32string_view, char32_t>& named_references() {
  static const auto* table = [] {
    auto* t = new std::unordered_map<std::u32string_view, char32_t>();
    static constexpr std::u32string_view kLatin1[] = {
        U"nbsp",   U"iexcl",  U"cent",   U"pound",  U"curren", U"yen",    U"brvbar", U"sect",   U"uml",    U"copy",
        U"ordf",   U"laquo",  U"not",    U"shy",    U"reg",    U"macr",   U"deg",    U"plusmn", U"sup2",   U"sup3",
        U"acute",  U"micro",  U"para",   U"middot", U"cedil",  U"sup1",   U"ordm",   U"raquo",  U"frac14", U"frac12",
        U"frac34", U"iquest", U"Agrave", U"Aacute", U"Acirc",  U"Atilde", U"Auml",   U"Aring",  U"AElig",  U"Ccedil",
        U"Egrave", U"Eacute", U"Ecirc",  U"Euml",   U"Igrave", U"Iacute", U"Icirc",  U"Iuml",   U"ETH",    U"Ntilde",
        U"Ograve", U"Oacute", U"Ocirc",  U"Otilde", U"Ouml",   U"times",  U"Oslash", U"Ugrave", U"Uacute", U"Ucirc",
        U"Uuml",   U"Yacute", U"THORN",  U"szlig",  U"agrave", U"aacute", U"acirc",  U"atilde", U"auml",   U"aring",
        U"aelig",  U"ccedil", U"egrave", U"eacute", U"ecirc",  U"euml",   U"igrave", U"iacute", U"icirc",  U"iuml",
        U"eth",    U"ntilde", U"ograve", U"oacute", U"ocirc",  U"otilde", U"ouml",   U"divide", U"oslash", U"ugrave",
        U"uacute", U"ucirc",  U"uuml",   U"yacute", U"thorn",  U"yuml"};
    static_assert(std::size(kLatin1) == 0x100 - 0xA0);
    for (std::size_t k = 0; k < std::size(kLatin1); ++k) t->emplace(kLatin1[k], static_cast<char32_t>(0xA0 + k));
    static constexpr std::pair<std::u32string_view, char32_t> kOthers[] = {
        {U"amp", U'&'},      {U"lt", U'<'},        {U"gt", U'>'},        {U"quot", U'"'},      {U"apos", U'\''},
        {U"euro", U'€'},     {U"ndash", U'–'},     {U"mdash", U'—'},     {U"lsquo", U'‘'},     {U"rsquo", U'’'},
        {U"sbquo", U'‚'},    {U"ldquo", U'“'},     {U"rdquo", U'”'},     {U"bdquo", U'„'},     {U"lsaquo", U'‹'},
        {U"rsaquo", U'›'},   {U"bull", U'•'},      {U"hellip", U'…'},    {U"trade", U'™'},     {U"permil", U'‰'},
        {U"dagger", U'†'},   {U"ensp", 0x2002},    {U"emsp", 0x2003},    {U"thinsp", 0x2009},  {U"minus", U'−'},
        {U"OElig", U'Œ'},    {U"oelig", U'œ'},     {U"Scaron", U'Š'},    {U"scaron", U'š'},    {U"Yuml", U'Ÿ'},
        {U"Zcaron", U'Ž'},   {U"zcaron", U'ž'},    {U"Ccaron", U'Č'},    {U"ccaron", U'č'},    {U"Rcaron", U'Ř'},
        {U"rcaron", U'ř'},   {U"Ecaron", U'Ě'},    {U"ecaron", U'ě'},    {U"Scedil", U'Ş'},    {U"scedil", U'ş'},
        {U"Gbreve", U'Ğ'},   {U"gbreve", U'ğ'},    {U"Idot", U'İ'},      {U"imath", U'ı'},     {U"inodot", U'ı'},
        {U"Lstrok", U'Ł'},   {U"lstrok", U'ł'},    {U"Nacute", U'Ń'},    {U"nacute", U'ń'},    {U"Sacute", U'Ś'},
        {U"sacute", U'ś'},   {U"Zacute", U'Ź'},    {U"zacute", U'ź'},    {U"Zdot", U'Ż'},      {U"zdot", U'ż'},
        {U"Aogon", U'Ą'},    {U"aogon", U'ą'},     {U"Eogon", U'Ę'},     {U"eogon", U'ę'},     {U"Cacute", U'Ć'},
        {U"cacute", U'ć'},   {U"Amacr", U'Ā'},     {U"amacr", U'ā'},     {U"Abreve", U'Ă'},    {U"abreve", U'ă'},
        {U"Tcedil", U'Ţ'},   {U"tcedil", U'ţ'},    {U"Odblac", U'Ő'},    {U"odblac", U'ő'},    {U"Udblac", U'Ű'},
        {U"udblac", U'ű'},   {U"Uring", U'Ů'},     {U"uring", U'ů'},     {U"Dstrok", U'Đ'},    {U"dstrok", U'đ'},
    };
    for (const auto& [name, c] : kOthers) t->emplace(name, c);
    return t;
  }();
  return *table;
}

bool ascii_alpha(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool ascii_alnum(char32_t c) { return ascii_alpha(c) || ascii_digit(c); }
int hex_value(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  return -1;
}
bool is_space(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v'; }

bool usable(char32_t c) { return c >= 0x20 && c != 0x7F && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

Piece one(std::size_t from, std::size_t to, char32_t c) { return Piece{from, to, Text(1, c)}; }

// "&name;", "&#252;" or "&#xFC;" at `at`.
std::optional<Piece> reference_at(std::u32string_view text, std::size_t at) {
  std::size_t k = at + 1;
  if (k < text.size() && text[k] == U'#') {
    ++k;
    const bool hex = k < text.size() && (text[k] == U'x' || text[k] == U'X');
    if (hex) ++k;
    const std::size_t from = k;
    std::uint32_t value = 0;
    while (k < text.size() && k - from < 7) {
      const int d = hex ? hex_value(text[k]) : (ascii_digit(text[k]) ? static_cast<int>(text[k] - U'0') : -1);
      if (d < 0) break;
      value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(d);
      ++k;
    }
    if (k == from || k >= text.size() || text[k] != U';') return std::nullopt;
    const char32_t c = static_cast<char32_t>(value);
    if (!usable(c)) return std::nullopt;
    return one(at, k + 1, c);
  }
  const std::size_t from = k;
  while (k < text.size() && k - from <= 8 && (ascii_alpha(text[k]) || (k > from && ascii_digit(text[k])))) ++k;
  if (k == from || k >= text.size() || text[k] != U';') return std::nullopt;
  const auto& table = named_references();
  const auto it = table.find(text.substr(from, k - from));
  if (it == table.end()) return std::nullopt;
  return one(at, k + 1, it->second);
}

// The byte an escape `sign` + two hex digits writes at `k`, or -1.
// Quoted-printable writes its digits in capitals; percent-encoding either.
int escaped_byte(std::u32string_view text, std::size_t k, char32_t sign, bool capitals_only) {
  if (k + 2 >= text.size() || text[k] != sign) return -1;
  const int hi = hex_value(text[k + 1]), lo = hex_value(text[k + 2]);
  if (hi < 0 || lo < 0) return -1;
  if (capitals_only && (text[k + 1] >= U'a' || text[k + 2] >= U'a')) return -1;
  return hi * 16 + lo;
}

// Past the quoted-printable soft line breaks ("=\n", "=\r\n") at `k`.
std::size_t past_soft_breaks(std::u32string_view text, std::size_t k) {
  for (;;) {
    if (k + 1 < text.size() && text[k] == U'=' && text[k + 1] == U'\n') {
      k += 2;
    } else if (k + 2 < text.size() && text[k] == U'=' && text[k + 1] == U'\r' && text[k + 2] == U'\n') {
      k += 3;
    } else {
      return k;
    }
  }
}

struct EscapedByte {
  int byte;
  std::size_t end;
};

// The byte an escape writes at `k` and where the escape ends. A
// quoted-printable line may be wrapped with a soft line break anywhere, even
// between the sign and its digits ("=C3==\nB6" by a wrapper that counts
// characters, not escapes): the break is no part of the byte, so the escape
// reads across it. A sign whose digits do not follow is no escape.
std::optional<EscapedByte> escape_at(std::u32string_view text, std::size_t k, char32_t sign, bool capitals_only) {
  if (sign != U'=') {
    const int b = escaped_byte(text, k, sign, capitals_only);
    if (b < 0) return std::nullopt;
    return EscapedByte{b, k + 3};
  }
  if (k >= text.size() || text[k] != U'=') return std::nullopt;
  int value = 0;
  std::size_t p = k + 1;
  for (int n = 0; n < 2; ++n) {
    p = past_soft_breaks(text, p);
    if (p >= text.size()) return std::nullopt;
    const int d = hex_value(text[p]);
    if (d < 0 || (capitals_only && text[p] >= U'a')) return std::nullopt;
    value = value * 16 + d;
    ++p;
  }
  return EscapedByte{value, p};
}

// A run of escaped bytes at `at` that forms one UTF-8 character beyond
// ASCII ("=C3=BC", "%C3%BC"; in quoted-printable also wrapped with soft line
// breaks, "=C3=\n=BC"). The bytes are read by the project's UTF-8 decoder;
// the lead byte only tells how many to take.
std::optional<Piece> utf8_run_at(std::u32string_view text, std::size_t at, char32_t sign, bool capitals_only) {
  const auto lead = escape_at(text, at, sign, capitals_only);
  if (!lead || lead->byte < 0xC2 || lead->byte > 0xF4) return std::nullopt;
  const std::size_t count = lead->byte >= 0xF0 ? 4 : lead->byte >= 0xE0 ? 3 : 2;
  std::string bytes(1, static_cast<char>(lead->byte));
  std::size_t end = lead->end;
  for (std::size_t n = 1; n < count; ++n) {
    const std::size_t next = sign == U'=' ? past_soft_breaks(text, end) : end;
    const auto b = escape_at(text, next, sign, capitals_only);
    if (!b || b->byte < 0x80 || b->byte > 0xBF) return std::nullopt;
    bytes += static_cast<char>(b->byte);
    end = b->end;
  }
  if (!core::is_valid_utf8(bytes)) return std::nullopt;
  const Text c = core::to_u32(bytes);
  if (c.size() != 1 || !usable(c[0])) return std::nullopt;
  return Piece{at, end, c};
}

// ---------------------------------------------------------------- evidence

bool quoted_printable_mail(std::u32string_view text, bool has_runs) {
  if (has_runs) return true;
  static const auto header =
      core::Regex::cached(std::u32string_view(U"Content-Transfer-Encoding:[ \\t]*quoted-printable"), core::RE_IGNORECASE);
  return header->contains(text);
}

bool latex_document(std::u32string_view text) {
  if (text.find(U"\\documentclass") != std::u32string_view::npos ||
      text.find(U"\\begin{document}") != std::u32string_view::npos)
    return true;
  static const auto command = core::Regex::cached(std::u32string_view(U"\\\\[A-Za-z]+\\{"), core::RE_NONE);
  std::size_t n = 0;
  for (const auto& m : command->finditer(text)) {
    (void)m;
    if (++n >= 3) return true;
  }
  return false;
}

bool sql_statements(std::u32string_view text) {
  static const auto statement = core::Regex::cached(
      std::u32string_view(U"\\b(?:INSERT\\s+INTO|UPDATE\\s+\\S+\\s+SET|VALUES\\s*\\(|DELETE\\s+FROM|SELECT\\s[^;]*?\\sFROM)\\b"),
      core::RE_IGNORECASE);
  return statement->contains(text);
}

// ---------------------------------------------------------------- decoders

// Quoted-printable of a mail: soft line breaks and the escaped signs
// ("=3D", "=2C", "=20"); letters and digits are never written escaped.
void quoted_printable_extras(std::u32string_view text, std::vector<Piece>& out) {
  for (std::size_t p = text.find(U'='); p != std::u32string_view::npos; p = text.find(U'=', p + 1)) {
    const std::size_t soft = past_soft_breaks(text, p);
    if (soft != p) {
      // A break right after a sign that opens no readable escape ("==\nZZ")
      // stays as written: dropped, it would join the sign to the text after
      // it into an escape that was never written.
      if (p == 0 || text[p - 1] != U'=') out.push_back({p, soft, Text()});
      p = soft - 1;
      continue;
    }
    const auto e = escape_at(text, p, U'=', true);
    if (e && e->byte >= 0x20 && e->byte < 0x7F && !ascii_alnum(static_cast<char32_t>(e->byte)))
      out.push_back(one(p, e->end, static_cast<char32_t>(e->byte)));
  }
}

// Encoded words of a mail header: "=?UTF-8?Q?J=C3=BCrgen_M=C3=BCller?=".
// Inside, "_" is a space and an escaped sign its character; the bytes of
// a Latin-1 word are its characters.
void encoded_words(std::u32string_view text, std::vector<Piece>& out) {
  static const auto word = core::Regex::cached(
      std::u32string_view(U"=\\?(utf-8|iso-8859-1|iso-8859-15|windows-1252)\\?q\\?([^?\\s]*)\\?="), core::RE_IGNORECASE);
  for (const auto& m : word->finditer(text)) {
    const bool utf8 = core::lower(m.group(1)) == U"utf-8";
    for (std::size_t p = m.start(2); p < m.end(2);) {
      if (text[p] == U'_') {
        out.push_back(one(p, p + 1, U' '));
        ++p;
        continue;
      }
      const int b = escaped_byte(text, p, U'=', true);
      if (b < 0) {
        ++p;
        continue;
      }
      if (b < 0x80) {
        if (b >= 0x20 && b != 0x7F) out.push_back(one(p, p + 3, static_cast<char32_t>(b)));
        p += 3;
      } else if (!utf8 && b >= 0xA0) {
        out.push_back(one(p, p + 3, static_cast<char32_t>(b)));
        p += 3;
      } else if (auto run = utf8 ? utf8_run_at(text, p, U'=', true) : std::nullopt) {
        p = run->to;
        out.push_back(std::move(*run));
      } else {
        p += 3;
      }
    }
  }
}

// The escapes of JSON string literals on one line: a literal is read only
// when every backslash in it starts a valid escape.
void json_strings(std::u32string_view text, std::vector<Piece>& out) {
  if (text.find(U'\\') == std::u32string_view::npos) return;
  // Line breaks and tabs are read only in a text with JSON keys: a quoted
  // Windows path ("C:\new\table") writes them as letters.
  static const auto key = core::Regex::cached(std::u32string_view(U"\"[^\"\n]{1,64}\"\\s*:"), core::RE_NONE);
  const bool json_keys = key->contains(text);
  std::vector<Piece> found;
  for (std::size_t p = text.find(U'"'); p != std::u32string_view::npos;) {
    found.clear();
    std::size_t k = p + 1;
    bool valid = false;
    while (k < text.size()) {
      const char32_t c = text[k];
      if (c == U'"') {
        valid = true;
        break;
      }
      if (c == U'\n' || c == U'\r') break;
      if (c != U'\\') {
        ++k;
        continue;
      }
      if (k + 1 >= text.size()) break;
      const char32_t e = text[k + 1];
      if (e == U'\\' || e == U'/') {
        found.push_back(one(k, k + 2, e));
        k += 2;
      } else if (e == U'"') {
        // An escaped quote stays as written: read as a quote it would end
        // the literal for every reader of the view.
        k += 2;
      } else if (e == U'n' || e == U't') {
        if (json_keys) found.push_back(one(k, k + 2, e == U'n' ? U'\n' : U'\t'));
        k += 2;
      } else if (e == U'b' || e == U'f' || e == U'r') {
        k += 2;  // valid, kept as written
      } else if (e == U'u') {
        auto unit = [&](std::size_t at) -> int {
          if (at + 6 > text.size() || text[at] != U'\\' || text[at + 1] != U'u') return -1;
          int v = 0;
          for (std::size_t n = 2; n < 6; ++n) {
            const int d = hex_value(text[at + n]);
            if (d < 0) return -1;
            v = v * 16 + d;
          }
          return v;
        };
        const int u = unit(k);
        if (u < 0) break;
        if (u >= 0xD800 && u <= 0xDBFF) {
          const int low = unit(k + 6);
          if (low >= 0xDC00 && low <= 0xDFFF) {
            const char32_t c2 = static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            found.push_back(one(k, k + 12, c2));
            k += 12;
            continue;
          }
          k += 6;  // a lone half stays as written
          continue;
        }
        if (usable(static_cast<char32_t>(u))) found.push_back(one(k, k + 6, static_cast<char32_t>(u)));
        k += 6;
      } else {
        break;
      }
    }
    if (!valid) {
      // No literal starts here; the next quote may open one.
      p = text.find(U'"', p + 1);
      continue;
    }
    out.insert(out.end(), found.begin(), found.end());
    p = text.find(U'"', k + 1);
  }
}

// Percent-encoding: runs of one UTF-8 character anywhere; inside a URL or
// a form body also the escaped signs, and "+" for a space in a query or a
// form body.
void percent_encoding(std::u32string_view text, std::vector<Piece>& out) {
  if (text.find(U'%') == std::u32string_view::npos) return;
  auto boundary = [](char32_t c) {
    return is_space(c) || c == U'"' || c == U'\'' || c == U'<' || c == U'>' || c == U'`';
  };
  static const auto form_key = core::Regex::cached(std::u32string_view(U"[A-Za-z0-9_.\\-\\[\\]]+="), core::RE_NONE);
  for (std::size_t p = 0; p < text.size();) {
    if (boundary(text[p])) {
      ++p;
      continue;
    }
    std::size_t e = p;
    while (e < text.size() && !boundary(text[e])) ++e;
    const std::u32string_view token = text.substr(p, e - p);
    const std::size_t percent = token.find(U'%');
    if (percent != std::u32string_view::npos) {
      const bool url = token.find(U"://") != std::u32string_view::npos;
      const std::size_t question = token.find(U'?');
      const bool query = question != std::u32string_view::npos && token.find(U'=', question) != std::u32string_view::npos;
      const bool form = !url && question == std::u32string_view::npos && form_key->match(token).has_value();
      const bool signs = url || query || form;
      // Where "+" stands for a space: after the query's "?", or all of a form body.
      const std::size_t spaces_from = query ? p + question + 1 : form ? p : e;
      // A form body of several fields reads as one field a line, each
      // name before its value as a label ("vorname: Betül").
      const bool fields = form && token.find(U'&') != std::u32string_view::npos;
      bool named = false;  // the current field's "=" is passed
      for (std::size_t k = p; k < e;) {
        if (fields && text[k] == U'&') {
          out.push_back(one(k, k + 1, U'\n'));
          named = false;
          ++k;
          continue;
        }
        if (fields && text[k] == U'=' && !named) {
          out.push_back(Piece{k, k + 1, Text(U": ")});
          named = true;
          ++k;
          continue;
        }
        if (text[k] == U'+' && k >= spaces_from) {
          out.push_back(one(k, k + 1, U' '));
          ++k;
          continue;
        }
        if (text[k] != U'%') {
          ++k;
          continue;
        }
        if (auto run = utf8_run_at(text, k, U'%', false); run && run->to <= e) {
          k = run->to;
          out.push_back(std::move(*run));
          continue;
        }
        const int b = escaped_byte(text, k, U'%', false);
        if (signs && b >= 0x20 && b < 0x7F) {
          out.push_back(one(k, k + 3, static_cast<char32_t>(b)));
          k += 3;
          continue;
        }
        ++k;
      }
    }
    p = e;
  }
}

// LaTeX: ties and thin spaces as spaces, accents on a letter, currency and
// escaped signs.
void latex(std::u32string_view text, std::vector<Piece>& out) {
  static const std::unordered_map<char32_t, char32_t> kAccents = {
      {U'\'', 0x0301}, {U'`', 0x0300}, {U'^', 0x0302}, {U'"', 0x0308}, {U'~', 0x0303}, {U'=', 0x0304}, {U'.', 0x0307}};
  static const std::unordered_map<std::u32string_view, char32_t> kLetterAccents = {
      {U"c", 0x0327}, {U"v", 0x030C}, {U"u", 0x0306}, {U"H", 0x030B}, {U"k", 0x0328}, {U"r", 0x030A}};
  static const std::unordered_map<std::u32string_view, char32_t> kWords = {
      {U"euro", U'€'},  {U"texteuro", U'€'}, {U"EUR", U'€'},       {U"pounds", U'£'}, {U"textsterling", U'£'},
      {U"ss", U'ß'},    {U"i", U'ı'},        {U"o", U'ø'},         {U"O", U'Ø'},      {U"ae", U'æ'},
      {U"AE", U'Æ'},    {U"oe", U'œ'},       {U"OE", U'Œ'},        {U"l", U'ł'},      {U"L", U'Ł'},
      {U"aa", U'å'},    {U"AA", U'Å'},       {U"S", U'§'}};
  // A base letter with a combining mark, composed; nothing if no single
  // character writes it.
  auto composed = [](char32_t base, char32_t mark) -> std::optional<char32_t> {
    const Text c = core::nfc(Text{base, mark});
    if (c.size() != 1) return std::nullopt;
    return c[0];
  };
  // The letter at k, bare or in braces: its position after, or nothing.
  auto letter_arg = [&](std::size_t k) -> std::optional<std::pair<char32_t, std::size_t>> {
    if (k < text.size() && core::is_alpha(text[k])) return std::pair{text[k], k + 1};
    if (k + 2 < text.size() && text[k] == U'{' && core::is_alpha(text[k + 1]) && text[k + 2] == U'}')
      return std::pair{text[k + 1], k + 3};
    if (k + 3 < text.size() && text[k] == U'{' && text[k + 1] == U'\\' && text[k + 2] == U'i' && text[k + 3] == U'}')
      return std::pair{U'ı', k + 4};
    return std::nullopt;
  };
  for (std::size_t p = 0; p < text.size(); ++p) {
    const char32_t c = text[p];
    if (c == U'~') {
      if (p > 0 && text[p - 1] != U'\\' && !is_space(text[p - 1]) && p + 1 < text.size() && !is_space(text[p + 1]))
        out.push_back(one(p, p + 1, U' '));
      continue;
    }
    if (c != U'\\' || p + 1 >= text.size()) continue;
    const char32_t n = text[p + 1];
    if (n == U'\\') {
      ++p;  // a line break, kept as written
      continue;
    }
    if (n == U',' || n == U';' || n == U':') {
      out.push_back(one(p, p + 2, U' '));
      ++p;
      continue;
    }
    if (n == U'&' || n == U'%' || n == U'$' || n == U'#' || n == U'_') {
      out.push_back(one(p, p + 2, n));
      ++p;
      continue;
    }
    if (const auto a = kAccents.find(n); a != kAccents.end()) {
      if (const auto arg = letter_arg(p + 2)) {
        if (const auto ch = composed(arg->first, a->second)) {
          // "{\'a}": the group's braces belong to the letter.
          std::size_t from = p, to = arg->second;
          if (from > 0 && text[from - 1] == U'{' && to < text.size() && text[to] == U'}') {
            --from;
            ++to;
          }
          out.push_back(one(from, to, *ch));
          p = to - 1;
        }
      }
      continue;
    }
    if (!ascii_alpha(n)) continue;
    std::size_t k = p + 1;
    while (k < text.size() && ascii_alpha(text[k])) ++k;
    const std::u32string_view name = text.substr(p + 1, k - p - 1);
    if (const auto w = kLetterAccents.find(name); w != kLetterAccents.end()) {
      std::size_t at = k;
      if (at < text.size() && text[at] == U' ') ++at;
      if (const auto arg = letter_arg(at)) {
        if (const auto ch = composed(arg->first, w->second)) {
          out.push_back(one(p, arg->second, *ch));
          p = arg->second - 1;
          continue;
        }
      }
    }
    if (const auto w = kWords.find(name); w != kWords.end()) {
      std::size_t to = k;
      if (to + 1 < text.size() && text[to] == U'{' && text[to + 1] == U'}') to += 2;
      out.push_back(one(p, to, w->second));
      p = to - 1;
      continue;
    }
    p = k - 1;
  }
}

// SQL: a quote doubled between two letters is one quote of a string literal.
void sql_quotes(std::u32string_view text, std::vector<Piece>& out) {
  for (std::size_t p = text.find(U"''"); p != std::u32string_view::npos; p = text.find(U"''", p + 2)) {
    if (p > 0 && p + 2 < text.size() && core::is_alpha(text[p - 1]) && core::is_alpha(text[p + 2]))
      out.push_back(one(p, p + 2, U'\''));
  }
}

}  // namespace

std::vector<Piece> pieces(std::u32string_view text) {
  std::vector<Piece> found;
  bool qp_runs = false;
  for (std::size_t p = 0; p < text.size();) {
    std::optional<Piece> hit;
    if (text[p] == U'&') hit = reference_at(text, p);
    else if (text[p] == U'=') hit = utf8_run_at(text, p, U'=', true);
    if (!hit) {
      ++p;
      continue;
    }
    qp_runs = qp_runs || text[p] == U'=';
    p = hit->to;
    found.push_back(std::move(*hit));
  }
  if (text.find(U'=') != std::u32string_view::npos) {
    if (quoted_printable_mail(text, qp_runs)) quoted_printable_extras(text, found);
    encoded_words(text, found);
  }
  json_strings(text, found);
  percent_encoding(text, found);
  if (text.find(U'\\') != std::u32string_view::npos || text.find(U'~') != std::u32string_view::npos) {
    if (latex_document(text)) latex(text, found);
  }
  if (text.find(U"''") != std::u32string_view::npos && sql_statements(text)) sql_quotes(text, found);
  if (text.find(U"\n>") != std::u32string_view::npos) quoted_wraps(text, found);
  if (found.empty()) return found;
  // In text order; where two readings overlap, the one that starts first
  // (or, from the same place, the longer) holds.
  std::stable_sort(found.begin(), found.end(), [](const Piece& a, const Piece& b) {
    return a.from != b.from ? a.from < b.from : a.to > b.to;
  });
  std::vector<Piece> out;
  out.reserve(found.size());
  for (Piece& piece : found) {
    if (!out.empty() && piece.from < out.back().to) continue;
    out.push_back(std::move(piece));
  }
  return out;
}

Text decoded_view(std::u32string_view text) {
  const std::vector<Piece> all = pieces(text);
  if (all.empty()) return Text(text);
  Text out;
  out.reserve(text.size());
  std::size_t p = 0;
  for (const Piece& piece : all) {
    out.append(text.substr(p, piece.from - p));
    for (char32_t c : piece.decoded) out += c == 0xA0 ? U' ' : c;
    p = piece.to;
  }
  out.append(text.substr(p));
  return out;
}

}  // namespace kestravane::engine::encoded

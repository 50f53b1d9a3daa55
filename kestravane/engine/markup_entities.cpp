#include "kestravane/engine/markup_entities.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

namespace kestravane::engine::markup {

namespace {

constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();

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
int hex_value(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  return -1;
}

bool usable(char32_t c) { return c >= 0x20 && c != 0x7F && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// "&name;", "&#252;" or "&#xFC;" at `at`: the character and the length.
std::optional<std::pair<char32_t, std::size_t>> reference_at(std::u32string_view text, std::size_t at) {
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
    return std::pair{c, k + 1 - at};
  }
  const std::size_t from = k;
  while (k < text.size() && k - from <= 8 && (ascii_alpha(text[k]) || (k > from && ascii_digit(text[k])))) ++k;
  if (k == from || k >= text.size() || text[k] != U';') return std::nullopt;
  const auto& table = named_references();
  const auto it = table.find(text.substr(from, k - from));
  if (it == table.end()) return std::nullopt;
  return std::pair{it->second, k + 1 - at};
}

// "=C3=BC" at `at`: the UTF-8 bytes of one character beyond ASCII written
// as quoted-printable, and the length of the run.
std::optional<std::pair<char32_t, std::size_t>> quoted_printable_at(std::u32string_view text, std::size_t at) {
  auto byte_at = [&](std::size_t k) -> int {
    if (k + 2 >= text.size() || text[k] != U'=') return -1;
    const int hi = hex_value(text[k + 1]), lo = hex_value(text[k + 2]);
    // Quoted-printable writes its hex digits in capitals.
    if (hi < 0 || lo < 0 || (text[k + 1] >= U'a') || (text[k + 2] >= U'a')) return -1;
    return hi * 16 + lo;
  };
  const int lead = byte_at(at);
  std::size_t more = 0;
  std::uint32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    value = static_cast<std::uint32_t>(lead & 0x1F);
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    value = static_cast<std::uint32_t>(lead & 0x0F);
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    value = static_cast<std::uint32_t>(lead & 0x07);
  } else {
    return std::nullopt;
  }
  for (std::size_t n = 1; n <= more; ++n) {
    const int b = byte_at(at + 3 * n);
    if (b < 0x80 || b > 0xBF) return std::nullopt;
    value = (value << 6) | static_cast<std::uint32_t>(b & 0x3F);
  }
  static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  const char32_t c = static_cast<char32_t>(value);
  if (value < kLeast[more] || !usable(c)) return std::nullopt;
  return std::pair{c, 3 * (more + 1)};
}

// "=\n" or "=\r\n" at `at`: the length of a quoted-printable soft line
// break, which joins its line to the next; 0 where none stands.
std::size_t soft_break_at(std::u32string_view text, std::size_t at) {
  if (at >= text.size() || text[at] != U'=') return 0;
  if (at + 1 < text.size() && text[at + 1] == U'\n') return 2;
  if (at + 2 < text.size() && text[at + 1] == U'\r' && text[at + 2] == U'\n') return 3;
  return 0;
}

// Whether the text says its body is quoted-printable (a raw mail's
// "Content-Transfer-Encoding: quoted-printable"): only there an "=" at the
// end of a line is a soft line break; in code or a configuration file it is
// the "=" of an assignment.
bool declares_quoted_printable(std::u32string_view text) {
  static constexpr std::u32string_view kName = U"quoted-printable";
  for (std::size_t p = text.find(U'-'); p != std::u32string_view::npos; p = text.find(U'-', p + 1)) {
    if (p < 6 || p + 10 > text.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < kName.size() && same; ++k) {
      char32_t c = text[p - 6 + k];
      if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
      same = c == kName[k];
    }
    if (same) return true;
  }
  return false;
}

// The first reference at or after decoded position `at`.
std::size_t first_reference_from(const DecodedText& d, std::size_t at) {
  return static_cast<std::size_t>(
      std::lower_bound(d.references.begin(), d.references.end(), at,
                       [](const Reference& r, std::size_t p) { return r.at < p; }) -
      d.references.begin());
}

struct Region {
  std::size_t in_from, in_to, out_from, out_to;
};

// Walks `in` and `out` together and gives, for each of `refs` (positions in
// `in`, ascending), the position its character has in `out`, or npos where
// it lies in a span that differs. `out` is `in` with some spans replaced:
// runs that agree are walked together; where they part, the nearest place
// where both go on alike for `run` characters is where the replaced span
// ends. The spans that differ are appended to `regions`.
std::vector<std::size_t> align(std::u32string_view in, std::u32string_view out, const std::vector<std::size_t>& refs,
                               std::size_t run, std::vector<Region>& regions) {
  constexpr std::size_t kReach = 4000;
  std::vector<std::size_t> at(refs.size(), npos);
  std::size_t i = 0, j = 0, k = 0;
  while (i < in.size() && j < out.size() && k < refs.size()) {
    if (in[i] == out[j]) {
      if (refs[k] == i) at[k++] = j;
      ++i;
      ++j;
      continue;
    }
    // The runs ahead of i by their first offset; a shorter run only at the
    // end of `in`, where it must close `out` too.
    std::unordered_map<std::u32string_view, std::size_t> ahead;
    const std::size_t reach_in = std::min(kReach, in.size() - i);
    for (std::size_t a = 0; a <= reach_in; ++a) ahead.try_emplace(in.substr(i + a, run), a);
    std::size_t best_a = npos, best_b = npos;
    const std::size_t reach_out = std::min(kReach, out.size() - j);
    for (std::size_t b = 0; b <= reach_out; ++b) {
      if (best_a != npos && b >= best_a + best_b) break;
      const std::u32string_view piece = out.substr(j + b, run);
      const auto it = ahead.find(piece);
      if (it == ahead.end()) continue;
      if (piece.size() < run && (i + it->second + piece.size() != in.size() || j + b + piece.size() != out.size()))
        continue;
      if (best_a == npos || it->second + b < best_a + best_b) {
        best_a = it->second;
        best_b = b;
      }
    }
    if (best_a == npos) {  // nothing agrees again: the rest differs
      regions.push_back({i, in.size(), j, out.size()});
      break;
    }
    regions.push_back({i, i + best_a, j, j + best_b});
    i += best_a;
    j += best_b;
    while (k < refs.size() && refs[k] < i) ++k;
  }
  return at;
}

// For each reference of `d`, the position its character has in `out`, or
// npos where it lies inside a replaced value. A first walk agrees on runs
// of eight characters; inside the spans it found different, a second walk
// agrees on pairs, so a reference between two values close together
// ("Benali &lt;mehdi@...", "Benali (n&eacute;e Haddad)") is placed too.
std::vector<std::size_t> aligned_references(const DecodedText& d, std::u32string_view out) {
  std::vector<std::size_t> refs;
  refs.reserve(d.references.size());
  for (const Reference& r : d.references) refs.push_back(r.at);
  std::vector<Region> regions;
  std::vector<std::size_t> at = align(d.text, out, refs, 8, regions);
  std::size_t k = 0;
  for (const Region& g : regions) {
    while (k < refs.size() && refs[k] < g.in_from) ++k;
    std::vector<std::size_t> inner;
    const std::size_t first = k;
    for (; k < refs.size() && refs[k] < g.in_to; ++k) inner.push_back(refs[k] - g.in_from);
    if (inner.empty()) continue;
    std::vector<Region> unused;
    const auto placed = align(std::u32string_view(d.text).substr(g.in_from, g.in_to - g.in_from),
                              out.substr(g.out_from, g.out_to - g.out_from), inner, 2, unused);
    for (std::size_t n = 0; n < placed.size(); ++n)
      if (placed[n] != npos) at[first + n] = g.out_from + placed[n];
  }
  return at;
}

}  // namespace

Text DecodedText::written(std::size_t from, std::size_t to) const {
  Text out;
  std::size_t k = first_reference_from(*this, from);
  for (std::size_t p = from; p < to && p < text.size(); ++p) {
    if (k < references.size() && references[k].at == p) {
      out += references[k++].written;
    } else {
      out += text[p];
    }
  }
  return out;
}

DecodedText decode(std::u32string_view text) {
  DecodedText d;
  if (text.find(U'&') == std::u32string_view::npos && text.find(U'=') == std::u32string_view::npos) {
    d.text = Text(text);
    return d;
  }
  d.text.reserve(text.size());
  const bool soft_breaks = declares_quoted_printable(text);
  for (std::size_t p = 0; p < text.size();) {
    // Soft line breaks are read as nothing: they belong to the written form
    // of the character after them, so a value wrapped by them ("gm=\nail.com")
    // is read whole and written back as it stood.
    std::size_t q = p;
    while (soft_breaks) {
      const std::size_t n = soft_break_at(text, q);
      if (!n) break;
      q += n;
    }
    if (q >= text.size()) {
      d.text.append(text.substr(p));
      break;
    }
    std::optional<std::pair<char32_t, std::size_t>> hit;
    if (text[q] == U'&') hit = reference_at(text, q);
    else if (text[q] == U'=') hit = quoted_printable_at(text, q);
    if (!hit && q > p) hit = std::pair{text[q], std::size_t{1}};
    if (!hit) {
      d.text += text[p++];
      continue;
    }
    const auto [c, length] = *hit;
    d.references.push_back({d.text.size(), Text(text.substr(p, q - p + length))});
    // A no-break space separates words like a space; the value rules read
    // it as one.
    d.text += c == 0xA0 ? U' ' : c;
    p = q + length;
  }
  return d;
}

Text encode_back(const DecodedText& decoded, std::u32string_view out, const std::vector<Text>& surrogates) {
  if (decoded.empty()) return Text(out);
  std::vector<bool> inside(out.size(), false);
  for (const Text& fake : surrogates) {
    if (fake.empty()) continue;
    for (std::size_t at = out.find(fake); at != std::u32string_view::npos; at = out.find(fake, at + 1))
      std::fill(inside.begin() + static_cast<std::ptrdiff_t>(at),
                inside.begin() + static_cast<std::ptrdiff_t>(at + fake.size()), true);
  }
  const std::vector<std::size_t> at = aligned_references(decoded, out);
  std::vector<const Text*> written(out.size(), nullptr);
  for (std::size_t k = 0; k < at.size(); ++k)
    if (at[k] != npos && !inside[at[k]]) written[at[k]] = &decoded.references[k].written;
  Text result;
  result.reserve(out.size() + 8 * at.size());
  for (std::size_t p = 0; p < out.size(); ++p) {
    if (written[p]) result += *written[p];
    else result += out[p];
  }
  return result;
}

namespace {

// The surrogate written with the references of one spelling of its real
// value: each character of the surrogate that the spelling wrote as a
// reference ("&nbsp;", "&euro;") is written as that reference too. Empty
// where the spelling writes one character two ways (a blank once plainly,
// once as "&nbsp;"): which of the surrogate's would be which is not known.
Text spelled_like(const DecodedText& decoded, std::size_t from, std::size_t to, std::u32string_view fake) {
  std::unordered_map<char32_t, Text> written;
  // A soft line break inside the value: where it stood and how it was
  // written; the surrogate gets it at the same offset.
  std::optional<std::pair<std::size_t, Text>> soft;
  std::size_t k = first_reference_from(decoded, from);
  for (std::size_t p = from; p < to && p < decoded.text.size(); ++p) {
    const char32_t c = decoded.text[p];
    Text as_written(1, c);
    if (k < decoded.references.size() && decoded.references[k].at == p) {
      as_written = decoded.references[k++].written;
      std::size_t n = 0, len = 0;
      while ((len = soft_break_at(as_written, n)) != 0) n += len;
      if (n) {
        if (soft || p == from) return Text();
        soft = std::pair{p - from, as_written.substr(0, n)};
        as_written.erase(0, n);
      }
    }
    const auto [it, fresh] = written.emplace(c, as_written);
    if (!fresh && it->second != as_written) return Text();
  }
  Text out;
  for (std::size_t i = 0; i < fake.size(); ++i) {
    if (soft && i == std::min(soft->first, fake.size() - 1)) out += soft->second;
    const auto it = written.find(fake[i]);
    if (it != written.end()) out += it->second;
    else out += fake[i];
  }
  return out;
}

// A value written in the text both plainly and with references ("2.031,56 €"
// in a mail's plain part, "2.031,56&nbsp;&euro;" in its HTML part) has one
// surrogate, which would restore every occurrence in one spelling. Where
// the surrogate holds a character that a spelling wrote as a reference, the
// occurrences of that spelling get the surrogate written alike
// ("1.578,44&nbsp;&euro;"), recorded as the surrogate of that spelling, so
// each occurrence restores as it was written. The occurrences of the value
// and of its surrogate are paired in order; where their numbers differ
// nothing is changed.
void write_spellings_apart(const DecodedText& decoded, const session::ChangeRecord& c,
                           const std::vector<std::pair<std::size_t, Text>>& spellings, session::Session& s,
                           Text& out) {
  if (c.fake.empty()) return;
  std::vector<std::size_t> places;
  for (std::size_t q = out.find(c.fake); q != Text::npos; q = out.find(c.fake, q + c.fake.size())) places.push_back(q);
  if (places.size() != spellings.size()) return;
  const auto category = s.real_categories.find(c.real);
  const std::string cat = category == s.real_categories.end() ? c.category : category->second;
  // From the last occurrence back, so the earlier places stay valid.
  for (std::size_t n = spellings.size(); n-- > 0;) {
    const auto& [at, written] = spellings[n];
    if (written == c.real) continue;
    const Text fake = spelled_like(decoded, at, at + c.real.size(), c.fake);
    if (fake.empty() || fake == c.fake) continue;
    const auto taken = s.fake_to_real.find(fake);
    if (taken != s.fake_to_real.end() && taken->second != written) continue;
    const auto known = s.real_to_fake.find(written);
    if (known != s.real_to_fake.end() && known->second != fake) continue;
    out.replace(places[n], c.fake.size(), fake);
    s.fake_to_real.insert_or_assign(fake, written);
    s.real_to_fake.insert_or_assign(written, fake);
    s.real_categories.insert_or_assign(written, cat);
  }
}

}  // namespace

void written_reals(const DecodedText& decoded, std::vector<session::ChangeRecord>& changes, session::Session& s,
                   Text* out) {
  if (decoded.empty()) return;
  const std::u32string_view view = decoded.text;
  for (session::ChangeRecord& c : changes) {
    if (c.real.empty()) continue;
    std::optional<Text> spelled;
    bool plain = false, mixed = false;
    std::vector<std::pair<std::size_t, Text>> spellings;  // each occurrence: where, as written
    for (std::size_t p = view.find(c.real); p != std::u32string_view::npos; p = view.find(c.real, p + 1)) {
      const std::size_t k = first_reference_from(decoded, p);
      if (k >= decoded.references.size() || decoded.references[k].at >= p + c.real.size()) {
        plain = true;
        spellings.emplace_back(p, c.real);
        continue;
      }
      Text w = decoded.written(p, p + c.real.size());
      spellings.emplace_back(p, w);
      if (spelled && *spelled != w) mixed = true;
      spelled = std::move(w);
    }
    if (spelled && (plain || mixed) && out) write_spellings_apart(decoded, c, spellings, s, *out);
    // A value written both ways in the text (or two ways with references)
    // keeps its decoded form for its surrogate; the occurrences written
    // with references got a surrogate of their own spelling above where
    // the surrogate shares a referenced character.
    if (!spelled || plain || mixed) continue;
    auto back = s.fake_to_real.find(c.fake);
    if (back != s.fake_to_real.end() && back->second == c.real) back.value() = *spelled;
    c.real = std::move(*spelled);
  }
}

}  // namespace kestravane::engine::markup

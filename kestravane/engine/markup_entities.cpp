#include "kestravane/engine/markup_entities.h"

#include "kestravane/engine/detect/encoded/encoded_text.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

#include "kestravane/core/utf.h"

namespace kestravane::engine::markup {

namespace {

constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();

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
//
// A reference left between two values side by side ("Lea\tWinter",
// "Liam%20Murphy": both words replaced) agrees on no pair. Its character
// still stands in the span, outside every surrogate (`inside`); where the
// output span holds that character outside the surrogates as often as the
// input span holds it at all, each survived, and they pair in order.
std::vector<std::size_t> aligned_references(const DecodedText& d, std::u32string_view out,
                                            const std::vector<bool>& inside) {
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
    // The unplaced references by their character and place in the span.
    std::unordered_map<char32_t, std::unordered_map<std::size_t, std::size_t>> open_refs;
    for (std::size_t n = first; n < k; ++n)
      if (at[n] == npos) open_refs[d.text[refs[n]]].emplace(refs[n], n);
    for (const auto& [c, by_place] : open_refs) {
      std::vector<std::size_t> in_places, out_places;
      for (std::size_t p = g.in_from; p < g.in_to; ++p)
        if (d.text[p] == c) in_places.push_back(p);
      for (std::size_t p = g.out_from; p < g.out_to; ++p)
        if (out[p] == c && !inside[p]) out_places.push_back(p);
      // Only where every such character of the span survived outside the
      // surrogates do they pair in order.
      if (in_places.size() != out_places.size()) continue;
      for (std::size_t n = 0; n < in_places.size(); ++n)
        if (const auto it = by_place.find(in_places[n]); it != by_place.end()) at[it->second] = out_places[n];
    }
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
  const std::vector<encoded::Piece> pieces = encoded::pieces(text);
  if (pieces.empty()) {
    d.text = Text(text);
    return d;
  }
  d.text.reserve(text.size());
  // A piece that stands for no character (a soft line break) is written
  // with the character after it, so it comes back wherever that one does.
  Text pending;
  auto add = [&](char32_t c, Text written) {
    if (!pending.empty()) written = pending + written;
    pending.clear();
    if (written.size() != 1 || written[0] != c) d.references.push_back({d.text.size(), std::move(written)});
    // A no-break space separates words like a space; the value rules read
    // it as one.
    d.text += c == 0xA0 ? U' ' : c;
  };
  std::size_t p = 0;
  for (const encoded::Piece& piece : pieces) {
    for (; p < piece.from; ++p) add(text[p], Text(1, text[p]));
    const Text written(text.substr(piece.from, piece.to - piece.from));
    if (piece.decoded.empty()) {
      pending += written;
      p = piece.to;
      continue;
    }
    // A piece read as several characters is written whole with the first.
    add(piece.decoded[0], written);
    for (std::size_t n = 1; n < piece.decoded.size(); ++n) {
      d.references.push_back({d.text.size(), Text()});
      d.text += piece.decoded[n];
    }
    p = piece.to;
  }
  for (; p < text.size(); ++p) add(text[p], Text(1, text[p]));
  // A soft line break at the very end stands as written.
  d.text += pending;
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
  const std::vector<std::size_t> at = aligned_references(decoded, out, inside);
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

// The encoding a written form belongs to, read from its first sign.
enum class Style { plain, json, html, percent, quoted_printable, latex, sql };

Style style_of(std::u32string_view w) {
  if (w.empty()) return Style::plain;
  switch (w[0]) {
    case U'\\': return w.size() > 1 && (w[1] == U'u' || w[1] == U'"' || w[1] == U'/') ? Style::json : Style::latex;
    case U'&': return Style::html;
    case U'%':
    case U'+': return Style::percent;
    case U'=':
    case U'_': return Style::quoted_printable;
    case U'~': return Style::latex;
    case U'\'': return Style::sql;
    default: return Style::plain;
  }
}

Text hex_bytes(char32_t c, char32_t sign) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  Text out;
  for (const unsigned char b : core::to_utf8(c)) {
    out += sign;
    out += static_cast<char32_t>(kHex[b >> 4]);
    out += static_cast<char32_t>(kHex[b & 15]);
  }
  return out;
}

Text json_escape(char32_t c) {
  static constexpr char kHex[] = "0123456789abcdef";
  auto unit = [](std::uint32_t u) {
    Text t = U"\\u";
    for (int shift = 12; shift >= 0; shift -= 4) t += static_cast<char32_t>(kHex[(u >> shift) & 15]);
    return t;
  };
  if (c < 0x10000) return unit(c);
  const std::uint32_t v = static_cast<std::uint32_t>(c) - 0x10000;
  return unit(0xD800 + (v >> 10)) + unit(0xDC00 + (v & 0x3FF));
}

// A character written escaped in `style`; `forced` escapes one the style
// could leave plain.
std::optional<Text> escaped(char32_t c, Style style, bool forced) {
  switch (style) {
    case Style::json:
      if (c == U'"' || c == U'\\') return Text{U'\\', c};
      if (c >= 0x80 || forced) return json_escape(c);
      return std::nullopt;
    case Style::html:
      if (c == U'&') return Text(U"&amp;");
      if (c == U'<') return Text(U"&lt;");
      if (c >= 0x80 || forced) return U"&#" + core::to_u32(std::to_string(static_cast<std::uint32_t>(c))) + U";";
      return std::nullopt;
    case Style::percent:
      if (c >= 0x80 || forced || Text(U" %&+=?#@/:;\"'<>").find(c) != Text::npos) return hex_bytes(c, U'%');
      return std::nullopt;
    case Style::quoted_printable:
      if (c >= 0x80 || forced || c == U'=' || c == U'?' || c == U'_') return hex_bytes(c, U'=');
      return std::nullopt;
    case Style::sql:
      if (c == U'\'') return Text(U"''");
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// `fake` written the way `written` writes `real`: each character the
// written form escapes is escaped alike, the others by the rules of its
// encoding. Nothing when the result would read as `fake` itself and the
// encoding has no harmless escape for a plain letter.
std::optional<Text> written_like(const DecodedText& decoded, std::size_t at, const Text& real, const Text& fake) {
  std::unordered_map<char32_t, Text> seen;
  std::vector<std::pair<std::size_t, Text>> breaks;  // soft line breaks before the k-th character
  std::vector<std::pair<std::size_t, Text>> wraps;   // quoted wraps written for the k-th character
  Style style = Style::plain;
  for (std::size_t k = 0; k < real.size(); ++k) {
    Text w = decoded.written(at + k, at + k + 1);
    // A soft line break goes with the place, not with the character.
    for (const std::u32string_view soft : {std::u32string_view(U"=\r\n"), std::u32string_view(U"=\n")}) {
      while (w.size() > soft.size() && std::u32string_view(w).substr(0, soft.size()) == soft) {
        breaks.emplace_back(k, Text(soft));
        w.erase(0, soft.size());
      }
    }
    if (w.size() == 1 && w[0] == real[k]) continue;
    // The wrap of a quoted reply that stands for a blank inside a number
    // ("0044\n> 0532") goes with the place as well: it comes at the blank
    // of the surrogate nearest to it.
    if (real[k] == U' ' && w.find(U'\n') != Text::npos) {
      wraps.emplace_back(k, std::move(w));
      continue;
    }
    if (style == Style::plain) style = style_of(w);
    seen.emplace(real[k], std::move(w));
  }
  if (fake.empty() || style == Style::latex || (style == Style::plain && breaks.empty() && wraps.empty()))
    return std::nullopt;
  // The surrogate's characters, each written as the encoding writes it.
  std::vector<Text> written;
  for (const char32_t c : fake) {
    if (const auto it = seen.find(c); it != seen.end()) {
      written.push_back(it->second);
    } else if (const auto e = escaped(c, style, false)) {
      written.push_back(*e);
    } else {
      written.push_back(Text(1, c));
    }
  }
  Text plain_written;
  for (const Text& w : written) plain_written += w;
  if (plain_written == fake && breaks.empty() && wraps.empty()) {
    // Every character of the surrogate reads plain: its first letter is
    // written escaped, so this spelling has a surrogate of its own.
    const auto first = style == Style::sql ? std::nullopt : escaped(fake[0], style, true);
    if (!first) return std::nullopt;
    written[0] = *first;
  }
  // The soft line breaks at the same places, inside the surrogate.
  for (const auto& [k, soft] : breaks) {
    const std::size_t to = std::clamp<std::size_t>(k, 1, written.size() - 1);
    if (written.size() > 1) written[to] = soft + written[to];
  }
  for (const auto& [k, wrap] : wraps) {
    std::optional<std::size_t> nearest;
    for (std::size_t i = 0; i < fake.size(); ++i) {
      if (fake[i] != U' ' || written[i] != U" ") continue;
      const std::size_t d = i > k ? i - k : k - i;
      if (!nearest || d < (*nearest > k ? *nearest - k : k - *nearest)) nearest = i;
    }
    if (!nearest) return std::nullopt;  // no blank to carry the wrap
    written[*nearest] = wrap;
  }
  Text out;
  for (const Text& w : written) out += w;
  if (out == fake) return std::nullopt;
  return out;
}

// The starts of `needle` in `hay`, not overlapping.
std::vector<std::size_t> starts_of(std::u32string_view hay, std::u32string_view needle) {
  std::vector<std::size_t> at;
  for (std::size_t p = hay.find(needle); p != std::u32string_view::npos; p = hay.find(needle, p + needle.size()))
    at.push_back(p);
  return at;
}

}  // namespace

void written_reals(const DecodedText& decoded, Text& out, std::vector<session::ChangeRecord>& changes,
                   session::Session& s) {
  if (decoded.empty()) return;
  const std::u32string_view view = decoded.text;
  std::vector<session::ChangeRecord> added;
  // The values and surrogates as the changes give them, before any is
  // respelled: a shorter value inside a longer one ("Begoña" inside "Begoña
  // Núñez") is written by the longer one's surrogate there.
  std::vector<std::pair<Text, Text>> given;
  for (const session::ChangeRecord& c : changes)
    if (!c.real.empty() && !c.fake.empty()) given.emplace_back(c.real, c.fake);
  // Whether [at, at + size) lies inside a place of a longer one of `longer` in `hay`.
  auto inside_longer = [](std::u32string_view hay, const std::vector<Text>& longer, std::size_t at, std::size_t size) {
    for (const Text& l : longer) {
      if (l.size() <= size) continue;
      const std::size_t lo = at + size > l.size() ? at + size - l.size() : 0;
      for (std::size_t p = hay.find(l, lo); p != std::u32string_view::npos && p <= at; p = hay.find(l, p + 1))
        if (p + l.size() >= at + size) return true;
    }
    return false;
  };
  for (session::ChangeRecord& c : changes) {
    if (c.real.empty() || c.fake.empty()) continue;
    // Every place of the value in the decoded view with its spelling.
    std::vector<std::pair<std::size_t, Text>> places;
    for (const std::size_t p : starts_of(view, c.real)) {
      const std::size_t k = first_reference_from(decoded, p);
      const bool plain = k >= decoded.references.size() || decoded.references[k].at >= p + c.real.size();
      places.emplace_back(p, plain ? c.real : decoded.written(p, p + c.real.size()));
    }
    if (places.empty()) continue;
    const Text first = places.front().second;
    const bool one_spelling = std::all_of(places.begin(), places.end(), [&](const auto& pl) { return pl.second == first; });
    if (one_spelling) {
      if (first == c.real) continue;
      auto back = s.fake_to_real.find(c.fake);
      if (back != s.fake_to_real.end() && back->second == c.real) back.value() = first;
      c.real = first;
      continue;
    }
    // A value written several ways ("Ingo_Vesper" in an encoded word,
    // "Ingo Vesper" in the body): each spelling gets the surrogate written
    // the same way, so each place restores as it was written. The
    // surrogate's places in the output pair with the value's places in
    // order; where they do not, the value keeps its decoded form.
    // Only the places of the value standing on its own pair with the
    // surrogate's places on their own: one inside a longer value is
    // restored by that value's surrogate, and rewriting it there would
    // break that surrogate.
    std::vector<Text> longer_reals, longer_fakes;
    for (const auto& [r, f] : given) {
      longer_reals.push_back(r);
      longer_fakes.push_back(f);
    }
    for (const session::ChangeRecord& e : added) longer_fakes.push_back(e.fake);
    std::erase_if(places, [&](const auto& pl) { return inside_longer(view, longer_reals, pl.first, c.real.size()); });
    std::vector<std::size_t> fakes = starts_of(out, c.fake);
    std::erase_if(fakes, [&](std::size_t f) { return inside_longer(out, longer_fakes, f, c.fake.size()); });
    if (places.empty() || fakes.size() != places.size()) continue;
    // Where no place writes the value plainly, the first spelling keeps the
    // plain surrogate.
    const bool plain_place = std::any_of(places.begin(), places.end(), [&](const auto& pl) { return pl.second == c.real; });
    const Text kept = plain_place ? c.real : places.front().second;
    std::unordered_map<Text, Text> spelled;  // spelling -> surrogate written alike
    bool usable = true;
    for (const auto& [p, w] : places) {
      if (w == kept || spelled.count(w)) continue;
      const auto fake_w = written_like(decoded, p, c.real, c.fake);
      if (!fake_w || s.fake_to_real.contains(*fake_w) || s.real_to_fake.contains(w) ||
          std::any_of(spelled.begin(), spelled.end(), [&](const auto& e) { return e.second == *fake_w; })) {
        usable = false;
        break;
      }
      spelled.emplace(w, *fake_w);
    }
    if (!usable) continue;
    Text rewritten;
    std::size_t from = 0;
    for (std::size_t n = 0; n < places.size(); ++n) {
      const Text& w = places[n].second;
      if (w == kept) continue;
      rewritten.append(out, from, fakes[n] - from);
      rewritten += spelled.at(w);
      from = fakes[n] + c.fake.size();
    }
    rewritten.append(out, from);
    out = std::move(rewritten);
    if (kept != c.real) {
      auto back = s.fake_to_real.find(c.fake);
      if (back != s.fake_to_real.end() && back->second == c.real) back.value() = kept;
      c.real = kept;
    }
    for (const auto& [w, fake_w] : spelled) {
      s.real_to_fake[w] = fake_w;
      s.fake_to_real[fake_w] = w;
      session::ChangeRecord extra = c;
      extra.real = w;
      extra.fake = fake_w;
      extra.reused = false;
      added.push_back(std::move(extra));
    }
  }
  changes.insert(changes.end(), added.begin(), added.end());
}

}  // namespace kestravane::engine::markup

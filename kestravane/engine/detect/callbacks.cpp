#include "kestravane/engine/detect/callbacks.h"

#include <unordered_set>

#include "kestravane/core/letter_runs.h"
#include "kestravane/core/unicode.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "kestravane/core/utf.h"
#include "kestravane/engine/surrogate/generators.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/engine/surrogate/organizations.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/session/markers.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;

// Calls `put(c)` for each character of the place fold of `text` (lower
// case, ß to ss, umlauts to two letters) until it returns false; false
// then.
template <class Put>
bool each_folded(std::u32string_view text, Put&& put) {
  auto emit = [&](char32_t c) {
    const std::u32string_view spelled = lexicon::spelled_umlaut(c);
    if (spelled.empty()) return put(c);
    return put(spelled[0]) && put(spelled[1]);
  };
  // core::lower maps character by character, but for the capital sigma,
  // whose small form depends on its neighbours. Without one, ASCII is
  // lowered in place and only the other characters go through core::lower
  // (the whole input of a call comes through here once).
  if (text.find(U'\u03A3') != std::u32string_view::npos) {
    for (const char32_t c : core::lower(text))
      if (!emit(c)) return false;
    return true;
  }
  for (const char32_t c : text) {
    if (c < 0x80) {
      if (!emit(c >= U'A' && c <= U'Z' ? c + 32 : c)) return false;
      continue;
    }
    for (const char32_t l : core::lower(std::u32string_view(&c, 1)))
      if (!emit(l)) return false;
  }
  return true;
}

// The place fold of `text` written into `out` (replacing its content).
void fold_umlauts_into(std::u32string_view text, Text& out) {
  out.clear();
  out.reserve(text.size());
  each_folded(text, [&](char32_t c) {
    out += c;
    return true;
  });
}

Text fold_umlauts(std::u32string_view text) {
  Text out;
  fold_umlauts_into(text, out);
  return out;
}

// Is `folded` the place fold of `text`? Without building the fold.
bool folds_to(std::u32string_view text, std::u32string_view folded) {
  std::size_t at = 0;
  return each_folded(text, [&](char32_t c) { return at < folded.size() && folded[at++] == c; }) &&
         at == folded.size();
}

bool whole_word_in(std::u32string_view hay, std::u32string_view word) {
  if (word.empty()) return false;
  for (std::size_t pos = hay.find(word); pos != std::u32string_view::npos; pos = hay.find(word, pos + 1)) {
    const bool left = pos == 0 || !core::is_word_char(hay[pos - 1]);
    const std::size_t e = pos + word.size();
    const bool right = e == hay.size() || !core::is_word_char(hay[e]);
    if (left && right) return true;
  }
  return false;
}

// The place fold of the single character `c` in buf, by each_folded; its
// length, or 0 for the capital sigma, whose fold depends on its neighbours.
// A character lowers to at most two characters and each of those folds to
// at most two, so the fold fits (a longer one would be cut).
std::size_t fold_char(char32_t c, char32_t (&buf)[4]) {
  if (c == U'\u03A3') return 0;
  std::size_t n = 0;
  each_folded(std::u32string_view(&c, 1), [&](char32_t f) {
    if (n < 4) buf[n++] = f;
    return true;
  });
  return n;
}

// The first position from `i` on whose character may fold to something that
// begins with `first`: a character beyond ASCII, or `first` itself or (for a
// small ASCII letter) its capital; text.size() when none.
std::size_t next_candidate(std::u32string_view text, std::size_t i, char32_t first) {
  const char32_t other = first >= U'a' && first <= U'z' ? first - 32 : first;
  const std::size_t n = text.size();
#if defined(__SSE2__)
  // Eight characters at a time: most letters hold no candidate at all.
  const __m128i a = _mm_set1_epi32(static_cast<int>(first));
  const __m128i b = _mm_set1_epi32(static_cast<int>(other));
  const __m128i ascii_max = _mm_set1_epi32(0x7F);
  for (; i + 8 <= n; i += 8) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i + 4));
    // Code points stay below 2^31, so the signed comparison is exact; a
    // larger value counts as a candidate too.
    const __m128i hx = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(x, a), _mm_cmpeq_epi32(x, b)),
                                    _mm_or_si128(_mm_cmpgt_epi32(x, ascii_max), _mm_cmplt_epi32(x, _mm_setzero_si128())));
    const __m128i hy = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(y, a), _mm_cmpeq_epi32(y, b)),
                                    _mm_or_si128(_mm_cmpgt_epi32(y, ascii_max), _mm_cmplt_epi32(y, _mm_setzero_si128())));
    const unsigned lanes = static_cast<unsigned>(_mm_movemask_epi8(hx)) |
                           static_cast<unsigned>(_mm_movemask_epi8(hy)) << 16;
    if (lanes != 0) return i + static_cast<std::size_t>(__builtin_ctz(lanes)) / 4;
  }
#endif
  for (; i < n; ++i) {
    const char32_t c = text[i];
    if (c >= 0x80 || c == first || c == other) return i;
  }
  return n;
}

// Python's strip() as a view.
std::u32string_view strip_view(std::u32string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && core::is_space(s[a])) ++a;
  while (b > a && core::is_space(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// The code and the city (stripped) of "code city", as views into `value`;
// both empty when there is no city.
std::pair<std::u32string_view, std::u32string_view> split_code_city(std::u32string_view value) {
  const std::u32string_view t = strip_view(value);
  std::size_t i = 0;
  while (i < t.size() && !core::is_space(t[i])) ++i;
  std::size_t j = i;
  while (j < t.size() && core::is_space(t[j])) ++j;
  if (i == 0 || j >= t.size()) return {};
  return {t.substr(0, i), strip_view(t.substr(j))};
}

}  // namespace

Text place_fold(std::u32string_view text) { return fold_umlauts(text); }

// But for the capital sigma every character folds on its own, so the fold
// of the text need not be built: only the characters that may begin `word`
// are folded, with the following ones while they match and the neighbours
// for the word boundaries. A capital sigma among them sends the question to
// the fold of the whole text.
bool place_fold_has_word(std::u32string_view text, std::u32string_view word) {
  if (word.empty()) return false;
  const std::size_t n = text.size();
  auto whole_fold_has = [&] { return whole_word_in(place_fold(text), word); };
  char32_t here[4], next[4];
  for (std::size_t i = next_candidate(text, 0, word[0]); i < n; i = next_candidate(text, i + 1, word[0])) {
    const std::size_t here_size = fold_char(text[i], here);
    if (here_size == 0) return whole_fold_has();
    for (std::size_t k = 0; k < here_size; ++k) {
      if (here[k] != word[0]) continue;
      // The folded character before the match.
      if (k > 0) {
        if (core::is_word_char(here[k - 1])) continue;
      } else if (i > 0) {
        char32_t before[4];
        const std::size_t size = fold_char(text[i - 1], before);
        if (size == 0) return whole_fold_has();
        if (core::is_word_char(before[size - 1])) continue;
      }
      // The rest of the word, read on through the folds of the following
      // characters.
      const char32_t* cur = here;
      std::size_t cur_size = here_size, at = k + 1, ci = i, matched = 1;
      bool same = true;
      while (matched < word.size()) {
        if (at == cur_size) {
          if (++ci == n) {
            same = false;
            break;
          }
          cur_size = fold_char(text[ci], next);
          if (cur_size == 0) return whole_fold_has();
          cur = next;
          at = 0;
        }
        if (cur[at] != word[matched]) {
          same = false;
          break;
        }
        ++at;
        ++matched;
      }
      if (!same) continue;
      // The folded character after the match.
      if (at < cur_size) {
        if (core::is_word_char(cur[at])) continue;
      } else if (ci + 1 < n) {
        char32_t after[4];
        if (fold_char(text[ci + 1], after) == 0) return whole_fold_has();
        if (core::is_word_char(after[0])) continue;
      }
      return true;
    }
  }
  return false;
}

Text org_word_fold(std::u32string_view word) {
  Text out;
  for (char32_t c : fold_umlauts(word))
    if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9')) out += c;
  return out;
}

std::optional<Text> PipelineCallbacks::resolved_fake(std::u32string_view real) const {
  auto& s = m_.session();
  auto it = s.real_to_fake.find(Text(real));
  if (it == s.real_to_fake.end()) return std::nullopt;
  auto mk = m_.marker_map().find(it->second);
  if (mk != m_.marker_map().end()) return mk->second;
  return it->second;
}

Text PipelineCallbacks::keep_released(std::u32string_view text) {
  auto& s = m_.session();
  if (auto key = m_._folded_match_key(s.fake_to_real, text)) {
    auto it = s.fake_to_real.find(*key);
    if (it != s.fake_to_real.end() && it->second != text) m_._supersede_colliding_fake(*key);
  } else if (auto rkey = m_._folded_match_key(s.retired, text)) {
    auto it = s.retired.find(*rkey);
    if (it != s.retired.end() && it->second != text) m_._supersede_colliding_fake(*rkey);
  }
  Text marker = session::keep_marker(m_.marker_counter().next());
  m_.marker_map()[marker] = Text(text);
  return marker;
}

void PipelineCallbacks::register_place(std::u32string_view plz_city) {
  auto& s = m_.session();
  // A river or region after a slash ("21481 Lauenburg/Elbe") is no part
  // of the town's name where the text names the town alone.
  const auto town = [](std::u32string_view c) { return Text(c.substr(0, c.find(U'/'))); };
  const Text city = town(split_code_city(plz_city).second);
  if (city.empty()) return;
  if (city.find(U' ') != Text::npos || city.find(U'-') != Text::npos || city.size() < 4) return;
  if (!core::is_upper_char(city.front())) return;
  if (is_place_homograph(core::lower(city))) return;
  if (lexicon::is_known_first_name(city) || lexicon::is_ambiguous_surname(city)) return;
  if (s.real_to_fake.count(city)) return;
  const auto fake = resolved_fake(strip_view(plz_city));
  if (!fake) return;
  const Text fcity = town(split_code_city(*fake).second);
  if (fcity.empty() || fcity == city || s.fake_to_real.count(fcity) || s.retired.count(fcity)) return;
  const Text fc = place_fold(city), ff = place_fold(fcity);
  if (ff.empty() || ff == fc) return;
  if (place_fold_has_word(m_.input(), ff)) return;
  // The folds of the values are made one after another in one buffer.
  Text folded;
  for (const auto& [real, _] : s.real_to_fake) {
    // A value without a character that may fold to the city's first letter
    // cannot hold its fold.
    if (next_candidate(real, 0, ff[0]) == real.size()) continue;
    fold_umlauts_into(real, folded);
    if (folded.find(ff) != Text::npos) return;
  }
  for (const auto& [_, real] : s.fake_to_real) {
    if (next_candidate(real, 0, ff[0]) == real.size()) continue;  // as above
    const std::u32string_view rest = split_code_city(real).second;
    if (!rest.empty() && folds_to(rest, ff)) return;
  }
  s.real_to_fake[city] = fcity;
  s.real_categories[city] = "ORT";
  if (!is_place_homograph(core::lower(fcity))) s.fake_to_real[fcity] = city;
  places_[city] = fcity;
}

bool PipelineCallbacks::place_echo(std::u32string_view word) const { return places_.count(Text(word)) > 0; }

std::optional<Text> PipelineCallbacks::org_spelling(std::u32string_view word) const {
  const Text target = org_word_fold(word);
  if (target.empty()) return std::nullopt;
  auto& s = m_.session();
  for (const auto& [real, _] : s.real_to_fake) {
    auto cat = s.real_categories.find(real);
    if (cat == s.real_categories.end() || (cat->second != "FIRMA" && cat->second != "AGEB" && cat->second != "UFB"))
      continue;
    std::optional<Text> found;
    core::for_each_letter_run(real, [&](std::size_t i, std::size_t j) {
      Text run = real.substr(i, j - i);
      if (core::isupper(run) || org_word_fold(run) != target) return true;
      found = std::move(run);
      return false;
    });
    if (found) return found;
  }
  return std::nullopt;
}

std::set<Text> PipelineCallbacks::known_words() const {
  std::set<Text> out;
  auto add_runs = [&](std::u32string_view v, std::size_t shortest) {
    core::for_each_letter_run(v, [&](std::size_t i, std::size_t j) {
      if (j - i >= shortest) out.insert(org_word_fold(v.substr(i, j - i)));
    });
  };
  auto& s = m_.session();
  for (const auto& [real, _] : s.real_to_fake) {
    auto cat = s.real_categories.find(real);
    // A name part of three letters ("Obi" of "Obi-Whitlock") is one the
    // leak tripwire looks for: left in a web address it would go out in
    // clear. Firm names keep four (their short words are forms: "Ltd").
    if (cat != s.real_categories.end() && (cat->second == "P" || cat->second == "FIRMA"))
      add_runs(real, cat->second == "P" ? 3 : 4);
  }
  for (const auto& p : m_.name_parts()) add_runs(p, 3);
  return out;
}

bool PipelineCallbacks::known_person_words(std::u32string_view words) const {
  if (words.empty()) return false;
  for (const auto& [real, category] : m_.session().real_categories) {
    if (category != "P" || real.size() < words.size()) continue;
    const std::size_t at = real.size() - words.size();
    if (std::u32string_view(real).substr(at) == words && (at == 0 || real[at - 1] == U' ')) return true;
  }
  return false;
}

std::optional<Text> PipelineCallbacks::marker_real(std::u32string_view marker) const {
  const Text mk(marker);
  if (mk.rfind(U"__KQ_KEEP_", 0) == 0) {
    auto it = m_.marker_map().find(mk);
    if (it != m_.marker_map().end()) return it->second;
    return std::nullopt;
  }
  if (mk.rfind(U"__KQ_REUSE_", 0) == 0) {
    for (const auto& r : m_.reuse_entries())
      if (r.marker == mk) return r.real;
    return std::nullopt;
  }
  // A category marker stands in the session for the real value recorded
  // under it in this call.
  return m_.marker_real(mk);
}

bool PipelineCallbacks::may_alias_org() {
  const auto& s = m_.session();
  const auto size = static_cast<std::int64_t>(s.org_map.size());
  if (size != org_map_size_seen_) {
    org_map_size_seen_ = size;
    org_map_has_alias_ = false;
    for (const auto& [key, _] : s.org_map)
      if (!key.empty() && key.front() == U'~') {
        org_map_has_alias_ = true;
        break;
      }
  }
  return org_map_has_alias_;
}

std::optional<OrgAlias> PipelineCallbacks::org_alias(std::u32string_view word) {
  if (!may_alias_org()) return std::nullopt;
  auto hit = organizations::alias_lookup(m_.session(), word);
  if (!hit) return std::nullopt;
  return OrgAlias{hit->core, hit->genitive};
}

std::optional<Text> PipelineCallbacks::url_fake(std::u32string_view address, const std::set<Text>& words) const {
  const auto& f2r = m_.session().fake_to_real;
  for (int attempt = 0; attempt < 8; ++attempt) {
    Text seed(address);
    if (attempt) seed += Text(1, U'\0') + U"retry" + core::to_u32(std::to_string(attempt));
    // The generator derives its choices from the value string; the retry
    // suffix after NUL only varies the seed.
    const Text fake = generate_web_url(seed, words);
    auto it = f2r.find(fake);
    if (it == f2r.end() || it->second == address) return fake;
  }
  return std::nullopt;
}

std::optional<Text> PipelineCallbacks::email_fake(std::u32string_view address, const std::set<Text>& words) const {
  auto& s = m_.session();
  if (_find_persona_for_email(address, &s)) return std::nullopt;
  const std::size_t at = address.find(U'@');
  if (at == std::u32string_view::npos) return std::nullopt;
  const Text local(address.substr(0, at)), domain(address.substr(at + 1));
  static constexpr std::u32string_view kScheme = U"https://";
  auto url = url_fake(Text(kScheme) + domain, words);
  if (!url || !url->starts_with(kScheme)) return std::nullopt;
  const Text rest = url->substr(kScheme.size());
  if (rest == domain) return std::nullopt;
  const Text fake = local + U"@" + rest;
  auto it = s.fake_to_real.find(fake);
  if (it != s.fake_to_real.end() && it->second != address) return std::nullopt;
  const Text folded = core::casefold(fake);
  if (folded == core::casefold(address)) return std::nullopt;
  for (const auto& [f, real] : s.fake_to_real)
    if (real != address && core::casefold(f) == folded) return std::nullopt;
  return fake;
}

void PipelineCallbacks::bind(PipelineContext& ctx) {
  ctx.replace_or_reuse = [this](std::u32string_view v, const std::string& cat, const ReplaceArgs& a) {
    return m_.replace_or_reuse(v, cat, a);
  };
  ctx.name_parts = &m_.name_parts();
  ctx.keep_released = [this](std::u32string_view t) { return keep_released(t); };
  ctx.mint_alias = [this](std::u32string_view v, bool female) { return m_.mint_person_alias(v, female); };
  ctx.register_place = [this](std::u32string_view v) { register_place(v); };
  ctx.place_echo = [this](std::u32string_view w) { return place_echo(w); };
  ctx.may_echo_place = [this] { return !places_.empty(); };
  ctx.org_spelling = [this](std::u32string_view w) { return org_spelling(w); };
  ctx.known_words = [this] { return known_words(); };
  ctx.marker_real = [this](std::u32string_view mk) { return marker_real(mk); };
  ctx.known_person_words = [this](std::u32string_view w) { return known_person_words(w); };
  ctx.org_alias = [this](std::u32string_view w) { return org_alias(w); };
  ctx.may_alias_org = [this] { return may_alias_org(); };
  ctx.url_fake = [this](std::u32string_view a, const std::set<Text>& w) { return url_fake(a, w); };
  ctx.email_fake = [this](std::u32string_view a, const std::set<Text>& w) { return email_fake(a, w); };
}

}  // namespace kestravane::engine

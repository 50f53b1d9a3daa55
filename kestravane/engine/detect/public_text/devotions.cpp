#include "kestravane/engine/detect/public_text/devotions.h"

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"

namespace kestravane::engine {
namespace {

// The one a feast honours, as its name writes it.
const char32_t* const kHonoured =
    UR"~((?:Virgen|Vierge|Nuestra[ \t]+Señora|Notre[ \t-]+Dame|Sant[íi]simo|Saint[ \t-]+Sacrement))~";

const core::Regex& honoured_in_value() {
  static const auto re =
      core::Regex::compile(std::u32string(UR"~((?<!\w))~") + kHonoured + UR"~((?!\w))~", core::RE_NONE);
  return *re;
}

// What follows a feast's name: the one it honours or the devotion's
// adjective.
const core::Regex& feast_after() {
  static const auto re = core::Regex::compile(
      std::u32string(UR"~(\A[ \t]+(?:de(?:[ \t]+la)?|del|du|de[ \t]+l')[ \t]*)~") + kHonoured +
          UR"~((?!\w)|\A[ \t]+(?:eucar[íi]stic[ao]s?|eucharisti(?:que|c)s?|ayı\w*|bayram\w*)(?!\w))~",
      core::RE_IGNORECASE);
  return *re;
}

// A saint's or a devotion's title before the name: the patron of a parish,
// a church, a brotherhood or a feast ("Pfarre Hl. Florian", "Kirche hl.
// Michael", "Fest des heiligen Martin", "Cofradía de Nuestro Padre Jesús
// Nazareno", "Nuestra Señora del Carmen", "FIESTAS DE SANTIAGO").
const core::Regex& saint_title_before() {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<![\w.])(?:hl\.|hll\.|heilige[nrs]?|nuestr[oa][ \t]+(?:padre|señora)(?:[ \t]+de(?:l|[ \t]+la)?)?|)~"
          UR"~((?:virgen|cristo|fiestas(?:[ \t]+patronales)?|festividad)[ \t]+de(?:l|[ \t]+la)?)[ \t]*\Z)~"),
      core::RE_IGNORECASE);
  return *re;
}

const core::Regex& saint_title_leading() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~(\A(?:Hl\.|Hll\.|Heilige[nrs]?)[ \t]+\w)~"), core::RE_NONE);
  return *re;
}

}  // namespace

bool saint_name(std::u32string_view text, std::u32string_view value) {
  if (value.empty()) return false;
  if (saint_title_leading().search(value)) return true;
  // "Señora del Carmen" or "Padre Jesús" after "Nuestra"/"Nuestro": the
  // title's own words open the value.
  static const auto title_words = core::Regex::compile(std::u32string_view(UR"~(\A(?:Señora|Padre)[ \t]+\w)~"));
  static const auto our = core::Regex::compile(std::u32string_view(UR"~((?<!\w)nuestr[oa][ \t]+\Z)~"),
                                               core::RE_IGNORECASE);
  const bool titled = title_words->search(value).has_value();
  bool seen = false;
  for (std::size_t at = text.find(value); at != std::u32string_view::npos; at = text.find(value, at + 1)) {
    const std::size_t end = at + value.size();
    if ((at > 0 && core::is_alpha(text[at - 1])) || (end < text.size() && core::is_alpha(text[end]))) continue;
    const std::size_t from = at > 40 ? at - 40 : 0;
    const auto before = text.substr(from, at - from);
    if (!saint_title_before().search(before) && !(titled && our->search(before))) return false;
    seen = true;
  }
  return seen;
}

bool izafet_compound(std::u32string_view text, std::u32string_view value) {
  // The link of the compound's first word: a word of three letters or more
  // (an apostrophe inside, as in "Kur'an"), a hyphen and one vowel. A name
  // spelled letter by letter ("S-Z-Y-M-A-N-S-K-I") has no such word.
  auto link_at_end = [](std::u32string_view w) {
    if (w.size() < 5 || w[w.size() - 2] != U'-') return false;
    const char32_t v = w.back();
    if (!(v == U'i' || v == U'ı' || v == U'u' || v == U'ü' || v == U'İ' || v == U'I' || v == U'U' || v == U'Ü'))
      return false;
    const auto word = w.substr(0, w.size() - 2);
    std::size_t letters = 0;
    for (char32_t c : word) {
      if (core::is_alpha(c)) ++letters;
      else if (c != U'\'' && c != U'’') return false;
    }
    return letters >= 3;
  };
  std::size_t tail = value.size();
  while (tail > 0 && (value[tail - 1] == U' ' || value[tail - 1] == U'\t')) --tail;
  std::size_t head = tail;
  while (head > 0 && value[head - 1] != U' ' && value[head - 1] != U'\t') --head;
  if (link_at_end(value.substr(head, tail - head))) return true;
  bool seen = false;
  for (std::size_t at = text.find(value); at != std::u32string_view::npos; at = text.find(value, at + 1)) {
    const std::size_t end = at + value.size();
    if ((at > 0 && core::is_alpha(text[at - 1])) || (end < text.size() && core::is_alpha(text[end]))) continue;
    std::size_t e = at;
    if (e == 0 || text[e - 1] != U' ') return false;
    --e;
    std::size_t b = e;
    while (b > 0 && !core::is_space(text[b - 1])) --b;
    if (!link_at_end(text.substr(b, e - b))) return false;
    seen = true;
  }
  return seen;
}

bool devotion_name(std::u32string_view text, std::u32string_view value) {
  if (value.empty()) return false;
  if (honoured_in_value().search(value)) return true;
  bool seen = false;
  for (std::size_t at = text.find(value); at != std::u32string_view::npos; at = text.find(value, at + 1)) {
    const std::size_t end = at + value.size();
    if ((at > 0 && core::is_alpha(text[at - 1])) || (end < text.size() && core::is_alpha(text[end]))) continue;
    if (!feast_after().search(text.substr(end, 40))) return false;
    seen = true;
  }
  return seen;
}

}  // namespace kestravane::engine

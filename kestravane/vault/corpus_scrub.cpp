// Scrubbing a value out of corpus texts (whole words, possessive "s").
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/vault/corpus_limits.h"

namespace kestravane::vault {

std::pair<std::string, std::size_t> scrub_value(const std::string& text, const std::string& value) {
  const std::u32string v = core::strip(core::to_u32(value));
  // Counted in code points after trimming, so an umlaut counts once.
  if (v.size() < 3) return {text, 0};
  // Escaping makes a value like "A.B" literal. The lookarounds demand word boundaries: "Anna" also
  // hits "Annas" and "Anna's", but not "Annabel".
  const std::u32string pat = U"(?<!\\w)" + core::regex_escape(v) + U"(?:['\u2019]?s)?(?!\\w)";
  const auto re = core::Regex::cached(pat, core::RE_IGNORECASE);
  auto [out, n] = re->subn([](const core::Match&) { return std::u32string(U"[[KQ_MISS]]"); }, core::to_u32(text));
  return {core::to_utf8(out), n};
}

}  // namespace kestravane::vault

#include "kestravane/engine/rules/leak_rule.h"

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/countries/country.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine {

std::u32string leak_fold(std::u32string_view text) { return lexicon::fold_dotless_i(lexicon::norm(text)); }

std::u32string leak_normalise(std::u32string_view text) {
  return core::strip(core::collapse_whitespace(core::nfc(text)));
}

bool leak_turkish_scope(const session::Session* s) {
  if (s && !s->country.empty()) return s->country == "TR";
  return lexicon::active_country() == "TR";
}

std::u32string leak_word_pattern(std::u32string_view literal, std::u32string_view ending) {
  // A short literal keeps the underscore as part of a word: the echo of
  // known values leaves short values alone, so only the detection steps
  // replace them, and they read a word as \w+ does.
  if (literal.size() < _MIN_LEN)
    return U"(?<!\\w)" + core::regex_escape(literal) + std::u32string(ending) + U"(?!\\w)";
  return U"(?<![^\\W_])" + core::regex_escape(literal) + std::u32string(ending) + U"(?![^\\W_])";
}

std::u32string leak_part_ending(bool turkish) {
  return U"(?:" + (turkish ? std::u32string(lexicon::TR_FOLDED_ENDINGS) : std::u32string(U"s?")) + U")";
}

}  // namespace kestravane::engine

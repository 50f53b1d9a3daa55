/*
 * Reduces a marked text to its candidate name words, in text order with duplicates kept, filtering
 * first on exact spelling and then on lower-cased lists.
 */
#include "kestravane/engine/rules/learnable_tokens.h"

#include <unordered_set>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/person_patterns.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine {

std::vector<std::u32string> _learnable_tokens(std::u32string_view text) {
  if (lexicon::is_non_latin(text)) {
    std::u32string whole = core::strip(text);
    if (whole.empty()) return {};
    return {std::move(whole)};
  }
  static const std::unordered_set<std::u32string> skipped = {U"Frau", U"Herr", U"Sehr",  U"Dr.",
                                                             U"Fr.",  U"Hr.",  U"Prof.", U"Dipl.-Ing."};
  std::vector<std::u32string> out;
  for (auto& word : core::split(text)) {
    // Length counts the full stop, so "Dr." has three characters and needs the list, while "Dr"
    // already falls here.
    if (word.size() < 3 || skipped.count(word)) continue;
    // Lower-casing makes a capitalised "Von" drop out like "von".
    const std::u32string lower = core::lower(word);
    if (patterns::is_name_particle(lower) || lexicon::LOWERCASE_NON_SURNAMES().count(lower)) continue;
    out.push_back(std::move(word));
  }
  return out;
}

}  // namespace kestravane::engine

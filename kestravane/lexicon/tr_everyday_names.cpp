/*
 * Folds each listed surname into a set once, then answers lookups by folding the trimmed query the
 * same way.
 */
#include "kestravane/lexicon/tr_everyday_names.h"

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::lexicon {

const WordSet& EVERYDAY_NAME_KEYS() {
  static const WordSet keys = [] {
    WordSet out;
    for (const auto& w : load_list("tr_everyday_surnames.txt")) {
      out.insert(fold_key(w));
      // Folding keeps ş, so "Işık" needs two keys: "işik" and "isik".
      out.insert(fold_key(ascii_translit(w)));
    }
    return out;
  }();
  return keys;
}

bool is_everyday_surname(std::u32string_view word) { return EVERYDAY_NAME_KEYS().count(fold_key(core::strip(word))) != 0; }

}  // namespace kestravane::lexicon

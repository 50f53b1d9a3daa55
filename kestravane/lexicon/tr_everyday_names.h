// Turkish surnames that are also everyday words (Kaya "rock", Demir "iron",
// Yıldız "star"): such a word names a person only with evidence, and is
// never read as a given name with a glued ending.
//
// Loaded once from kestravane/lexicon/data/ on first use; immutable and
// thread-safe.
#pragma once

#include <string_view>

#include "kestravane/lexicon/word_lists.h"

namespace kestravane::lexicon {

// The fold keys (fold_key) of every listed surname in its Turkish and in
// its ASCII spelling ("yıldız" gives "yildiz").
const WordSet& EVERYDAY_NAME_KEYS();
// fold_key of the trimmed word is in EVERYDAY_NAME_KEYS.
bool is_everyday_surname(std::u32string_view word);

}  // namespace kestravane::lexicon

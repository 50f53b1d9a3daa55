// Verbs that a user might mark as a name by mistake ("zahlt", "haftet",
// "kündigt", ...): the learning rules warn before saving them, and name
// folding treats them as ordinary words. Loaded once; thread-safe.
#pragma once

#include <string>
#include <unordered_set>

namespace kestravane::lexicon {

// Lower case, as listed (umlaut and transliterated spellings).
const std::unordered_set<std::u32string>& CAUTION_WORDS();

}  // namespace kestravane::lexicon

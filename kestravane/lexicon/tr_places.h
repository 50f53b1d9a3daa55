// The Turkish provinces (81, in plate-code order) and six aliases in common
// use (Hakkâri, Afyon, Maraş, Urfa, Antep, İçel), as written. Loaded once
// from kestravane/lexicon/data/ on first use; immutable and thread-safe.
#pragma once

#include "kestravane/lexicon/word_lists.h"

namespace kestravane::lexicon {

const WordList& TR_IL_LIST();
const WordList& TR_IL_ALIASES();

}  // namespace kestravane::lexicon

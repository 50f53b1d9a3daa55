/*
 * Loads the verb list from the lexicon data on the first call; later calls return a reference to
 * the same set.
 */
#include "kestravane/lexicon/caution_words.h"

#include "kestravane/core/data_files.h"

namespace kestravane::lexicon {

const std::unordered_set<std::u32string>& CAUTION_WORDS() {
  static const std::unordered_set<std::u32string> words = [] {
    auto list = core::load_word_list(core::data_file("lexicon", "caution_verbs.txt"));
    return std::unordered_set<std::u32string>(list.begin(), list.end());
  }();
  return words;
}

}  // namespace kestravane::lexicon

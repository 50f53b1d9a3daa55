/*
 * Each accessor builds its collection in a function-local static on the first call and hands out a
 * reference to that one object. The merged and folded sets are derived from other accessors, so
 * their first call also triggers those loads.
 */
#include "kestravane/lexicon/stopwords.h"

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::lexicon {

const WordSet& STOPWORDS_WRITTEN() {
  static const WordSet s = load_set("stopwords_de.txt");
  return s;
}
const WordSet& LEGAL_ROLE_STOPWORDS() {
  static const WordSet s = load_set("legal_role_stopwords.txt");
  return s;
}
const WordSet& POSSESSED_THING_WORDS() {
  static const WordSet s = load_set("possessed_thing_words.txt");
  return s;
}
const WordSet& DEPARTMENT_WORDS() {
  static const WordSet s = load_set("department_words.txt");
  return s;
}
const WordSet& HR_BRANCH_WORDS() {
  static const WordSet s = load_set("hr_branch_words.txt");
  return s;
}

const WordSet& STOPWORDS() {
  static const WordSet s = [] {
    // Works on a copy, so the written base list stays as loaded.
    WordSet merged = STOPWORDS_WRITTEN();
    // Pointers avoid copying whole sets into the initializer list. Words in several lists
    // collapse: by the header's counts, 1,494 + 236 + 38 + 13 + 9 = 1,790 entries leave 1,758.
    for (const WordSet* part : {&LEGAL_ROLE_STOPWORDS(), &POSSESSED_THING_WORDS(), &DEPARTMENT_WORDS(), &HR_BRANCH_WORDS()})
      merged.insert(part->begin(), part->end());
    return merged;
  }();
  return s;
}

const WordSet& STOPWORDS_AMBIGUOUS_SURNAMES() {
  static const WordSet s = load_set("stopwords_ambiguous_surnames.txt");
  return s;
}
const WordSet& STOPWORDS_EN() {
  static const WordSet s = load_set("stopwords_en.txt");
  return s;
}
const WordSet& STOPWORDS_ES() {
  static const WordSet s = load_set("stopwords_es.txt");
  return s;
}
const WordList& STOPWORDS_TR() {
  static const WordList s = load_list("stopwords_tr.txt");
  return s;
}
const WordSet& STOPWORDS_TR_FOLDED() {
  static const WordSet s = [] {
    WordSet out;
    // Spellings that fold to the same key are kept once.
    for (const auto& w : STOPWORDS_TR()) out.insert(fold_key(w));
    return out;
  }();
  return s;
}
const WordSet& TRADE_WORDS() {
  static const WordSet s = load_set("trade_words.txt");
  return s;
}

bool is_tr_stopword(std::u32string_view token) {
  // Must use the same folding as the stored keys, or lookups would miss.
  const std::u32string key = fold_key(core::strip(token));
  // A token with an empty key is never a stop word, whatever the list holds.
  return !key.empty() && STOPWORDS_TR_FOLDED().count(key) != 0;
}

}  // namespace kestravane::lexicon

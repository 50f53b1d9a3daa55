/*
 * Serves two lists from function-local statics; a load that throws is tried again on the next
 * call.
 */
#include "kestravane/lexicon/tr_places.h"

namespace kestravane::lexicon {

const WordList& TR_IL_LIST() {
  static const WordList s = load_list("tr_provinces.txt");
  return s;
}

const WordList& TR_IL_ALIASES() {
  static const WordList s = load_list("tr_province_aliases.txt");
  return s;
}

}  // namespace kestravane::lexicon

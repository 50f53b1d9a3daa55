// The French order of a name in lists, tables and forms: the surname in
// capitals before the given name ("BORDES Francis", "DURAND Sophie").
//
// Elsewhere a word in capitals before a name is a heading or a code, and the
// rows keep it apart from the name after it; in French text a surname in
// capitals right before a known given name is that person's.
//
// Thread-safety: a pure function of its arguments and the lexicon's lists.
#pragma once

#include <string_view>

namespace kestravane::engine::person_spans {

// True when `surname` (one word in capitals, no given name or title) and
// `given` (one known given name, not in capitals) written one after the
// other are one person's name in French text. `before` is the text before
// the surname: a word in capitals right before it makes the pair the end
// of a heading or a booking ("RAPPORT ANNUEL Claire", "VIREMENT SALAIRE
// Nicolas"), no name.
bool surname_in_capitals_before_given(std::u32string_view surname, std::u32string_view given,
                                      std::u32string_view before);

}  // namespace kestravane::engine::person_spans

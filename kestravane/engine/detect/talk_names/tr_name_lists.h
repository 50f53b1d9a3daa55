// Given names in small letters in a list of names of a chat ("Takım A:
// tarık, onur, mert, bora, kaleci volkan").
//
// Chat typing writes names in small letters, where many Turkish given names
// are also ordinary words ("sefer", "gündüz", "bora", "mert"). A word in
// small letters is read as a name only where the list shape marks it: it
// is an item of a comma list on its line in which at least three items are
// listed given names, the word alone or after a role or a team word
// ("kaleci volkan").
//
// Thread-safety: a pure function over its arguments and the word tests of
// the call's lexicon.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine::talk_names {

// Whether the word text[start, end) in small letters is an item of a list
// of given names on its line (see above).
bool tr_small_name_in_list(std::u32string_view text, std::size_t start, std::size_t end);

}  // namespace kestravane::engine::talk_names

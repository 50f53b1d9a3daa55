// Two persons' names that a list writes with a comma between them, read as
// one value "Surname, Given" by the rows that read the list form.
//
// A roster cell or a list place holds two persons where each side of its
// one comma is a name in its usual order: a known given name first and a
// surname after it ("Xabier Etxeberria, Ainhoa Zabala"). The list form
// "Surname, Given" ("Etxeberria, Ainhoa", "García López, Ana María") has
// no given name before a surname on its left, so it stays one person; so
// do two single words ("Adeyemi, Tunde"), where a surname may be a given
// name of the lists as well.
//
// Thread-safety: pure functions over their arguments and the immutable word
// lists of the lexicon.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace kestravane::engine::person_spans {

// One name of a joined pair, as offsets into the value.
struct JoinedName {
  std::size_t start = 0;
  std::size_t end = 0;
};

// The two names of `value` when it is two persons' names joined by one
// comma (see above), each without the blanks around it; nothing (an empty
// vector) when the value is one person's name or no name.
std::vector<JoinedName> names_joined_by_comma(std::u32string_view value);

}  // namespace kestravane::engine::person_spans

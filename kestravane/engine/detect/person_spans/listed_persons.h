// Persons written by their surname alone in a list of attendance.
//
// Minutes, reports and rotas list the persons present, absent or on duty
// after a label, separated by commas, often by the surname alone or by the
// surname and an initial ("Anwesend: Kaltenbach, Vollmer, Kiefer, Rasch",
// "Besatzung TLF: Ketterer M., Huber, Wetzel", "Apologies: Hartley,
// Pemberton"). A bare word in such a list is a person where the label says the
// list holds persons (present, absent, apologies, crew) or where persons
// the call found stand among its items. A given name no list knows before
// a surname ("Caoimhe Dunleavy", "Ravi Mehta") is a person only where persons
// found stand in the same list. Every item must have the shape of
// a person: a value found as a person, or one capitalised word (with an
// initial after or before it) that is no ordinary word of the language, no
// title and no office. A list with any other item ("Anwesend: Vorstand,
// 11 Mitglieder") names no one by its bare words.
//
// Thread-safety: a pure function over its arguments and the lexicon's word
// tests.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::engine::person_spans {

struct ListedPerson {
  std::size_t start = 0;
  std::size_t end = 0;
};

// The bare persons of the lists of `text` (the working text, values found
// earlier replaced by markers). `person_marker` tells whether a marker
// stands for a person; `lang` is the dictionary language of the text ("de",
// "en", ...; "" when none).
std::vector<ListedPerson> listed_persons(std::u32string_view text,
                                         const std::function<bool(std::u32string_view marker)>& person_marker,
                                         std::string_view lang);

}  // namespace kestravane::engine::person_spans

// Birth dates that the prose of a life's story writes without a form's
// label: the date stands in the clause of a word of birth instead of right
// after "geboren am", "born on" or "né le".
//
//   before the date  a word of birth, then within the clause the date after
//                    its preposition: "born in Leeds on 3 May 1950",
//                    "nacido en Soria el 2 de mayo de 1931", "nací el ...",
//                    "nacieron Ana, el ..., y Luis, el ..."
//   after the date   the end of the clause says the birth: "wurde am
//                    3.5.1950 in Köln geboren", "kam am ... zur Welt", "ich
//                    bin am ... auf die Welt gekommen", Turkish "... İzmir
//                    doğumlu", "...'de Kars'ta doğdu"
//
// A word of death, marriage or baptism between the two, or the end of the
// sentence, makes the date another event's. Only a list of births ("were
// born", "nacieron") carries its word across commas and over other dates.
// The noun of a birth counts as its verb ("la naissance de la petite Lina
// le ...", "the birth of our son on ..."), not in a certificate's name
// ("acte de naissance du ...", "birth certificate dated ..."). Birth
// announcements and club birthdays give the date without such a clause
// (birth_announcements.h).
//
// Thread-safety: pure over its arguments.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine {

// Whether the date at [start, end) of `text` is someone's date of birth by
// the words of its clause (see above).
bool birth_date_in_prose(std::u32string_view text, std::size_t start, std::size_t end);

}  // namespace kestravane::engine

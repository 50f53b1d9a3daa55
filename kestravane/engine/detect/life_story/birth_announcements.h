// Birth dates that announcements and club news give without a word of
// birth in the date's own clause:
//
//   a newborn's arrival  a word of arrival or birth ("the safe arrival of",
//                        "est arrivé", "dünyaya geldi", "aramıza katıldı",
//                        "la naissance de") in the date's sentence or the
//                        one before it, and the baby's weight in the
//                        date's sentence ("weighing 7lb 4oz", "3,4 kg et
//                        50 cm", "3.420 gr ve 51 cm"; grams and kilograms
//                        with the length or a word of a baby, as a
//                        parcel's weight is not): the date is the child's
//                        birth
//   a birthday and age   a word of birthday and the age reached in the
//                        date's sentence ("Happy 90th birthday to ...
//                        (Feb. 22)", "feiert am 3. Mai ihren 80.
//                        Geburtstag"): day and age together give the birth
//                        date
//   a birthday list      the date opens a line of a block headed by a word
//                        of birthdays ("DOĞUM GÜNLERİ", "Birthdays:",
//                        "Geburtstage") as club news write them
//
// A planner's "Mum's birthday 29.03" gives a day without the age and stays
// a plain date.
//
// Thread-safety: pure over its arguments.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine {

// Whether the date at [start, end) of `text` is someone's date of birth by
// the announcement or the birthday news around it (see above).
bool birth_date_announced(std::u32string_view text, std::size_t start, std::size_t end);

}  // namespace kestravane::engine

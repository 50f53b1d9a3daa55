// The day from which a rule binds everyone, as carriage conditions, safety
// leaflets and house rules write it ("obligatoria desde el 1/1/2026", "no
// están permitidos a bordo desde el 1 de enero de 2021", "Pflicht seit dem
// 01.01.2025", "interdit à bord depuis le 1er mars 2024", "mandatory from
// 1 July 2025"): a word of duty or prohibition, then within its clause the
// word of a start right before the date. The day is the rule's, no one's.
// A permit, a policy or a contract that "gilt ab" or is "in Kraft ab" a day
// dates a person's matter and is not read here.
//
// Thread-safety: pure over its arguments.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine::dates {

// Whether such words stand before `start` on its line.
bool rule_start_before(std::u32string_view text, std::size_t start);

}  // namespace kestravane::engine::dates

// The number of a module, a course or an examination right after its word
// ("Modulprüfung 07-202-1105", "Lehrveranstaltung 251-40218", "module
// 4471-220", "cours 31-205-118"): digits in groups as a phone number writes
// them, that number a thing of a course catalogue, no phone.
//
// Thread-safety: pure over its arguments.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine::addresses {

// Whether the word right before `start` on its line (blanks, a colon or a
// "Nr." between) names a module, a course or an examination.
bool course_word_before(std::u32string_view text, std::size_t start);

}  // namespace kestravane::engine::addresses

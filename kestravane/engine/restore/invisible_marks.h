// Invisible format characters (zero-width space, joiner and non-joiner,
// word joiner, soft hyphen, byte-order mark) inside a surrogate of an
// answer.
//
// A model may write such a character inside a surrogate ("Ste\u200Bfan"),
// which keeps the restore steps from reading it. The same characters also
// stand in texts as their writers meant them: a zero-width joiner holds an
// emoji sequence together ("👨\u200D👩\u200D👧"), a soft hyphen marks where a
// long word may break. Only the ones inside a written surrogate (or one of
// its words) are dropped; every other one is kept where it stands, so a
// restored answer gives back each character that is not part of a value.
//
// Thread-safety: pure function.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestravane::engine {

// Whether `c` is one of the invisible format characters above.
bool is_invisible_mark(char32_t c);

// `text` without the invisible marks that stand inside an occurrence of
// one of `surrogates` or of one of their words of two characters or more,
// standing as a whole word (compared ignoring letter case, with the marks
// left out). The text unchanged when it holds no invisible mark.
std::u32string drop_marks_inside_surrogates(std::u32string_view text, const std::vector<std::u32string>& surrogates);

}  // namespace kestravane::engine

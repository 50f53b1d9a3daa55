// Turn labels of a question-and-answer transcript.
//
// A deposition, a hearing or an interview record opens each turn with a
// letter for who speaks: "Q." and "A." in English, "F:" and "A:" in German
// (Frage, Antwort), "Q :" and "R :" in French, "P:" and "R:" in Spanish,
// "S:" and "C:" in Turkish (soru, cevap). Such a letter is no initial of the
// name that may follow it on the line ("A. Delroy Augustus Whitfield.").
//
// Thread-safety: pure.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine::transcript_labels {

// Whether the capital letter at `pos` of `text` opens its line as a turn
// label ("A." or "A:" or "A :", then a blank) and the text holds turns of
// both letters of the label's pair, at least three turns in all.
bool is_turn_label(std::u32string_view text, std::size_t pos);

}  // namespace kestravane::engine::transcript_labels

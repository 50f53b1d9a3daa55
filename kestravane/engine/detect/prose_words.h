// Words of running prose that the name rows must not read as persons.
//
// A manual, a help text or an article writes the names of programs,
// protocols and standards in capitals ("LILO", "URI", "CAN", "VESA"), and
// some of them are also given names. In a line written in small letters a
// lone given name in capitals is such a code unless something points to a
// person: a title, a form of address or a greeting before it ("Hola
// LORENA", "Sr. PÉREZ"), a label's colon ("Vorname: KEVIN") or a word that
// introduces a name ("the name tag said HECTOR"). A line written in capitals
// (a shouted complaint, a bank statement's booking text) or a table row
// keeps the reading of the name rows.
//
// Thread-safety: pure functions over their arguments and read-only lists.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine {

// True when the line of `text` around `pos` is running prose in small
// letters: at least four words with a small letter, more of them than
// words wholly in capitals. Letters glued to a digit or an underscore (a
// code, an engine marker) count for neither side.
bool line_in_mixed_case_prose(std::u32string_view text, std::size_t pos);

// True when something right before `start` marks the word there as a
// person's name: a title, a form of address, a letter's greeting or a
// role word as the word before it, a label's colon right before it, or a
// word that introduces a name ("name", "called", "llamado", "genannt")
// among the three words before it on its line.
bool person_cue_before(std::u32string_view text, std::size_t start);

// True when the word at [start, end) of `text`, written wholly in capitals
// (two letters or more), stands in a line of mixed-case prose without a
// person cue before it and in the company of codes, there or at another
// place of the same word in the text: in brackets, joined by a hyphen or a
// slash, or listed beside a code in capitals. It is then the name of a
// program, a protocol or a standard ("identificador uniforme de recursos
// (URI)", "CAN und SUB", "LILO-Konfiguration"); "El DNI de CARMEN" and "mis
// hijas LUCÍA y CARMEN" name persons.
bool caps_code_in_prose(std::u32string_view text, std::size_t start, std::size_t end);

}  // namespace kestravane::engine

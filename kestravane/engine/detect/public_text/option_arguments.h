// The argument of a command-line option, as a manual or a help text shows it.
//
// A synopsis or an option list names an option's argument by a word that
// stands for it ("[-S Steuerpfad]", "-s, --separator Trenner",
// "--bytes=MAX", "--pkcs11-token-uri=URI Akzeptiert ..."): the word is a
// placeholder of the program's syntax, never a person's name or a street,
// whatever word the translator chose for it.
//
// Thread-safety: a pure function over its arguments.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine {

// True when the text right before `start` is a command-line option that
// takes the word at `start` as its argument: a long option ("--name") with
// "=" or one blank, or a short option ("-x") with one blank, the option
// standing at a line's start or after a blank, a bracket, a comma or "|".
bool after_command_option(std::u32string_view text, std::size_t start);

}  // namespace kestravane::engine

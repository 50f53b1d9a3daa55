// Small value tests and patterns shared by the anonymisation passes and the
// API facade. Pure and thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace kestravane::session {

// True when the trimmed value is one or more words of letters only
// (Unicode letters; no digits or underscores) separated by single blanks or
// hyphens: "Müller-Lüdenscheid" yes, "AB-123" no.
bool looks_like_word_marking(std::u32string_view value);

// The whole-word pattern of name folding for the value (an underscore next
// to it separates words, a letter or digit joins them), tightened so that
// it neither starts right after a hyphen nor ends right before a hyphen or
// before a full stop followed by a letter (the hyphens of a marking of
// removed text, "[-...-]" and "{--...--}", excepted); with `genitive` one "s" may
// follow the value. A non-Latin value gets the plain folding pattern.
std::u32string _hyphen_guarded_pattern(std::u32string_view value, bool genitive = false);

}  // namespace kestravane::session

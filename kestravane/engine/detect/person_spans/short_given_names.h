// English given names that are also words, short forms or months.
//
// Some English given names are ordinary words too: "Pat" (and "Pat." for a
// patient), "Jo", "Val" (a value), "Sally", "June" (the month). The lists of
// given names leave them out, so a text's "Pat Gallagher" or "June Novotny"
// stays split or in clear. Right before a surname they are the person's
// given name: a surname the call found alone (a person's marker) or, on a
// line where the call found other persons, one capitalised word that is no
// ordinary word of English ("Val Adeyemi" among the players of a team
// sheet). Never with a dot after the word ("Pat. Adeyemi"), and a month's
// name never after a day's number or a preposition ("14 June", "in June").
//
// Thread-safety: a pure function over its arguments and the lexicon's word
// tests.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace kestravane::engine::person_spans {

struct ShortGivenName {
  std::size_t start = 0;    // the given name
  std::size_t end = 0;      // the end of the surname after it
  std::size_t surname = 0;  // where the surname starts
  bool marker = false;      // the surname is a person's marker
  bool month = false;       // the given name is also a month's name
};

// True when `word` is one of the given names above.
bool short_given_name(std::u32string_view word);

// The given names of `text` (the working text, values found earlier
// replaced by markers) before a surname. `surname_marker` tells whether a
// marker stands for a person's one-word value; `person_marker` whether it
// stands for a person at all.
std::vector<ShortGivenName> short_given_names(std::u32string_view text,
                                              const std::function<bool(std::u32string_view)>& surname_marker,
                                              const std::function<bool(std::u32string_view)>& person_marker);

}  // namespace kestravane::engine::person_spans

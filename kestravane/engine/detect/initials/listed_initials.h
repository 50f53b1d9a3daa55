// An initial before a surname found alone, in a list of persons.
//
// Team sheets, rotas and attendance lines write persons by an initial and
// the surname, separated by commas or tabs ("Rink 3  A. Rahman, P. Lowe,
// Derek Hesketh"). Where the surname was found alone, the initial before
// it belongs to the value. The item must stand as a list's item: after the
// line's start, a tab, two blanks, a colon or a comma, and before a comma,
// a tab, a bracket, "&", or the line's end; and the line names another
// person. An initial in running prose ("Plan A. Rahman said") is no item.
//
// Thread-safety: a pure function over its arguments.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace kestravane::engine::initials {

struct ListedInitial {
  std::size_t start = 0;    // the initial
  std::size_t marker = 0;   // where the surname's marker starts
  std::size_t end = 0;      // the marker's end
};

// The initials before surnames in lists of `text` (the working text, values
// found earlier replaced by markers). `surname_marker` tells whether a
// marker stands for a person's one-word value; `person_marker` whether it
// stands for a person at all.
std::vector<ListedInitial> listed_initials(std::u32string_view text,
                                           const std::function<bool(std::u32string_view)>& surname_marker,
                                           const std::function<bool(std::u32string_view)>& person_marker);

// The initials of a couple before one surname ("M. & S. Marinos", "J. and
// K. Doyle"): one value, as "Mr & Mrs Marinos" is. The surname is a
// capitalised word of letters that is no ordinary word of English, no title
// and no firm's form ("A. & B. Haulage" stays). Offsets of the whole value.
struct CoupleInitials {
  std::size_t start = 0;
  std::size_t end = 0;
};
std::vector<CoupleInitials> couple_initials(std::u32string_view text);

}  // namespace kestravane::engine::initials

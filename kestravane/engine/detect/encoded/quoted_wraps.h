// Numbers cut by the wrap of a quoted reply.
//
// A mail client that wraps a quoted line puts the quote marks in front of
// the continuation, so a number value is cut in two lines:
//
//   > IBAN DE89 3704 0044
//   > 0532 0130 00
//
//   > Tel. 0171
//   > > 2345678
//
// Such a break ("\n> ", one or more quote levels, blanks around the marks)
// stands for one blank inside the number: a line ending in a digit group
// continued by a quoted line that starts with one. It is read so only where
// the parts are one number: an IBAN whose check digits hold when joined,
// or a phone number whose first part opens with a trunk "0" or follows a
// "+", is too short to be one (fewer than eight digits), and whose joined
// digits are as many as a phone number has (eight to fifteen); never before
// a list number ("5.", "3)") or a date, time or amount that stands on its
// own ("01.03.2024").
//
// Thread-safety: pure function.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "kestravane/engine/detect/encoded/encoded_text.h"

namespace kestravane::engine::encoded {

// Adds a piece (the break with its quote marks, read as one blank) for
// every quoted wrap inside a number of `text`.
void quoted_wraps(std::u32string_view text, std::vector<Piece>& out);

}  // namespace kestravane::engine::encoded

// Characters that technical and marked-up text writes encoded, and the
// stretches of the written text that stand for them.
//
// An encoding is read only where the text gives clear evidence of it, so
// ordinary text never changes:
// - HTML character references ("&auml;", "&#214;", "&#xFC;", "&nbsp;");
// - quoted-printable: byte runs that form one UTF-8 character
//   ("=C3=9F"); where the text is a quoted-printable mail (its header says
//   so, or it holds such runs) also soft line breaks ("=" at a line's end,
//   standing for nothing) and the escaped signs ("=3D", "=2C"); inside an
//   encoded word ("=?UTF-8?Q?Birgit_M=C3=B6ller?=") "_" for a space;
// - JSON escapes inside a JSON (or YAML) string literal on one line
//   ("J\u00fcrgen", surrogate pairs, "\\", "\/"; "\n" and "\t" where the
//   text has JSON keys; an escaped quote stays as written, so the literal
//   keeps its ends for every reader);
// - percent-encoding: byte runs that form one UTF-8 character anywhere
//   ("Bett%C3%BCl"); inside a URL or a form body also the escaped signs
//   ("%40", "%2B") and, in a query or form body, "+" for a space; a form
//   body of several fields reads one field a line ("vorname: Betül");
// - LaTeX, in a text that is a LaTeX document: "~" and "\," for a space,
//   accents ("\'a", "\"{u}", "\c{c}"), currency and escaped signs
//   ("\euro{}", "\pounds", "\&");
// - SQL, in a text with SQL statements: a doubled quote between letters
//   ("O''Sullivan");
// - the wrap of a quoted reply inside a number ("0044\n> 0532"), read as
//   one blank (quoted_wraps.h).
//
// Thread-safety: pure functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::engine::encoded {

using Text = std::u32string;

// A stretch [from, to) of the written text that stands for `decoded`: one
// character, none (a soft line break), or, in a form body, a field's "="
// read as ": " (the fields are read one a line, each name as a label).
struct Piece {
  std::size_t from = 0, to = 0;
  Text decoded;
};

// The pieces of `text`, in text order, none overlapping another.
std::vector<Piece> pieces(std::u32string_view text);

// `text` with every piece read as what it stands for (a no-break space as a
// plain space).
Text decoded_view(std::u32string_view text);

}  // namespace kestravane::engine::encoded

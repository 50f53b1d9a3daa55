// Text that came through an HTML or mail converter: character references
// ("Brandst&auml;tter", "3.600 &euro;", "&nbsp;", "&#252;"),
// quoted-printable bytes of one character ("M=C3=BCller") and, in a body
// declared quoted-printable, its soft line breaks ("gm=\nail.com").
//
// Detection reads the decoded view, where such a reference is the one
// character it stands for, so a value is not cut at it. The output keeps the
// text as written outside the values: every reference whose character is
// still in place after the anonymisation is written back, and a real value
// that held a reference is restored as it was written.
//
// Thread-safety: pure functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/session/change_record.h"

namespace kestravane::engine::markup {

using Text = std::u32string;

struct Reference {
  std::size_t at = 0;  // position of the decoded character in the decoded view
  Text written;        // the reference as the text wrote it
};

struct DecodedText {
  Text text;                          // the decoded view
  std::vector<Reference> references;  // in text order
  bool empty() const { return references.empty(); }
  // The text as written for the decoded span [from, to).
  Text written(std::size_t from, std::size_t to) const;
};

// Decodes the named references of Latin letters, quotes, dashes, spaces and
// currency signs, numeric references, and quoted-printable runs that form
// one UTF-8 character. A no-break space is read as a plain space. In a text
// that declares "quoted-printable", a soft line break ("=" at the end of a
// line) is read as nothing: it is written with the character after it.
DecodedText decode(std::u32string_view text);

// Writes the references back into `out`, the anonymised decoded view:
// each decoded character that stands outside the replaced values gets its
// written form again. `surrogates` are the values the call wrote; a
// character inside one of them is never touched.
Text encode_back(const DecodedText& decoded, std::u32string_view out, const std::vector<Text>& surrogates);

// Points the call's records and the session's way back at the written form
// of each real value that held a reference, so a restore writes the value
// as the text had it. A value the text writes both plainly and with
// references keeps its decoded form; in `out` (the output, when given) the
// occurrences written with references get its surrogate written with the
// same references where the surrogate holds such a character, recorded as
// the surrogate of that spelling.
void written_reals(const DecodedText& decoded, std::vector<session::ChangeRecord>& changes, session::Session& s,
                   Text* out = nullptr);

}  // namespace kestravane::engine::markup

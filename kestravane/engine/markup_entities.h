// Text that writes characters encoded: HTML character references
// ("Brandst&auml;tter", "3.600 &euro;", "&nbsp;", "&#252;"), quoted-printable
// ("M=C3=BCller", soft line breaks, encoded words), JSON escapes
// ("J\u00fcrgen"), percent-encoding ("Bett%C3%BCl", "+" in a form body),
// LaTeX ("16.\,M\"arz", "~") and doubled SQL quotes, each read only where
// the text gives evidence of it (detect/encoded/encoded_text.h).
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

// Reads every encoded stretch of the text as the character it stands for
// (encoded::pieces); a soft line break, which stands for none, is written
// with the character after it. A no-break space is read as a plain space.
DecodedText decode(std::u32string_view text);

// Writes the references back into `out`, the anonymised decoded view:
// each decoded character that stands outside the replaced values gets its
// written form again. `surrogates` are the values the call wrote; a
// character inside one of them is never touched.
Text encode_back(const DecodedText& decoded, std::u32string_view out, const std::vector<Text>& surrogates);

// Points the call's records and the session's way back at the written form
// of each real value that held an encoded character, so a restore writes
// the value as the text had it. A value written several ways gets, for each
// encoded spelling, its surrogate written the same way in `out` (the
// anonymised text) and a record of its own, so every place restores as it
// was written.
void written_reals(const DecodedText& decoded, Text& out, std::vector<session::ChangeRecord>& changes,
                   session::Session& s);

}  // namespace kestravane::engine::markup

// Plain text from HTML: the body of HTML mails, and the character
// references of transcript cues.
//
// Thread-safety: pure (gumbo keeps no global state).
#pragma once

#include <string>
#include <string_view>

namespace kestravane::ingest {

// Decodes HTML character references (named, decimal, hexadecimal) as a
// browser does in text; everything else stays as it is.
std::string decode_html_references(std::string_view text);

// The readable text of an HTML document, from a streaming tokenizer (no
// tree is built, so the work stays linear however the markup nests): text
// in head, style, title and script is dropped; block elements give line breaks, table cells a blank;
// references are decoded, no-break spaces become blanks, each line's runs of
// blanks and tabs collapse to one blank and the line is trimmed; three or
// more line breaks become two; the result is trimmed.
std::string html_to_text(std::string_view html);

}  // namespace kestravane::ingest

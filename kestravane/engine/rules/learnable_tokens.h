// The words of a marked text that a correction can learn: the words a
// release or a confirmation of a name applies to.
//
// For a text in a non-Latin script the trimmed text is one word (none when
// empty). Otherwise the white-space separated words of at least three
// characters, without the salutations and titles "Frau", "Herr", "Sehr",
// "Dr.", "Fr.", "Hr.", "Prof." and "Dipl.-Ing." (as written), name particles
// ("von", "van", ...) and lower-case words that are never a surname (verb
// forms, articles, ...).
//
// Thread-safety: a pure function over immutable lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestravane::engine {

std::vector<std::u32string> _learnable_tokens(std::u32string_view text);

}  // namespace kestravane::engine

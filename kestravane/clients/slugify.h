// Client ids made from names: lower-case ASCII slugs.
//
// Thread-safety: pure function.
#pragma once

#include <string>
#include <string_view>

namespace kestravane::clients {

// "ß" becomes "ss"; the text is decomposed (NFKD) and every non-ASCII
// character dropped, so accents go (ü -> u); lower case; every run of
// characters other than a-z and 0-9 becomes one "-"; hyphens at both ends
// go; an empty result gives "client". "Bäckerei Groß" -> "backerei-gross".
std::string slugify(std::string_view name);

}  // namespace kestravane::clients

// The language of each supported country: DE, AT and CH "de"; GB, IE and US
// "en"; FR "fr"; ES "es"; TR "tr". It chooses the language folders of
// templates, guide bodies and legal blocks.
//
// Thread-safety: constant data.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestravane::countries {

// The language of a country code (any case, surrounding blanks allowed), or
// nothing for a code outside the table.
std::optional<std::string> country_lang(std::string_view code);

}  // namespace kestravane::countries

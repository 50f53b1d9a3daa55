// formats_for: the formats of a country code that comes from outside.
//
// Thread-safe; the records are read-only.
#pragma once

#include <optional>
#include <string_view>

#include "kestravane/countries/formats_table.h"

namespace kestravane::countries {

// The CountryFormats of the code after the shipped-only normalisation of the
// country front: UnknownCountry for an empty or unknown code,
// UnshippedCountry for a known code that is not shipped. There is no default
// country here.
const CountryFormats& formats_for(std::optional<std::string_view> code);

}  // namespace kestravane::countries

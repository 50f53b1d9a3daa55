// FORMATS: the formats of every country with formats, by country code.
//
// In the order DE, AT, CH, GB, IE, US, FR, ES, TR; its keys are the known
// country codes. Built once on first use (thread-safe), then read-only.
// Lookups by a code that comes from outside go through formats_for
// (formats.h), which normalises and refuses unknown and unshipped codes.
#pragma once

#include <string>

#include <tsl/ordered_map.h>

#include "kestravane/countries/model/country_formats.h"

namespace kestravane::countries {

using FormatsTable = tsl::ordered_map<std::string, CountryFormats>;

const FormatsTable& FORMATS();

}  // namespace kestravane::countries

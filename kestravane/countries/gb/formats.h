// The formats of the United Kingdom (GB): date order and separators, amount
// separators and currency. Built once on first use, then read-only.
#pragma once

#include "kestravane/countries/model/country_formats.h"

namespace kestravane::countries::gb {

const CountryFormats& FORMATS();

}  // namespace kestravane::countries::gb

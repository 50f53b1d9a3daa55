// The formats of Austria (AT): date order and separators, amount
// separators and currency. Built once on first use, then read-only.
#pragma once

#include "kestravane/countries/model/country_formats.h"

namespace kestravane::countries::at {

const CountryFormats& FORMATS();

}  // namespace kestravane::countries::at

// The formats of Turkey (TR): date order and separators, amount
// separators and currency. Built once on first use, then read-only.
#pragma once

#include "kestravane/countries/model/country_formats.h"

namespace kestravane::countries::tr {

const CountryFormats& FORMATS();

}  // namespace kestravane::countries::tr

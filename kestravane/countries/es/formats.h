// The formats of Spain (ES): date order and separators, amount
// separators and currency. Built once on first use, then read-only.
#pragma once

#include "kestravane/countries/model/country_formats.h"

namespace kestravane::countries::es {

const CountryFormats& FORMATS();

}  // namespace kestravane::countries::es

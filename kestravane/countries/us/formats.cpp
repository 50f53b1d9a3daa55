/*
 * Supplies the US conventions for dates, numbers and currency as one constant record, built on the
 * first call and returned by reference.
 */
#include "kestravane/countries/us/formats.h"

namespace kestravane::countries::us {

const CountryFormats& FORMATS() {
  static const CountryFormats formats{
      .country = "US",
      .date_order = "mdy",
      .date_separator = "/",
      .decimal_separator = ".",
      .thousands_separator = ",",
      .currency = "USD",
      .currency_symbol = "$",
      .spelled_date_dotted_lang = "",
  };
  return formats;
}

}  // namespace kestravane::countries::us

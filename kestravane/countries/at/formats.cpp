/*
 * Supplies one constant record of Austrian date, amount and currency conventions from a
 * function-local static, so every caller shares the same object.
 */
#include "kestravane/countries/at/formats.h"

namespace kestravane::countries::at {

const CountryFormats& FORMATS() {
  static const CountryFormats formats{
      .country = "AT",
      .date_order = "dmy",
      .date_separator = ".",
      .decimal_separator = ",",
      .thousands_separator = ".",
      .currency = "EUR",
      .currency_symbol = "€",
      .spelled_date_dotted_lang = "de",
  };
  return formats;
}

}  // namespace kestravane::countries::at

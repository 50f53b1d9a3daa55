#include "kestravane/countries/fr/formats.h"

namespace kestravane::countries::fr {

// Amounts are grouped with an ordinary blank (U+0020).
const CountryFormats& FORMATS() {
  static const CountryFormats formats{
      .country = "FR",
      .date_order = "dmy",
      .date_separator = "/",
      .decimal_separator = ",",
      .thousands_separator = " ",
      .currency = "EUR",
      .currency_symbol = "€",
      .spelled_date_dotted_lang = "",
  };
  return formats;
}

}  // namespace kestravane::countries::fr

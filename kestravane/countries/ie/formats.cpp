/*
 * Supplies the one read-only record of Irish formats: amounts are punctuated as in the British
 * record, such as 1,234.56, but in euros.
 */
#include "kestravane/countries/ie/formats.h"

namespace kestravane::countries::ie {

const CountryFormats& FORMATS() {
  static const CountryFormats formats{
      .country = "IE",
      .date_order = "dmy",
      .date_separator = "/",
      .decimal_separator = ".",
      .thousands_separator = ",",
      .currency = "EUR",
      .currency_symbol = "€",
      .spelled_date_dotted_lang = "",
  };
  return formats;
}

}  // namespace kestravane::countries::ie

/*
 * Supplies the one read-only record of Spanish formats, which the shared table copies; its
 * separators give amounts such as 1.234,56.
 */
#include "kestravane/countries/es/formats.h"

namespace kestravane::countries::es {

const CountryFormats& FORMATS() {
  static const CountryFormats formats{
      .country = "ES",
      .date_order = "dmy",
      .date_separator = "/",
      .decimal_separator = ",",
      .thousands_separator = ".",
      .currency = "EUR",
      .currency_symbol = "€",
      .spelled_date_dotted_lang = "",
  };
  return formats;
}

}  // namespace kestravane::countries::es

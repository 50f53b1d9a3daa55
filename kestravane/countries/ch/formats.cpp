#include "kestravane/countries/ch/formats.h"

namespace kestravane::countries::ch {

// Swiss amounts are grouped with "." here, not with the apostrophe.
const CountryFormats& FORMATS() {
  static const CountryFormats formats{
      .country = "CH",
      .date_order = "dmy",
      .date_separator = ".",
      .decimal_separator = ",",
      .thousands_separator = ".",
      .currency = "CHF",
      .currency_symbol = "CHF",
      .spelled_date_dotted_lang = "de",
  };
  return formats;
}

}  // namespace kestravane::countries::ch

/*
 * Supplies the one read-only record of British formats; point and comma swap roles against the
 * Spanish one, giving 1,234.56 in pounds.
 */
#include "kestravane/countries/gb/formats.h"

namespace kestravane::countries::gb {

const CountryFormats& FORMATS() {
  static const CountryFormats formats{
      .country = "GB",
      .date_order = "dmy",
      .date_separator = "/",
      .decimal_separator = ".",
      .thousands_separator = ",",
      .currency = "GBP",
      .currency_symbol = "£",
      .spelled_date_dotted_lang = "",
  };
  return formats;
}

}  // namespace kestravane::countries::gb

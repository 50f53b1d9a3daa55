/*
 * Supplies the one shared record of Turkish formats, built on the first call; through it
 * format_amount writes 1234.5 as "1.234,50".
 */
#include "kestravane/countries/tr/formats.h"

namespace kestravane::countries::tr {

const CountryFormats& FORMATS() {
  static const CountryFormats formats{
      .country = "TR",
      .date_order = "dmy",
      .date_separator = ".",
      .decimal_separator = ",",
      .thousands_separator = ".",
      .currency = "TRY",
      .currency_symbol = "₺",
      .spelled_date_dotted_lang = "",
  };
  return formats;
}

}  // namespace kestravane::countries::tr

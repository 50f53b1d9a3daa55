#include "kestravane/countries/formats.h"

#include "kestravane/countries/country.h"

namespace kestravane::countries {

const CountryFormats& formats_for(std::optional<std::string_view> code) {
  std::string cc = assert_shipped(code);
  auto it = FORMATS().find(cc);
  if (it == FORMATS().end()) {
    // A shipped code without formats is a fault of the tables, never a
    // reason to answer with another country's formats.
    throw UnknownCountry("Keine Formate fuer das Land " + cc + ".");
  }
  return it->second;
}

}  // namespace kestravane::countries

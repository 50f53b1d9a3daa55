/*
 * Finds a country's language by scanning a fixed table after trimming and upper-casing the code,
 * so " at " gives "de" and an unlisted code gives nullopt.
 */
#include "kestravane/countries/country_lang.h"

#include <array>
#include <utility>

#include "kestravane/core/unicode.h"

namespace kestravane::countries {

std::optional<std::string> country_lang(std::string_view code) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> COUNTRY_LANG = {{
      {"DE", "de"}, {"AT", "de"}, {"CH", "de"}, {"GB", "en"}, {"IE", "en"},
      {"US", "en"}, {"FR", "fr"}, {"ES", "es"}, {"TR", "tr"},
  }};
  const std::string cc = core::upper(core::strip(code));
  for (const auto& [country, lang] : COUNTRY_LANG)
    if (country == cc) return std::string(lang);
  return std::nullopt;
}

}  // namespace kestravane::countries

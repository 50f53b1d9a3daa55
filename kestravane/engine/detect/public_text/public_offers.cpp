/*
 * Two independent tests on a position in a text: one searches the line around it for job-ad, sale
 * or rental wording, the other reads the word after a number for a unit of measure. Both return
 * false for a position past the end of the text.
 */
#include "kestravane/engine/detect/public_text/public_offers.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"

namespace kestravane::engine {

namespace {
using View = std::u32string_view;
}  // namespace

bool offer_line(std::u32string_view text, std::size_t pos) {
  if (pos > text.size()) return false;
  // A line feed at `pos` itself ends the line, so the backward search starts one before it; at 0
  // that index would wrap around.
  const std::size_t nl = pos == 0 ? View::npos : text.rfind(U'\n', pos - 1);
  const std::size_t from = nl == View::npos ? 0 : nl + 1;
  std::size_t to = text.find(U'\n', pos);
  if (to == View::npos) to = text.size();
  // The words must stand whole, with endings allowed after "ilan" and "pozisyon"; bracketed
  // markers such as "(m/w/d)" lie outside that group and match even when glued to a word.
  static const auto offer = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:Stelle|Stellenanzeige|Stellenangebot|Position|Job|Vacancy|Vacancies|)~"
          UR"~(Puesto|Vacante|Oferta[ \t]+de[ \t]+empleo|Poste|Offre[ \t]+d['’]emploi|ilan\w*|pozisyon\w*|)~"
          UR"~(zu[ \t]+(?:verkaufen|vermieten)|for[ \t]+(?:sale|rent)|to[ \t]+(?:let|rent)|)~"
          UR"~(en[ \t]+(?:venta|alquiler)|se[ \t]+(?:vende|alquila)|à[ \t]+(?:vendre|louer)|satılık|kiralık)(?!\w)|)~"
          UR"~(\((?:m|w|f|h|d)/(?:m|w|f|h|d)(?:/(?:m|w|f|h|d|x))?\)|\((?:H|F)/(?:H|F)\))~"),
      core::RE_IGNORECASE);
  return offer->search(text.substr(from, to - from)).has_value();
}

bool unit_after_number(std::u32string_view text, std::size_t end) {
  if (end == 0 || end > text.size() || !core::is_digit(text[end - 1])) return false;
  std::size_t i = end;
  while (i < text.size() && (text[i] == U' ' || text[i] == U'\t' || text[i] == U'\u00A0')) ++i;
  // At least one blank is required: "85m²" gives false.
  if (i == end) return false;
  std::size_t j = i;
  while (j < text.size() && (core::is_alpha(text[j]) || text[j] == U'²' || text[j] == U'³')) ++j;
  // A digit or hyphen right after the letters rejects them: "8 KG-12" fails, "8 KG," goes on.
  if (j == i || (j < text.size() && (core::is_digit(text[j]) || text[j] == U'-'))) return false;
  static constexpr View kUnits[] = {U"kg",  U"km",  U"cm",  U"mm",  U"m²",  U"m³",  U"qm",  U"ml",  U"kwh",
                                    U"kw",  U"kwp", U"rpm", U"gb",  U"mb",  U"tb",  U"ghz", U"mhz", U"hz",
                                    U"ps",  U"cm²", U"km/h", U"db",  U"lbs", U"mah", U"kva", U"cc"};
  // The whole folded run must equal a listed unit: "KG" becomes "kg" and passes, "Kgs" does not.
  const std::u32string unit = core::casefold(text.substr(i, j - i));
  return std::find(std::begin(kUnits), std::end(kUnits), unit) != std::end(kUnits);
}

}  // namespace kestravane::engine

#include "kestravane/engine/detect/public_text/public_days.h"

#include "kestravane/core/regex.h"

namespace kestravane::engine {
namespace {

// How far before the date its words may begin, on its line.
constexpr std::size_t kReach = 60;

// Every year on this day.
const core::Regex& yearly_day_words() {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:chaque[ \t]+année|tous[ \t]+les[ \t]+ans|every[ \t]+year|each[ \t]+year|annually|)~"
          UR"~(jedes[ \t]+Jahr|alljährlich|jährlich|cada[ \t]+año|todos[ \t]+los[ \t]+años|anualmente|her[ \t]+yıl))~"
          UR"~([ \t]*,?[ \t]*(?:le|on|am|zum|el|au)?[ \t]*\Z)~"),
      core::RE_IGNORECASE);
  return *re;
}

// An offer's or a sale's end.
const core::Regex& offer_end_words() {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:offers?|deals?|sales?|promotions?|promo|coupons?|discounts?|prices?|offre|promotion|)~"
          UR"~(oferta|promoción|promocion|descuento|Angebot|Aktion|Rabatt|kampanya)[ \t]+(?:\w+[ \t]+){0,2})~"
          UR"~((?:(?:is|are)[ \t]+)?(?:valid|good|ends?|runs?|expires?|valable|valide|v(?:á|a)lid[oa]|gültig|geçerli))~"
          UR"~((?:[ \t]+(?:through|thru|until|till|to|by|on|jusqu['’](?:au|à)|hasta(?:[ \t]+el)?|bis(?:[ \t]+(?:zum|am))?))?)~"
          UR"~([ \t]*:?[ \t]*\Z)~"),
      core::RE_IGNORECASE);
  return *re;
}

// A public event's noun, then within its clause the words that it takes
// place, and the date's preposition or nothing right before the date.
const core::Regex& public_event_takes_place() {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:tournois?|tournaments?|torneos?|campeonatos?|Turniere?|turnuva\w*|f[eê]tes?|festivals?|)~"
          UR"~(concerts?|conciertos?|\w*[Kk]onzert|konser\w*|marathons?|maratón|fiestas?|verbenas?|ferias?|)~"
          UR"~(kermesses?|kermes\w*|brocantes?|vide-greniers?|fairs?|markets?|mercadillos?|Flohmarkt|Basar|)~"
          UR"~(Fest|(?:Sommer|Herbst|Winter|Frühlings|Straßen|Gemeinde|Pfarr|Vereins|Schul|Dorf|Stadt|Kinder)fest|)~"
          UR"~(galas?|expositions?|exhibitions?|Ausstellung|tombolas?|carnavals?|Karneval|Fasching|)~"
          UR"~(portes[ \t]+ouvertes|open[ \t]+days?|Tag[ \t]+der[ \t]+offenen[ \t]+Tür|şenli\w*|fuar\w*))~"
          UR"~((?!\w)[^.!?;\n]{0,50}?(?<!\w))~"
          UR"~((?:aura[ \t]+lieu|auront[ \t]+lieu|se[ \t]+tiendra|se[ \t]+déroulera|aura|tendrá[ \t]+lugar|)~"
          UR"~(tendrán[ \t]+lugar|se[ \t]+celebrará|se[ \t]+celebrarán|será|serán|will[ \t]+(?:be[ \t]+held|take[ \t]+place|be)|)~"
          UR"~(takes[ \t]+place|is[ \t]+(?:held|on)|findet|finden|yapılacak|düzenlenecek))~"
          UR"~((?!\w)[^!?;\n]{0,40}?\Z)~"),
      core::RE_IGNORECASE);
  return *re;
}

}  // namespace

bool public_event_day(std::u32string_view text, std::size_t start) {
  if (start > text.size()) return false;
  std::size_t from = start;
  while (from > 0 && start - from < 120 && text[from - 1] != U'\n') --from;
  return public_event_takes_place().search(text.substr(from, start - from)).has_value();
}

bool public_day_before(std::u32string_view text, std::size_t start, bool offers) {
  if (start > text.size()) return false;
  std::size_t from = start;
  while (from > 0 && start - from < kReach && text[from - 1] != U'\n') --from;
  const std::u32string_view before = text.substr(from, start - from);
  return yearly_day_words().search(before) || (offers && offer_end_words().search(before));
}

}  // namespace kestravane::engine

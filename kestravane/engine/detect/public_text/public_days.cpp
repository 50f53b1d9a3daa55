#include "kestravane/engine/detect/public_text/public_days.h"

#include <algorithm>
#include <string>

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

// A tax's or a return's deadline: the tax, the return or the authority and
// within its clause the word of a deadline, in either order, right before
// the date
// ("Tax due by 31 January 2025", "the second payment on account (£1,977.10)
// is due 31 July 2025", "Abgabefrist der Steuererklärung: 31. Juli",
// "déclaration d'impôts : date limite le 22 mai", "plazo de la Renta hasta
// el 30 de junio", "beyan son gün 31 Mart"). The calendar of a tax year is
// the same for every taxpayer; a vehicle's, a car's or a council's tax
// falls due on the holder's own day ("Vehicle tax due: 01 AUG 2025").
const core::Regex& tax_deadline_words() {
  static const auto re = [] {
    const std::u32string tax =
        UR"~((?<!\w)(?<!vehicle[ \t])(?<!road[ \t])(?<!motor[ \t])(?<!car[ \t])(?<!council[ \t])(?<!Kfz-))~"
        UR"~((?:tax(?:es)?|tax[ \t]+returns?|self[- ]assessment|payments?[ \t]+on[ \t]+account|HMRC|IRS|)~"
        UR"~(\w*[Ss]teuer\w*|Finanzamt|imp(?:ô|o)ts?|d(?:é|e)claration(?:[ \t]+de[ \t]+revenus)?|)~"
        UR"~(Renta|IRPF|Hacienda|AEAT|impuestos?|declaraci(?:ó|o)n|beyan\w*|vergi\w*)(?!\w))~";
    const std::u32string deadline =
        UR"~((?<!\w)(?:due|deadline|Frist|Abgabefrist|fällig|spätestens|date[ \t]+limite|échéance|plazo|)~"
        UR"~(son[ \t]+gün(?:ü)?)(?!\w))~";
    const std::u32string clause = UR"~((?:[^.!?;\n]|\.(?=\d)){0,40}?)~";
    const std::u32string tail =
        UR"~((?:[ \t]*[:,]?[ \t]*(?:by|on|is|am|bis|zum|le|au|hasta|el|antes[ \t]+del)(?!\w))*[ \t]*[:,]?[ \t]*\Z)~";
    return core::Regex::compile(U"(?:" + tax + clause + deadline + U"|" + deadline + clause + tax + U")" + tail,
                                core::RE_IGNORECASE);
  }();
  return *re;
}

// The day of a year counted from another ("bis 30. Juni des Folgejahres",
// "by 31 October of the following year", "avant le 31 mai de l'année
// suivante"): a rule's term, no one's day.
const core::Regex& relative_year_after() {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~(\A[ \t]+(?:des[ \t]+(?:Folgejahr(?:e)?s|folgenden[ \t]+Jahres|Vorjahres|Kalenderjahres|Steuerjahres)|)~"
          UR"~(of[ \t]+the[ \t]+(?:following|next|previous|tax)[ \t]+year|)~"
          UR"~(de[ \t]+l['’]ann(?:é|e)e[ \t]+(?:suivante|pr(?:é|e)c(?:é|e)dente)|)~"
          UR"~(del[ \t]+a(?:ñ|n)o[ \t]+(?:siguiente|anterior))(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

}  // namespace

bool rule_year_day(std::u32string_view text, std::size_t end) {
  if (end > text.size()) return false;
  return relative_year_after().match(text.substr(end, std::min<std::size_t>(60, text.size() - end))).has_value();
}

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
  return yearly_day_words().search(before) || tax_deadline_words().search(before) ||
         (offers && offer_end_words().search(before));
}

}  // namespace kestravane::engine

/*
 * Takes a text for a public event's notice when one pattern finds a kind of event and another an
 * invitation to the public. The two searches run apart over the whole text, so order, distance and
 * language are free: "salon" may stand with "free entry".
 */
#include "kestravane/engine/detect/public_text/event_notice.h"

#include "kestravane/core/regex.h"

namespace kestravane::engine {
namespace {

// The kinds of public event, in English, French, Spanish, German and
// Turkish.
const core::Regex& event_word() {
  // The lookarounds hold each branch to whole words: "fair" counts, "fairly" does not, and
  // "Sommerfest" needs its own branch because "fest" inside it follows a letter. The Turkish stems
  // end in \w* to let suffixes through.
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:fairs?|expo|exhibition|open[ \t]+(?:day|evening|morning)|festival|concert|market|)~"
          UR"~(parish[ \t]+day|fun[ \t]+day|f[eê]te|coffee[ \t]+morning|quiz[ \t]+night|information[ \t]+evening|)~"
          UR"~(info(?:rmation)?[ \t]+sessions?|workshop|salon|forum|journée|portes[ \t]+ouvertes|kermesse|brocante|)~"
          UR"~(vide-grenier|conférence|feria|fiesta|jornadas?|mercadillo|verbena|charla|)~"
          UR"~(Messe|Tag[ \t]+der[ \t]+offenen[ \t]+Tür|Fest|Flohmarkt|Basar|Infoabend|Vortrag|Lesung|)~"
          UR"~((?:Sommer|Herbst|Winter|Frühlings|Straßen|Gemeinde|Pfarr|Vereins|Schul|Dorf|Stadt|Kinder)fest|)~"
          UR"~(fuar\w*|şenli\w*|kermes\w*|konser\w*|etkinli\w*|söyleşi\w*)(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

// The invitation of the public to it.
const core::Regex& public_invitation() {
  // Each literal but the last ends in the bar that parts it from the next; a doubled bar would add
  // an empty branch, which matches without any invitation.
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:free[ \t]+(?:entry|admission)|admission[ \t]+(?:is[ \t]+)?free|entry[ \t]+(?:is[ \t]+)?free|)~"
          UR"~(all[ \t]+(?:are[ \t]+)?welcome|every(?:one|body)[ \t]+(?:is[ \t]+)?welcome|)~"
          UR"~(no[ \t]+booking[ \t]+(?:needed|required|necessary)|open[ \t]+to[ \t]+(?:the[ \t]+public|all|everyone)|)~"
          UR"~(entrée[ \t]+(?:libre|gratuite)|ouvert[ \t]+à[ \t]+tous|accès[ \t]+libre|)~"
          UR"~(entrada[ \t]+(?:libre|gratuita)|abierto[ \t]+a[ \t]+tod[oa]s|)~"
          UR"~(Eintritt[ \t]+(?:frei|kostenlos)|freier[ \t]+Eintritt|alle[ \t]+sind[ \t]+(?:herzlich[ \t]+)?willkommen|)~"
          UR"~(giriş[ \t]+(?:ücretsiz|serbest)(?:dir)?|ücretsiz[ \t]+giriş|herkes[ \t]+davetli\w*|)~"
          UR"~(tüm[ \t]+halkımız[ \t]+davetli\w*)(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

}  // namespace

bool public_event_notice(std::u32string_view text) {
  // Both are required, since a word such as "market" or "Messe" also turns up in texts that invite
  // no one.
  return public_invitation().search(text).has_value() && event_word().search(text).has_value();
}

}  // namespace kestravane::engine

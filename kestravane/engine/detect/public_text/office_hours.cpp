#include "kestravane/engine/detect/public_text/office_hours.h"

#include <algorithm>
#include <string>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/dates/course_hours.h"

namespace kestravane::engine {
namespace {

using View = std::u32string_view;

// The time's clause: its line up to it, from the end of the last sentence
// before it on that line ("... gültig. Öffnungszeiten: Mo–Fr 8:00").
View clause_before(View text, std::size_t start) {
  constexpr std::size_t kReach = 160;
  std::size_t from = start;
  while (from > 0 && start - from < kReach && text[from - 1] != U'\n') {
    const char32_t c = text[from - 1];
    // "." after a letter and before a blank ends a sentence; a day's
    // "Mo." or a time's "7.30" does not reach here as a clause end only
    // when a small word precedes it, which the labels never need.
    if ((c == U'.' || c == U'!' || c == U'?') && from >= 2 && from < text.size() &&
        core::is_space(text[from]) && core::is_alpha(text[from - 2])) {
      std::size_t b = from - 1;
      while (b > 0 && core::is_alpha(text[b - 1])) --b;
      if (from - 1 - b > 3) break;  // a word's end, not an abbreviated weekday
    }
    --from;
  }
  return text.substr(from, start - from);
}

// The services a house runs for all its guests at set hours, and the rest
// it keeps: breakfast, the lifts of a ski area, a pool or sauna, the quiet
// hours. A word for a desk is left out: "recepción de mercancías" is the
// taking in of goods, and a shift's hours stand beside it.
const core::Regex& house_service() {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:frühstück\w*|breakfast|petit[- ]d[ée]jeuner|desayunos?|kahvaltı\w*|)~"
          UR"~(liftbetrieb|betriebszeit\w*|liftzeit\w*|bergbahn\w*|lifts?|ski[ \t]+lifts?|remontées|remontes|)~"
          UR"~(telesillas?|teleféricos?|sauna|pool|piscine|piscina|havuz\w*|)~"
          UR"~(nachtruhe|ruhezeit\w*|quiet[ \t]+hours|heures[ \t]+de[ \t]+calme|horas?[ \t]+de[ \t]+silencio|sessizlik\w*)(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

// True when the time at `start` is one end of a span of two times that
// stands in a clause naming a house's service for all its guests
// ("Petit-déjeuner servi de 8h à 9h30", "Frühstück 7:30–10:00 Uhr",
// "Liftbetrieb 8:30–16:30"). One time alone there is a guest's own order
// ("Frühstück für 8 Uhr bestellt").
bool house_service_time(View text, std::size_t start, View clause) {
  if (!house_service().search(clause)) return false;
  return dates::time_in_span(text, start, clause.size());
}

}  // namespace

bool office_hours_time(std::u32string_view text, std::size_t start) {
  if (start > text.size()) return false;
  static const auto label = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:öffnungszeit|sprechzeit|servicezeit|geschäftszeit|bürozeit|schalterzeit|schalterstunde|)~"
          UR"~(kassenzeit|kassenstunde|amtsstunde|parteienverkehr|publikumsverkehr|besuchszeit|)~"
          UR"~(opening hours|opening times|office hours|business hours|hours of business|counter hours|visiting hours|)~"
          UR"~(lines are open|lines open|horaires?|heures d['’]ouverture|heures d['’]accueil|horario|)~"
          UR"~(horas de atenci[óo]n|çalışma saat|mesai saat|ziyaret saat|hizmet saat))~"),
      core::RE_IGNORECASE);
  // Two weekdays joined as a span, in any of the five languages, or a word
  // for the working days.
  static const std::u32string day =
      UR"~((?:montag|dienstag|mittwoch|donnerstag|freitag|samstag|sonntag|mo|di|mi|do|fr|sa|so|)~"
      UR"~(monday|tuesday|wednesday|thursday|friday|saturday|sunday|mon|tue|tues|wed|thu|thur|thurs|fri|sat|sun|)~"
      UR"~(lundi|mardi|mercredi|jeudi|vendredi|samedi|dimanche|lun|mer|jeu|ven|sam|dim|)~"
      UR"~(lunes|martes|miércoles|miercoles|jueves|viernes|sábado|sabado|domingo|mié|jue|vie|sáb|)~"
      UR"~(pazartesi|salı|çarşamba|perşembe|cuma|cumartesi|pazar|pzt|cmt))~";
  static const auto span = core::Regex::compile(
      U"(?<!\\w)(?:" + day + U"\\.?[ \t]*(?:[-–—]|bis|to|through|thru|au|à|a|ile)[ \t]*" + day +
          U"|werktags|weekdays|hafta içi|jours ouvrables|jours ouvrés|días laborables|dias laborables|días hábiles|"
          U"dias habiles)(?!\\w)",
      core::RE_IGNORECASE);
  // A span of days alone may be a person's agreed working time ("Einigung
  // auf Mo–Do, 7:30 bis 14:00 Uhr"): it counts where the clause speaks of a
  // service line or desk being open or reachable.
  static const auto service = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:tel|telefon|telefonisch|phone|telephone|téléphone|tél|teléfono|tfno|hotline|)~"
          UR"~(\w*center|\w*zentrum|servicestelle|bürgerbüro|erreichbar|geöffnet|call|open|reception|)~"
          UR"~(accueil|guichet|ouvert|ouverts|servicio|atención|atencion|abierto|abierta|oficina|)~"
          UR"~(açık|hizmet|danışma|iletişim)(?!\w))~"),
      core::RE_IGNORECASE);
  const View clause = clause_before(text, start);
  if (label->search(clause)) return true;
  if (house_service_time(text, start, clause)) return true;
  // A course's weekly hours are the course's (see dates/course_hours.h).
  if (dates::course_slot_time(text, start)) return true;
  return span->search(clause) && service->search(clause);
}

}  // namespace kestravane::engine

#include "kestravane/engine/detect/public_text/travel_schedules.h"

#include "kestravane/core/regex.h"
#include "kestravane/engine/detect/public_text/paper_heading.h"

namespace kestravane::engine {
namespace {

using View = std::u32string_view;

// The kinds of a public travel paper as a heading names them, in German,
// English, French, Spanish and Turkish. A word that a person's own paper
// uses for its heading as well ("Reiseplan", "itinerary", "Buchung") is no
// kind here.
const core::Regex& paper_kind() {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:\w*fahrpl[äa]n\w*|abfahrt(?:en|szeiten)?|ankunft(?:szeiten)?|liftzeiten|)~"
          UR"~(preisliste|preise|tarife?|tarifübersicht|reiseprogramm|programm|hausordnung|)~"
          UR"~(\w*(?:beförderungs|miet|reise|geschäfts|teilnahme|buchungs)bedingungen|\w*gepäckbestimmungen|agb|)~"
          UR"~(fahrgastinformation|verkehrsinformation|baustelleninformation|baustellenhinweis|linienänderung|)~"
          UR"~(schienenersatzverkehr|timetables?|sailings|departures|arrivals|fares|tariffs?|price[ \t]+list|)~"
          UR"~(prices|programme|terms[ \t]+(?:and|&)[ \t]+conditions|conditions[ \t]+of[ \t]+(?:carriage|hire|rental)|)~"
          UR"~((?:cancellation|baggage|luggage)[ \t]+policy|house[ \t]+rules|)~"
          UR"~(rental[ \t]+terms|horaires|départs|arrivées|tarifs?|grille[ \t]+tarifaire|barème|)~"
          UR"~(conditions[ \t]+(?:générales|de[ \t]+(?:transport|location|vente)|d['’]annulation)|)~"
          UR"~(avis[ \t]+aux[ \t]+voyageurs|règlement[ \t]+intérieur|)~"
          UR"~(horarios?|salidas|llegadas|tarifas?|lista[ \t]+de[ \t]+precios|precios|programa|)~"
          UR"~(condiciones[ \t]+(?:generales|de[ \t]+(?:transporte|alquiler|contrataci[óo]n))|aviso[ \t]+a[ \t]+los[ \t]+viajeros|)~"
          UR"~(pol[íi]tica[ \t]+de[ \t]+(?:equipaje|cancelaci[óo]n)|franquicia[ \t]+de[ \t]+equipaje|normas|)~"
          UR"~(sefer[ \t]+(?:saatler[iİ]|değ[iİ]ş[iİ]kl[iİ]ğ[iİ]|program[ıI]|tar[iİ]fes[iİ])|kalkış(?:lar)?|varış(?:lar)?|)~"
          UR"~(tar[iİ]fes[iİ]|f[iİ]yat[ \t]+l[iİ]stes[iİ]|f[iİ]yatlar|program[ıI]|)~"
          UR"~((?:k[iİ]ralama|taşıma|satış)[ \t]+(?:koşulları|şartları|KOŞULLARI|ŞARTLARI)|)~"
          UR"~(kuralları|KURALLARI|b[iİ]lg[iİ][ \t]+notu|)~"
          // Leaflets for travellers: a checklist, a packing list, what to do
          // after an accident or a lost bag, directions to a place.
          UR"~(\w*checkliste|packliste|merkblatt|was[ \t]+tun|wegbeschreibung|anfahrt\w*|)~"
          UR"~(check-?list|packing[ \t]+list|what[ \t]+to[ \t]+do|driving[ \t]+directions|quick[ \t]+facts|route|)~"
          UR"~(liste[ \t]+de[ \t]+contr[ôo]le|que[ \t]+faire|itinéraire|)~"
          UR"~(lista[ \t]+de[ \t]+comprobaci[óo]n|qu[ée][ \t]+hacer|c[óo]mo[ \t]+llegar|indicaciones|consejos|ruta|)~"
          UR"~(kontrol[ \t]+l[iİ]stes[iİ]|yapılacaklar|YAPILACAKLAR|rehber[iİ]|rota\w*|güzergah\w*)(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

// A table head of departures and arrivals: both words in one line of
// tab-separated cells.
const core::Regex& departure_head() {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:abfahrt|departure|départ|salida|kalkış)(?!\w).*\t.*(?<!\w)(?:ankunft|arrival|arrivée|)~"
          UR"~(llegada|varış)(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

}  // namespace

bool public_travel_paper(std::u32string_view text) {
  if (paper_kind().search(heading_line(text))) return true;
  return any_line(text, [](View line) { return line.find(U'\t') != View::npos && departure_head().search(line); });
}

}  // namespace kestravane::engine

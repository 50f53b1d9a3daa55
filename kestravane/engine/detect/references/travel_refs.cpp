#include "kestravane/engine/detect/references/travel_refs.h"

#include "kestravane/engine/detect/references/reference_labels.h"

namespace kestravane::engine::references {

namespace {

using View = std::u32string_view;

// Whether the text speaks of checked baggage: a bag, a suitcase, a lost-
// luggage report ("PIR", "AHL").
bool names_baggage(View text) {
  static const core::Regex& re = core::Regex::pinned(
      UR"~((?i:gep(?:ä|ae)ck|koffer|baggage|bagage|luggage|suitcase|(?<![\w\-])bags?(?!\w)|valise|maleta|equipaje|)~"
      UR"~(bavul|valiz|bagaj)|(?<![\w\-])(?:PIR|AHL)(?!\w))~");
  return re.search(text).has_value();
}

// Whether the text is about travel: a flight, a train, a hotel or a
// holiday let, a booking, a travel ticket (a support desk's "Ticket" is
// none), a trip, a hired car, parking or a
// parking fine, a removal or baggage, or a route between two airports
// ("HAM–MUC").
bool names_travel(View text) {
  static const core::Regex& re = core::Regex::pinned(
      UR"~((?i:(?<!\w)(?:flug|fl(?:ü|u)ge|flight|vols?|vuelos?|u(?:ç|c)u(?:ş|s)|hotel|h(?:ô|o)tel|otel|zug|train|tren|)~"
      UR"~(bahnhof|billett?|billete|bilet|e-?ticket|buchung|booking|r(?:é|e)servation|reserva|)~"
      UR"~(rezervasyon|reise|voyage|viaje|seyahat|journey|itinerary|mietwagen|car[ ]+hire|rental[ ]+car|)~"
      UR"~(location[ ]+(?:de[ ]+)?voiture|alquiler[ ]+de[ ]+coche|ara(?:ç|c)[ ]+kiralama|umzug|d(?:é|e)m(?:é|e)nagement|)~"
      UR"~(mudanza|nakliyat|removal|g(?:î|i)te|camping|ferienwohnung|valise|luggage|gep(?:ä|ae)ck|equipaje|bagaj|)~"
      UR"~(parking|parked|parkplatz|parkhaus|parkschein|stationnement|aparcamiento|otopark|penalty[ ]+charge|)~"
      UR"~(contravention|verwarnungsgeld|bu(?:ß|ss)geld|ordnungsbusse|multa))(?!\w)|)~"
      // the last part of a German compound ("Gruppenbillett", "Hinflug")
      UR"~((?i:(?:billett|fahrkarte|gleis|flug|bahnhof|hotel))(?!\w)|)~"
      UR"~(\b[A-Z]{3}[ ]?(?:–|-|→|->)[ ]?[A-Z]{3}\b)~");
  return re.search(text).has_value();
}

}  // namespace

std::u32string handle_travel_reference(const core::Match& m, const PatternStep&, PipelineContext& ctx) {
  if (m.matched("file") || m.matched("tag")) {
    if (!names_baggage(m.subject())) return m.str();
    return replace_reference_group(m, m.matched("file") ? "file" : "tag", "VORGNR", ctx, false);
  }
  if (m.matched("loy_ref")) return replace_reference_group(m, "loy_ref", "KUNDNR", ctx, false);
  if (m.matched("tref_val")) {
    if (!names_travel(m.subject())) return m.str();
    return replace_reference_group(m, "tref_val", "VORGNR", ctx, true);
  }
  return m.str();
}

void register_travel_ref_handlers(HandlerMap& map) { map.insert_or_assign("travel_reference", handle_travel_reference); }

}  // namespace kestravane::engine::references

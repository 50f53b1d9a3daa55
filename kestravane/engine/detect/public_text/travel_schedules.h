// Public papers of travel: a timetable or a departures board, a tour or
// excursion programme, a price list or tariff, the terms of carriage or
// hire, a notice to travellers, a leaflet (a checklist after an accident,
// a packing list, directions to a place). They are headed by their kind
// ("Fahrplan", "SEFER SAATLERİ", "Horario de salidas", "Condiciones de
// transporte", "Tarifs", "TUR PROGRAMI", "Mietbedingungen", "Checkliste
// nach einem Verkehrsunfall") or laid out under a table
// head that names departures and arrivals ("Kalkış<TAB>Varış",
// "Abfahrt<TAB>Ankunft", "Departure<TAB>Arrival"). Their times, dates,
// prices and deposits are the carrier's or the firm's and belong to no one:
// where the call finds nothing else in such a text it keeps them, however
// few it holds (the day a rule took effect, one deposit, one fare).
//
// Thread-safety: pure function over its argument; the compiled patterns
// are immutable statics.
#pragma once

#include <string_view>

namespace kestravane::engine {

// True when the first line of `text` that holds letters names a public
// travel paper's kind, or a line laid out in tab-separated cells names a
// departure and an arrival (see above).
bool public_travel_paper(std::u32string_view text);

}  // namespace kestravane::engine

// A passenger's name as airlines and their systems write it on tickets,
// boarding passes, baggage reports and booking records: the surname, a
// slash, the given names, and a form of address after them or, in some
// systems, before the surname ("HOLLERBACH/ANDREAS MR", "BRAUN-YILMAZ/
// EMRE MR", "GARCIA LOPEZ/ANA MARIA MS", "MME DESCHAMPS/ODILE").
//
// The whole of it, title included, is one person's value: its halves are
// no two persons, and a surrogate in the same notation keeps the line
// readable for the model.
//
// Two capital words joined by a slash are as often a pair of codes or
// currencies ("DNI/NIE", "EUR/USD", "ISO/IEC"), so a run counts only where
// a passenger's form of address stands before or after it, or where it
// fills a form's field (a label and a colon before it on its line) and its
// first given name is a known given name.
//
// Thread-safety: pure functions; the pattern and the word sets are
// immutable statics.
#pragma once

#include <string>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine::person_spans {

// The form of a passenger's name at [start, end) of `text`: true when the
// run of capital words with one slash holds a passenger's form of address
// at either end, or fills a form's field with a known given name after the
// slash.
bool passenger_name(std::u32string_view text, std::size_t start, std::size_t end);

// Step handler of the passenger-name row (group 1 is the candidate run):
// the run is replaced whole as one person, or the match is left as written.
std::u32string handle_passenger_name(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// Puts the handler above under its key "passenger_name".
void register_ticket_name_handlers(HandlerMap& map);

}  // namespace kestravane::engine::person_spans

// A traveller's numbers that their shape or a loyalty programme's name
// gives away (row TRAVEL_REFERENCE):
//
//   travel_reference  a lost-luggage file's reference (three letters of the
//                     station, two characters of the airline, five digits:
//                     "LHRBA73415") and a bag tag's number (the airline's two
//                     characters and six digits: "IB 458921") count only in
//                     a text that names baggage; both are the traveller's
//                     reference (VORGNR). A frequent-flyer's or a railcard's
//                     number after the programme's name is a customer's
//                     number (KUNDNR); the airline's code before it stays.
//                     A reference's, a file's or a dossier's code
//                     (row TRAVEL_REFERENCE_WORD, which runs after the
//                     other reference rows) counts only in a text about
//                     travel, as the traveller's reference (VORGNR).
//
// A flight number ("LH 718", one to four digits) has neither shape.
//
// Thread-safety: pure over its arguments and the read-only patterns.
#pragma once

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine::references {

std::u32string handle_travel_reference(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// Registers the handler above under its key.
void register_travel_ref_handlers(HandlerMap& map);

}  // namespace kestravane::engine::references

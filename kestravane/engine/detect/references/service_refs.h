// References of a household's dealings with services after their label
// (row SERVICE_REFERENCE_LABELED):
//
//   service_reference_labeled  the label's kind gives the category: a
//                              travel booking's code or a parcel's number
//                              (VORGNR), a report to the police (POLVG), a
//                              bicycle's frame number (FIN), a British
//                              taxpayer's reference (STNR).
//
// A booking's code of six capitals without a digit counts only after a
// label that names a code and a colon or "#" ("Booking ref: QXRTMM"); the
// word for a booking alone takes only a code with a digit. A parcel's number
// holds ten digits or more (eight beside capitals). A police report's
// number of digits alone counts only behind a number word or a colon; where
// the words between name a number of another kind ("plainte à la
// gendarmerie, n° de PV ...", "Polizei war da, Vorgangsnr. ...", "Garda
// PULSE ref.: ...") that label's row reads it. A booking's code and a
// parcel's number in a text that speaks to no one are held back like a
// ticket's.
//
// Thread-safety: pure over their arguments and the read-only patterns.
#pragma once

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine::references {

std::u32string handle_service_reference_labeled(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// Registers the handler above under its key.
void register_service_ref_handlers(HandlerMap& map);

}  // namespace kestravane::engine::references

// Social insurance numbers after their label (row SOCIAL_INSURANCE_LABELED):
//
//   social_insurance_labeled  a German pension insurance number after
//                             "Rentenvers.-Nr.", "Rentenversicherungsnummer",
//                             "RV-Nr.", "SV-Nummer" or "Sozialversicherungs-
//                             nummer" ("12 020788 O 037", "12020788O037"):
//                             taken only with a right check digit, as SVNR;
//                             an Austrian SV number after the labels of social
//                             insurance ("SV-Nr.: 1189 110186"): ten digits
//                             whose last six are a birth date, taken only with
//                             a right check digit, as SVNRAT.
//
// The label makes the number someone's in any profile; the check digit keeps
// other numbers with the same label shape out.
//
// Thread-safety: pure over their arguments and the read-only patterns.
#pragma once

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine::references {

std::u32string handle_social_insurance_labeled(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// Registers the handler above under its key.
void register_insurance_number_handlers(HandlerMap& map);

}  // namespace kestravane::engine::references

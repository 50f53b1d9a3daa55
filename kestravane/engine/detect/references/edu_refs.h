// Numbers of schools, universities, nurseries, student-aid offices and
// training after their labels (row EDU_REFERENCE; the labels and their
// groups are listed in rules/patterns_edu_refs.cpp):
//
//   edu_reference  a pupil's, student's or apprentice's number (PERSNR), an
//                  applicant's number of an admission procedure (BEWNR), a
//                  student-aid office's or school authority's file (AZ), a
//                  canteen's, family's or childcare account (KUNDNR), a
//                  student loan (KREDITNR), a scholarship's number or a
//                  certificate's verification code (VORGNR). Labels that
//                  name such a number only in some texts are checked
//                  against the text: "número de expediente" beside students,
//                  "Personal ID" beside UCAS, "başvuru no" beside a
//                  university, a contract's number beside an apprenticeship
//                  or a placement, a bare reference beside a disciplinary
//                  measure, an award's ID on a loan's line, a bare "ID" or a
//                  class's "No:" on a pupil's line. A value needs four
//                  digits (a Turkish school number after its own word, one),
//                  eight in " / " groups; dates, years and school years are
//                  none, and eleven digits that are a Turkish identity
//                  number are left to its row.
//
// Thread-safety: pure over its arguments and the read-only patterns.
#pragma once

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine::references {

std::u32string handle_edu_reference(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// Registers the handler above under its key.
void register_edu_ref_handlers(HandlerMap& map);

}  // namespace kestravane::engine::references

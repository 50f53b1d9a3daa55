// A surname alone where a form or a family notice says it is one.
//
// A form's field for the surname holds it alone ("Familienname:
// HOFSTETTER", "Surname: WHITTINGSTALL", "Apellidos: Echeverria Zubiri"),
// often in capitals; a family notice in a newspaper heads the announcement
// with the family's surname in capitals before the birth name in brackets
// ("ASHWORTH (née Kemp) – Lucy and Ben are delighted ..."). Neither has a
// given name beside it, so the name rows never read it. A CV lists the
// applicant's publications with the author cited by surname and initials
// before the year ("Arrieta, B. (2019): ..."): that person where the text
// names the surname elsewhere.
//
// Thread-safety: a step handler; reads the call's word lists only.
#pragma once

#include <string>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine::notices {

// Handler of FIELD_OR_NOTICE_SURNAME: the surname of the group `field` or
// `caps`, or the cited author of `cited` named elsewhere in the text, unless a word of it is an abbreviation, a heading's or a firm's
// word in capitals, or an ordinary word of the text's language that is no
// common surname.
std::u32string handle_field_or_notice_surname(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// Handler of BRACKETED_BETWEEN_NAMES: "Karen (Dale) Mertz" in a death
// notice, the known given name, the spouse's given name or the birth name
// in brackets, and the surname, each a person's value; nothing unless the
// first word is a known given name and the other two may be names.
std::u32string handle_bracketed_between_names(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

}  // namespace kestravane::engine::notices

// A club's table of its members (row MEMBER_TABLE): a treasurer's list of
// arrears or a register whose header names a column of members' numbers,
// by its own word ("Mem No", "N° adh.", "Mitgl.-Nr.", "Nº socio") or by a
// bare number word ("No.", "Nr.", "N°", "Réf.") beside a column of members
// ("Member | No. | Owed"), or of names in a text about a club or its dues. The columns are aligned by tabs or by
// runs of blanks; each row's cell in that column is the member's number
// with the club (KUNDNR): three digits or more, or a code of capitals and
// digits ("UM-112"). A column of years or of row numbers 1, 2, 3 is none.
//
// Thread-safety: pure over its arguments and the read-only patterns.
#pragma once

#include <string>
#include <string_view>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine::references {

std::u32string handle_member_table(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// Registers the handler above under its key.
void register_member_table_handlers(HandlerMap& map);

}  // namespace kestravane::engine::references

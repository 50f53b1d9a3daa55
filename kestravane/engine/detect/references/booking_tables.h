// The lines of a booking table pasted from an accounting program or a
// spreadsheet, cells apart by "|", under a header line that names a voucher
// column ("Beleg-Nr.", "Belegnummer", "Buchungs-Nr.") or an account column
// ("Konto", "Gegenkonto", "Kreditor", "Debitor", "Personenkonto"):
//   - a voucher column's cell that is a voucher number ("B24-12-0381",
//     "2024-0815") is a DATEV voucher number;
//   - an account column's cell that opens with five digits (a debtor's or
//     creditor's sub-ledger account, 10000 and above; four digits are a
//     general ledger account such as "1200 Bank") gives them as PKONTO;
//   - an incoming or outgoing invoice in any cell, "ER" or "AR" (also "RE",
//     "RG") and its number ("ER 88213", "AR 2024-377", "ER W-5521"), gives
//     the number as an invoice number.
// The header line itself, and tables without such a header, stay.
//
// Thread-safety: pure over its arguments and the read-only patterns.
#pragma once

#include <string>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine::references {

std::u32string handle_booking_table_line(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

}  // namespace kestravane::engine::references

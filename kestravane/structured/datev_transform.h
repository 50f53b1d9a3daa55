// The replacement of a whole DATEV file and its plan.
//
// The plan lists the header fields and columns that can be replaced, each
// with its category, confidence and a before/after sample made on a
// scratch session, for the user to approve. The transform runs the passes
// over the header record and the data rows with the user's approvals: a
// base pass (names and places as pairs, numbers, identifiers, labelled
// values) and up to three free-text passes, each started again from the
// base result so every free-text cell sees the pairs the previous pass
// produced. A whole attempt is repeated (at most three times) while the
// core still has to give earlier surrogates way; then TableUnstable.
//
// Columns beyond the header's width have no header to approve; they are
// replaced as free text under the name "Spalte {n}" so nothing past the
// header stays in clear.
//
// Thread-safety: none; the caller holds the session alone for the call.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "kestravane/core/json.h"
#include "kestravane/session/session.h"
#include "kestravane/structured/datev_context.h"
#include "kestravane/structured/datev_format.h"
#include "kestravane/structured/datev_rules.h"
#include "kestravane/structured/table_unstable.h"

namespace kestravane::structured::datev {

// Shown name (column header as in the file, or "Kopfzeile: ..." for a
// header field) to approved; names are looked up trimmed.
using Approvals = std::map<std::string, bool, std::less<>>;

struct ColumnStat {
  std::size_t replaced = 0;
  std::size_t unchanged = 0;  // stayed although it looks personal (or still holds a known name)
};
using Stats = tsl::ordered_map<std::string, ColumnStat>;

struct TransformResult {
  std::vector<Text> preamble;             // the new header record
  std::vector<std::vector<Text>> rows;    // the new data rows
  Stats stats;
  std::size_t too_long = 0;               // cells that became longer than their field
  std::size_t no_replacement = 0;         // distinct values without a free shaped replacement
  std::vector<Location> no_replacement_where;  // at most 20
  std::vector<std::string> applied;       // names that take part, header fields first
  std::size_t earlier_pairs_changed = 0;
};

// Replaces the approved fields and columns; the inputs are not changed, the
// session receives every pair. Throws TableUnstable.
TransformResult transform(const Info& info, const std::vector<Text>& header_fields, const std::vector<Text>& headers,
                          const std::vector<std::vector<Text>>& rows, session::Session& session,
                          const Approvals& approvals);

// The plan entries (JSON objects), made on a scratch session.
core::Json profile(const Info& info, const std::vector<Text>& header_fields, const std::vector<Text>& headers,
                   const std::vector<std::vector<Text>>& rows);

// The counting tests, for the passes and their tests.
bool may_stay(const Rule& rule, TextView value);
bool looks_personal(ReplacementContext& ctx, TextView text);
bool leftover_known_name(ReplacementContext& ctx, TextView text);

}  // namespace kestravane::structured::datev

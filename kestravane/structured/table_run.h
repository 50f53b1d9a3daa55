// The run of a generic table: the cells of the approved columns replaced
// one by one through the pseudonymisation core with the case's session,
// each with its column header and ": " in front so the header gives the
// core its context, and every value with the same surrogate as anywhere
// else in the case. The whole table is run again from the rows as read
// while the core still has to give earlier surrogates way (at most three
// runs, then TableUnstable).
//
// Cells beyond the header's width have no header to approve; they are
// replaced as free text (without a header in front) and keep their place.
//
// Thread-safety: none; the caller holds the session alone for the call.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/session/session.h"
#include "kestravane/structured/cell_text.h"
#include "kestravane/structured/marker_pairs.h"
#include "kestravane/structured/table_unstable.h"

namespace kestravane::structured {

struct TableColumn {
  std::string header;                   // trimmed
  std::optional<std::string> category;  // from the plan
  bool approved = false;
  bool extra = false;                   // beyond the header's width ("Spalte n")
  std::size_t replaced = 0;
};

struct TableRun {
  std::vector<Text> headers;               // trimmed
  std::vector<std::vector<Text>> rows;     // at least as long as the headers
  std::vector<TableColumn> columns;        // the headers' columns, then the extra ones
  std::size_t replaced_in_approved = 0;    // changed cells of approved columns
};

// Without a plan the table is profiled first; without groups every known
// group is used. Throws TableUnstable.
TableRun anonymize_table(const std::vector<Text>& headers, const std::vector<std::vector<Text>>& rows,
                         session::Session& session, const core::Json* plan,
                         const std::optional<std::vector<std::string>>& groups = std::nullopt);

// One run over the rows as read, without settling: for callers that settle
// several tables of one file together (the sheets of a workbook).
TableRun run_table_once(const std::vector<Text>& headers, const std::vector<std::vector<Text>>& rows,
                        session::Session& session, const core::Json& plan, const std::vector<std::string>& groups);

// One cell: "{header}: {cell}" through the core (fake mode, the groups, no
// user rules), the new cell taken back after the header, and its marker
// pairs repaired. A blank cell stays; an empty header sends the cell alone.
Text anonymize_cell(TextView header, TextView cell, session::Session& session,
                    const std::vector<std::string>& groups, MarkerPairIndex* markers = nullptr);

}  // namespace kestravane::structured

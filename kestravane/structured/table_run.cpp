/*
 * Replaces table cells one at a time through the core and repeats the whole table until a pass
 * adds nothing to the session's history_rewrites. Control runs from the settling loop to a single
 * pass, which decides the columns that take part, and from there to the single cell. The session
 * carries over from pass to pass, while the rows start again from the input each time.
 */
#include "kestravane/structured/table_run.h"

#include <unordered_map>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/structured/column_profile.h"
#include "kestravane/structured/marker_repair.h"

namespace kestravane::structured {
namespace {

// The plan's decision per trimmed header: the first entry of a header
// wins, entries without a header are ignored.
struct PlanEntry {
  std::optional<std::string> category;
};

std::unordered_map<std::string, PlanEntry> index_plan(const core::Json& plan) {
  std::unordered_map<std::string, PlanEntry> out;
  if (!plan.is_array()) return out;
  for (const auto& e : plan) {
    if (!e.is_object() || !e.contains("header") || !e["header"].is_string()) continue;
    const std::string header = core::strip(e["header"].get<std::string>());
    // A first entry without a category still claims its header, so a later entry for the same
    // header that has one does not approve the column.
    if (header.empty() || out.count(header)) continue;
    PlanEntry entry;
    const auto it = e.find("category");
    if (it != e.end() && it->is_string() && !core::strip(it->get<std::string>()).empty())
      entry.category = it->get<std::string>();
    out.emplace(header, entry);
  }
  return out;
}

}  // namespace

Text anonymize_cell(TextView header, TextView cell, session::Session& session, const std::vector<std::string>& groups,
                    MarkerPairIndex* markers) {
  if (is_blank(cell)) return Text(cell);
  const std::size_t pairs_before = session.fake_to_real.size();
  const Text prefix = header.empty() ? Text() : Text(header) + U": ";
  engine::AnonymizeOptions options;
  options.mode = session::Mode::fake;
  options.pattern_groups = groups;
  options.session_in_result = false;
  const Text result = engine::anonymize(prefix + Text(cell), &session, options).text;
  Text out;
  // The header may itself come back changed; then the cell starts after the first ": ". With
  // "Name: " sent and "Namen: Eva" returned, the colon is at 5 and the cell is "Eva". An empty
  // header gives an empty prefix, which matches here, so a cell that contains ": " stays whole.
  if (result.starts_with(prefix)) {
    out = result.substr(prefix.size());
  } else if (const std::size_t colon = result.find(U": "); colon != Text::npos) {
    out = result.substr(colon + 2);
  } else {
    out = result;
  }
  // A cell that the core only normalised to NFC keeps its original spelling and does not count as
  // replaced.
  if (out == cell || out == core::nfc(cell)) return Text(cell);

  const Text trimmed_new = core::strip(out);
  const auto mapped = session.fake_to_real.find(trimmed_new);
  if (mapped != session.fake_to_real.end() && is_marker_pair_value(mapped->second))
    repair_mapping(session, cell, out);
  // The sizes are unsigned: if the map went from 10 pairs to 9, a plain difference would wrap to a
  // huge number.
  const std::size_t added = session.fake_to_real.size() > pairs_before ? session.fake_to_real.size() - pairs_before : 0;
  if (added > 0) {
    MarkerPairIndex local;
    auto all = (markers ? *markers : local).pairs(session);
    // The newest marker pairs, as many as the call added at most.
    const std::size_t keep = std::min(added, all.size());
    std::vector<std::pair<Text, Text>> newest(all.end() - static_cast<std::ptrdiff_t>(keep), all.end());
    if (!newest.empty()) repair_markers(session, cell, out, newest);
  }
  return out;
}

TableRun run_table_once(const std::vector<Text>& headers, const std::vector<std::vector<Text>>& rows,
                        session::Session& session, const core::Json& plan, const std::vector<std::string>& groups) {
  TableRun run;
  for (const Text& h : headers) run.headers.push_back(core::strip(h));
  const auto by_header = index_plan(plan);
  std::size_t width = run.headers.size();
  // The width covers the longest row too, so columns[i] below exists for every cell.
  for (const auto& r : rows) width = std::max(width, r.size());
  for (std::size_t i = 0; i < width; ++i) {
    TableColumn col;
    if (i < run.headers.size()) {
      col.header = core::to_utf8(run.headers[i]);
      const auto it = by_header.find(col.header);
      if (!col.header.empty() && it != by_header.end()) {
        col.category = it->second.category;
        col.approved = col.category.has_value();
      }
    } else {
      col.header = extra_column_name(i);
      col.extra = true;
    }
    run.columns.push_back(std::move(col));
  }
  const bool any_approved =
      std::any_of(run.columns.begin(), run.columns.end(), [](const TableColumn& c) { return c.approved; });

  MarkerPairIndex markers;
  run.rows.reserve(rows.size());
  for (const auto& original : rows) {
    std::vector<Text> row = original;
    if (row.size() < run.headers.size()) row.resize(run.headers.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
      TableColumn& col = run.columns[i];
      // Extra columns cannot be approved by name, so they are replaced as soon as one named column
      // is approved.
      if (!(col.approved || (col.extra && any_approved))) continue;
      Text next = anonymize_cell(col.extra ? Text() : run.headers[i], row[i], session, groups, &markers);
      if (next != row[i]) {
        ++col.replaced;
        // Changes in extra columns count for the column but not for this total.
        if (col.approved) ++run.replaced_in_approved;
      }
      row[i] = std::move(next);
    }
    run.rows.push_back(std::move(row));
  }
  return run;
}

TableRun anonymize_table(const std::vector<Text>& headers, const std::vector<std::vector<Text>>& rows,
                         session::Session& session, const core::Json* plan,
                         const std::optional<std::vector<std::string>>& groups) {
  core::Json profiled;
  if (!plan) {
    profiled = profile_columns(headers, rows);
    plan = &profiled;
  }
  const std::vector<std::string>& use_groups = groups ? *groups : all_pattern_groups();
  for (int pass = 0; pass < MAX_TABLE_PASSES; ++pass) {
    // A pass that rewrites history may have put a surrogate into earlier cells that was given up
    // later in the same pass. Its rows are dropped, and the next pass starts from the input with
    // the pairs now in the session.
    const std::size_t rewrites = session.history_rewrites.size();
    TableRun run = run_table_once(headers, rows, session, *plan, use_groups);
    if (session.history_rewrites.size() == rewrites) return run;
  }
  throw TableUnstable();
}

}  // namespace kestravane::structured

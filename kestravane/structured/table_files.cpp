/*
 * Takes one table file from its path to a JSON result. anonymize_file checks the request and picks
 * the CSV or XLSX way by extension; a CSV with a preamble goes through the DATEV steps. Without a
 * plan the CSV way only returns a profile of the columns. With a plan it builds the whole table in
 * memory and writes the output as its last fallible decision, so each refusal, whether a
 * not_written result or an exception, comes before the write.
 */
#include "kestravane/structured/table_files.h"

#include <set>
#include <unordered_set>

#include "kestravane/core/errors.h"
#include "kestravane/core/files.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/ingest/ingest_error.h"
#include "kestravane/structured/column_profile.h"
#include "kestravane/structured/csv_records.h"
#include "kestravane/structured/datev_restore.h"
#include "kestravane/structured/datev_transform.h"
#include "kestravane/structured/table_result.h"
#include "kestravane/structured/table_run.h"
#include "kestravane/structured/xlsx_table.h"

namespace kestravane::structured {
namespace {

// Lower case lets ".CSV" and ".csv" count as the same format; the point stays part of the text.
std::string lower_suffix(const fs::path& p) { return core::lower(p.extension().string()); }

void check_input(const fs::path& input) {
  std::error_code ec;
  const std::string name = input.filename().string();
  // With the error code no filesystem exception escapes: a path that cannot be examined counts as
  // not found.
  if (!fs::is_regular_file(input, ec))
    throw core::UserError("Die Tabellendatei '" + name + "' wurde nicht gefunden.");
  const std::uint64_t size = fs::file_size(input, ec);
  if (ec) throw core::UserError("Die Tabellendatei '" + name + "' kann nicht gelesen werden.");
  if (size > MAX_TABLE_FILE_SIZE) {
    // Rounds up to whole megabytes, so a file of 5 MB and one byte is shown as 6 MB.
    const std::uint64_t mb = (size + 1024 * 1024 - 1) / (1024 * 1024);
    throw ingest::FileTooLargeError(name + " ist zu gross (" + std::to_string(mb) + " MB, Limit " +
                                    std::to_string(MAX_TABLE_FILE_SIZE / (1024 * 1024)) +
                                    " MB). Es wurde nichts geschrieben.");
  }
}

void check_output(const fs::path& input, const fs::path& output) {
  std::error_code ec;
  // An existing output is compared as a file, which also catches a link to the input under another
  // name. That comparison needs both files to exist, so for a new output the normalised paths are
  // compared instead.
  const bool same = fs::exists(output, ec) ? fs::equivalent(input, output, ec)
                                            : fs::weakly_canonical(input, ec) == fs::weakly_canonical(output, ec);
  if (same) throw core::UserError("Die Ausgabedatei darf nicht die Eingabedatei sein. Es wurde nichts geschrieben.");
}

// Restores the session's mode when the run ends (the core runs in fake
// mode for table cells).
class KeepMode {
 public:
  // A null session is allowed and makes the guard do nothing, as in a run without a plan.
  explicit KeepMode(session::Session* s) : s_(s), mode_(s ? s->mode : "") {}
  // Runs on every way out of the scope, exceptions included.
  ~KeepMode() {
    if (s_) s_->mode = mode_;
  }
  KeepMode(const KeepMode&) = delete;
  KeepMode& operator=(const KeepMode&) = delete;

 private:
  session::Session* s_;
  std::string mode_;
};

void write_output(const fs::path& output, std::string_view bytes) { core::atomic_write(output, bytes, core::MODE_PLAIN); }

// ---- DATEV --------------------------------------------------------------------

datev::Approvals approvals_from(const core::Json& plan) {
  datev::Approvals out;
  // A plan that is not a list approves nothing.
  if (!plan.is_array()) return out;
  for (const auto& e : plan) {
    if (!e.is_object() || !e.contains("header") || !e["header"].is_string()) continue;
    const std::string name = core::strip(e["header"].get<std::string>());
    // The first entry for a header wins; later ones with the same trimmed name are ignored.
    if (out.count(name)) continue;
    const auto it = e.find("category");
    // A header without a usable category is recorded as false rather than left out; a category of
    // only spaces counts as none.
    out.emplace(name, it != e.end() && it->is_string() && !core::strip(it->get<std::string>()).empty());
  }
  return out;
}

core::Json restore_check_json(const datev::RestoreCheck& check, std::string* warning) {
  core::Json j = core::Json::object();
  j["cells"] = check.cells;
  j["not_restorable"] = check.not_restorable;
  j["passed"] = check.not_restorable == 0;
  j["columns"] = check.columns;
  // Otherwise the caller's text stays untouched, and an empty one means the result gets no
  // "warning" key.
  if (check.not_restorable > 0) *warning = datev::restore_check_warning(check);
  return j;
}

core::Json anonymize_datev(const CsvDoc& doc, const fs::path& output, session::Session& session,
                           const core::Json& plan) {
  // Relies on the caller having checked that the document has a preamble; both dereferences depend
  // on it.
  const datev::Info info = *datev::detect(*doc.preamble);
  const std::size_t rows = doc.rows.size();
  if (!doc.has_header) return not_written(EMPTY, rows);
  const datev::Approvals approvals = approvals_from(plan);
  datev::TransformResult t;
  try {
    t = datev::transform(info, *doc.preamble, doc.headers, doc.rows, session, approvals);
  } catch (const TableUnstable&) {
    return not_written(UNSTABLE_REPLACEMENTS, rows);
  }
  // A single value without a replacement refuses the whole file.
  if (t.no_replacement > 0) return not_written_no_free_replacement(rows, t.no_replacement_where);

  std::set<std::string> header_field_names;
  for (const auto& h : datev::header_rules()) header_field_names.insert(datev::header_field_name(h.name));
  std::unordered_set<std::string> column_names;
  for (const Text& h : doc.headers) column_names.insert(core::to_utf8(h));
  bool any_column = false;
  std::size_t replaced_in_columns = 0;
  for (const std::string& name : t.applied) {
    // The applied names mix preamble fields and table columns. Only columns count here, so
    // replacements in the preamble alone do not make the run a success.
    if (header_field_names.count(name) || !column_names.count(name)) continue;
    any_column = true;
    replaced_in_columns += t.stats[name].replaced;
  }
  // The two refusals differ: here no column was applied at all, below columns were applied but
  // none of their values was replaced.
  if (!any_column) return not_written(NO_COLUMN, rows);
  if (replaced_in_columns == 0) return not_written(NOTHING_REPLACED, rows);

  // Unlike the count above, this list also names preamble fields, but only names with at least one
  // replacement.
  std::vector<std::string> anonymized;
  for (const std::string& name : t.applied)
    if (t.stats[name].replaced > 0) anonymized.push_back(name);

  std::string warning;
  // Checks the tables still in memory. Cells that cannot be restored lead to a warning in the
  // result and do not stop the write.
  core::Json check = restore_check_json(
      datev::check_restore(info, *doc.preamble, doc.headers, doc.rows, t.preamble, t.rows, session), &warning);

  const std::optional<std::string> bytes = encode_csv(doc, csv_text(doc, doc.headers, t.rows, t.preamble));
  // Encoding comes before the write, so text that cannot be encoded leaves no output behind.
  if (!bytes) return not_written(ENCODING, rows);
  write_output(output, *bytes);

  core::Json result = written(rows, anonymized);
  core::Json format = core::Json::object();
  format["kategorie"] = info.kategorie;
  format["formatname"] = info.formatname;
  format["label"] = datev::HONEST_LABEL;
  result["format"] = std::move(format);
  core::Json unchanged = core::Json::object();
  for (const auto& [name, st] : t.stats)
    if (st.unchanged > 0) unchanged[name] = st.unchanged;
  result["unchanged"] = std::move(unchanged);
  result["too_long"] = t.too_long;
  result["earlier_pairs_changed"] = t.earlier_pairs_changed;
  result["restore_check"] = std::move(check);
  if (!warning.empty()) result["warning"] = warning;
  return result;
}

// ---- CSV ------------------------------------------------------------------------

core::Json anonymize_csv(const fs::path& input, const std::optional<fs::path>& output, session::Session* session,
                         const core::Json* plan) {
  const CsvDoc doc = load_csv(core::read_file(input));
  if (doc.preamble) {
    const datev::Info info = *datev::detect(*doc.preamble);
    // Asked before the plan is looked at, so an unsupported format is refused for a profile as
    // well.
    const std::string refusal = datev::unsupported_reason(info, *doc.preamble);
    if (!refusal.empty()) throw core::UserError(refusal);
    if (!plan) return datev::profile(info, *doc.preamble, doc.headers, doc.rows);
    // Output and session may be dereferenced from here on, because anonymize_file fills both
    // whenever there is a plan.
    return anonymize_datev(doc, *output, *session, *plan);
  }
  if (!plan) return profile_columns(doc.headers, doc.rows);
  const std::size_t rows = doc.rows.size();
  if (!doc.has_header) return not_written(EMPTY, rows);
  TableRun run;
  try {
    run = anonymize_table(doc.headers, doc.rows, *session, plan);
  } catch (const TableUnstable&) {
    return not_written(UNSTABLE_REPLACEMENTS, rows);
  }
  std::vector<std::string> approved;
  for (const TableColumn& c : run.columns)
    if (c.approved) approved.push_back(c.header);
  if (approved.empty()) return not_written(NO_COLUMN, rows);
  if (run.replaced_in_approved == 0) return not_written(NOTHING_REPLACED, rows);
  // Extra columns join only after both refusals, so replacements there cannot stand in for a
  // missing approved column. Approved columns are listed even with no replacement of their own,
  // extra ones only with at least one.
  for (const TableColumn& c : run.columns)
    if (c.extra && c.replaced > 0) approved.push_back(c.header);
  const std::optional<std::string> bytes = encode_csv(doc, csv_text(doc, doc.headers, run.rows));
  if (!bytes) return not_written(ENCODING, rows);
  write_output(*output, *bytes);
  return written(rows, approved);
}

}  // namespace

// "liste.csv" becomes "liste_pseudonymisiert.csv" in the same folder, with the extension spelled
// as in the input.
fs::path default_output_path(const fs::path& input) {
  return input.parent_path() / (input.stem().string() + "_pseudonymisiert" + input.extension().string());
}

core::Json anonymize_file(const fs::path& input, const std::optional<fs::path>& output, session::Session* session,
                          const core::Json* plan) {
  const std::string ext = lower_suffix(input);
  if (ext != ".csv" && ext != ".xlsx")
    throw core::UserError("Nicht unterstuetztes Tabellenformat '" + ext + "'. Erlaubt: .csv, .xlsx");
  check_input(input);
  std::optional<fs::path> out;
  // Stands in when the caller gives no session. It lives at function level to outlast the run, and
  // its pairs are gone afterwards.
  session::Session scratch;
  if (plan) {
    out = output.value_or(default_output_path(input));
    // Done before any table work, so a wrong output path fails early.
    check_output(input, *out);
    if (!session) session = &scratch;
  }
  // Must follow the choice of session above, since the guard keeps the pointer. Being declared
  // after the scratch session, it is destroyed first and still finds it alive.
  const KeepMode keep(plan ? session : nullptr);
  if (ext == ".csv") return anonymize_csv(input, out, session, plan);
  return anonymize_xlsx(input, out, session, plan);
}

}  // namespace kestravane::structured

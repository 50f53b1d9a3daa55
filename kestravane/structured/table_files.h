// Table files: a CSV or XLSX file pseudonymised column by column and
// written back in its own format.
//
// Without a plan, anonymize_file returns the plan (the column profile, or
// the DATEV plan for a CSV file whose first record is a DATEV header
// record) and writes nothing. With the plan the user approved, it replaces
// the approved columns with the given session and writes the output file,
// or reports why nothing was written (reason codes of table_result.h).
//
// CSV files keep their encoding, byte-order mark, delimiter, quoting and
// line ends; semicolon and TAB files come back byte for byte except for the
// replaced fields. DATEV files go their own road (rules per column, shaped
// replacements, a restore check before writing). XLSX workbooks are
// pseudonymised in every sheet; comments, formula texts, cached formula
// results and document properties are pseudonymised or cleared too.
//
// Safe forms: the input is capped in size; the output is written
// atomically and never over the input; the session's mode is the same
// after the run as before (cells are always replaced by realistic
// surrogates, which the run's own shape rules need).
//
// Thread-safety: none; the caller holds the session alone for the call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "kestravane/core/json.h"
#include "kestravane/session/session.h"

namespace kestravane::structured {

namespace fs = std::filesystem;

// The largest table file that is read.
inline constexpr std::uint64_t MAX_TABLE_FILE_SIZE = 64ull * 1024 * 1024;

// Input path -> same folder, stem + "_pseudonymisiert" + suffix.
fs::path default_output_path(const fs::path& input);

// Without a plan (null): the plan entries (the session is not used). With
// a plan: the result record; the output defaults to default_output_path.
// Throws core::UserError for an unsupported suffix, a file that is too
// large or missing, an unreadable CSV text, an unsupported DATEV file, an
// output equal to the input, and the readers' errors of a damaged XLSX.
core::Json anonymize_file(const fs::path& input, const std::optional<fs::path>& output, session::Session* session,
                          const core::Json* plan);

}  // namespace kestravane::structured

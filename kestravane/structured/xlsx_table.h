// XLSX workbooks as tables: every worksheet's first row gives the headers,
// the further rows the data; the plan lists the columns of all sheets (each
// entry with its sheet), and a run replaces the approved columns in every
// sheet with one session and writes the whole workbook back.
//
// A pseudonymised workbook must not carry real data elsewhere, so a run
// also pseudonymises the comment texts (legacy and threaded; authors and
// persons become "Autor 1", "Autor 2", ...), the string literals inside
// formulas and the texts of page headers and footers, drops every cached
// formula result (the workbook recalculates when opened), rewrites the
// cached strings of charts and pivot tables and the external link targets
// of replaced cells, removes shared strings no cell uses any more, and
// clears the document properties that name people or hold free text
// (author, last editor, title, subject, description, keywords, category,
// company, manager, custom text properties, the reservation user).
//
// Formula cells are never replaced; they are listed in `skipped`. Changed
// cells become inline strings; other cells keep their value and type.
//
// Thread-safety: none; the caller holds the session alone for the call.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/session/session.h"

namespace kestravane::structured {

// Without a plan: the plan entries of all sheets. With a plan: the result
// record (see table_files.h).
core::Json anonymize_xlsx(const std::filesystem::path& input, const std::optional<std::filesystem::path>& output,
                          session::Session* session, const core::Json* plan);

// The string literals of a formula ("..." with doubled quotes inside; a
// literal the formula leaves open runs to its end).
std::vector<std::string> formula_literals(std::string_view formula);
// The formula with each string literal's text replaced (quotes doubled
// again; an open literal stays open).
std::string rewrite_formula(std::string_view formula, const std::function<std::string(const std::string&)>& replace);

}  // namespace kestravane::structured

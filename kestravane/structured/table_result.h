// The result records of a table run, as the facade hands them to the user
// interface: written (rows, replaced columns, skipped cells and, for DATEV
// files, the format, counts and the restore check) or not written (a
// reason code the interface translates and the German reason).
//
// Thread-safety: pure functions.
#pragma once

#include <string>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/structured/datev_context.h"

namespace kestravane::structured {

// The reason codes of a file that was not written.
inline constexpr const char* NO_COLUMN = "no_column";
inline constexpr const char* NOTHING_REPLACED = "nothing_replaced";
inline constexpr const char* EMPTY = "empty";
inline constexpr const char* ENCODING = "encoding";
inline constexpr const char* NO_FREE_REPLACEMENT = "no_free_replacement";
inline constexpr const char* UNSTABLE_REPLACEMENTS = "unstable_replacements";

// The German reason of a code.
std::string not_written_reason(const std::string& code);
// The reason of no_free_replacement naming the first three locations.
std::string no_free_replacement_reason(const std::vector<datev::Location>& where);

core::Json not_written(const std::string& code, std::size_t rows);
core::Json not_written_no_free_replacement(std::size_t rows, const std::vector<datev::Location>& where);
core::Json written(std::size_t rows, const std::vector<std::string>& columns, core::Json skipped = core::Json::array());

}  // namespace kestravane::structured

// Reading the values of a case type's declaration tables.
//
// The tables keep the file's TOML values as JSON (dates as ISO text); the
// analyses read their keys leniently: an absent or mistyped key counts as
// its default, so a damaged entry of a user case type never stops the
// analysis of the others.
//
// Thread-safety: pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::cases {

// A string as it is; other scalars as their JSON text (a bool as "true" /
// "false"); absent, null, a list or a table give `fallback`.
std::string table_text(const core::Json& entry, const char* key, const std::string& fallback = "");

// The key's value is "filled" the way a Python value is true: not absent,
// null, false, 0, "", [] or {}.
bool table_filled(const core::Json& entry, const char* key);
bool json_filled(const core::Json& value);

// A list of strings (non-string entries as table_text gives them); a
// single string counts as a list of one; anything else as empty.
std::vector<std::string> table_strings(const core::Json& entry, const char* key);

// A whole number: an integer, a float without fraction, or decimal text;
// none for anything else (absent included).
std::optional<long long> table_int(const core::Json& entry, const char* key);

// A number (integer, float, or decimal text); none for anything else.
std::optional<double> table_number(const core::Json& entry, const char* key);

// Decimal text as a finite number ("12", "-1.5", "2e3", surrounding blanks
// allowed); none for anything else (hexadecimal, "inf", "1,5", "").
std::optional<double> parse_number(std::string_view text);

}  // namespace kestravane::cases

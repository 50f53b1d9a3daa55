// Values named by their field in technical text.
//
// A JSON or YAML record, an XML message (a SEPA file's "<Nm>" and
// "<InstdAmt>", an e-invoice's "<cbc:PostalZone>"), an INI, .env or
// properties file, a form post or query string, a logfmt line, an object's
// printed form ("Socio{nombre='Begoña', ...}") and the rows of a SQL
// INSERT name what each value is by its key, with no label word before it.
// This reader finds the key-value pairs of these syntaxes, reads each key
// through the one vocabulary of field names (field_names.h), checks the
// value against its kind's shape and records it. Values are recorded as
// written (with their JSON, URL or XML escapes) and read decoded.
//
// A record that holds no person (a product feed, a configuration, a
// sensor's payload, a schema with placeholders such as "{{vorname}}",
// "<NAME>" or "${...}") gives nothing: its values belong to no one. A SQL
// INSERT is read row by row, each row its own record.
//
// Thread-safety: pure.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/engine/detect/table_columns.h"

namespace kestravane::engine::structured {

// Appends the findings of the key-value records of `text` to `out`.
// `active` answers whether a category may be recorded; `lang` is the
// dictionary language of the text.
void read_field_pairs(std::u32string_view text, const std::function<bool(const std::string&)>& active,
                      const std::string& lang, std::vector<table_columns::CellFinding>& out);

// The value as read: JSON escapes ("\u00fc"), URL escapes ("%C3%BC", "+"
// in a form) and XML character references ("&#214;", "&amp;") decoded.
std::u32string decoded_value(std::u32string_view raw, bool form);

}  // namespace kestravane::engine::structured

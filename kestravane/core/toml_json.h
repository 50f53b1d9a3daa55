// TOML documents as JSON values.
//
// Data files written by people (case types, templates, skills) are TOML;
// the code that reads them works on JSON, like everything else it stores
// and transports. Strings, numbers and booleans map to their JSON kinds;
// dates, times and date-times become their ISO 8601 text ("2025-01-01",
// "08:30:00", "2025-01-01T08:30:00+01:00"); arrays and tables to arrays and
// objects (keys in the order TOML reading gives them).
//
// Thread-safety: pure function.
#pragma once

#include <string_view>

#include "kestravane/core/errors.h"
#include "kestravane/core/json.h"

namespace kestravane::core {

// A document that is not valid TOML; the message is the reader's
// description and the line ("...: Zeile 3").
class TomlError : public UserError {
 public:
  using UserError::UserError;
};

// The document as a JSON object. `source` names it in the reader's errors.
Json toml_to_json(std::string_view text, std::string_view source = "");

}  // namespace kestravane::core

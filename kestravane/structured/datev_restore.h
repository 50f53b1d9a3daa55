// The way back of a pseudonymised DATEV file: every replaced cell restored
// by the inverse of its column rule with the case's session (exact lookup
// of the surrogate, compact and grouped forms of identifiers, the country
// letters of a VAT number, name and place pairs, and the reverse
// substitution inside free texts). The restore check of the table run
// compares the result with the file as it was read.
//
// Thread-safety: reads the session only; the caller holds it.
#pragma once

#include <string>
#include <vector>

#include "kestravane/session/session.h"
#include "kestravane/structured/datev_format.h"

namespace kestravane::structured::datev {

struct Restored {
  std::vector<Text> preamble;
  std::vector<std::vector<Text>> rows;
};

Restored restore(const Info& info, const std::vector<Text>& header_fields, const std::vector<Text>& headers,
                 const std::vector<std::vector<Text>>& rows, const session::Session& session);

// The restore check before a file is written: every data cell and header
// field the transform changed, and those whose way back does not give the
// text as read, with the names of their columns (in order of first loss).
struct RestoreCheck {
  std::size_t cells = 0;
  std::size_t not_restorable = 0;
  std::vector<std::string> columns;
};
RestoreCheck check_restore(const Info& info, const std::vector<Text>& header_fields, const std::vector<Text>& headers,
                           const std::vector<std::vector<Text>>& rows, const std::vector<Text>& new_header_fields,
                           const std::vector<std::vector<Text>>& new_rows, const session::Session& session);
// The German message of a failed check (cells that do not come back).
std::string restore_check_warning(const RestoreCheck& check);

}  // namespace kestravane::structured::datev

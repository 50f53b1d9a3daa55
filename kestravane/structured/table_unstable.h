// The error of a table run whose replacement pairs do not settle: a real
// value in the table equals a surrogate the case already uses, the core
// gives that surrogate's owner a new one, and three runs in a row still
// change earlier pairs. The file layer reports it as "not written".
#pragma once

#include "kestravane/core/errors.h"

namespace kestravane::structured {

class TableUnstable : public core::Error {
 public:
  TableUnstable() : core::Error("replacement pairs did not settle") {}
};

// Runs of a table (and attempts of a DATEV transform) before TableUnstable.
inline constexpr int MAX_TABLE_PASSES = 3;

}  // namespace kestravane::structured

// BundleError: a data bundle or a publisher operation refused (unsafe member
// path, forbidden member, size limits, existing private-key file).
#pragma once

#include "kestravane/core/errors.h"

namespace kestravane::updates {

class BundleError : public core::UserError {
 public:
  using core::UserError::UserError;
};

}  // namespace kestravane::updates

// Errors of the case types: loading and validation failures, and the two
// refusals that protect a case whose personal data the installation or the
// active profile cannot detect. Messages are German sentences for the user.
#pragma once

#include "kestravane/core/errors.h"

namespace kestravane::cases {

class BlueprintError : public core::UserError {
 public:
  using core::UserError::UserError;
};

// The case type needs a detection layer this installation lacks.
class LayerUnavailableError : public BlueprintError {
 public:
  using BlueprintError::BlueprintError;
};

// The case type needs pattern groups the active profile does not cover.
class PatternGroupUnavailableError : public BlueprintError {
 public:
  using BlueprintError::BlueprintError;
};

}  // namespace kestravane::cases

// Safe cut points for the engine: the vault's one implementation (see
// kestravane/vault/safe_cut.h).
#pragma once

#include "kestravane/vault/safe_cut.h"

namespace kestravane::engine {

using vault::safe_cut;

}  // namespace kestravane::engine

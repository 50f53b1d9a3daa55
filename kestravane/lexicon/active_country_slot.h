// The slot that holds the active country: the calling thread's code over
// the process-wide default "DE".
//
// It lives at the bottom of the domain layers because word tests of the
// lexicon already depend on it (German path, Turkish rules); the countries
// package is its front (normalisation, scopes, lookups) and the only writer.
// Thread-safety: a core::ContextVar.
#pragma once

#include <string>

#include "kestravane/core/context.h"

namespace kestravane::lexicon {

core::ContextVar<std::string>& active_country_slot();

}  // namespace kestravane::lexicon

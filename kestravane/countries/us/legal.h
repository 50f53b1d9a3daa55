// The legal references of the United States (US). Built once on first use
// (thread-safe), then immutable and shared read-only.
#pragma once

#include "kestravane/countries/model/legal_refs.h"

namespace kestravane::countries::us {

const LegalRefs& LEGAL();

}  // namespace kestravane::countries::us

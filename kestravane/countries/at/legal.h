// The legal references of Austria (AT). Built once on first use
// (thread-safe), then immutable and shared read-only.
#pragma once

#include "kestravane/countries/model/legal_refs.h"

namespace kestravane::countries::at {

const LegalRefs& LEGAL();

}  // namespace kestravane::countries::at

// The legal references of Turkey (TR). Built once on first use
// (thread-safe), then immutable and shared read-only.
#pragma once

#include "kestravane/countries/model/legal_refs.h"

namespace kestravane::countries::tr {

const LegalRefs& LEGAL();

}  // namespace kestravane::countries::tr

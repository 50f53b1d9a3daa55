// The legal references of Spain (ES). Built once on first use
// (thread-safe), then immutable and shared read-only.
#pragma once

#include "kestravane/countries/model/legal_refs.h"

namespace kestravane::countries::es {

const LegalRefs& LEGAL();

}  // namespace kestravane::countries::es

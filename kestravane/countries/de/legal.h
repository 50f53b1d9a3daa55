// The legal references of Germany (DE). Built once on first use
// (thread-safe), then immutable and shared read-only.
#pragma once

#include "kestravane/countries/model/legal_refs.h"

namespace kestravane::countries::de {

const LegalRefs& LEGAL();

}  // namespace kestravane::countries::de

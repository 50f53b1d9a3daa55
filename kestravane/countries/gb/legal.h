// The legal references of the United Kingdom (GB). Built once on first use
// (thread-safe), then immutable and shared read-only.
#pragma once

#include "kestravane/countries/model/legal_refs.h"

namespace kestravane::countries::gb {

const LegalRefs& LEGAL();

}  // namespace kestravane::countries::gb

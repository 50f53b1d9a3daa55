// The legal references of Switzerland (CH). Built once on first use
// (thread-safe), then immutable and shared read-only.
#pragma once

#include "kestravane/countries/model/legal_refs.h"

namespace kestravane::countries::ch {

const LegalRefs& LEGAL();

}  // namespace kestravane::countries::ch

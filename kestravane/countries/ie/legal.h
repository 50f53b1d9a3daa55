// The legal references of Ireland (IE). Built once on first use
// (thread-safe), then immutable and shared read-only.
#pragma once

#include "kestravane/countries/model/legal_refs.h"

namespace kestravane::countries::ie {

const LegalRefs& LEGAL();

}  // namespace kestravane::countries::ie

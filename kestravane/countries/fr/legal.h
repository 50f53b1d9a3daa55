// The legal references of France (FR). Built once on first use
// (thread-safe), then immutable and shared read-only.
#pragma once

#include "kestravane/countries/model/legal_refs.h"

namespace kestravane::countries::fr {

const LegalRefs& LEGAL();

}  // namespace kestravane::countries::fr

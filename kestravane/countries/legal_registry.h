// The legal-reference registry: country code -> that country's legal record.
//
// Covers DE, AT, CH, GB, IE, US, FR, ES and TR. Each record is built once,
// on first use from its data file (thread-safe static initialisation), then
// shared read-only.
// The code must already be normalised (trimmed, upper-cased) and checked:
// the country front's legal_for does that and refuses unknown codes; this
// lookup never substitutes another country.
#pragma once

#include <string_view>

#include "kestravane/countries/model/legal_refs.h"

namespace kestravane::countries {

// The record of a normalised code, or nullptr when the code has no legal
// references. Throws what the Turkish build throws when its source data is
// faulty.
const LegalRefs* legal_refs_of(std::string_view normalized_code);

}  // namespace kestravane::countries

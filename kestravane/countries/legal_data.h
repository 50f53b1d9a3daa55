// Loading a country's legal references from its data file.
//
// The texts of every country live in countries/data/legal/<cc>.json, one
// JSON document per country, so they can be read and corrected without
// reading C++:
//   {"country": "DE",
//    "topics": {"framework": {"de": "...", "en": "..."}, ...},
//    "secrecy_by_profile": {"lawyer": {"de": "...", "en": "..."}, ...},
//    "notices": {...}}
// A text object holds any of "de", "en", "fr", "es", "tr" and the editorial
// "todo" note; keys left out are empty. Topics are the names of
// LegalRefs::topic_names(); an unknown topic or key is a fault of the file.
#pragma once

#include <string_view>

#include "kestravane/countries/model/legal_refs.h"

namespace kestravane::countries {

// The record of `code` (two letters, any case) as its file states it.
// Throws core::FileError when the file is missing and std::runtime_error
// when it is malformed: a country must never run with silently empty law.
LegalRefs load_legal_refs(std::string_view code);

}  // namespace kestravane::countries

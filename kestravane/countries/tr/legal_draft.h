// The base table of the Turkish legal references: texts in German, English
// and Turkish from countries/data/legal/tr.json, each entry with a draft
// note ("REVIEW: Entwurf ...") that the annotation replaces. Built once on
// first use (thread-safe), read-only.
#pragma once

#include "kestravane/countries/model/legal_refs.h"

namespace kestravane::countries::tr {

const LegalRefs& DRAFT();

}  // namespace kestravane::countries::tr

#include "kestravane/countries/tr/legal.h"

#include "kestravane/countries/tr/legal_draft.h"
#include "kestravane/countries/tr/legal_sources.h"

namespace kestravane::countries::tr {

namespace {

// The base table with every entry annotated: topics under their names,
// profile additions under "secrecy_by_profile." + profile and notices under
// "notices." + key.
LegalRefs build() {
  LegalRefs refs = DRAFT();
  for (const std::string& name : LegalRefs::topic_names()) {
    refs.topic(name) = annotate(refs.topic(name), name);
  }
  for (auto it = refs.secrecy_by_profile.begin(); it != refs.secrecy_by_profile.end(); ++it) {
    it.value() = annotate(it->second, "secrecy_by_profile." + it->first);
  }
  for (auto it = refs.notices.begin(); it != refs.notices.end(); ++it) {
    it.value() = annotate(it->second, "notices." + it->first);
  }
  return refs;
}

}  // namespace

const LegalRefs& LEGAL() {
  // A fault in the source data throws here; the next call tries again and
  // fails the same way, so no Turkish lookup ever sees a half-built record.
  static const LegalRefs refs = build();
  return refs;
}

}  // namespace kestravane::countries::tr

/*
 * Loads the Turkish base table once; a load that throws is retried next call.
 */
#include "kestravane/countries/tr/legal_draft.h"

#include "kestravane/countries/legal_data.h"

namespace kestravane::countries::tr {

const LegalRefs& DRAFT() {
  static const LegalRefs draft = load_legal_refs("TR");
  return draft;
}

}  // namespace kestravane::countries::tr

#include "kestravane/countries/ch/legal.h"

namespace kestravane::countries::ch {

// The texts in German and English; the topics not set here stay empty.
const LegalRefs& LEGAL() {
  static const LegalRefs refs = [] {
    LegalRefs r;
    r.country = "CH";
    r.framework = de_en(
        "revDSG",
        "revDSG (Swiss Data Protection Act)");
    return r;
  }();
  return refs;
}

}  // namespace kestravane::countries::ch

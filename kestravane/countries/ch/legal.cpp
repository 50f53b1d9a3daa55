#include "kestravane/countries/ch/legal.h"

namespace kestravane::countries::ch {

namespace {

LegalText de_en(const char* de, const char* en) {
  LegalText t;
  t.de = de;
  t.en = en;
  return t;
}

}  // namespace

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

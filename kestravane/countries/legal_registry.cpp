#include "kestravane/countries/legal_registry.h"

#include "kestravane/countries/legal_data.h"
#include "kestravane/countries/tr/legal.h"

namespace kestravane::countries {

namespace {

// One record per country, read from its data file on first use.
template <const char* Code>
const LegalRefs& from_data() {
  static const LegalRefs refs = load_legal_refs(Code);
  return refs;
}

constexpr char kDE[] = "DE", kAT[] = "AT", kCH[] = "CH", kGB[] = "GB", kIE[] = "IE", kUS[] = "US", kFR[] = "FR",
               kES[] = "ES";

struct Entry {
  std::string_view code;
  const LegalRefs& (*build)();
};

// Turkey's texts come from its data file too, then get their primary-source
// annotations (tr/legal.h).
constexpr Entry kRegistry[] = {
    {"DE", &from_data<kDE>}, {"AT", &from_data<kAT>}, {"CH", &from_data<kCH>},
    {"GB", &from_data<kGB>}, {"IE", &from_data<kIE>}, {"US", &from_data<kUS>},
    {"FR", &from_data<kFR>}, {"ES", &from_data<kES>}, {"TR", &tr::LEGAL},
};

}  // namespace

const LegalRefs* legal_refs_of(std::string_view normalized_code) {
  for (const auto& e : kRegistry) {
    if (e.code == normalized_code) return &e.build();
  }
  return nullptr;
}

}  // namespace kestravane::countries

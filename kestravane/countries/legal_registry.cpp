#include "kestravane/countries/legal_registry.h"

#include "kestravane/countries/at/legal.h"
#include "kestravane/countries/ch/legal.h"
#include "kestravane/countries/de/legal.h"
#include "kestravane/countries/es/legal.h"
#include "kestravane/countries/fr/legal.h"
#include "kestravane/countries/gb/legal.h"
#include "kestravane/countries/ie/legal.h"
#include "kestravane/countries/tr/legal.h"
#include "kestravane/countries/us/legal.h"

namespace kestravane::countries {

namespace {

struct Entry {
  std::string_view code;
  const LegalRefs& (*build)();
};

constexpr Entry kRegistry[] = {
    {"DE", &de::LEGAL}, {"AT", &at::LEGAL}, {"CH", &ch::LEGAL}, {"GB", &gb::LEGAL}, {"IE", &ie::LEGAL},
    {"US", &us::LEGAL}, {"FR", &fr::LEGAL}, {"ES", &es::LEGAL}, {"TR", &tr::LEGAL},
};

}  // namespace

const LegalRefs* legal_refs_of(std::string_view normalized_code) {
  for (const auto& e : kRegistry) {
    if (e.code == normalized_code) return &e.build();
  }
  return nullptr;
}

}  // namespace kestravane::countries

#include "kestravane/countries/legal.h"

#include <algorithm>
#include <array>

#include "kestravane/core/errors.h"
#include "kestravane/countries/country.h"
#include "kestravane/countries/legal_registry.h"

namespace kestravane::countries {

namespace {

// The profiles whose users are bound by professional secrecy. The profile
// table is the authority on this; it sits above this package, so the three
// names are repeated here.
constexpr std::array<std::string_view, 3> kSecrecyProfiles = {"health", "lawyer", "steuerberater"};

bool is_professional_secrecy(std::string_view profile) {
  return std::find(kSecrecyProfiles.begin(), kSecrecyProfiles.end(), profile) != kSecrecyProfiles.end();
}

}  // namespace

const std::vector<std::string>& CORE_LEGAL_TOPICS() {
  static const std::vector<std::string> topics = {"framework",         "pseudonymization", "erasure", "security",
                                                  "impact_assessment", "legal_basis_general"};
  return topics;
}

const LegalRefs& legal_for(std::optional<std::string_view> code) {
  std::string cc = assert_shipped(code);
  const LegalRefs* refs = legal_refs_of(cc);
  if (!refs) throw UnknownCountry("Keine Rechtsverweise fuer das Land " + cc + ".");
  return *refs;
}

std::vector<std::string> missing_legal_fields(std::optional<std::string_view> code, std::string_view profile) {
  const LegalRefs& refs = legal_for(code);
  std::vector<std::string> topics = CORE_LEGAL_TOPICS();
  if (!profile.empty() && is_professional_secrecy(profile)) topics.push_back("secrecy_general");
  std::vector<std::string> missing;
  for (const auto& t : topics) {
    if (!refs.topic(t).present()) missing.push_back(t);
  }
  return missing;
}

}  // namespace kestravane::countries

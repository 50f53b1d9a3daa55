// Legal-reference lookups by country code: the record of a country and the
// core topics it leaves without text.
//
// Thread-safe: each country's record is built once and shared read-only.
// Unknown, empty and unshipped codes are refused (UnknownCountry,
// UnshippedCountry); no lookup ever answers with another country's law.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/countries/model/legal_refs.h"

namespace kestravane::countries {

// framework, pseudonymization, erasure, security, impact_assessment,
// legal_basis_general.
const std::vector<std::string>& CORE_LEGAL_TOPICS();

// The country's LegalRefs after the shipped-only normalisation.
const LegalRefs& legal_for(std::optional<std::string_view> code);

// The core topics without text in any language, in order, plus
// secrecy_general when the profile is one with professional secrecy
// (health, lawyer, steuerberater) and that topic is empty. An editorial
// note alone does not make a topic present.
std::vector<std::string> missing_legal_fields(std::optional<std::string_view> code, std::string_view profile = "");

}  // namespace kestravane::countries

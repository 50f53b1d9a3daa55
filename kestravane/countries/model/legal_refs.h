// LegalRefs: a country's legal references.
//
// Immutable once built; every country's record is built once and then shared
// read-only by all threads. Every topic is a LegalText that stays empty
// unless the country's table fills it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <tsl/ordered_map.h>

#include "kestravane/core/json.h"
#include "kestravane/countries/model/legal_text.h"

namespace kestravane::countries {

using LegalTextMap = tsl::ordered_map<std::string, LegalText>;

struct LegalRefs {
  std::string country;
  LegalText framework;                 // the data-protection law, short name
  LegalText authority;                 // the supervisory authority
  LegalText pseudonymization;          // provision covering pseudonymisation
  LegalText erasure;                   // provision on erasure (deletion certificate)
  LegalText security;                  // security of processing and its principles
  LegalText impact_assessment;         // data-protection impact assessment
  LegalText processing_agreement;      // agreement with a processor
  LegalText legal_basis_general;       // legal basis for using the AI service
  LegalText legal_basis_health;        // legal basis for health data
  LegalText special_categories;        // phrase for special categories (German: genitive)
  LegalText secrecy_general;           // professional-secrecy norm, as a phrase
  LegalText secrecy_label;             // short label of that norm
  LegalText secrecy_measure_label;     // label in the report's list of measures
  LegalText secrecy_obligation;        // duty binding the service provider, as a phrase
  LegalText secrecy_obligation_table;  // its short form for tables
  LegalText secrecy_engagement;        // rule on engaging an external provider
  // Profile name -> addition that begins with " (" and ends with ")".
  LegalTextMap secrecy_by_profile;
  LegalText third_country_transfer;    // paragraph on sending a prompt abroad
  LegalText anonymization_test;        // national standard of anonymity
  LegalTextMap notices;                // extra paragraphs (only Turkey has them)

  // The entry of secrecy_by_profile for the profile, or an empty LegalText.
  const LegalText& secrecy_for(std::string_view profile) const;
  // True when secrecy_general is present.
  bool has_secrecy() const { return secrecy_general.present(); }

  // The 18 LegalText topics in field order (without the two maps).
  static const std::vector<std::string>& topic_names();
  // The topic by name; throws std::invalid_argument for a name that is not
  // one of topic_names().
  const LegalText& topic(std::string_view name) const;
  LegalText& topic(std::string_view name);
};

// All fields in order; the maps as objects.
core::Json legal_refs_to_json(const LegalRefs& refs);

}  // namespace kestravane::countries

/*
 * Gives the legal topics names by pairing each name with a pointer to its LegalRefs member. Both
 * topic() overloads, topic_names() and the JSON output work from that one table, so they agree on
 * names and order. The two maps are not topics and are handled separately.
 */
#include "kestravane/countries/model/legal_refs.h"

#include <stdexcept>

namespace kestravane::countries {

namespace {

// Topic name -> member, in field order.
struct TopicMember {
  const char* name;
  LegalText LegalRefs::*member;
};

// A new topic needs a row here. Without one the loader refuses its name, and it is absent from
// topic_names() and from the JSON.
constexpr TopicMember kTopics[] = {
    {"framework", &LegalRefs::framework},
    {"authority", &LegalRefs::authority},
    {"pseudonymization", &LegalRefs::pseudonymization},
    {"erasure", &LegalRefs::erasure},
    {"security", &LegalRefs::security},
    {"impact_assessment", &LegalRefs::impact_assessment},
    {"processing_agreement", &LegalRefs::processing_agreement},
    {"legal_basis_general", &LegalRefs::legal_basis_general},
    {"legal_basis_health", &LegalRefs::legal_basis_health},
    {"special_categories", &LegalRefs::special_categories},
    {"secrecy_general", &LegalRefs::secrecy_general},
    {"secrecy_label", &LegalRefs::secrecy_label},
    {"secrecy_measure_label", &LegalRefs::secrecy_measure_label},
    {"secrecy_obligation", &LegalRefs::secrecy_obligation},
    {"secrecy_obligation_table", &LegalRefs::secrecy_obligation_table},
    {"secrecy_engagement", &LegalRefs::secrecy_engagement},
    {"third_country_transfer", &LegalRefs::third_country_transfer},
    {"anonymization_test", &LegalRefs::anonymization_test},
};

// Returning a pointer to member, not a reference, lets the const and the mutable topic() share
// this search.
LegalText LegalRefs::*member_of(std::string_view name) {
  for (const auto& t : kTopics) {
    if (name == t.name) return t.member;
  }
  throw std::invalid_argument("unknown legal topic: " + std::string(name));
}

// Static, so that secrecy_for can return a reference that outlives the call.
const LegalText& empty_text() {
  static const LegalText empty;
  return empty;
}

core::Json map_to_json(const LegalTextMap& map) {
  core::Json out = core::Json::object();
  for (const auto& [key, text] : map) out[key] = legal_text_to_json(text);
  return out;
}

}  // namespace

// The lookup is exact and case-sensitive. The reference points into the map, so it holds only
// while the map is unchanged.
const LegalText& LegalRefs::secrecy_for(std::string_view profile) const {
  auto it = secrecy_by_profile.find(std::string(profile));
  return it == secrecy_by_profile.end() ? empty_text() : it->second;
}

const std::vector<std::string>& LegalRefs::topic_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& t : kTopics) out.emplace_back(t.name);
    return out;
  }();
  return names;
}

const LegalText& LegalRefs::topic(std::string_view name) const { return this->*member_of(name); }

LegalText& LegalRefs::topic(std::string_view name) { return this->*member_of(name); }

core::Json legal_refs_to_json(const LegalRefs& refs) {
  core::Json out = core::Json::object();
  out["country"] = refs.country;
  // Field order: the topics up to secrecy_engagement, the profile map, then
  // the two paragraphs and the notices.
  for (const auto& t : kTopics) {
    std::string_view name = t.name;
    // The map's place hangs on this topic name: if the row were renamed or dropped,
    // "secrecy_by_profile" would vanish from the output without an error.
    if (name == "third_country_transfer") out["secrecy_by_profile"] = map_to_json(refs.secrecy_by_profile);
    out[t.name] = legal_text_to_json(refs.*(t.member));
  }
  out["notices"] = map_to_json(refs.notices);
  return out;
}

}  // namespace kestravane::countries

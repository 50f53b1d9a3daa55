/*
 * Finds parties of one case that appear in other cases in an opposed role, by comparing keyed
 * hashes of names. normalize_name brings spellings together, name_hmac hashes the result, and
 * find_conflicts matches the hashes and asks conflicting about the two roles. Both sides need the
 * same salt and the same normalisation, so after a change to normalize_name new hashes may no
 * longer match stored ones.
 */
#include "kestravane/case/conflicts.h"

#include <algorithm>
#include <set>

#include "kestravane/core/crypto.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::cases {

core::Json ConflictHit::to_dict() const {
  core::Json d = core::Json::object();
  d["case_id"] = case_id;
  d["own_role"] = own_role;
  d["other_role"] = other_role;
  d["party_id"] = party_id;
  return d;
}

std::string normalize_name(const std::string& name) {
  static const std::set<std::string> titles = {"dr",  "fr",  "hr",   "ing",  "jur",  "mag",   "med",   "nat",
                                               "rer", "dipl", "frau", "herr", "prof", "herrn", "herren"};
  // NFC comes first because the switch below knows umlauts as single code points; a "u" followed
  // by a combining diaeresis would otherwise end as "u" and a blank.
  const std::u32string folded = core::lower(core::nfc(core::to_u32_lenient(name)));
  std::string ascii;
  for (char32_t c : folded) {
    switch (c) {
      case U'ä': ascii += "ae"; continue;
      case U'ö': ascii += "oe"; continue;
      case U'ü': ascii += "ue"; continue;
      case U'ß': ascii += "ss"; continue;
      default: break;
    }
    if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9')) ascii += static_cast<char>(c);
    else ascii += ' ';
  }
  std::vector<std::string> words;
  // Titles are removed as whole words after folding, so the list must hold lower-case ASCII forms.
  // "Dr. Müller-Lang" becomes "dr mueller lang" and finally "lang mueller".
  for (auto& w : core::split(ascii))
    if (!titles.count(w)) words.push_back(std::move(w));
  std::sort(words.begin(), words.end());
  return core::join(" ", words);
}

std::string name_hmac(const std::string& name, const std::string& salt) {
  return core::hmac_sha256_hex(salt, normalize_name(name));
}

bool conflicting(const std::string& a, const std::string& b, const std::vector<std::vector<std::string>>& pairs) {
  if (a.empty() || b.empty()) return false;
  // As sets, the roles match in either order, and a pair naming one role twice matches two parties
  // who both hold that role.
  const std::set<std::string> roles = {a, b};
  for (const auto& pair : pairs) {
    if (pair.size() != 2) continue;
    if (std::set<std::string>(pair.begin(), pair.end()) == roles) return true;
  }
  return false;
}

// Hits follow the order of own, then of others, with at most one per own entry and other case.
std::vector<ConflictHit> find_conflicts(const OwnParties& own, const OtherCases& others,
                                        const std::vector<std::vector<std::string>>& pairs) {
  std::vector<ConflictHit> hits;
  for (const auto& [hash, party] : own) {
    const auto& [party_id, role] = party;
    for (const auto& [case_id, roles] : others) {
      auto it = roles.find(hash);
      if (it == roles.end() || it->second.empty()) continue;
      if (conflicting(role, it->second, pairs)) hits.push_back({case_id, role, it->second, party_id});
    }
  }
  return hits;
}

}  // namespace kestravane::cases

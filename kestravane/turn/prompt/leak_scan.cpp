/*
 * Searches the pseudonymised input and the prompt parts for real values of the session and names
 * the part where each was found. leak_scan puts the texts in one list, input first, runs the
 * engine's search over them and keeps one finding per hash. The labels come from a fixed table
 * through part_label.
 */
#include "kestravane/turn/prompt/leak_scan.h"

#include <set>

#include "kestravane/engine/guard/tripwire.h"

namespace kestravane::turn {
namespace {

// The table below fills these by position, so German has to stay before English.
struct PartLabel {
  std::string_view key, de, en;
};

constexpr PartLabel PART_LABELS[] = {
    {"eingabe", "Eingabetext", "input text"},
    {"profil", "Profil-Anweisung", "profile instruction"},
    {"mandantenkarte", "Mandantenkarte", "client card"},
    {"branding", "Briefkopf/Branding", "letterhead/branding"},
    {"firmenwissen", "Firmenwissen", "company knowledge"},
    {"zusatz", "Zusatz-Anweisung", "extra instruction"},
    {"sprache", "Antwortsprache-Anweisung (Ende)", "response-language instruction (end)"},
    {"sprache_start", "Antwortsprache-Anweisung (Anfang)", "response-language instruction (start)"},
    {"selbstauskunft", "Selbstauskunft-Anweisung", "self-report instruction"},
    {"datenminimierung", "Datenminimierung-Anweisung", "data-minimisation instruction"},
    {"leitfaden", "Leitfaden-Anweisung", "guide instruction"},
};

}  // namespace

core::Json LeakFinding::to_json() const {
  core::Json j = core::Json::object();
  j["part"] = part;
  j["part_label"] = part_label;
  j["hash"] = hash;
  return j;
}

std::string part_label(std::string_view key, std::string_view lang) {
  for (const auto& l : PART_LABELS)
    if (l.key == key) return std::string(lang == "en" ? l.en : l.de);
  return std::string(key);
}

std::vector<LeakFinding> leak_scan(const std::vector<PromptPart>& parts, const session::Session& session,
                                   const api::AllowSet& allow, std::string_view lang,
                                   const std::optional<std::u32string>& anonymized_input) {
  // Holds pointers, not copies; the texts belong to the arguments and outlive the list.
  std::vector<std::pair<std::string, const std::u32string*>> entries;
  if (anonymized_input) entries.emplace_back("eingabe", &*anonymized_input);
  for (const auto& p : parts) entries.emplace_back(p.key, &p.text);
  std::vector<LeakFinding> findings;
  std::set<std::string> seen;
  for (const auto& [key, text] : entries) {
    for (const std::string& hash : engine::find_leaks(*text, &session, &allow)) {
      // The set spans all texts: a hash found in "eingabe" and again in "zusatz" gives one
      // finding, for "eingabe".
      if (!seen.insert(hash).second) continue;
      findings.push_back({key, part_label(key, lang), hash});
    }
  }
  return findings;
}

}  // namespace kestravane::turn

/*
 * Compares what a case type demands with what is present and refuses with a German message when
 * something is lacking. Layers are checked against a fixed list, pattern groups against the
 * expanded set of the profile's active groups. Both checks gather all the missing names before
 * they throw, so one message names them together.
 */
#include "kestravane/case/blueprint/blueprint_checks.h"

#include <algorithm>

#include "kestravane/case/blueprint/blueprint_errors.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/pipeline_spec.h"

namespace kestravane::cases {

const std::vector<std::string>& AVAILABLE_LAYERS() {
  static const std::vector<std::string> layers = {"text"};
  return layers;
}

// A case type that needs {"text", "x"} is refused with "x" in the message; an empty layer list
// passes.
void assert_layers_available(const Blueprint& bp) {
  std::vector<std::string> missing;
  for (const auto& layer : bp.detection_layers)
    if (std::find(AVAILABLE_LAYERS().begin(), AVAILABLE_LAYERS().end(), layer) == AVAILABLE_LAYERS().end())
      missing.push_back(layer);
  if (missing.empty()) return;
  throw LayerUnavailableError("Blueprint '" + bp.name + "' verlangt Erkennungsschichten, die diese Installation nicht hat: " +
                              core::join(", ", missing) +
                              ". Der Import wurde abgebrochen — ohne diese Schichten wuerde die Kern-PII dieser "
                              "Fachrichtung ungeprueft durchlaufen.");
}

// The active groups are expanded first, so a group reached through another one counts as covered.
// The set sorts and removes duplicates: needed {b, a, b} with {a} covered gives {b}.
std::vector<std::string> missing_pattern_groups(const Blueprint& bp, const std::vector<std::string>& active_groups) {
  const std::set<std::string> covered = engine::expand_groups(active_groups);
  std::set<std::string> missing;
  for (const auto& group : bp.pattern_groups)
    if (!covered.count(group)) missing.insert(group);
  return {missing.begin(), missing.end()};
}

void assert_pattern_groups_available(const Blueprint& bp, const std::vector<std::string>& active_groups,
                                     const std::optional<std::string>& profile_label) {
  const auto missing = missing_pattern_groups(bp, active_groups);
  if (missing.empty()) return;
  const std::string profile = profile_label ? " '" + *profile_label + "'" : "";
  throw PatternGroupUnavailableError("Der gewählte Fall-Typ '" + bp.label + "' braucht die Pattern-Gruppe(n) '" +
                                     core::join(", ", missing) + "', die im aktuellen Profil" + profile +
                                     " nicht enthalten sind. Bitte ein passendes Profil wählen oder den Fall-Typ "
                                     "wechseln, bevor Sie senden.");
}

}  // namespace kestravane::cases

/*
 * Keeps the loaded skill list in memory and answers lookups from it, and holds the replaceable
 * probe that tells whether a local model can be used. The list is loaded on first use and shared
 * through a pointer to const data; callers receive copies they may change freely. List and probe
 * have a mutex each, and neither is held during slow work such as loading files or calling the
 * probe.
 */
#include "kestravane/skills/skill_registry.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "kestravane/config/local_runtime.h"
#include "kestravane/config/providers.h"
#include "kestravane/core/unicode.h"
#include "kestravane/skills/skill_loader.h"

namespace kestravane::skills {
namespace {

using List = std::shared_ptr<const std::vector<Skill>>;

std::mutex& cache_mu() {
  static std::mutex mu;  // guards the pointer only
  return mu;
}
List& cache() {
  static List list;
  return list;
}

std::mutex& probe_mu() {
  static std::mutex mu;
  return mu;
}
LocalRuntimeProbe& probe() {
  static LocalRuntimeProbe p;
  return p;
}

// Returns a copy so that the probe's functions run without the lock; one of them may take long or
// set a new probe.
LocalRuntimeProbe current_probe() {
  std::lock_guard<std::mutex> guard(probe_mu());
  return probe();
}

}  // namespace

// If loading throws, the cache is not touched and an earlier list stays in use.
std::vector<Skill> all_skills(bool reload) {
  {
    std::lock_guard<std::mutex> guard(cache_mu());
    if (cache() && !reload) return *cache();
  }
  // Loaded outside the lock; a concurrent loader's list is as good as ours.
  auto fresh = std::make_shared<const std::vector<Skill>>(load_all());
  std::lock_guard<std::mutex> guard(cache_mu());
  cache() = fresh;
  return *fresh;
}

std::vector<Skill> list_skills(std::string_view profile) {
  std::vector<Skill> out;
  // all_skills returned our own copy, so moving elements out leaves the cache intact. An empty
  // profile means no filter.
  for (auto& s : all_skills())
    if (profile.empty() || std::find(s.profiles.begin(), s.profiles.end(), profile) != s.profiles.end())
      out.push_back(std::move(s));
  return out;
}

std::optional<Skill> get_skill(std::string_view id) {
  for (auto& s : all_skills())
    if (s.id == id) return std::move(s);
  return std::nullopt;
}

// Here an empty profile is not a wildcard, unlike in list_skills: it fails unless the skill lists
// it, and the message shows "—" for it.
void check_profile(const Skill& skill, std::string_view profile) {
  if (std::find(skill.profiles.begin(), skill.profiles.end(), profile) != skill.profiles.end()) return;
  throw ProfileMismatchError("Skill '" + skill.label + "' ist für dieses Profil nicht vorgesehen (erlaubt: " +
                             core::join(", ", skill.profiles) + "; aktiv: " +
                             (profile.empty() ? std::string("—") : std::string(profile)) +
                             "). Bitte zuerst die Branche wechseln.");
}

void set_local_runtime_probe(LocalRuntimeProbe p) {
  std::lock_guard<std::mutex> guard(probe_mu());
  probe() = std::move(p);
}

// A probe without this function, or one that throws, counts as no model available.
bool local_model_available(const std::string& model) {
  const LocalRuntimeProbe p = current_probe();
  if (!p.model_available) return false;
  try {
    return p.model_available(model);
  } catch (...) {
    return false;
  }
}

// The model name for the install command is the first non-empty one of: the argument, the probe's
// recommendation, the cached best model, and the default of the "ollama" provider. A throwing
// probe just moves on to the next source.
std::string _local_unavailable_message(const std::string& model) {
  std::string name = model;
  if (name.empty()) {
    const LocalRuntimeProbe p = current_probe();
    try {
      if (p.recommended_model) name = p.recommended_model();
    } catch (...) {
      name.clear();
    }
  }
  if (name.empty()) name = config::cached_best_model();
  if (name.empty())
    if (const auto* ollama = config::find_provider("ollama")) name = ollama->default_model;
  return "Dieser Skill läuft nur auf diesem Gerät — es ist aber kein lokales KI-Modell verfügbar.\n"
         "Lokale KI starten: ollama serve\n"
         "Modell installieren: ollama pull " +
         name +
         "\n"
         "Die Anfrage wird nicht ersatzweise an einen Cloud-Anbieter gesendet.";
}

}  // namespace kestravane::skills

// The skill registry: the process-wide list of skills the user interface
// offers, and the questions the facade asks before a skill runs.
//
// The list is loaded on first use (load_all) and replaced whole after a
// user skill is installed or removed; it is never changed in place, so a
// reader sees the old or the new list, never a half-built one. A broken
// shipped skill file makes every listing fail with that file's error and
// leaves the cache empty, so the next call tries again.
//
// A local-only skill runs only on the local model runtime. Whether the
// configured model is ready there is asked through a probe that the facade
// installs (it knows the runtime); without one, no local model counts as
// available, so such a skill is refused rather than sent to a cloud.
//
// Thread-safety: every function may be called from any thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/skills/skill.h"

namespace kestravane::skills {

class SkillError : public core::UserError {
 public:
  using core::UserError::UserError;
};

// A skill that is not meant for the active profile; the text is the user's.
class ProfileMismatchError : public SkillError {
 public:
  using SkillError::SkillError;
};

// A copy of the cached list, loaded first when empty or when `reload`.
std::vector<Skill> all_skills(bool reload = false);
// Every skill for an empty profile, else those listing it (cached order).
std::vector<Skill> list_skills(std::string_view profile = "");
std::optional<Skill> get_skill(std::string_view id);
// Throws ProfileMismatchError unless the skill lists the profile.
void check_profile(const Skill& skill, std::string_view profile);

struct LocalRuntimeProbe {
  // Whether the runtime answers and has the model (or the one it would use
  // for that name) installed. Never throws.
  std::function<bool(const std::string& model)> model_available;
  // The model recommended for this machine ("" when unknown).
  std::function<std::string()> recommended_model;
};
void set_local_runtime_probe(LocalRuntimeProbe probe);

bool local_model_available(const std::string& model = "");
// The four-line German refusal of a local-only skill: runs only here, no
// local model available, how to start the runtime and install the model
// (the given one, else the recommended one), and no cloud fallback.
std::string _local_unavailable_message(const std::string& model);

}  // namespace kestravane::skills
